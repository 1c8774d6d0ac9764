/*
 * Turns administration actions into single HTTP requests and their replies into model objects. A
 * public method builds its path with adminPath and, for a write, its body with JsonBody, then goes
 * through _list, _get, _post or _patch; the deletes and the broadcast call the client directly.
 * The public requests are coroutines that take their arguments by value, because those copies live
 * in the coroutine frame while the reply is pending. Apart from the client reference no state is
 * kept between calls, so the methods need no fixed order among themselves.
 */
#include "apis/admin_api.h"

#include "apis/support/json_body.h"
#include "services/network/api_client.h"
#include "services/network/api_exception.h"
#include "utils/helpers/path_segment.h"
#include "utils/helpers/read_each.h"

using namespace Qt::StringLiterals;

namespace {

// "admin/<family>/<id>/"
QString adminPath(const char *family, const QString &id)
{
    // Just the id goes through pathSegment. The family is inserted as it stands, so it must be a
    // plain Latin-1 path literal and may itself hold a slash, as "support/tickets" does. The
    // closing slash lets callers append a further step such as "activity/" without adding one.
    return u"admin/"_s + QLatin1String(family) + u'/' + pathSegment(id) + u'/';
}

QString adminPath(const char *family)
{
    return u"admin/"_s + QLatin1String(family) + u'/';
}

// Judges by the HTTP status alone. An empty optional compares unequal to any number, so a failure
// that carries no status gives false and is not mistaken for a backend lacking the endpoint. With
// 404 the answer is true, with 500 false, and with 501 it is whatever include501 says.
bool isMissingEndpoint(const ApiException &error, bool include501)
{
    const std::optional<int> status = error.statusCode();
    return status == 404 || status == 405 || (include501 && status == 501);
}

// Body with the single key "status", for the ban and unban requests, which name no other field of
// the record.
QJsonObject statusBody(const char *status)
{
    return JsonBody().always("status", QString::fromLatin1(status)).object();
}

} // namespace

// Keeps a reference, not a copy: the client must outlive this object, and both must outlive any
// request still pending, since the suspended coroutines reach the client through `this`.
AdminApi::AdminApi(ApiClient &client)
    : _client(client)
{ }

// The exception is built on the first call and shared afterwards. Callers get a const reference,
// and `throw` on it throws a copy, so handlers never touch the shared object.
const ApiException &AdminApi::driverApprovalsUnavailable()
{
    static const ApiException unavailable
        = ApiException(u"Admin driver approvals are not available on this backend yet. Implement the driver "
                       "application workflow on production first."_s,
                       501)
              .withTextKey(u"feature_not_available_yet"_s);
    return unavailable;
}

// Unlike its three siblings this is no coroutine: it hands the client's task straight back, and
// its own `path` is gone once it returns. The path is therefore moved into the call, and the task
// must not rely on a reference to this parameter.
template<class T> QCoro::Task<QList<T>> AdminApi::_list(QString path)
{
    return _client.getRecords<T>(std::move(path));
}

// Suspends until the reply map is there, then parses it with T::fromJson. An exception from the
// request or from the parsing is stored in the task and surfaces where the caller awaits it. These
// private templates are defined in the source file, so they can only be instantiated here.
template<class T> QCoro::Task<T> AdminApi::_get(QString path)
{
    co_return T::fromJson(co_await _client.getMap(path));
}

// `path` and `body` are by-value parameters held in this coroutine's frame, so they stay alive
// until the awaited request ends, even if the client takes them by reference.
template<class T> QCoro::Task<T> AdminApi::_post(QString path, QJsonObject body)
{
    co_return T::fromJson(co_await _client.postMap(path, body));
}

// Same course as _post with the PATCH call. The returned model is built from the server's reply,
// not from the fields that were sent, so callers see what the server reports after the change.
template<class T> QCoro::Task<T> AdminApi::_patch(QString path, QJsonObject body)
{
    co_return T::fromJson(co_await _client.patchMap(path, body));
}

// Dashboard, merchants, customers, orders.

QCoro::Task<AdminDashboardModel> AdminApi::getDashboard()
{
    co_return co_await _get<AdminDashboardModel>(adminPath("dashboard"));
}

QCoro::Task<QList<AdminMerchantModel>> AdminApi::listMerchants()
{
    co_return co_await _list<AdminMerchantModel>(adminPath("merchants"));
}

// `status` and `kycReviewStatus` go out on each call, so a caller that wants to change just one
// permission must still pass the current values of both. For the flags, false and absent differ:
// canAddProduct = false sends "can_add_product": false, while std::nullopt sends no such key.
QCoro::Task<AdminMerchantModel>
AdminApi::updateMerchant(QString merchantId, QString status, QString kycReviewStatus,
                         std::optional<QString> kycReviewNotes, std::optional<bool> payoutVerified,
                         std::optional<bool> canAddProduct, std::optional<bool> canChatWithCustomer,
                         std::optional<bool> canSellOnDebt)
{
    const QJsonObject body = JsonBody()
                                 .always("status", status)
                                 .always("kyc_review_status", kycReviewStatus)
                                 .whenGiven("kyc_review_notes", kycReviewNotes)
                                 .whenGiven("payout_verified", payoutVerified)
                                 .whenGiven("can_add_product", canAddProduct)
                                 .whenGiven("can_chat_with_customer", canChatWithCustomer)
                                 .whenGiven("can_sell_on_debt", canSellOnDebt)
                                 .object();
    co_return co_await _patch<AdminMerchantModel>(adminPath("merchants", merchantId), body);
}

// Uses the same path as updateMerchant but sends the status alone, so the caller needs no
// knowledge of the review status or the permissions.
QCoro::Task<AdminMerchantModel> AdminApi::banMerchant(QString merchantId)
{
    co_return co_await _patch<AdminMerchantModel>(adminPath("merchants", merchantId), statusBody("banned"));
}

// Sets "approved" whatever the status was before the ban; the earlier one is neither read nor
// restored.
QCoro::Task<AdminMerchantModel> AdminApi::unbanMerchant(QString merchantId)
{
    co_return co_await _patch<AdminMerchantModel>(adminPath("merchants", merchantId), statusBody("approved"));
}

// There is no result to parse: the task finishing without an exception is the sign of success.
QCoro::Task<> AdminApi::deleteMerchant(QString merchantId)
{
    co_await _client.deleteRequest(adminPath("merchants", merchantId));
}

QCoro::Task<QList<AdminCustomerModel>> AdminApi::listCustomers()
{
    co_return co_await _list<AdminCustomerModel>(adminPath("customers"));
}

// The single record is parsed into the detail model, a different type from the AdminCustomerModel
// rows of listCustomers, so the two are not interchangeable.
QCoro::Task<AdminCustomerDetailModel> AdminApi::getCustomer(QString customerId)
{
    co_return co_await _get<AdminCustomerDetailModel>(adminPath("customers", customerId));
}

// Goes through the "users" family rather than "customers", hence the user id as argument.
// adminPath already ends in a slash, so the suffix starts without one.
QCoro::Task<QList<ActivityLogModel>> AdminApi::getCustomerActivity(QString userId)
{
    co_return co_await _list<ActivityLogModel>(adminPath("users", userId) + u"activity/"_s);
}

QCoro::Task<QList<AdminOrderModel>> AdminApi::listOrders()
{
    co_return co_await _list<AdminOrderModel>(adminPath("orders"));
}

// Yields the general OrderModel, not the AdminOrderModel used for the rows of listOrders.
QCoro::Task<OrderModel> AdminApi::getOrderDetail(QString orderId)
{
    co_return co_await _get<OrderModel>(adminPath("orders", orderId));
}

// Catalogue.

QCoro::Task<QList<AdminBrandModel>> AdminApi::listBrands()
{
    co_return co_await _list<AdminBrandModel>(adminPath("brands"));
}

// An empty merchantId leaves the key out here, whereas updateBrand sends null for it. On creation
// there is no earlier link that would have to be cleared.
QCoro::Task<AdminBrandModel> AdminApi::createBrand(QString merchantId, QString name, QString status)
{
    const QJsonObject body = JsonBody()
                                 .whenNotEmpty("merchant_id", merchantId)
                                 .always("name", name)
                                 .always("status", status)
                                 .object();
    co_return co_await _post<AdminBrandModel>(adminPath("brands"), body);
}

// The merchant link is rewritten on each update. To rename a brand and keep its merchant, the
// caller must pass the current merchantId again; an empty one clears the link.
QCoro::Task<AdminBrandModel> AdminApi::updateBrand(QString brandId, QString merchantId, QString name,
                                                   QString status)
{
    const QJsonObject body = JsonBody()
                                 .nullWhenEmpty("merchant_id", merchantId)
                                 .always("name", name)
                                 .always("status", status)
                                 .object();
    co_return co_await _patch<AdminBrandModel>(adminPath("brands", brandId), body);
}

QCoro::Task<QList<AdminCategoryModel>> AdminApi::listCategories()
{
    co_return co_await _list<AdminCategoryModel>(adminPath("categories"));
}

namespace {

// Adds the six fields that creating and updating a category have in common, so both requests use
// the same keys. It changes the caller's `body` in place; the returned reference is the same
// object, which is why both callers can ignore it and go on with `body`. No field is optional: an
// update has to supply all three names, the slug, the order and the active flag.
JsonBody &addCategoryFields(JsonBody &body, const QString &nameAr, const QString &nameKu,
                            const QString &nameEn, const QString &slug, qint64 sortOrder, bool isActive)
{
    return body.always("name_ar", nameAr)
        .always("name_ku", nameKu)
        .always("name_en", nameEn)
        .always("slug", slug)
        .always("sort_order", sortOrder)
        .always("is_active", isActive);
}

} // namespace

QCoro::Task<AdminCategoryModel> AdminApi::createCategory(QString nameAr, QString nameKu, QString nameEn,
                                                         QString slug, qint64 sortOrder, bool isActive,
                                                         std::optional<QString> parentId)
{
    JsonBody body;
    // An absent and an empty parent are treated alike here: neither sends the key.
    body.whenNotEmpty("parent_id", parentId);
    addCategoryFields(body, nameAr, nameKu, nameEn, slug, sortOrder, isActive);
    co_return co_await _post<AdminCategoryModel>(adminPath("categories"), body.object());
}

QCoro::Task<AdminCategoryModel> AdminApi::updateCategory(QString categoryId, QString nameAr, QString nameKu,
                                                         QString nameEn, QString slug, qint64 sortOrder,
                                                         bool isActive, std::optional<QString> parentId)
{
    JsonBody body;
    // Keeps "not mentioned" apart from "cleared". std::nullopt skips the call and no key is sent;
    // an empty text sends "parent_id": null; "7" sends "parent_id": "7". Without the test an
    // absent parent would reach nullWhenEmpty as well, and the two cases could no longer be told
    // apart here.
    if (parentId)
        body.nullWhenEmpty("parent_id", parentId);
    addCategoryFields(body, nameAr, nameKu, nameEn, slug, sortOrder, isActive);
    co_return co_await _patch<AdminCategoryModel>(adminPath("categories", categoryId), body.object());
}

QCoro::Task<QList<AdminCouponModel>> AdminApi::listCoupons()
{
    co_return co_await _list<AdminCouponModel>(adminPath("coupons"));
}

// The amount and the percentage are independent optionals and are not checked against
// discountType, so the caller has to supply the one that fits the type. Numbers are sent as they
// come, with no conversion of units.
QCoro::Task<AdminCouponModel> AdminApi::createCoupon(QString code, QString discountType, qint64 minOrderMinor,
                                                     bool isActive, std::optional<qint64> amountMinor,
                                                     std::optional<qint64> percentageBps)
{
    const QJsonObject body = JsonBody()
                                 .always("code", code)
                                 .always("discount_type", discountType)
                                 .always("min_order_minor", minOrderMinor)
                                 .always("is_active", isActive)
                                 .whenGiven("amount_minor", amountMinor)
                                 .whenGiven("percentage_bps", percentageBps)
                                 .object();
    co_return co_await _post<AdminCouponModel>(adminPath("coupons"), body);
}

// The body has the same keys as in createCoupon. The different order of the calls has no effect,
// since QJsonObject keeps its keys sorted. An absent amount or percentage sends no key at all, not
// null, unlike the distance fee in updateDeliveryZone.
QCoro::Task<AdminCouponModel> AdminApi::updateCoupon(QString couponId, QString code, QString discountType,
                                                     qint64 minOrderMinor, bool isActive,
                                                     std::optional<qint64> amountMinor,
                                                     std::optional<qint64> percentageBps)
{
    const QJsonObject body = JsonBody()
                                 .always("code", code)
                                 .always("discount_type", discountType)
                                 .whenGiven("amount_minor", amountMinor)
                                 .whenGiven("percentage_bps", percentageBps)
                                 .always("min_order_minor", minOrderMinor)
                                 .always("is_active", isActive)
                                 .object();
    co_return co_await _patch<AdminCouponModel>(adminPath("coupons", couponId), body);
}

// Logistics.

QCoro::Task<QList<AdminDeliveryZoneModel>> AdminApi::listDeliveryZones()
{
    co_return co_await _list<AdminDeliveryZoneModel>(adminPath("delivery-zones"));
}

// An absent distance fee is simply left out, as a new zone has no stored fee to remove;
// updateDeliveryZone has to send null for the same argument.
QCoro::Task<AdminDeliveryZoneModel> AdminApi::createDeliveryZone(QString city, QString district,
                                                                 qint64 baseFeeMinor, qint64 estimatedDays,
                                                                 bool isActive,
                                                                 std::optional<qint64> feePerDistanceMinor)
{
    const QJsonObject body = JsonBody()
                                 .always("city", city)
                                 .always("district", district)
                                 .always("base_fee_minor", baseFeeMinor)
                                 .always("estimated_days", estimatedDays)
                                 .always("is_active", isActive)
                                 .whenGiven("fee_per_distance_minor", feePerDistanceMinor)
                                 .object();
    co_return co_await _post<AdminDeliveryZoneModel>(adminPath("delivery-zones"), body);
}

// Because the distance fee is sent each time, std::nullopt does not mean "leave unchanged" here. A
// caller that edits only the city must pass the current fee again: 250 sends 250, 0 sends 0, and
// std::nullopt sends null.
QCoro::Task<AdminDeliveryZoneModel> AdminApi::updateDeliveryZone(QString zoneId, QString city,
                                                                 QString district, qint64 baseFeeMinor,
                                                                 qint64 estimatedDays, bool isActive,
                                                                 std::optional<qint64> feePerDistanceMinor)
{
    const QJsonObject body
        = JsonBody()
              .always("city", city)
              .always("district", district)
              .always("base_fee_minor", baseFeeMinor)
              // None removes the stored fee.
              .always("fee_per_distance_minor",
                      feePerDistanceMinor ? QJsonValue(*feePerDistanceMinor) : QJsonValue())
              .always("estimated_days", estimatedDays)
              .always("is_active", isActive)
              .object();
    co_return co_await _patch<AdminDeliveryZoneModel>(adminPath("delivery-zones", zoneId), body);
}

QCoro::Task<QList<AdminDriverModel>> AdminApi::listDrivers()
{
    co_return co_await _list<AdminDriverModel>(adminPath("drivers"));
}

// All seven texts are sent even when empty, and nothing is validated before the request. As the
// parameters share one type, swapped arguments such as `phoneNumber` and `phone` would compile
// without complaint.
QCoro::Task<AdminDriverModel> AdminApi::createDriver(QString phoneNumber, QString password, QString fullName,
                                                     QString vehicleType, QString phone, QString status,
                                                     QString serviceArea)
{
    const QJsonObject body = JsonBody()
                                 .always("phone_number", phoneNumber)
                                 .always("password", password)
                                 .always("full_name", fullName)
                                 .always("vehicle_type", vehicleType)
                                 .always("phone", phone)
                                 .always("status", status)
                                 .always("service_area", serviceArea)
                                 .object();
    co_return co_await _post<AdminDriverModel>(adminPath("drivers"), body);
}

// Sends the five profile fields each time, so an empty argument goes out as an empty text rather
// than being skipped. The sign-in number and the password from createDriver are not part of this
// request.
QCoro::Task<AdminDriverModel> AdminApi::updateDriver(QString driverId, QString fullName, QString vehicleType,
                                                     QString status, QString phone, QString serviceArea)
{
    const QJsonObject body = JsonBody()
                                 .always("full_name", fullName)
                                 .always("vehicle_type", vehicleType)
                                 .always("status", status)
                                 .always("phone", phone)
                                 .always("service_area", serviceArea)
                                 .object();
    co_return co_await _patch<AdminDriverModel>(adminPath("drivers", driverId), body);
}

// Status alone, on the path updateDriver uses, so the profile fields are not sent along.
QCoro::Task<AdminDriverModel> AdminApi::banDriver(QString driverId)
{
    co_return co_await _patch<AdminDriverModel>(adminPath("drivers", driverId), statusBody("banned"));
}

// The word differs from the merchant case: drivers go to "available", merchants to "approved". The
// status held before the ban is not restored.
QCoro::Task<AdminDriverModel> AdminApi::unbanDriver(QString driverId)
{
    co_return co_await _patch<AdminDriverModel>(adminPath("drivers", driverId), statusBody("available"));
}

QCoro::Task<> AdminApi::deleteDriver(QString driverId)
{
    co_await _client.deleteRequest(adminPath("drivers", driverId));
}

QCoro::Task<QList<AdminOrderCompanyModel>> AdminApi::listOrderCompanies()
{
    co_return co_await _list<AdminOrderCompanyModel>(adminPath("order-companies"));
}

// The password is sent even when empty, unlike in updateOrderCompany, where an empty one means
// that no change is wanted.
QCoro::Task<AdminOrderCompanyModel> AdminApi::createOrderCompany(QString phoneNumber, QString password,
                                                                 QString fullName, QString name,
                                                                 QString phone, QString serviceArea,
                                                                 bool isActive)
{
    const QJsonObject body = JsonBody()
                                 .always("phone_number", phoneNumber)
                                 .always("password", password)
                                 .always("full_name", fullName)
                                 .always("name", name)
                                 .always("phone", phone)
                                 .always("service_area", serviceArea)
                                 .always("is_active", isActive)
                                 .object();
    co_return co_await _post<AdminOrderCompanyModel>(adminPath("order-companies"), body);
}

// Apart from the password all fields are sent on each call, so the caller must fill in the current
// values. The sign-in number is no parameter here and cannot be changed through this request.
QCoro::Task<AdminOrderCompanyModel> AdminApi::updateOrderCompany(QString companyId, QString password,
                                                                 QString fullName, QString name,
                                                                 QString phone, QString serviceArea,
                                                                 bool isActive)
{
    const QJsonObject body = JsonBody()
                                 .whenNotEmpty("password", password)
                                 .always("full_name", fullName)
                                 .always("name", name)
                                 .always("phone", phone)
                                 .always("service_area", serviceArea)
                                 .always("is_active", isActive)
                                 .object();
    co_return co_await _patch<AdminOrderCompanyModel>(adminPath("order-companies", companyId), body);
}

QCoro::Task<> AdminApi::deleteOrderCompany(QString companyId)
{
    co_await _client.deleteRequest(adminPath("order-companies", companyId));
}

QCoro::Task<QList<AdminShipmentModel>> AdminApi::listShipments()
{
    co_return co_await _list<AdminShipmentModel>(adminPath("shipments"));
}

// Six optional texts stand side by side in an order that differs from that of the keys below, with
// `codAction` second here but added last. The compiler cannot notice a swap, so check the position
// of each argument when changing a call.
QCoro::Task<AdminShipmentModel>
AdminApi::updateShipment(QString shipmentId, QString note, std::optional<QString> assignedDriverId,
                         std::optional<QString> codAction, std::optional<QString> currentStatus,
                         std::optional<QString> exceptionCode, std::optional<QString> failedReason,
                         std::optional<QString> recoveryAction)
{
    JsonBody body;
    body.always("note", note);
    // Three cases: absent leaves the assignment unmentioned, empty sends null, and an id such as
    // "12" sends that id. The test is what separates the first from the second, and it is the
    // reason why the body is built in steps instead of one chain.
    if (assignedDriverId)
        body.nullWhenEmpty("assigned_driver_id", assignedDriverId);
    body.whenGiven("current_status", currentStatus)
        .whenGiven("failed_reason", failedReason)
        .whenGiven("exception_code", exceptionCode)
        .whenGiven("recovery_action", recoveryAction)
        .whenGiven("cod_action", codAction);
    co_return co_await _patch<AdminShipmentModel>(adminPath("shipments", shipmentId), body.object());
}

// The await must stay inside the try block. Handing back the task unawaited would let its
// exception surface in the caller, past the handler below.
QCoro::Task<QList<DriverApplicationSummary>> AdminApi::listDriverApplications()
{
    try {
        co_return co_await _list<DriverApplicationSummary>(adminPath("driver-applications"));
    } catch (const ApiException &error) {
        // With 501 included, 404, 405 and 501 all end as the one shared failure, so callers have a
        // single case to recognise. Other statuses, and failures without a status, are rethrown
        // unchanged by the bare `throw`.
        if (isMissingEndpoint(error, true))
            throw driverApprovalsUnavailable();
        throw;
    }
}

// Sends the decision to the "review/" step below the application's own path. `notes` goes out even
// when empty. The handler maps failures as listDriverApplications does, so both calls report an
// absent workflow in the same way.
QCoro::Task<DriverApplicationSummary> AdminApi::reviewDriverApplication(QString applicationId,
                                                                        QString decision, QString notes)
{
    const QJsonObject body = JsonBody().always("decision", decision).always("notes", notes).object();
    try {
        co_return co_await _patch<DriverApplicationSummary>(
            adminPath("driver-applications", applicationId) + u"review/"_s, body);
    } catch (const ApiException &error) {
        if (isMissingEndpoint(error, true))
            throw driverApprovalsUnavailable();
        throw;
    }
}

// Money, support and communication.

QCoro::Task<QList<AdminPayoutModel>> AdminApi::listPayouts()
{
    co_return co_await _list<AdminPayoutModel>(adminPath("payouts"));
}

// All three texts are sent each time, so a caller that only changes the status should pass the
// current bank reference and notes too; empty ones are sent as empty texts.
QCoro::Task<AdminPayoutModel> AdminApi::updatePayout(QString payoutId, QString status, QString bankReference,
                                                     QString notes)
{
    const QJsonObject body = JsonBody()
                                 .always("status", status)
                                 .always("bank_reference", bankReference)
                                 .always("notes", notes)
                                 .object();
    co_return co_await _patch<AdminPayoutModel>(adminPath("payouts", payoutId), body);
}

QCoro::Task<QList<AdminRefundModel>> AdminApi::listRefunds()
{
    co_return co_await _list<AdminRefundModel>(adminPath("refunds"));
}

// Builds its body directly because the status is a QString chosen by the caller, while statusBody
// takes a fixed Latin-1 literal.
QCoro::Task<AdminRefundModel> AdminApi::updateRefund(QString refundId, QString status)
{
    co_return co_await _patch<AdminRefundModel>(adminPath("refunds", refundId),
                                                JsonBody().always("status", status).object());
}

QCoro::Task<QList<AdminSupportTicketModel>> AdminApi::listSupportTickets()
{
    co_return co_await _list<AdminSupportTicketModel>(adminPath("support/tickets"));
}

// Status and priority travel together: changing one requires passing the present value of the
// other.
QCoro::Task<AdminSupportTicketModel> AdminApi::updateSupportTicket(QString ticketId, QString status,
                                                                   QString priority)
{
    const QJsonObject body = JsonBody().always("status", status).always("priority", priority).object();
    co_return co_await _patch<AdminSupportTicketModel>(adminPath("support/tickets", ticketId), body);
}

// A 404 or 405 falls out of the handler to the empty list at the end, so the caller cannot tell a
// backend without campaigns from one that has none. A 501 is not included and is rethrown, as are
// failures without a status.
QCoro::Task<QList<AdminAdCampaignModel>> AdminApi::listAdCampaigns()
{
    try {
        co_return co_await _list<AdminAdCampaignModel>(adminPath("ad-campaigns"));
    } catch (const ApiException &error) {
        // A backend without campaigns has none to show.
        if (!isMissingEndpoint(error, false))
            throw;
    }
    co_return QList<AdminAdCampaignModel>();
}

// Has no fallback like the list: a 404 or 405 reaches the caller as an ApiException, since an
// empty result would hide that the review was not stored. An absent fee sends no key, while a fee
// of 0 is sent as 0.
QCoro::Task<AdminAdCampaignModel> AdminApi::reviewAdCampaign(QString campaignId, QString approvalStatus,
                                                             QString reviewNotes, bool isActive,
                                                             std::optional<qint64> feeMinor)
{
    const QJsonObject body = JsonBody()
                                 .always("approval_status", approvalStatus)
                                 .always("review_notes", reviewNotes)
                                 .always("is_active", isActive)
                                 .whenGiven("fee_minor", feeMinor)
                                 .object();
    co_return co_await _patch<AdminAdCampaignModel>(adminPath("ad-campaigns", campaignId), body);
}

// `body` is the text of the notification, so the JSON object is named `request`. An absent payload
// is turned into an empty object first, which whenNotEmpty then drops; a payload that is given but
// empty is dropped in the same way.
QCoro::Task<AdminBroadcastNotificationResult>
AdminApi::sendBroadcastNotification(QString title, QString body, std::optional<QString> targetRole,
                                    std::optional<QString> userId, std::optional<QVariantMap> payload)
{
    const QJsonObject request
        = JsonBody()
              .always("title", title)
              .always("body", body)
              .whenNotEmpty("target_role", targetRole)
              .whenNotEmpty("user_id", userId)
              .whenNotEmpty("payload", payload ? QJsonObject::fromVariantMap(*payload) : QJsonObject())
              .object();
    // Takes the whole reply envelope instead of the map that _post would parse, because the result
    // is read by fromEnvelope. No path is passed, so the client method itself settles the address.
    co_return AdminBroadcastNotificationResult::fromEnvelope(co_await _client.postEnvelope(request));
}
