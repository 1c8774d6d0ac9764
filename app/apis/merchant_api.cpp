/*
 * Turns merchant actions into HTTP requests and reads the answers into model records. A call
 * builds a path, puts its values in a JSON body or a multipart form, awaits the shared client,
 * then hands the answer to a model's fromJson. Products take one extra step: they are first
 * rewritten into the public product's shape, because a merchant answer lacks some of its parts.
 * The coroutines take their arguments by value so that these outlive each suspension; a reference
 * parameter could dangle once the caller's expression ends.
 */
#include "apis/merchant_api.h"

#include "apis/support/json_body.h"
#include "apis/support/merchant_error.h"
#include "apis/support/server_refusal.h"
#include "services/network/api_client.h"
#include "services/network/api_exception.h"
#include "services/network/multipart_form.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/path_segment.h"
#include "utils/helpers/phone_number.h"
#include "utils/helpers/read_each.h"

#include <QJsonArray>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Both paths end in a slash, because ids are appended to them directly.
const QString productsPath = u"merchant/products/"_s;
const QString ordersPath = u"merchant/orders/"_s;

// The result ends in a slash, so a caller can append "variants/" or "images/" as it stands. A
// plain id such as 7 gives "merchant/products/7/". The id goes through pathSegment here, so
// callers pass it raw.
QString productPath(const QString &productId)
{
    return productsPath + pathSegment(productId) + u'/';
}

// Follows the same rule as productPath: raw id in, trailing slash out, ready for "status/" or
// "assign-driver/".
QString orderPath(const QString &orderId)
{
    return ordersPath + pathSegment(orderId) + u'/';
}

// An empty path counts the same as no path, so a cleared file field in a form does not become a
// file part.
bool isGiven(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Leaves the part out altogether when there is no path; the form then has no key by that name,
// rather than an empty one.
void addFileWhenGiven(MultipartForm &form, const QString &name, const std::optional<QString> &path)
{
    if (isGiven(path))
        form.addFile(name, *path);
}

// The value as it stands, or `fallback` when absent or null.
QJsonValue valueOr(const QJsonObject &json, const char *key, const QJsonValue &fallback)
{
    // Missing and null are treated alike, but 0, false and an empty string are real values and are
    // kept.
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isUndefined() || value.isNull() ? fallback : value;
}

// Refuses a list, a bare value or an answer without JSON before a model sees it. The error's path
// is empty because the fault lies at the root of the answer.
QJsonObject answerObject(const HttpResponse &answer)
{
    if (!answer.data.isObject())
        throw JsonReadError(QString(), u"an object"_s);
    return answer.data.toObject();
}

// The record under `key`: none when absent or null; another kind than an object fails.
std::optional<QJsonObject> memberObject(const QJsonObject &json, const char *key)
{
    // This read comes first for its check on the kind of value. The raw value is then looked at
    // again to tell an empty object from a missing one: {"data": {}} gives an empty record, while
    // {} and {"data": null} give none.
    const QJsonObject object = JsonRead::object(json, key);
    if (!json.value(QLatin1String(key)).isObject())
        return std::nullopt;
    return object;
}

// Reads a record that was taken out of an enclosing object. fromJson knows only paths inside the
// record, so the outer key is added to the error on its way out.
template<class T> T readNested(const QJsonObject &json, const QString &key)
{
    try {
        return T::fromJson(json);
    } catch (const JsonReadError &error) {
        throw error.nestedIn(key);
    }
}

// The single way from a merchant's product JSON to a record, used for lists, pages, creation,
// updates and the video upload. Calling ProductDetail::fromJson directly would skip the stock and
// price rules of normalizeMerchantProductJson.
ProductDetail readProduct(const QJsonObject &answer)
{
    return ProductDetail::fromJson(MerchantApi::normalizeMerchantProductJson(answer));
}

// Every product of a catalogue answer, rewritten into the public product's shape and read.
// One product at a time: each rewritten object is gone before the next product is read, so
// a long catalogue never holds a second copy of its JSON beside its records.
QList<ProductDetail> readMerchantProductList(const QJsonArray &list)
{
    QList<ProductDetail> products;
    products.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString elementPath = u"[%1]"_s.arg(i);
        // Thrown outside the try below, as it already carries the element's index; inside it, the
        // index would be added twice.
        if (!list.at(i).isObject())
            throw JsonReadError(elementPath, u"an object"_s);
        try {
            products.append(readProduct(list.at(i).toObject()));
        } catch (const JsonReadError &error) {
            // Adds the position to an error from within the product, so that a failure in the
            // fourth product is reported under "[3]". One unreadable product fails the whole list;
            // none is skipped.
            throw error.nestedIn(elementPath);
        }
    }
    return products;
}

// Wraps a request for driver applications and replaces the statuses that stand for a missing
// endpoint with one uniform error. Other failures pass through.
template<class T> QCoro::Task<T> withDriverApprovalsRule(QCoro::Task<T> request)
{
    try {
        // The await has to happen inside the try: a task keeps its exception until it is awaited,
        // so returning the task itself would carry the failure past the catch.
        co_return co_await std::move(request);
    } catch (const ApiException &error) {
        // The status is optional. An error without one equals none of the three numbers and is
        // rethrown as it came.
        const std::optional<int> status = error.statusCode();
        if (status == 404 || status == 405 || status == 501)
            throw MerchantApi::driverApprovalsUnavailable();
        // A bare throw keeps the original exception object with its type and details; "throw
        // error" would make a copy of type ApiException.
        throw;
    }
}

} // namespace

// Only a reference is kept, so the client must outlive this object. Unfinished tasks also reach
// the client through this object, which must therefore outlive them.
MerchantApi::MerchantApi(ApiClient &client)
    : _client(client)
{ }

// Built in one place so that each caller gets the same status 501 and the same text key, whichever
// of 404, 405 or 501 the server sent.
ApiException MerchantApi::driverApprovalsUnavailable()
{
    return ApiException(u"Merchant driver approvals are not available on this backend yet. "
                        "Implement the driver application workflow on production first."_s,
                        501)
        .withTextKey(u"feature_not_available_yet"_s);
}

// Not a coroutine: it hands on the client's task, so a failure surfaces where the caller awaits
// it. T supplies the reading of the records.
template<class T> QCoro::Task<QList<T>> MerchantApi::_readList(QString path)
{
    return _client.getRecords<T>(std::move(path));
}

// Sends the form by PATCH when patch is true, otherwise by POST, and returns the raw response for
// the caller to interpret. The path and form are parameters of this coroutine, so they stay alive
// until the transfer ends.
QCoro::Task<HttpResponse> MerchantApi::_sendForm(QString path, MultipartForm form, bool patch)
{
    // One co_await per statement: see "Coroutines and g++ 12" in app/README.md.
    HttpClient &http = _client.httpClient();
    if (patch)
        co_return co_await withServerMessage(http.patchMultipart(path, form));
    co_return co_await withServerMessage(http.postMultipart(path, form));
}

// ---- reads

QCoro::Task<MerchantOnboardingStatus> MerchantApi::getOnboardingStatus()
{
    co_return MerchantOnboardingStatus::fromJson(co_await _client.getMap(u"merchant/onboarding/status/"_s));
}

QCoro::Task<MerchantWalletSummary> MerchantApi::getWalletSummary()
{
    co_return MerchantWalletSummary::fromJson(co_await _client.getMap(u"merchant/wallet/"_s));
}

QCoro::Task<QList<PayoutItemModel>> MerchantApi::listPayouts()
{
    return _readList<PayoutItemModel>(u"merchant/payouts/"_s);
}

QCoro::Task<QList<CategoryModel>> MerchantApi::listMerchantCategories()
{
    return _readList<CategoryModel>(u"merchant/categories/"_s);
}

QCoro::Task<QList<ProductCollection>> MerchantApi::listFabricCollections()
{
    return _readList<ProductCollection>(u"merchant/fabric-collections/"_s);
}

QCoro::Task<QList<ProductCollection>> MerchantApi::listBalloonPressCollections()
{
    return _readList<ProductCollection>(u"merchant/balloon-press-collections/"_s);
}

QCoro::Task<QList<ProductDetail>> MerchantApi::listMerchantProducts()
{
    // The reader given here takes the whole array, whereas the paged call hands over readProduct
    // for one record at a time. Both end in the same rewriting.
    return _client.getRecords<ProductDetail>(productsPath, &readMerchantProductList);
}

QCoro::Task<QList<MerchantAdCampaignSummary>> MerchantApi::listMerchantAds()
{
    return _readList<MerchantAdCampaignSummary>(u"merchant/ads/"_s);
}

QCoro::Task<QList<OrderModel>> MerchantApi::listMerchantOrders()
{
    return _readList<OrderModel>(ordersPath);
}

// Fetches one page of orders along with the status counts from the answer's meta part. Whether
// more pages follow is taken from the answer's "next", not from the number of orders received, so
// a full last page does not promise another.
QCoro::Task<MerchantOrdersPage> MerchantApi::listMerchantOrdersPage(int page, QStringList statuses)
{
    QVariantMap query { { u"page"_s, page }, { u"page_size"_s, pageSize } };
    // Several statuses travel as one comma-joined value: "pending" and "shipped" become
    // "pending,shipped". With an empty list the key is left out, and the request carries no status
    // filter.
    if (!statuses.isEmpty())
        query.insert(u"status"_s, statuses.join(u','));
    ApiListResult<OrderModel> answer
        = co_await _client.getRecordPage<OrderModel>(ordersPath, std::move(query));
    MerchantOrdersPage result;
    result.orders = std::move(answer.items);
    result.hasMore = answer.next.has_value();
    result.statusCounts = MerchantOrdersPage::countsFromMeta(answer.meta);
    co_return result;
}

// Pages the catalogue as listMerchantOrdersPage pages orders, but without filter or counts. Each
// record goes through readProduct, so paged and full lists yield the same kind of record.
QCoro::Task<ListPage<ProductDetail>> MerchantApi::listMerchantProductsPage(int page)
{
    QVariantMap query { { u"page"_s, page }, { u"page_size"_s, pageSize } };
    ApiListResult<ProductDetail> answer
        = co_await _client.getRecordPage<ProductDetail>(productsPath, std::move(query), &readProduct);
    ListPage<ProductDetail> result;
    result.items = std::move(answer.items);
    result.hasMore = answer.next.has_value();
    co_return result;
}

QCoro::Task<OrderModel> MerchantApi::getMerchantOrder(QString orderId)
{
    const QString path = orderPath(orderId);
    co_return OrderModel::fromJson(co_await _client.getMap(path));
}

QCoro::Task<QList<MerchantAssignableDriverSummary>> MerchantApi::listAssignableDrivers()
{
    return _readList<MerchantAssignableDriverSummary>(u"merchant/drivers/"_s);
}

QCoro::Task<QList<MerchantAssignableDriverSummary>> MerchantApi::listManagedDrivers()
{
    return _readList<MerchantAssignableDriverSummary>(u"merchant/drivers/manage/"_s);
}

QCoro::Task<QList<MerchantOrderCompanySummary>> MerchantApi::listOrderCompanies()
{
    return _readList<MerchantOrderCompanySummary>(u"merchant/order-companies/"_s);
}

QCoro::Task<QList<DriverApplicationSummary>> MerchantApi::listDriverApplications()
{
    // The wrapper takes ownership of the list task and awaits it, so a server without this
    // endpoint gives the uniform 501 error instead of a plain 404.
    return withDriverApprovalsRule(_readList<DriverApplicationSummary>(u"merchant/driver-applications/"_s));
}

QCoro::Task<QList<OrderRequestModel>> MerchantApi::listMerchantOrderRequests()
{
    return _readList<OrderRequestModel>(u"merchant/order-requests/"_s);
}

QCoro::Task<QList<RefundRequestModel>> MerchantApi::listMerchantRefunds()
{
    return _readList<RefundRequestModel>(u"merchant/refunds/"_s);
}

// ---- JSON changes

QCoro::Task<> MerchantApi::submitPayoutSettings(QString payoutMethod, QString accountHolderName,
                                                QString bankName, QString accountNumber, QString iban,
                                                QString notes)
{
    // All six keys are sent, with empty strings for details that do not apply to the chosen
    // method. The answer's content is not read; the task finishes once postMap has returned
    // without throwing.
    const QJsonObject body = JsonBody()
                                 .always("payout_method", payoutMethod)
                                 .always("account_holder_name", accountHolderName)
                                 .always("bank_name", bankName)
                                 .always("account_number", accountNumber)
                                 .always("iban", iban)
                                 .always("notes", notes)
                                 .object();
    co_await _client.postMap(u"merchant/onboarding/payout-settings/"_s, body);
}

QCoro::Task<PayoutItemModel> MerchantApi::requestPayout(qint64 amountMinor, QString currency)
{
    // A payout in dinars sends the amount alone; one in another currency names it.
    JsonBody fields;
    fields.always("amount_minor", amountMinor);
    // The comparison is exact: an empty currency or "IQD" sends only amount_minor, while "USD",
    // and also "iqd" in small letters, is sent under "currency".
    if (!currency.isEmpty() && currency != u"IQD"_s)
        fields.always("currency", currency);
    const QJsonObject body = fields.object();
    co_return PayoutItemModel::fromJson(co_await _client.postMap(u"merchant/payouts/request/"_s, body));
}

// Sends the common fields for each product, then adds those that belong to its type. A type other
// than fabric, balloon_press or sponge gets the common fields alone.
QCoro::Task<ProductDetail> MerchantApi::createMerchantProduct(MerchantProductInput input)
{
    JsonBody body;
    body.always("category_id", input.categoryId)
        .always("title_ar", input.titleAr)
        .always("title_ku", input.titleKu)
        .always("title_en", input.titleEn)
        .always("description_ar", input.descriptionAr)
        .always("description_ku", input.descriptionKu)
        .always("description_en", input.descriptionEn)
        .always("base_price_minor", input.basePriceMinor)
        .always("currency", input.currency)
        .always("product_type", input.productType);
    // The type is matched by its exact text. For "fabric" with both codes filled in, color_code
    // goes out and pattern_code stays behind.
    const bool isFabric = input.productType == QLatin1String("fabric");
    const bool isBalloonPress = input.productType == QLatin1String("balloon_press");
    // A type-specific value given for another type is not sent.
    if (isFabric)
        body.whenNotEmpty("color_code", input.colorCode);
    if (isBalloonPress)
        body.whenNotEmpty("pattern_code", input.patternCode);
    // Collections are shared by these two types, so the pair is handled once here instead of in
    // both branches above.
    if (isFabric || isBalloonPress)
        body.whenNotEmpty("collection_id", input.collectionId)
            .whenNotEmpty("collection_name", input.collectionName);
    if (input.productType == QLatin1String("sponge"))
        body.whenGiven("default_length_cm", input.defaultLengthCm).whenNotEmpty("grade", input.grade);
    co_return readProduct(co_await _client.postMap(productsPath, body.object()));
}

// Differs from creation in what an absent value means: an empty colour code, pattern code,
// collection or grade leaves its key out of the PATCH instead of sending an empty string. The
// titles, descriptions, price and currency always go out, so the input must hold their full
// current values, not just the changed ones.
QCoro::Task<ProductDetail> MerchantApi::updateMerchantProduct(QString productId, MerchantProductInput input)
{
    const QString path = productPath(productId);
    // An update never changes the category or the type; every type-specific value given
    // is sent, whatever the product's type.
    const QJsonObject body = JsonBody()
                                 .always("title_ar", input.titleAr)
                                 .always("title_ku", input.titleKu)
                                 .always("title_en", input.titleEn)
                                 .always("description_ar", input.descriptionAr)
                                 .always("description_ku", input.descriptionKu)
                                 .always("description_en", input.descriptionEn)
                                 .always("base_price_minor", input.basePriceMinor)
                                 .always("currency", input.currency)
                                 .always("delivery_profile", QString())
                                 .whenNotEmpty("color_code", input.colorCode)
                                 .whenNotEmpty("pattern_code", input.patternCode)
                                 .whenNotEmpty("collection_id", input.collectionId)
                                 .whenNotEmpty("collection_name", input.collectionName)
                                 .whenGiven("default_length_cm", input.defaultLengthCm)
                                 .whenNotEmpty("grade", input.grade)
                                 .object();
    co_return readProduct(co_await _client.patchMap(path, body));
}

// Creates an active variant with its opening stock. The options are flattened to one line of text
// by buildOptionSummary before they are sent.
QCoro::Task<ProductVariantModel> MerchantApi::createMerchantProductVariant(
    QString productId, MerchantVariantOptions options, QString barcode, qint64 openingStock,
    qint64 priceMinor, std::optional<qint64> salePriceMinor, std::optional<qint64> wholesalePriceMinor,
    qint64 wholesaleMinQuantity, qint64 unitCount)
{
    const QString path = productPath(productId) + u"variants/"_s;
    // An absent sale or wholesale price is sent as an explicit null, so its key is always in the
    // body. The update below does it differently and omits the key.
    const auto orNull
        = [](const std::optional<qint64> &value) { return value ? QJsonValue(*value) : QJsonValue(); };
    const QJsonObject body = JsonBody()
                                 .always("barcode", barcode)
                                 .always("option_summary", buildOptionSummary(options))
                                 .always("price_minor", priceMinor)
                                 .always("sale_price_minor", orNull(salePriceMinor))
                                 .always("wholesale_price_minor", orNull(wholesalePriceMinor))
                                 .always("wholesale_min_quantity", wholesaleMinQuantity)
                                 .always("unit_count", unitCount)
                                 .always("is_active", true)
                                 .always("stock_on_hand", openingStock)
                                 .object();
    co_return ProductVariantModel::fromJson(co_await _client.postMap(path, body));
}

QCoro::Task<ProductVariantModel>
MerchantApi::updateMerchantProductVariant(QString productId, QString variantId, MerchantVariantUpdate update)
{
    const QString path = productPath(productId) + u"variants/"_s + pathSegment(variantId) + u'/';
    const QJsonObject body = JsonBody()
                                 .always("barcode", update.barcode)
                                 .always("option_summary", update.optionSummary)
                                 .whenGiven("price_minor", update.priceMinor)
                                 .whenGiven("sale_price_minor", update.salePriceMinor)
                                 .whenGiven("wholesale_price_minor", update.wholesalePriceMinor)
                                 .whenGiven("wholesale_min_quantity", update.wholesaleMinQuantity)
                                 .whenGiven("unit_count", update.unitCount)
                                 .whenGiven("stock_on_hand", update.stockOnHand)
                                 .always("is_active", update.isActive)
                                 .object();
    co_return ProductVariantModel::fromJson(co_await _client.patchMap(path, body));
}

QCoro::Task<OrderModel> MerchantApi::updateOrderStatus(QString orderId, QString status, QString note)
{
    const QString path = orderPath(orderId) + u"status/"_s;
    const QJsonObject body = JsonBody().always("status", status).always("note", note).object();
    co_return OrderModel::fromJson(co_await _client.patchMap(path, body));
}

// Hands an order to either a driver or an order company. The check runs before a request is made,
// and its error reaches the caller when the task is awaited.
QCoro::Task<OrderModel> MerchantApi::assignOrderDriver(QString orderId, std::optional<QString> driverId,
                                                       std::optional<QString> orderCompanyId,
                                                       qint64 driverFeeMinor)
{
    // Trimming first makes a blank id count as absent: a driver id of two spaces with the company
    // id "c1" passes the check and sends only order_company_id.
    const QString driver = driverId.value_or(QString()).trimmed();
    const QString company = orderCompanyId.value_or(QString()).trimmed();
    // Equal emptiness covers both wrong cases: neither id given (true and true) and both given
    // (false and false). Just one id makes the sides differ and goes on.
    if (driver.isEmpty() == company.isEmpty())
        throw MerchantError(MerchantError::Kind::argument,
                            u"Send exactly one of driverId or orderCompanyId for assignment."_s);
    const QString path = orderPath(orderId) + u"assign-driver/"_s;
    // After the check, exactly one of the two id keys ends up in the body; the other is left out,
    // not sent empty.
    const QJsonObject body = JsonBody()
                                 .whenNotEmpty("driver_id", driver)
                                 .whenNotEmpty("order_company_id", company)
                                 .always("note", QString())
                                 .always("driver_fee_minor", driverFeeMinor)
                                 .object();
    co_return OrderModel::fromJson(co_await _client.patchMap(path, body));
}

QCoro::Task<std::optional<OrderModel>> MerchantApi::confirmCashCollected(QString orderId, QString note)
{
    const QString path = orderPath(orderId) + u"confirm-cash-collected/"_s;
    const QJsonObject answer = co_await _client.postMap(path, JsonBody().always("note", note).object());
    // The order sits under "order" here, not under "data" as in the upload answers. An answer
    // without it gives none, so the caller must not take an empty result for a failure.
    const std::optional<QJsonObject> order = memberObject(answer, "order");
    if (!order)
        co_return std::nullopt;
    co_return readNested<OrderModel>(*order, u"order"_s);
}

QCoro::Task<MerchantAssignableDriverSummary> MerchantApi::createManagedDriver(QString fullName,
                                                                              QString phoneNumber,
                                                                              QString vehicleType,
                                                                              QString serviceArea)
{
    const QJsonObject body = JsonBody()
                                 .always("full_name", fullName)
                                 .always("phone_number", phoneNumber)
                                 .always("vehicle_type", vehicleType)
                                 .always("service_area", serviceArea)
                                 .object();
    co_return MerchantAssignableDriverSummary::fromJson(
        co_await _client.postMap(u"merchant/drivers/manage/"_s, body));
}

// The review shares the driver approvals rule with listDriverApplications, so both report a
// missing endpoint in the same way. The decision is passed on unchecked.
QCoro::Task<DriverApplicationSummary> MerchantApi::reviewDriverApplication(QString applicationId,
                                                                           QString decision, QString notes)
{
    const QString path = u"merchant/driver-applications/"_s + pathSegment(applicationId) + u"/review/"_s;
    const QJsonObject body = JsonBody().always("decision", decision).always("notes", notes).object();
    // The wrapper surrounds only the request. Reading the answer stays outside it, in a statement
    // of its own.
    const QJsonObject answer = co_await withDriverApprovalsRule(_client.patchMap(path, body));
    co_return DriverApplicationSummary::fromJson(answer);
}

QCoro::Task<OrderRequestModel> MerchantApi::respondToOrderRequest(QString requestId, QString status,
                                                                  QString responseNotes)
{
    const QString path = u"merchant/order-requests/"_s + pathSegment(requestId) + u'/';
    const QJsonObject body
        = JsonBody().always("status", status).always("response_notes", responseNotes).object();
    co_return OrderRequestModel::fromJson(co_await _client.patchMap(path, body));
}

QCoro::Task<RefundRequestModel> MerchantApi::updateMerchantRefundStatus(QString refundId, QString status)
{
    const QString path = u"merchant/refunds/"_s + pathSegment(refundId) + u'/';
    const QJsonObject body = JsonBody().always("status", status).object();
    co_return RefundRequestModel::fromJson(co_await _client.patchMap(path, body));
}

// ---- uploads

QCoro::Task<MerchantSummary> MerchantApi::registerMerchant(
    QString storeNameAr, QString storeNameKu, QString storeNameEn, QString supportPhone,
    QString descriptionAr, QString descriptionKu, QString descriptionEn, bool deliveryEnabled,
    bool pickupEnabled, std::optional<QString> documentFrontPath, std::optional<QString> documentBackPath,
    std::optional<QString> businessLicensePath)
{
    // The text fields go in first and the documents after them. A document without a path gets no
    // part, so registration can be sent with none, some or all three.
    MultipartForm form;
    JsonBody()
        .always("store_name_ar", storeNameAr)
        .always("store_name_ku", storeNameKu)
        .always("store_name_en", storeNameEn)
        .always("support_phone", supportPhone)
        .always("description_ar", descriptionAr)
        .always("description_ku", descriptionKu)
        .always("description_en", descriptionEn)
        .always("delivery_enabled", deliveryEnabled)
        .always("pickup_enabled", pickupEnabled)
        .addTo(form);
    addFileWhenGiven(form, u"document_front"_s, documentFrontPath);
    addFileWhenGiven(form, u"document_back"_s, documentBackPath);
    addFileWhenGiven(form, u"business_license"_s, businessLicensePath);
    const HttpResponse answer = co_await _sendForm(u"merchant/onboarding/register/"_s, form);
    // Checked before the body is parsed, so that a refusal that comes back as a response ends in
    // this message even when its body is no JSON object. For example, 201 passes, while 0, 400 and
    // 500 throw.
    if (answer.statusCode <= 0 || answer.statusCode >= 400)
        throw MerchantError(MerchantError::Kind::plain, u"Merchant registration failed."_s);
    const QJsonObject body = answerObject(answer);
    // The merchant may come wrapped under "data" or as the answer itself. A present "data" wins;
    // otherwise the whole body is read as the merchant.
    const std::optional<QJsonObject> data = memberObject(body, "data");
    if (!data)
        co_return MerchantSummary::fromJson(body);
    co_return readNested<MerchantSummary>(*data, u"data"_s);
}

// Shares the document part names and the status check with registerMerchant, but does not read the
// answer's body; a normal finish is the only sign of success.
QCoro::Task<> MerchantApi::submitKyc(QString legalName, QString nationalIdOrBusinessId,
                                     std::optional<QString> documentFrontPath,
                                     std::optional<QString> documentBackPath,
                                     std::optional<QString> businessLicensePath)
{
    MultipartForm form;
    JsonBody()
        .always("legal_name", legalName)
        .always("national_id_or_business_id", westernDigits(nationalIdOrBusinessId))
        .addTo(form);
    addFileWhenGiven(form, u"document_front"_s, documentFrontPath);
    addFileWhenGiven(form, u"document_back"_s, documentBackPath);
    addFileWhenGiven(form, u"business_license"_s, businessLicensePath);
    const HttpResponse answer = co_await _sendForm(u"merchant/onboarding/kyc/"_s, form);
    if (answer.statusCode <= 0 || answer.statusCode >= 400)
        throw MerchantError(MerchantError::Kind::plain, u"KYC submission failed."_s);
}

QCoro::Task<MerchantSummary> MerchantApi::updateMerchantProfile(std::optional<QString> logoPath,
                                                                std::optional<QString> bannerPath)
{
    MultipartForm form;
    addFileWhenGiven(form, u"logo"_s, logoPath);
    addFileWhenGiven(form, u"banner"_s, bannerPath);
    // The last argument selects PATCH; without it _sendForm would POST to the profile path.
    const QJsonObject body = answerObject(co_await _sendForm(u"merchant/profile/"_s, form, true));
    const std::optional<QJsonObject> data = memberObject(body, "data");
    if (!data)
        co_return MerchantSummary::fromJson(body);
    co_return readNested<MerchantSummary>(*data, u"data"_s);
}

// Uses the same path and method as updateMerchantProfile; only the names of the parts tell
// documents from images.
QCoro::Task<MerchantSummary> MerchantApi::updateIdentityDocuments(std::optional<QString> documentFrontPath,
                                                                  std::optional<QString> documentBackPath,
                                                                  std::optional<QString> businessLicensePath)
{
    MultipartForm form;
    addFileWhenGiven(form, u"document_front"_s, documentFrontPath);
    addFileWhenGiven(form, u"document_back"_s, documentBackPath);
    addFileWhenGiven(form, u"business_license"_s, businessLicensePath);
    const QJsonObject body = answerObject(co_await _sendForm(u"merchant/profile/"_s, form, true));
    const std::optional<QJsonObject> data = memberObject(body, "data");
    if (!data)
        co_return MerchantSummary::fromJson(body);
    co_return readNested<MerchantSummary>(*data, u"data"_s);
}

// Sends the caller's object unchanged as JSON to the path that the two form updates use. Its keys
// are not checked here, so they must already be the server's names.
QCoro::Task<MerchantSummary> MerchantApi::updateMerchantDetails(QJsonObject changes)
{
    const QJsonObject body = co_await _client.patchMap(u"merchant/profile/"_s, changes);
    const std::optional<QJsonObject> data = memberObject(body, "data");
    if (!data)
        co_return MerchantSummary::fromJson(body);
    co_return readNested<MerchantSummary>(*data, u"data"_s);
}

// Unlike the profile calls, an answer without "data" is not read as the record itself but gives
// none; the upload has still gone through, and the caller has to fetch the product to see the
// image.
QCoro::Task<std::optional<ProductImageModel>>
MerchantApi::uploadMerchantProductImage(QString productId, QString altText, QString imagePath)
{
    const QString path = productPath(productId) + u"images/"_s;
    MultipartForm form;
    form.addFile(u"image"_s, imagePath);
    // The sort order is a fixed 0 for each image, so the order of uploads is not expressed in the
    // request.
    JsonBody().always("alt_text", altText).always("sort_order", 0).addTo(form);
    const QJsonObject body = answerObject(co_await _sendForm(path, form));
    const std::optional<QJsonObject> data = memberObject(body, "data");
    if (!data)
        co_return std::nullopt;
    co_return readNested<ProductImageModel>(*data, u"data"_s);
}

// The answer holds the whole product, not only the video, so the caller can replace its record
// with the result.
QCoro::Task<std::optional<ProductDetail>> MerchantApi::uploadMerchantProductVideo(QString productId,
                                                                                  QString videoPath)
{
    const QString path = productPath(productId) + u"video/"_s;
    MultipartForm form;
    form.addFile(u"video"_s, videoPath);
    const QJsonObject body = answerObject(co_await _sendForm(path, form));
    const std::optional<QJsonObject> data = memberObject(body, "data");
    if (!data)
        co_return std::nullopt;
    // readNested would call ProductDetail::fromJson on the raw merchant JSON. The product must
    // pass through readProduct, so the error's outer key is added by hand.
    try {
        co_return readProduct(*data);
    } catch (const JsonReadError &error) {
        throw error.nestedIn(u"data"_s);
    }
}

// Takes the image path as a plain string and adds the part without testing it, so the caller must
// pass a real path. As with product images, an answer without "data" gives none.
QCoro::Task<std::optional<MerchantAdCampaignSummary>>
MerchantApi::createMerchantAd(QString title, QString body, QString ctaLabel, QString duration,
                              QString imagePath)
{
    MultipartForm form;
    JsonBody()
        .always("duration", duration)
        .always("title", title)
        .always("body", body)
        .always("cta_label", ctaLabel)
        .addTo(form);
    form.addFile(u"image"_s, imagePath);
    const QJsonObject answer = answerObject(co_await _sendForm(u"merchant/ads/"_s, form));
    const std::optional<QJsonObject> data = memberObject(answer, "data");
    if (!data)
        co_return std::nullopt;
    co_return readNested<MerchantAdCampaignSummary>(*data, u"data"_s);
}

// ---- answer and body rules

QJsonObject MerchantApi::normalizeMerchantProductJson(const QJsonObject &answer)
{
    // Missing or null variants count as an empty list, which leaves the product out of stock.
    // Another kind of value, such as an object, is an error.
    const QJsonValue variantsValue = valueOr(answer, "variants", QJsonArray());
    if (!variantsValue.isArray())
        throw JsonReadError(u"variants"_s, u"a list"_s);
    const QJsonArray variants = variantsValue.toArray();
    bool inStock = false;
    for (qsizetype i = 0; i < variants.size(); ++i) {
        const QString elementPath = u"variants[%1]"_s.arg(i);
        if (!variants.at(i).isObject())
            throw JsonReadError(elementPath, u"an object"_s);
        const QJsonValue stock = variants.at(i).toObject().value(QLatin1String("stock_on_hand"));
        // A variant without a stock figure adds nothing to the decision, yet it stays in the
        // copied list.
        if (stock.isUndefined() || stock.isNull())
            continue;
        // A stock written as text, such as "5", is refused rather than converted; the path names
        // the exact place, for example "variants[2].stock_on_hand".
        if (!stock.isDouble())
            throw JsonReadError(elementPath + u".stock_on_hand"_s, u"a number"_s);
        // Only whole units count: 0.9 is cut to 0 and does not make the product available, 1.5 is
        // cut to 1 and does. The loop runs on after a hit, so later variants are still checked for
        // their kind.
        if (std::trunc(stock.toDouble()) > 0)
            inStock = true;
    }

    QJsonObject result;
    // Copies a key as it stands, null included, and leaves a missing one missing. It serves keys
    // that have no sensible default, so the model's own reading decides about an absent id.
    const auto copy = [&](const char *key) {
        const QJsonValue value = answer.value(QLatin1String(key));
        if (!value.isUndefined())
            result.insert(QLatin1String(key), value);
    };
    // Always writes the key, with the fallback in place of a missing or null value.
    const auto copyOr = [&](const char *key, const QJsonValue &fallback) {
        result.insert(QLatin1String(key), valueOr(answer, key, fallback));
    };
    copy("id");
    copy("slug");
    for (const char *key : { "title_ar", "title_ku", "title_en", "description_ar", "description_ku",
                             "description_en", "cover_image", "promo_video" })
        copyOr(key, QString());
    copyOr("base_price_minor", 0);
    // A merchant's product shows its base price as its current price.
    result.insert(u"current_price_minor"_s, valueOr(answer, "base_price_minor", 0));
    copyOr("currency", u"IQD"_s);
    copyOr("is_featured", false);
    // The rest of the public shape is filled with fixed neutral values: zero ratings, an empty
    // merchant and a null category. They are written whatever the answer holds, so they must not
    // be shown as real figures.
    result.insert(u"rating_avg"_s, 0);
    result.insert(u"rating_count"_s, 0);
    result.insert(u"merchant"_s, QJsonObject());
    result.insert(u"category"_s, QJsonValue());
    // The variants are passed on unchanged; a null list has already become an empty one above.
    result.insert(u"variants"_s, variants);
    copyOr("images", QJsonArray());
    // The answer's own in-stock flag is not trusted: the variants' stock decides.
    result.insert(u"in_stock"_s, inStock);
    result.insert(u"related_products"_s, QJsonArray());
    copyOr("product_type", u"standard"_s);
    copy("fabric_details");
    copy("balloon_press_details");
    copy("sponge_details");
    return result;
}

// Joins the filled-in options into one line, in the order given. Color " Red ", an empty Size and
// Length "2m" become "Color: Red / Length: 2m". Blank values drop out together with their names,
// and if all are blank the result is an empty string. Values are trimmed, names are not.
QString MerchantApi::buildOptionSummary(const MerchantVariantOptions &options)
{
    QStringList pieces;
    for (const auto &[name, value] : options) {
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(name + u": "_s + trimmed);
    }
    return pieces.join(u" / "_s);
}
