// The merchant's workspace ("merchant/..."): onboarding, identity documents and payout
// settings, the store's logo and banner, wallet and payouts, the catalogue, ad
// campaigns, orders with delivery assignment and cash confirmation, the store's own
// drivers, delivery companies, driver applications, price-quote requests and refunds.
//
// Own records: "merchant_kyc" and "payout_settings" (id = the store id), "wallets"
// (id = the store id), "payouts" ("merchant_id" = the store id); campaigns go to the catalogue's "ads".

#include "demo_server.h"
#include "ledger.h"
#include "orders_state.h"
#include "route_helpers.h"
#include "routes.h"
#include "views.h"

#include <QRegularExpression>
#include <QSet>

namespace demo {

namespace {

// Table names shared by the handlers and by the wallet and refund functions at the end, so that a
// lookup and a write cannot drift apart in spelling.
const QString stores = QStringLiteral("stores");
// The assignable "driver" that stands for the store delivering in person.
const QString selfDriverId = QStringLiteral("self");
const QString orders = QStringLiteral("orders");
const QString products = QStringLiteral("products");

// Finds the signed-in user's store by its owner. registerStore refuses a second store to the same
// owner, so the first match is the one that counts. The result is a copy: later writes to the
// store table do not show in it.
std::optional<QJsonObject> storeOf(DemoServer &server, const DemoRequest &request)
{
    const QString userId = request.userId();
    return server.store().findFirst(stores,
                                    [&](const QJsonObject &s) { return str(s, "owner_id") == userId; });
}

// A macro rather than a function because it must return from the handler that uses it. It expects
// variables named server and request, and leaves store and storeId behind for the rest of the
// handler. It expands to several statements, the last with its own semicolon, so it stands alone
// on a line and cannot be the body of an if.
#define REQUIRE_STORE                                                                                        \
    const std::optional<QJsonObject> store = storeOf(server, request);                                       \
    if (!store)                                                                                              \
        return forbidden(QStringLiteral("You have no store yet."));                                          \
    const QString storeId = str(*store, "id");

// Brings in REQUIRE_STORE, so store and storeId are available after it too. Asking for a payout,
// creating a product and creating an ad need an approved store; the other handlers that need a
// store accept one still under review.
#define REQUIRE_APPROVED_STORE                                                                               \
    REQUIRE_STORE                                                                                            \
    if (str(*store, "status") != QLatin1String("approved"))                                                  \
        return fail(403, QStringLiteral("Your store is not approved yet."));

// Copies a fixed list of fields, so whatever else the record holds, such as owner_id and
// commission_rate_bps, stays out of the reply. A new store field reaches the client only when it
// is added to this list. A field the record lacks is left out instead of being sent as null.
QJsonObject merchantSummary(const QJsonObject &store)
{
    QJsonObject json;
    for (const char *key :
         { "id", "slug", "store_name_ar", "store_name_ku", "store_name_en", "support_phone", "pickup_enabled",
           "delivery_enabled", "can_add_product", "can_chat_with_customer", "can_sell_on_debt",
           "description_ar", "description_ku", "description_en", "logo", "banner", "status" }) {
        const QJsonValue value = store.value(QLatin1String(key));
        if (!value.isUndefined())
            json.insert(QLatin1String(key), value);
    }
    return json;
}

// ---------------------------------------------------------------- onboarding

Reply onboardingStatus(DemoServer &server, DemoRequest &request)
{
    // REQUIRE_STORE is not used here because having no store is a normal answer for someone who
    // has yet to register. Both replies carry the same seven keys, with nulls or false where there
    // is nothing, so a client can read them alike.
    const std::optional<QJsonObject> store = storeOf(server, request);
    if (!store)
        return ok(QJsonObject { { QStringLiteral("merchant_exists"), false },
                                { QStringLiteral("merchant_status"), QJsonValue() },
                                { QStringLiteral("kyc_submitted"), false },
                                { QStringLiteral("payout_configured"), false },
                                { QStringLiteral("merchant"), QJsonValue() },
                                { QStringLiteral("kyc"), QJsonValue() },
                                { QStringLiteral("payout_setting"), QJsonValue() } });
    // Both records use the store's id as their own, so each is found directly. The two flags tell
    // that a record exists, not that it was reviewed or verified.
    const QString storeId = str(*store, "id");
    const std::optional<QJsonObject> kyc = server.store().find(QStringLiteral("merchant_kyc"), storeId);
    const std::optional<QJsonObject> payout = server.store().find(QStringLiteral("payout_settings"), storeId);
    return ok(
        QJsonObject { { QStringLiteral("merchant_exists"), true },
                      { QStringLiteral("merchant_status"), store->value(QStringLiteral("status")) },
                      { QStringLiteral("kyc_submitted"), kyc.has_value() },
                      { QStringLiteral("payout_configured"), payout.has_value() },
                      { QStringLiteral("merchant"), merchantSummary(*store) },
                      { QStringLiteral("kyc"), kyc ? QJsonValue(*kyc) : QJsonValue() },
                      { QStringLiteral("payout_setting"), payout ? QJsonValue(*payout) : QJsonValue() } });
}

// Turns a name into a part of a web address and makes it unique among the stores. "Al-Noor & Sons"
// becomes "al-noor-sons"; if a store has that slug already, the next one gets "al-noor-sons-2".
QString slugFor(DemoServer &server, const QString &name)
{
    QString base = name.toLower();
    // A whole run of other characters becomes one hyphen, so " & " does not leave three. Letters
    // outside a to z count as such characters: a name written only in Arabic shrinks to a hyphen,
    // which the next step strips, and the fallback "store" takes its place.
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    base = base.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    if (base.isEmpty())
        base = QStringLiteral("store");
    QString slug = base;
    // The lambda sees slug by reference, so each round tests the candidate made by the round
    // before. Numbering starts at 2 because the plain name stands for the first store. The loop
    // ends because the number of stores is finite.
    for (int n = 2;
         server.store().findFirst(stores, [&](const QJsonObject &s) { return str(s, "slug") == slug; }); ++n)
        slug = base + u'-' + QString::number(n);
    return slug;
}

// Compares the name with all three language fields of every store, so an English name also
// collides with the same text in another store's Arabic field. The name must come trimmed and not
// empty: a blank one would equal any field that a store keeps blank. Both callers test for that
// first.
bool nameIsTaken(DemoServer &server, const QString &name)
{
    return server.store()
        .findFirst(stores,
                   [&](const QJsonObject &s) {
                       for (const char *key : { "store_name_ar", "store_name_ku", "store_name_en" })
                           if (name.compare(str(s, key).trimmed(), Qt::CaseInsensitive) == 0)
                               return true;
                       return false;
                   })
        .has_value();
}

// Gathers all field errors before anything is written, so a refused form leaves no store and no
// uploaded file. After that the order matters: the store is inserted first and gets its id, the
// identity record takes that id, and the administrators are told last, when there is something to
// look at.
Reply registerStore(DemoServer &server, DemoRequest &request)
{
    if (storeOf(server, request))
        return fail(400, QStringLiteral("You already have a store."));
    const QJsonObject body = request.body();
    QList<FieldError> errors
        = requireFields(body, { QStringLiteral("store_name_ar"), QStringLiteral("support_phone") });
    // A missing phone is already reported by requireFields, so the format is checked only when
    // there is one; otherwise the same field would get two errors.
    const QString phone = textOf(body.value(QStringLiteral("support_phone"))).trimmed();
    if (!phone.isEmpty() && !logisticsIsPhoneNumber(phone))
        errors.append({ QStringLiteral("support_phone"), QStringLiteral("Enter a valid phone number.") });
    // A store's name is its own in every language: applicants and customers find a store
    // by it, so a second store of that name would pass for the first.
    for (const char *key : { "store_name_ar", "store_name_ku", "store_name_en" }) {
        const QString name = textOf(body.value(QLatin1String(key))).trimmed();
        if (!name.isEmpty() && nameIsTaken(server, name))
            errors.append({ QLatin1String(key), QStringLiteral("A store with this name already exists.") });
    }
    if (!errors.isEmpty())
        return invalid(errors);

    // The store starts as "pending", which keeps it from creating products, ads and payouts until
    // it is approved. The commission of 1000 basis points is 10 percent. The owner comes from the
    // signed-in user and not from the form, so nobody can register a store for someone else.
    QJsonObject store {
        { QStringLiteral("owner_id"), request.userId() },
        { QStringLiteral("status"), QStringLiteral("pending") },
        { QStringLiteral("support_phone"), phone },
        { QStringLiteral("delivery_enabled"), flagOf(body.value(QStringLiteral("delivery_enabled"))) },
        { QStringLiteral("pickup_enabled"), flagOf(body.value(QStringLiteral("pickup_enabled"))) },
        { QStringLiteral("can_add_product"), true },
        { QStringLiteral("can_chat_with_customer"), true },
        { QStringLiteral("can_sell_on_debt"), false },
        { QStringLiteral("commission_rate_bps"), 1000 },
        { QStringLiteral("logo"), QString() },
        { QStringLiteral("banner"), QString() },
        { QStringLiteral("created_at"), DemoServer::now() }
    };
    // These six keys are written whether or not the form had them, so a new record has a text, if
    // only an empty one, under each.
    for (const char *key : { "store_name_ar", "store_name_ku", "store_name_en", "description_ar",
                             "description_ku", "description_en" })
        store.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    // slugFor keeps only a to z and digits, which suits the English name. Without one, a fresh id
    // is used as the base, so that such stores do not all become "store" with a number.
    const QString englishName = str(store, "store_name_en");
    store.insert(QStringLiteral("slug"),
                 slugFor(server, englishName.isEmpty() ? server.store().newId() : englishName));
    // The record is taken back from the insert because it now has the id that the identity record
    // and the notification need.
    store = server.store().insert(stores, store);

    // The identity record shares the store's id, which keeps it to one per store and lets the
    // other handlers find it without a search.
    QJsonObject kyc { { QStringLiteral("id"), store.value(QStringLiteral("id")) } };
    // Identity documents: the store's owner and the administrators only.
    const Audience identityDocuments = Audience::parties({ request.userId() });
    bool anyDocument = false;
    for (const char *name : { "document_front", "document_back", "business_license" })
        if (const MultipartPart *file = request.file(QLatin1String(name))) {
            kyc.insert(QLatin1String(name), server.storeUpload(*file, identityDocuments));
            anyDocument = true;
        }
    // Documents are optional when registering. Without any, no identity record is made, and
    // onboardingStatus goes on answering that none was submitted.
    if (anyDocument) {
        kyc.insert(QStringLiteral("review_status"), QStringLiteral("pending"));
        server.store().insert(QStringLiteral("merchant_kyc"), kyc);
    }
    views::notifyAdmins(server, QStringLiteral("admin_new_merchant_application"),
                        { { QStringLiteral("merchant_id"), store.value(QStringLiteral("id")) } });
    return ok(merchantSummary(store), 201, QStringLiteral("Your store was sent for review."));
}

// Creates the store's identity record or renews it. The two texts are required each time, while
// the documents are optional, and those sent earlier are kept.
Reply submitKyc(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const QJsonObject body = request.body();
    const QList<FieldError> errors
        = requireFields(body, { QStringLiteral("legal_name"), QStringLiteral("national_id_or_business_id") });
    if (!errors.isEmpty())
        return invalid(errors);
    // Starting from the stored record keeps documents that are not sent again. A first submission
    // starts from an empty object, which is why the id is set on the next line.
    QJsonObject kyc = server.store().find(QStringLiteral("merchant_kyc"), storeId).value_or(QJsonObject());
    kyc.insert(QStringLiteral("id"), storeId);
    kyc.insert(QStringLiteral("legal_name"), textOf(body.value(QStringLiteral("legal_name"))).trimmed());
    kyc.insert(QStringLiteral("national_id_or_business_id"),
               textOf(body.value(QStringLiteral("national_id_or_business_id"))).trimmed());
    // Identity documents: the store's owner and the administrators only.
    const Audience identityDocuments = Audience::parties({ str(*store, "owner_id") });
    for (const char *name : { "document_front", "document_back", "business_license" })
        if (const MultipartPart *file = request.file(QLatin1String(name)))
            kyc.insert(QLatin1String(name), server.storeUpload(*file, identityDocuments));
    // Anything submitted anew has to be reviewed anew, so an earlier decision and its notes are
    // wiped even when only a text changed.
    kyc.insert(QStringLiteral("review_status"), QStringLiteral("pending"));
    kyc.insert(QStringLiteral("review_notes"), QString());
    // replace reports whether there was a record with this id. On the first submission there is
    // none, and insert makes it. The payout settings and the profile's documents are saved in the
    // same way.
    if (!server.store().replace(QStringLiteral("merchant_kyc"), kyc))
        server.store().insert(QStringLiteral("merchant_kyc"), kyc);
    return ok(kyc, 200, QStringLiteral("Documents received."));
}

// Saves the payout settings as a whole. Unlike the identity record, nothing is merged with what
// was stored before: a field left out of the form becomes blank.
Reply submitPayoutSettings(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const QJsonObject body = request.body();
    const QString method = textOf(body.value(QStringLiteral("payout_method"))).trimmed();
    QList<FieldError> errors
        = requireFields(body, { QStringLiteral("payout_method"), QStringLiteral("account_holder_name") });
    // Only a bank transfer needs a bank and an account number; for another method they may stay
    // blank. The errors are added to the earlier ones so that the form shows all of them at once.
    if (method == QLatin1String("bank_transfer"))
        errors.append(requireFields(body, { QStringLiteral("bank_name"), QStringLiteral("account_number") }));
    if (!errors.isEmpty())
        return invalid(errors);
    // Each save marks the settings as not verified, since a verification given to the former
    // account says nothing about the new one.
    QJsonObject setting { { QStringLiteral("id"), storeId }, { QStringLiteral("is_verified"), false } };
    for (const char *key :
         { "payout_method", "account_holder_name", "bank_name", "account_number", "iban", "notes" })
        setting.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    if (!server.store().replace(QStringLiteral("payout_settings"), setting))
        server.store().insert(QStringLiteral("payout_settings"), setting);
    return ok(setting);
}

// A partial update: changes collects only what was sent and is merged into the store at the end.
// The texts are checked before any file is stored, so a refused form leaves no picture or document
// behind.
Reply updateProfile(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    // The store's details as the registration form sends them, each only when sent; then
    // its pictures.
    const QJsonObject body = request.body();
    QJsonObject changes;
    QList<FieldError> errors;
    for (const char *key : { "store_name_ar", "store_name_ku", "store_name_en" }) {
        // A name that was not sent is left alone. One sent blank clears the Kurdish or English
        // name, but the Arabic name is required and cannot be cleared.
        if (!body.contains(QLatin1String(key)))
            continue;
        const QString name = textOf(body.value(QLatin1String(key))).trimmed();
        // A store that sends its present name back unchanged, or with other capitals, must pass.
        // nameIsTaken searches all stores, this one included, and would report the store's own
        // name as taken.
        if (name.isEmpty() && QLatin1String(key) == QLatin1String("store_name_ar"))
            errors.append({ QLatin1String(key), QStringLiteral("This field may not be blank.") });
        else if (!name.isEmpty() && name.compare(str(*store, key), Qt::CaseInsensitive) != 0
                 && nameIsTaken(server, name))
            errors.append({ QLatin1String(key), QStringLiteral("A store with this name already exists.") });
        changes.insert(QLatin1String(key), name);
    }
    if (body.contains(QStringLiteral("support_phone"))) {
        const QString phone = textOf(body.value(QStringLiteral("support_phone"))).trimmed();
        // Here a blank phone is refused along with a malformed one: the phone may be left out of
        // the request, but not emptied.
        if (!logisticsIsPhoneNumber(phone))
            errors.append({ QStringLiteral("support_phone"), QStringLiteral("Enter a valid phone number.") });
        changes.insert(QStringLiteral("support_phone"), phone);
    }
    for (const char *key : { "description_ar", "description_ku", "description_en" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    for (const char *key : { "delivery_enabled", "pickup_enabled" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), flagOf(body.value(QLatin1String(key))));
    if (!errors.isEmpty())
        return invalid(errors);
    // Logo and banner are shown to customers, so their audience is anyone, unlike the identity
    // documents below.
    for (const char *name : { "logo", "banner" })
        if (const MultipartPart *file = request.file(QLatin1String(name)))
            changes.insert(QLatin1String(name), server.storeUpload(*file, Audience::anyone()));
    // Identity documents sent again after the registration: kept for the owner and the
    // administrators, and the identity review waits for them.
    QJsonObject kyc = server.store().find(QStringLiteral("merchant_kyc"), storeId).value_or(QJsonObject());
    bool anyDocument = false;
    for (const char *name : { "document_front", "document_back", "business_license" })
        if (const MultipartPart *file = request.file(QLatin1String(name))) {
            kyc.insert(QLatin1String(name),
                       server.storeUpload(*file, Audience::parties({ str(*store, "owner_id") })));
            anyDocument = true;
        }
    // Without a new document the identity record is not touched, so editing a description does not
    // send the store's identity back to review.
    if (anyDocument) {
        kyc.insert(QStringLiteral("id"), storeId);
        kyc.insert(QStringLiteral("review_status"), QStringLiteral("pending"));
        if (!server.store().replace(QStringLiteral("merchant_kyc"), kyc))
            server.store().insert(QStringLiteral("merchant_kyc"), kyc);
    }
    // The update can be dereferenced because REQUIRE_STORE has just found the store under this id.
    // The reply is built from the updated record, not from the copy read at the start.
    return ok(merchantSummary(*server.store().update(stores, storeId, changes)));
}

// ---------------------------------------------------------------- wallet and payouts

Reply wallet(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    return ok(merchantWallet(server, storeId));
}

// The store knows its own id, so it is left out. The currency is filled in through payoutCurrency,
// so a record without one is shown as "IQD", the same currency in which the wallet counts it.
QJsonObject payoutJson(const QJsonObject &payout)
{
    QJsonObject json = payout;
    json.remove(QStringLiteral("merchant_id"));
    json.insert(QStringLiteral("currency"), payoutCurrency(payout));
    return json;
}

// There is no sorting here, unlike in listAds: requestPayout puts each new record at the front of
// the table.
Reply payouts(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    for (const QJsonObject &payout :
         server.store().where(QStringLiteral("payouts"),
                              [&](const QJsonObject &p) { return str(p, "merchant_id") == storeId; }))
        list.append(payoutJson(payout));
    return ok(list);
}

// Asking for a payout moves no money. The new record with status "requested" is itself the hold,
// because MerchantWallets subtracts such records from what is due. With 50000 due, a request for
// 20000 leaves 30000 available to the next one.
Reply requestPayout(DemoServer &server, DemoRequest &request)
{
    REQUIRE_APPROVED_STORE
    const QJsonObject body = request.body();
    // A missing amount counts as 0 and is then refused by the check for an amount above 0.
    const qint64 amount = intOf(body.value(QStringLiteral("amount_minor")), 0);
    // A store is paid out in the currency its customers paid in: dinars unless it asks
    // for its dollars.
    QString currency = textOf(body.value(QStringLiteral("currency"))).trimmed().toUpper();
    if (currency.isEmpty())
        currency = QStringLiteral("IQD");
    if (currency != QLatin1String("IQD") && currency != QLatin1String("USD"))
        return invalid({ { QStringLiteral("currency"), QStringLiteral("Choose IQD or USD.") } });
    // The balance is worked out afresh for this request and in the chosen currency alone, so
    // earlier requests that are still open are already taken off, and dollars cannot cover a
    // payout in dinars.
    const qint64 available = MerchantWallets(server)
                                 .of(storeId, currency)
                                 .value(QStringLiteral("available_balance_minor"))
                                 .toInteger();
    if (amount <= 0)
        return invalid({ { QStringLiteral("amount_minor"), QStringLiteral("Enter an amount above 0.") } });
    // Asking for exactly the available balance is allowed.
    if (amount > available)
        return invalid({ { QStringLiteral("amount_minor"),
                           QStringLiteral("The amount is more than your available balance.") } });
    // The settings hold the account to pay to, so without them a payout could not be carried out.
    // Their being verified is not asked for here.
    if (!server.store().contains(QStringLiteral("payout_settings"), storeId))
        return fail(400, QStringLiteral("Add your payout settings before asking for a payout."));
    const QJsonObject payout
        = server.store().prepend(QStringLiteral("payouts"),
                                 { { QStringLiteral("merchant_id"), storeId },
                                   { QStringLiteral("amount_minor"), amount },
                                   { QStringLiteral("currency"), currency },
                                   { QStringLiteral("bank_reference"), QString() },
                                   { QStringLiteral("status"), QStringLiteral("requested") },
                                   { QStringLiteral("notes"), QString() },
                                   { QStringLiteral("processed_by_name"), QString() },
                                   { QStringLiteral("created_at"), DemoServer::now() } });
    return ok(payoutJson(payout), 201);
}

// ---------------------------------------------------------------- catalogue

Reply categories(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    // Only an explicit false hides a category. One without the field counts as active.
    for (const QJsonObject &category : server.store().all(QStringLiteral("categories")))
        if (category.value(QStringLiteral("is_active")) != QJsonValue(false))
            list.append(category);
    return ok(list);
}

// The named collections of one product kind: those the store's products belong to,
// shared ones, and the store's own new ones.
Reply collections(DemoServer &server, DemoRequest &request, const QString &type)
{
    REQUIRE_STORE
    const QString detailsKey = type + QStringLiteral("_details");
    // The same collection appears on many products, so ids already listed are remembered. The
    // first one met supplies the name.
    QStringList seen;
    QJsonArray list;
    const auto add = [&](const QJsonObject &collection) {
        const QString id = str(collection, "id");
        // A product without a collection yields an empty object here, and therefore an empty id,
        // which is skipped.
        if (id.isEmpty() || seen.contains(id))
            return;
        seen.append(id);
        list.append(QJsonObject { { QStringLiteral("id"), id },
                                  { QStringLiteral("name"), collection.value(QStringLiteral("name")) } });
    };
    // The filter looks at the kind alone, so collections found on products of all stores are
    // offered.
    for (const QJsonObject &product :
         server.store().where(products, [&](const QJsonObject &p) { return str(p, "product_type") == type; }))
        add(product.value(detailsKey).toObject().value(QStringLiteral("collection")).toObject());
    // A collection that has been made but is not yet on a product can be found only in this table,
    // and there it is offered to the store that made it.
    for (const QJsonObject &collection :
         server.store().where(QStringLiteral("product_collections"), [&](const QJsonObject &c) {
             return str(c, "product_type") == type && str(c, "merchant_id") == storeId;
         }))
        add(collection);
    return ok(list);
}

// Looks up the product named in the path and checks its owner. A product of another store gives
// the same empty result as one that does not exist, so the handlers answer "not found" in both
// cases and do not reveal it. The result is a copy, and changes to it have to be written back.
std::optional<QJsonObject> ownProduct(DemoServer &server, const DemoRequest &request, const QString &storeId)
{
    const std::optional<QJsonObject> product
        = server.store().find(products, request.param(QStringLiteral("id")));
    if (!product || str(*product, "merchant_id") != storeId)
        return std::nullopt;
    return product;
}

// The store's products. Asked with "page" (and "page_size", 50 unless told, at most 200),
// one page of them; without, every product at once.
Reply listProducts(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const QList<QJsonObject> own = server.store().where(
        products, [&](const QJsonObject &p) { return str(p, "merchant_id") == storeId; });
    // The paged and the plain reply both pass products through merchantProductJson, so a product
    // looks the same either way.
    if (!request.query(QStringLiteral("page")).isEmpty())
        return page(request, own, 50,
                    [&server](const QJsonObject &product) { return merchantProductJson(server, product); });
    QJsonArray list;
    for (const QJsonObject &product : own)
        list.append(merchantProductJson(server, product));
    return ok(list);
}

// The name of a collection the store may use; a null text when there is none.
QString collectionName(DemoServer &server, const QString &id, const QString &type, const QString &storeId)
{
    // A collection with a record of its own belongs to the store that made it: another store gets
    // a null text at once, without the search through the products below, even if a product
    // carries the id.
    if (const std::optional<QJsonObject> own = server.store().find(QStringLiteral("product_collections"), id))
        return str(*own, "merchant_id") == storeId ? str(*own, "name") : QString();
    const QString detailsKey = type + QStringLiteral("_details");
    // An id without a record can still be a shared collection that exists only inside products, so
    // they are searched, and the first one with this id gives the name.
    for (const QJsonObject &product : server.store().all(products)) {
        const QJsonObject collection
            = product.value(detailsKey).toObject().value(QStringLiteral("collection")).toObject();
        // Null means "not found" to the caller, so a collection that exists but has no name must
        // come back as an empty text that is not null.
        if (str(collection, "id") == id)
            return str(collection, "name").isNull() ? QStringLiteral("") : str(collection, "name");
    }
    return {};
}

// The collection named by id, or made from a new name; empty when neither is given.
QString collectionFor(DemoServer &server, const QJsonObject &body, const QString &type,
                      const QString &storeId, QList<FieldError> &errors)
{
    // When both are sent, the id wins and the new name is ignored.
    const QString id = textOf(body.value(QStringLiteral("collection_id"))).trimmed();
    const QString name = textOf(body.value(QStringLiteral("collection_name"))).trimmed();
    if (!id.isEmpty()) {
        // The id is returned even when it is unknown. That does no harm as long as the caller
        // looks at errors before saving.
        if (collectionName(server, id, type, storeId).isNull())
            errors.append({ QStringLiteral("collection_id"), QStringLiteral("Collection not found.") });
        return id;
    }
    if (name.isEmpty())
        return {};
    const QJsonObject collection = server.store().insert(QStringLiteral("product_collections"),
                                                         { { QStringLiteral("name"), name },
                                                           { QStringLiteral("product_type"), type },
                                                           { QStringLiteral("merchant_id"), storeId } });
    return str(collection, "id");
}

// Fills in the part of a product that depends on its kind, changing the product in place.
// createProduct and updateProduct both use it, and both must check errors after the call and
// before saving, because a refused value may already be in the product. The product must have its
// product_type by then. A standard product has no such part and is left as it is.
void applyTypeDetails(DemoServer &server, QJsonObject &product, const QJsonObject &body,
                      const QString &storeId, QList<FieldError> &errors)
{
    const QString type = str(product, "product_type");
    // Fabric and balloon press are built alike, a code and a collection, and differ only in the
    // names of the keys: color_code in fabric_details, pattern_code in balloon_press_details.
    if (type == QLatin1String("fabric") || type == QLatin1String("balloon_press")) {
        const QString detailsKey = type == QLatin1String("fabric") ? QStringLiteral("fabric_details")
                                                                   : QStringLiteral("balloon_press_details");
        // Starting from the stored details keeps what this request does not mention: a new
        // color_code alone leaves the collection in place.
        QJsonObject details = product.value(detailsKey).toObject();
        const char *codeKey = type == QLatin1String("fabric") ? "color_code" : "pattern_code";
        if (body.contains(QLatin1String(codeKey)))
            details.insert(QLatin1String(codeKey), textOf(body.value(QLatin1String(codeKey))).trimmed());
        const QString collectionId = collectionFor(server, body, type, storeId, errors);
        // An empty id means that no collection was sent, so the present one stays. Otherwise the
        // name is stored next to the id, and readers of the product need no second lookup.
        if (!collectionId.isEmpty()) {
            details.insert(QStringLiteral("collection"),
                           QJsonObject { { QStringLiteral("id"), collectionId },
                                         { QStringLiteral("name"),
                                           collectionName(server, collectionId, type, storeId) } });
        }
        product.insert(detailsKey, details);
    } else if (type == QLatin1String("sponge")) {
        QJsonObject details = product.value(QStringLiteral("sponge_details")).toObject();
        if (body.contains(QStringLiteral("default_length_cm"))) {
            // The fallback of -1 makes a value that cannot be read as a number fail the same test
            // as 0 or a negative length.
            const qint64 length = intOf(body.value(QStringLiteral("default_length_cm")), -1);
            if (length <= 0)
                errors.append(
                    { QStringLiteral("default_length_cm"), QStringLiteral("Enter a length above 0.") });
            details.insert(QStringLiteral("default_length_cm"), length);
        }
        if (body.contains(QStringLiteral("grade")))
            details.insert(QStringLiteral("grade"), textOf(body.value(QStringLiteral("grade"))).trimmed());
        product.insert(QStringLiteral("sponge_details"), details);
    }
}

// The longest product texts taken, as a marketplace's backend keeps them: a title of a
// line or two, a description of a few pages. Every customer who opens a product pays for
// its texts, so one store cannot send megabytes.
constexpr qsizetype kLongestProductTitle = 200;
constexpr qsizetype kLongestProductDescription = 5000;

// A text that was not sent counts as empty and passes, so the check serves a new product and a
// partial update alike.
QList<FieldError> checkProductTexts(const QJsonObject &body)
{
    QList<FieldError> errors;
    // The length is taken after trimming, as the text is stored, and counts UTF-16 units: most
    // letters are one, an emoji is usually two. A title of 200 passes and one of 201 is refused.
    const auto check = [&](const char *key, qsizetype longest) {
        if (textOf(body.value(QLatin1String(key))).trimmed().size() > longest)
            errors.append(
                { QLatin1String(key),
                  QStringLiteral("Ensure this field has no more than %1 characters.").arg(longest) });
    };
    for (const char *key : { "title_ar", "title_ku", "title_en" })
        check(key, kLongestProductTitle);
    for (const char *key : { "description_ar", "description_ku", "description_en" })
        check(key, kLongestProductDescription);
    return errors;
}

// Judges the price only when it was sent, so an update may leave it out. For a new product,
// requireFields covers its absence. A price of 0 is refused.
QList<FieldError> checkPrice(const QJsonObject &body)
{
    if (body.contains(QStringLiteral("base_price_minor"))
        && intOf(body.value(QStringLiteral("base_price_minor")), -1) <= 0)
        return { { QStringLiteral("base_price_minor"), QStringLiteral("Enter a price above 0.") } };
    return {};
}

// Builds the whole product even when errors were already found, and checks them once after
// applyTypeDetails, so that one reply lists the problems of the general fields and of the
// product's kind together. Nothing goes into the product table before that check.
Reply createProduct(DemoServer &server, DemoRequest &request)
{
    // Beyond being approved, a store can have product creation switched off. Only an explicit
    // false does that; a store without the field may create products.
    REQUIRE_APPROVED_STORE
    if (store->value(QStringLiteral("can_add_product")) == QJsonValue(false))
        return fail(403, QStringLiteral("Product creation is disabled for this merchant."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(
        body,
        { QStringLiteral("category_id"), QStringLiteral("title_ar"), QStringLiteral("base_price_minor") });
    errors.append(checkPrice(body));
    errors.append(checkProductTexts(body));
    // A missing category is already reported by requireFields, so only one that was named but does
    // not exist is reported here.
    const QString categoryId = textOf(body.value(QStringLiteral("category_id"))).trimmed();
    if (!categoryId.isEmpty() && !server.store().contains(QStringLiteral("categories"), categoryId))
        errors.append({ QStringLiteral("category_id"), QStringLiteral("Category not found.") });
    // A request without a type makes a standard product; a type outside the four known ones is an
    // error. The type is fixed at creation, since updateProduct does not change it.
    QString type = textOf(body.value(QStringLiteral("product_type"))).trimmed();
    if (type.isEmpty())
        type = QStringLiteral("standard");
    if (!QStringList { QStringLiteral("standard"), QStringLiteral("fabric"), QStringLiteral("balloon_press"),
                       QStringLiteral("sponge") }
             .contains(type))
        errors.append(
            { QStringLiteral("product_type"), QStringLiteral("\"%1\" is not a valid choice.").arg(type) });

    // The id is made here and not left to the insert, because the slug below ends in it.
    const QString id = server.store().newId();
    QJsonObject product { { QStringLiteral("id"), id },
                          { QStringLiteral("merchant_id"), storeId },
                          { QStringLiteral("category_id"), categoryId },
                          { QStringLiteral("product_type"), type },
                          { QStringLiteral("currency"), QStringLiteral("IQD") },
                          { QStringLiteral("cover_image"), QString() },
                          { QStringLiteral("is_featured"), false },
                          { QStringLiteral("rating_avg"), 0 },
                          { QStringLiteral("rating_count"), 0 },
                          // Demo stores need no product review: a new product is on sale at once.
                          { QStringLiteral("status"), QStringLiteral("approved") },
                          { QStringLiteral("is_active"), true },
                          { QStringLiteral("sold_count"), 0 },
                          { QStringLiteral("variants"), QJsonArray() },
                          { QStringLiteral("images"), QJsonArray() },
                          { QStringLiteral("created_at"), DemoServer::now() } };
    for (const char *key :
         { "title_ar", "title_ku", "title_en", "description_ar", "description_ku", "description_en" })
        product.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    // Both prices start equal, which means no discount. updateProduct later takes a current price
    // below the base price as a sale.
    const qint64 price = intOf(body.value(QStringLiteral("base_price_minor")));
    product.insert(QStringLiteral("base_price_minor"), price);
    product.insert(QStringLiteral("current_price_minor"), price);
    const QString currency = textOf(body.value(QStringLiteral("currency"))).trimmed();
    if (!currency.isEmpty())
        product.insert(QStringLiteral("currency"), currency);
    const QString english = str(product, "title_en");
    // The id at the end makes the slug unique, so no search is needed as in slugFor. "Red Silk"
    // with the id 42 becomes "red-silk-42"; without an English title it starts with "product".
    product.insert(QStringLiteral("slug"),
                   (english.isEmpty() ? QStringLiteral("product") : english.toLower())
                           .replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"))
                       + u'-' + id);
    // Runs last because it reads the kind from the product built above, and before the error check
    // because it can add errors of its own.
    applyTypeDetails(server, product, body, storeId, errors);
    if (!errors.isEmpty())
        return invalid(errors);
    return ok(merchantProductJson(server, server.store().insert(products, product)), 201);
}

// Works on a copy of the product. Each change goes into the copy, and the stored product stays as
// it was until the replace at the end, which is reached only without errors.
Reply updateProduct(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    std::optional<QJsonObject> product = ownProduct(server, request, storeId);
    if (!product)
        return notFound(QStringLiteral("Product not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = checkPrice(body);
    errors.append(checkProductTexts(body));
    // The Arabic title may be left out of an update, but it cannot be blanked, as a product has to
    // have one from its creation on.
    if (body.contains(QStringLiteral("title_ar"))
        && textOf(body.value(QStringLiteral("title_ar"))).trimmed().isEmpty())
        errors.append({ QStringLiteral("title_ar"), QStringLiteral("This field may not be blank.") });
    // Only the keys sent are changed. The category and the kind are not among them, so they stay
    // as they were when the product was created.
    for (const char *key : { "title_ar", "title_ku", "title_en", "description_ar", "description_ku",
                             "description_en", "currency", "delivery_profile" })
        if (body.contains(QLatin1String(key)))
            product->insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    if (body.contains(QStringLiteral("base_price_minor"))) {
        const qint64 price = intOf(body.value(QStringLiteral("base_price_minor")));
        // The old prices have to be read before the new base price is written, as they tell
        // whether the product was on sale.
        const qint64 oldBase = product->value(QStringLiteral("base_price_minor")).toInteger();
        const qint64 oldCurrent = product->value(QStringLiteral("current_price_minor")).toInteger();
        product->insert(QStringLiteral("base_price_minor"), price);
        // A product on sale keeps its discount; otherwise the current price follows the base price.
        product->insert(QStringLiteral("current_price_minor"),
                        oldCurrent < oldBase ? std::min(oldCurrent, price) : price);
    }
    // The kind comes from the stored product, so details meant for another kind have no effect
    // here.
    applyTypeDetails(server, *product, body, storeId, errors);
    if (!errors.isEmpty())
        return invalid(errors);
    server.store().replace(products, *product);
    return ok(merchantProductJson(server, *product));
}

// Checks only the fields that were sent, so it serves both a new variant and a partial update.
// That a new variant must have a price is left to createVariant.
QList<FieldError> checkVariant(const QJsonObject &body)
{
    QList<FieldError> errors;
    // An explicit null passes, because applyVariant stores it as "no value". Otherwise a negative
    // or unreadable number is refused, and 0 is accepted.
    for (const char *key : { "price_minor", "stock_on_hand", "wholesale_min_quantity" })
        if (body.contains(QLatin1String(key)) && !body.value(QLatin1String(key)).isNull()
            && intOf(body.value(QLatin1String(key)), -1) < 0)
            errors.append({ QLatin1String(key), QStringLiteral("Enter 0 or more.") });
    // A variant holds at least one unit, so here 0 is refused too.
    if (body.contains(QStringLiteral("unit_count")) && intOf(body.value(QStringLiteral("unit_count")), 0) < 1)
        errors.append({ QStringLiteral("unit_count"), QStringLiteral("Enter 1 or more.") });
    // A null sale price means no sale and is not compared. A sale price equal to the price passes.
    const QJsonValue sale = body.value(QStringLiteral("sale_price_minor"));
    if (!sale.isNull() && !sale.isUndefined() && body.contains(QStringLiteral("price_minor"))
        && intOf(sale) > intOf(body.value(QStringLiteral("price_minor"))))
        errors.append({ QStringLiteral("sale_price_minor"),
                        QStringLiteral("The sale price must not exceed the price.") });
    return errors;
}

// Takes a variant by value and returns it with the sent fields laid over it. createVariant passes
// a set of defaults and updateVariant the stored variant, so both follow the same rules for
// reading and storing a field. The body should have passed checkVariant before.
QJsonObject applyVariant(QJsonObject variant, const QJsonObject &body)
{
    for (const char *key : { "barcode", "option_summary" })
        if (body.contains(QLatin1String(key)))
            variant.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    for (const char *key : { "price_minor", "sale_price_minor", "wholesale_price_minor",
                             "wholesale_min_quantity", "unit_count", "stock_on_hand" })
        if (body.contains(QLatin1String(key))) {
            const QJsonValue value = body.value(QLatin1String(key));
            // Null is kept as null rather than turned into 0, since a sale price of 0 would make
            // the variant free, while null removes the sale.
            variant.insert(QLatin1String(key), value.isNull() ? QJsonValue() : QJsonValue(intOf(value)));
        }
    if (body.contains(QStringLiteral("is_active")))
        variant.insert(QStringLiteral("is_active"), flagOf(body.value(QStringLiteral("is_active"))));
    // Derived from the stock on each call, even if the stock was not sent, so the two cannot
    // disagree. A value for is_in_stock in the body is not read. Stock 3 gives true; 0, null or no
    // stock gives false.
    variant.insert(QStringLiteral("is_in_stock"),
                   variant.value(QStringLiteral("stock_on_hand")).toInteger() > 0);
    return variant;
}

// Adds a variant to the list kept inside the product record. Variants have no table of their own,
// so the whole array is read, extended and written back.
Reply createVariant(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    std::optional<QJsonObject> product = ownProduct(server, request, storeId);
    if (!product)
        return notFound(QStringLiteral("Product not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("price_minor") });
    errors.append(checkVariant(body));
    if (!errors.isEmpty())
        return invalid(errors);
    // The defaults hold for whatever the body leaves out: a request with only a price makes an
    // active variant of one unit that is out of stock.
    const QJsonObject variant = applyVariant({ { QStringLiteral("id"), server.store().newId() },
                                               { QStringLiteral("unit_count"), 1 },
                                               { QStringLiteral("is_active"), true },
                                               { QStringLiteral("stock_on_hand"), 0 } },
                                             body);
    QJsonArray variants = product->value(QStringLiteral("variants")).toArray();
    variants.append(variant);
    server.store().update(products, str(*product, "id"), { { QStringLiteral("variants"), variants } });
    return ok(variant, 201);
}

// Changes one variant inside its product. The body is checked before the variant is looked for, so
// a bad value is reported even when the variant does not exist.
Reply updateVariant(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    std::optional<QJsonObject> product = ownProduct(server, request, storeId);
    if (!product)
        return notFound(QStringLiteral("Product not found."));
    const QJsonObject body = request.body();
    const QList<FieldError> errors = checkVariant(body);
    if (!errors.isEmpty())
        return invalid(errors);
    QJsonArray variants = product->value(QStringLiteral("variants")).toArray();
    for (qsizetype i = 0; i < variants.size(); ++i) {
        if (str(variants[i].toObject(), "id") != request.param(QStringLiteral("variant")))
            continue;
        const QJsonObject variant = applyVariant(variants[i].toObject(), body);
        // The changed copy has to go back into the array before the array is written, because
        // reading an element gave a separate object. The reply is sent from inside the loop;
        // leaving the loop means that no variant had the id.
        variants[i] = variant;
        server.store().update(products, str(*product, "id"), { { QStringLiteral("variants"), variants } });
        return ok(variant);
    }
    return notFound(QStringLiteral("Variant not found."));
}

// Stores a picture and appends it to the product's list. Ownership and the presence of a file are
// checked first, so a refused request stores no file.
Reply uploadImage(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    std::optional<QJsonObject> product = ownProduct(server, request, storeId);
    if (!product)
        return notFound(QStringLiteral("Product not found."));
    const MultipartPart *file = request.file(QStringLiteral("image"));
    if (!file)
        return invalid({ { QStringLiteral("image"), QStringLiteral("No file was submitted.") } });
    const QJsonObject image {
        { QStringLiteral("id"), server.store().newId() },
        { QStringLiteral("image"), server.storeUpload(*file, Audience::anyone()) },
        { QStringLiteral("alt_text"), textOf(request.body().value(QStringLiteral("alt_text"))) },
        { QStringLiteral("sort_order"), intOf(request.body().value(QStringLiteral("sort_order"))) }
    };
    QJsonArray images = product->value(QStringLiteral("images")).toArray();
    images.append(image);
    QJsonObject changes { { QStringLiteral("images"), images } };
    // The first picture also becomes the cover, so a product gets one without a separate step.
    // Later uploads do not replace it.
    if (str(*product, "cover_image").isEmpty())
        changes.insert(QStringLiteral("cover_image"), image.value(QStringLiteral("image")));
    server.store().update(products, str(*product, "id"), changes);
    return ok(image, 201);
}

// A product has one promotional video, kept as a single field: a new upload takes the place of the
// former address, where uploadImage adds to a list.
Reply uploadVideo(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    std::optional<QJsonObject> product = ownProduct(server, request, storeId);
    if (!product)
        return notFound(QStringLiteral("Product not found."));
    const MultipartPart *file = request.file(QStringLiteral("video"));
    if (!file)
        return invalid({ { QStringLiteral("video"), QStringLiteral("No file was submitted.") } });
    return ok(merchantProductJson(
        server,
        *server.store().update(
            products, str(*product, "id"),
            { { QStringLiteral("promo_video"), server.storeUpload(*file, Audience::anyone()) } })));
}

// ---------------------------------------------------------------- ads

// The stored campaign keeps "status" and "is_currently_active" in step, as the home
// page reads them straight from the store.
QJsonObject adJson(const QJsonObject &ad)
{
    QJsonObject json = ad;
    // For the merchant, the status of a campaign is the outcome of its review, so approval_status
    // is shown under "status" whatever the stored "status" says.
    json.insert(QStringLiteral("status"), ad.value(QStringLiteral("approval_status")));
    return json;
}

Reply listAds(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    for (const QJsonObject &ad : newestFirst(
             server.store().where(QStringLiteral("ads"),
                                  [&](const QJsonObject &a) { return str(a, "merchant_id") == storeId; }),
             "created_at"))
        list.append(adJson(ad));
    return ok(list);
}

// Files an ad for review. All checks come before the upload, so a refused form leaves no picture
// behind. The new ad is inactive and has no start or end date; this handler neither publishes it
// nor charges for it, it only records the fee.
Reply createAd(DemoServer &server, DemoRequest &request)
{
    REQUIRE_APPROVED_STORE
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body, { QStringLiteral("title"), QStringLiteral("duration") });
    const QString duration = textOf(body.value(QStringLiteral("duration"))).trimmed();
    // A blank duration is already reported by requireFields, so only a wrong one is reported here.
    if (!duration.isEmpty() && duration != QLatin1String("weekly") && duration != QLatin1String("monthly"))
        errors.append({ QStringLiteral("duration"), QStringLiteral("Choose \"weekly\" or \"monthly\".") });
    const MultipartPart *image = request.file(QStringLiteral("image"));
    if (!image)
        errors.append({ QStringLiteral("image"), QStringLiteral("No file was submitted.") });
    if (!errors.isEmpty())
        return invalid(errors);
    // The checks above let through just two durations, so whatever is not monthly is weekly: a fee
    // of 30000 or 10000.
    const bool monthly = duration == QLatin1String("monthly");
    const QJsonObject ad = server.store().prepend(
        QStringLiteral("ads"),
        { { QStringLiteral("merchant_id"), storeId },
          { QStringLiteral("merchant_name"), store->value(QStringLiteral("store_name_ar")) },
          { QStringLiteral("merchant_slug"), store->value(QStringLiteral("slug")) },
          { QStringLiteral("duration"), duration },
          { QStringLiteral("title"), textOf(body.value(QStringLiteral("title"))).trimmed() },
          { QStringLiteral("body"), textOf(body.value(QStringLiteral("body"))).trimmed() },
          { QStringLiteral("cta_label"), textOf(body.value(QStringLiteral("cta_label"))).trimmed() },
          { QStringLiteral("image"), server.storeUpload(*image, Audience::anyone()) },
          { QStringLiteral("fee_minor"), monthly ? 30000 : 10000 },
          { QStringLiteral("status"), QStringLiteral("pending") },
          { QStringLiteral("approval_status"), QStringLiteral("pending") },
          { QStringLiteral("review_notes"), QString() },
          { QStringLiteral("is_active"), false },
          { QStringLiteral("is_currently_active"), false },
          { QStringLiteral("starts_at"), QJsonValue() },
          { QStringLiteral("ends_at"), QJsonValue() },
          { QStringLiteral("created_at"), DemoServer::now() } });
    return ok(adJson(ad), 201);
}

// ---------------------------------------------------------------- orders

std::optional<QJsonObject> ownOrder(DemoServer &server, const DemoRequest &request, const QString &storeId)
{
    // The same rule as in ownProduct: an order of another store is treated as if it did not exist.
    const std::optional<QJsonObject> order = server.store().find(orders, request.param(QStringLiteral("id")));
    if (!order || str(*order, "merchant_id") != storeId)
        return std::nullopt;
    return order;
}

// The store's orders, newest first. Asked with "page" (and "page_size", 50 unless told, at
// most 200), one page of those in the statuses "status" names (comma-separated; none: every
// order), with the number of the store's orders in each status (all of them, whatever the
// page) as the page's "status_counts"; without "page", every order at once.
Reply listOrders(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const QList<QJsonObject> own = server.store().where(
        orders, [&](const QJsonObject &o) { return str(o, "merchant_id") == storeId; });
    // Without a page the reply is a plain list, and neither the status filter nor the counts
    // apply.
    if (request.query(QStringLiteral("page")).isEmpty()) {
        QJsonArray list;
        for (const QJsonObject &order : newestFirst(own, "created_at"))
            list.append(order);
        return ok(list);
    }
    // "placed, confirmed," gives two statuses: empty pieces are dropped and spaces trimmed. An
    // empty list means no filter.
    QStringList statuses;
    for (const QString &status : request.query(QStringLiteral("status")).split(u',', Qt::SkipEmptyParts))
        statuses.append(status.trimmed());
    QHash<QString, int> counts;
    QList<QJsonObject> shown;
    // Each order is counted before the filter is applied, so the counts describe the whole store
    // even when only one status is shown. With three placed and two completed orders, a request
    // for "placed" lists three and still counts both.
    for (const QJsonObject &order : own) {
        const QString status = str(order, "status");
        ++counts[status];
        if (statuses.isEmpty() || statuses.contains(status))
            shown.append(order);
    }
    // A status that no order has does not appear among the counts, so a reader has to take a
    // missing key as 0.
    QJsonObject statusCounts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        statusCounts.insert(it.key(), it.value());
    // The empty argument stands where listProducts passes its conversion: orders go out as they
    // are stored. Sorting comes before paging, so that the first page holds the newest orders.
    return page(request, newestFirst(shown, "created_at"), 50, {},
                QJsonObject { { QStringLiteral("status_counts"), statusCounts } });
}

Reply getOrder(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const std::optional<QJsonObject> order = ownOrder(server, request, storeId);
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    return ok(*order);
}

// An order paid online whose payment has not come in: the store neither prepares nor
// ships it.
bool awaitsOnlinePayment(const QJsonObject &order)
{
    return ledger::isOnlinePayment(order) && str(order, "payment_status") != QLatin1String("paid");
}

// The name written into an order's history for an action of the store: its Arabic name, or the
// user's own name when the store has none.
QString actorName(const DemoRequest &request, const QJsonObject &store)
{
    const QString name = str(store, "store_name_ar");
    return name.isEmpty() && request.user ? str(*request.user, "full_name") : name;
}

// Moves an order one step on, or cancels it. All refusals come first and nothing is written until
// they are passed. Then the order changes, through cashHandedOver or changeOrder, and after that
// the shipment is brought in line with it. The order and shipment read at the start are copies and
// keep showing the state before the change.
Reply updateOrderStatus(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const std::optional<QJsonObject> order = ownOrder(server, request, storeId);
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    const QJsonObject body = request.body();
    const QString from = str(*order, "status");
    const QString to = textOf(body.value(QStringLiteral("status"))).trimmed();
    if (!isOrderStatus(to))
        return invalid(
            { { QStringLiteral("status"), QStringLiteral("\"%1\" is not a valid choice.").arg(to) } });
    const std::optional<QJsonObject> shipment = logisticsShipmentOfOrder(server, str(*order, "id"));
    // assignDriver sets this flag when the store chooses itself as the driver.
    const bool byStore = shipment && shipment->value(QStringLiteral("delivered_by_merchant")).toBool();
    // True for a live shipment in the hands of someone other than the store. A shipment given to a
    // company but not yet to one of its drivers has no driver_id and does not count here; the
    // check on leaving parcels below deals with it.
    const bool driverHasIt = shipment && !byStore && !str(*shipment, "driver_id").isEmpty()
        && str(*shipment, "current_status") != QLatin1String("canceled");
    // From leaving the store onwards, the steps belong to the driver. The store may still confirm,
    // prepare and make ready an order that has a driver.
    if (driverHasIt
        && QStringList { QStringLiteral("out_for_delivery"), QStringLiteral("handover_pending"),
                         QStringLiteral("delivered") }
               .contains(to))
        return fail(400, QStringLiteral("The driver moves this order on from here."));
    // The store takes one step at a time, or cancels before the parcel leaves; a cash
    // order is completed by confirming its cash.
    const bool cancel = to == QLatin1String("canceled") && canMoveOrder(from, to);
    // The single step forward that is open to the store, or an empty text when there is none. Any
    // other target, further ahead or backwards, is refused, with a message that names the right
    // step if there is one.
    const QString next = storeNextStatus(*order);
    if (!cancel && to != next)
        return invalid(
            { { QStringLiteral("status"),
                next.isEmpty() ? QStringLiteral("An order that is \"%1\" is not yours to move on.").arg(from)
                               : QStringLiteral("An order that is \"%1\" moves on to \"%2\", not \"%3\".")
                                     .arg(from, next, to) } });
    // Canceling stays possible while the payment is awaited, otherwise an order that is never paid
    // could not be closed by the store.
    if (!cancel && awaitsOnlinePayment(*order))
        return fail(400, QStringLiteral("This order waits for its online payment."));
    // A parcel with a shipment leaves with its driver, or with the store delivering it.
    const bool leaves = to == QLatin1String("out_for_delivery") || to == QLatin1String("delivered")
        || to == QLatin1String("handover_pending");
    // Catches shipments that have no driver yet, or only a company; those with a driver were
    // refused above. An order without a shipment, or with a canceled one, passes.
    if (leaves && shipment && !byStore && str(*shipment, "current_status") != QLatin1String("canceled"))
        return fail(400, QStringLiteral("Give the delivery to a driver, or deliver it yourself, first."));

    const QString note = textOf(body.value(QStringLiteral("note"))).trimmed();
    std::optional<QJsonObject> changed;
    // This step also concerns the cash, so cashHandedOver makes it instead of changeOrder. It does
    // not hand back the order here, so the order is read again.
    if (to == QLatin1String("handover_pending")) {
        // The store handed the parcel over itself and took the cash.
        cashHandedOver(server, str(*order, "id"), true,
                       { actorName(request, *store), request.userId(), note });
        changed = server.store().find(orders, str(*order, "id"));
    } else {
        OrderChange change;
        change.status = to;
        change.actorName = actorName(request, *store);
        change.actorUserId = request.userId();
        change.note = note;
        changed = changeOrder(server, str(*order, "id"), change);
    }

    // The shipment follows: made when a delivery order is confirmed, ready with the
    // parcel, closed with a canceled order.
    const bool delivered = str(*order, "delivery_method") != QLatin1String("self_delivery");
    if (to == QLatin1String("confirmed") && delivered)
        logisticsEnsureShipment(server, *changed);
    // This is the shipment read before the change. One just made by the confirmation is not in it
    // and needs no move.
    if (shipment) {
        const QString status = str(*shipment, "current_status");
        // Only a shipment that somebody has taken on becomes ready. One still waiting for a driver
        // keeps its status, so that it can go on being assigned.
        if (to == QLatin1String("ready_for_pickup")
            && (status == QLatin1String("assigned") || status == QLatin1String("accepted")))
            logisticsMoveShipment(server, *shipment, QStringLiteral("ready_for_pickup"), note, {});
        else if (to == QLatin1String("canceled") && status != QLatin1String("delivered"))
            logisticsMoveShipment(server, *shipment, QStringLiteral("canceled"), note, {});
        // A store delivering in person moves its own shipment along with the order.
        else if (byStore && to == QLatin1String("out_for_delivery"))
            logisticsMoveShipment(server, *shipment, QStringLiteral("in_transit"), note, {});
        else if (byStore && (to == QLatin1String("delivered") || to == QLatin1String("handover_pending"))
                 && status != QLatin1String("delivered"))
            logisticsMoveShipment(server, *shipment, QStringLiteral("delivered"), note,
                                  { { QStringLiteral("cod_cash_collected"),
                                      str(*order, "payment_method") == QLatin1String("cash_on_delivery") } });
    }
    // Read once more, so that the reply shows the order as it stands after the shipment's moves
    // too.
    return ok(*server.store().find(orders, str(*order, "id")));
}

// Gives an order's delivery to one driver, to a delivery company, or to the store itself. The
// checks go from the request to the order, then to the chosen party and last to the shipment, and
// the shipment is changed only after all of them.
Reply assignDriver(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const std::optional<QJsonObject> order = ownOrder(server, request, storeId);
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    const QJsonObject body = request.body();
    const QString driverId = textOf(body.value(QStringLiteral("driver_id"))).trimmed();
    const QString companyId = textOf(body.value(QStringLiteral("order_company_id"))).trimmed();
    // Comparing the two tests catches both mistakes at once: with neither id both are true, with
    // two ids both are false, and in either case they are equal.
    if (driverId.isEmpty() == companyId.isEmpty())
        return invalid(
            { { QString(), QStringLiteral("Send exactly one of driver_id or order_company_id.") } });
    // The fee must be sent: the fallback of -1 makes a missing one fail, while 0 is a valid fee. A
    // store that delivers itself has to send one as well, though 0 is stored for it.
    const qint64 fee = intOf(body.value(QStringLiteral("driver_fee_minor")), -1);
    if (fee < 0)
        return invalid(
            { { QStringLiteral("driver_fee_minor"), QStringLiteral("Enter a fee of 0 or more.") } });
    if (str(*order, "delivery_method") == QLatin1String("self_delivery"))
        return fail(400, QStringLiteral("The customer collects this order; it needs no driver."));
    const QString status = str(*order, "status");
    if (status == QLatin1String("completed") || status == QLatin1String("canceled"))
        return fail(400, QStringLiteral("A %1 order takes no driver.").arg(status));
    if (awaitsOnlinePayment(*order))
        return fail(400, QStringLiteral("This order waits for its online payment."));
    // The id "self" is no record in the drivers table, so it has to be caught before the lookup
    // below.
    if (driverId == selfDriverId) {
        if (!store->value(QStringLiteral("delivery_enabled")).toBool())
            return invalid(
                { { QStringLiteral("driver_id"), QStringLiteral("Your store does not deliver itself.") } });
    } else if (!driverId.isEmpty()) {
        const std::optional<QJsonObject> driver = server.store().find(QStringLiteral("drivers"), driverId);
        // A driver without a merchant_id is tied to no store and can be given orders by any of
        // them.
        const QString owner = driver ? str(*driver, "merchant_id") : QString();
        // Another store's driver, or one who works for a company, is answered as not found. A
        // company's drivers are reached by naming the company instead.
        if (!driver || (!owner.isEmpty() && owner != storeId) || !str(*driver, "order_company_id").isEmpty())
            return invalid({ { QStringLiteral("driver_id"), QStringLiteral("Driver not found.") } });
        if (str(*driver, "status") == QLatin1String("banned")
            || str(*driver, "status") == QLatin1String("suspended"))
            return invalid({ { QStringLiteral("driver_id"), QStringLiteral("This driver is suspended.") } });
    } else {
        const std::optional<QJsonObject> company
            = server.store().find(QStringLiteral("order_companies"), companyId);
        // As with categories, a company without the is_active field counts as active.
        if (!company || company->value(QStringLiteral("is_active")) == QJsonValue(false))
            return invalid(
                { { QStringLiteral("order_company_id"), QStringLiteral("Delivery company not found.") } });
    }
    // Returns the order's shipment, making one if there is none yet, so assigning also works for
    // an order that never got one.
    const QJsonObject shipment = logisticsEnsureShipment(server, *order);
    const QString shipmentStatus = str(shipment, "current_status");
    // A driver can be changed until the parcel is on its way, and again after a failed delivery. A
    // shipment in transit, delivered or canceled is in none of these states and is refused.
    if (!QStringList { QStringLiteral("pending_assignment"), QStringLiteral("assigned"),
                       QStringLiteral("accepted"), QStringLiteral("ready_for_pickup"),
                       QStringLiteral("failed") }
             .contains(shipmentStatus))
        return fail(400,
                    QStringLiteral("A shipment that is %1 cannot get another driver.").arg(shipmentStatus));
    const QString note = textOf(body.value(QStringLiteral("note"))).trimmed();
    if (driverId == selfDriverId) {
        // The store takes the delivery on at once, so the shipment goes straight to "accepted".
        // Clearing driver and company and setting the fee to 0 removes a former assignment. The
        // flag is what updateOrderStatus later reads to let the store move the parcel itself.
        logisticsMoveShipment(server, shipment, QStringLiteral("accepted"), note,
                              { { QStringLiteral("driver_id"), QString() },
                                { QStringLiteral("order_company_id"), QString() },
                                { QStringLiteral("driver_fee_minor"), 0 },
                                { QStringLiteral("delivered_by_merchant"), true } });
        // The copy from before the move is passed on purpose: it still holds the former driver's
        // id, which the move has just cleared in the stored record.
        logisticsTellFormerDriver(server, shipment, QString());
    } else
        logisticsAssign(server, shipment, driverId, companyId, fee, note);
    return ok(*server.store().find(orders, str(*order, "id")));
}

// Confirms the cash of an order. The rules are in cashMerchantConfirms, which answers with the
// reason for a refusal or with an empty text on success. Order and wallet are both read after it,
// so the reply shows them with the cash counted.
Reply confirmCash(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const std::optional<QJsonObject> order = ownOrder(server, request, storeId);
    if (!order)
        return notFound(QStringLiteral("Order not found."));
    const QString orderId = str(*order, "id");
    const QString refused
        = cashMerchantConfirms(server, orderId,
                               { actorName(request, *store), request.userId(),
                                 textOf(request.body().value(QStringLiteral("note"))).trimmed() },
                               false);
    if (!refused.isEmpty())
        return fail(400, refused);
    return ok(QJsonObject { { QStringLiteral("order"), *server.store().find(orders, orderId) },
                            { QStringLiteral("wallet"), merchantWallet(server, storeId) } });
}

// ---------------------------------------------------------------- drivers and companies

Reply assignableDrivers(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    // The store itself heads the list under the id that assignDriver recognises, and only when it
    // delivers, which assignDriver checks again.
    if (store->value(QStringLiteral("delivery_enabled")).toBool())
        list.append(QJsonObject {
            { QStringLiteral("id"), selfDriverId },
            { QStringLiteral("full_name"), request.user ? str(*request.user, "full_name") : QString() },
            { QStringLiteral("vehicle_type"), QString() },
            { QStringLiteral("status"), QStringLiteral("available") },
            { QStringLiteral("phone"), store->value(QStringLiteral("support_phone")) },
            { QStringLiteral("service_area"), store->value(QStringLiteral("city")) },
            { QStringLiteral("is_self"), true },
            { QStringLiteral("source"), QStringLiteral("merchant") } });
    // This filter has to match the checks in assignDriver: no company, this store's driver or
    // nobody's, and neither banned nor suspended. If they drift apart, the list offers drivers
    // whose assignment is then refused.
    for (const QJsonObject &driver :
         server.store().where(QStringLiteral("drivers"), [&](const QJsonObject &d) {
             const QString owner = str(d, "merchant_id");
             return str(d, "order_company_id").isEmpty() && (owner.isEmpty() || owner == storeId)
                 && str(d, "status") != QLatin1String("banned")
                 && str(d, "status") != QLatin1String("suspended");
         }))
        list.append(logisticsDriverSummary(driver));
    return ok(list);
}

// The store's own drivers for managing them. Unlike in the list above, suspended and banned ones
// are included, and drivers tied to no store are left out.
Reply managedDrivers(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    for (const QJsonObject &driver :
         server.store().where(QStringLiteral("drivers"),
                              [&](const QJsonObject &d) { return str(d, "merchant_id") == storeId; }))
        list.append(logisticsDriverSummary(driver));
    return ok(list);
}

Reply createManagedDriver(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    // The store's form asks for no password: the account gets the default one.
    QList<FieldError> errors;
    // The new driver is tied to this store by the server, with the id found for the signed-in user
    // and not one taken from the body.
    LogisticsNewDriver owner;
    owner.merchantId = storeId;
    owner.source = QStringLiteral("merchant");
    // On failure the result is empty and the reasons are in errors, which was passed in for that.
    const std::optional<QJsonObject> driver = logisticsCreateDriver(server, request.body(), owner, errors);
    if (!driver)
        return invalid(errors);
    return ok(logisticsDriverSummary(*driver), 201);
}

// Lists the companies that assignDriver would accept, by the same test for is_active. The number
// of drivers is counted anew for each company on each request, whatever the drivers' status.
Reply orderCompanies(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    for (const QJsonObject &company : server.store().all(QStringLiteral("order_companies"))) {
        if (company.value(QStringLiteral("is_active")) == QJsonValue(false))
            continue;
        const QString id = str(company, "id");
        list.append(QJsonObject {
            { QStringLiteral("id"), id },
            { QStringLiteral("name"), company.value(QStringLiteral("name")) },
            { QStringLiteral("phone"), company.value(QStringLiteral("phone")) },
            { QStringLiteral("service_area"), company.value(QStringLiteral("service_area")) },
            { QStringLiteral("driver_count"),
              int(server.store()
                      .where(QStringLiteral("drivers"),
                             [&](const QJsonObject &d) { return str(d, "order_company_id") == id; })
                      .size()) } });
    }
    return ok(list);
}

// ---------------------------------------------------------------- driver applications

// The applicant named the store when applying; the application keeps its id.
bool isStoreApplication(const QJsonObject &application, const QJsonObject &store)
{
    // The store's id must not be blank: an application without a preferred store would otherwise
    // match a store without an id, two empty texts being equal.
    return str(application, "approval_path") == QLatin1String("merchant") && !str(store, "id").isEmpty()
        && str(application, "preferred_merchant_id") == str(store, "id");
}

// Lists applications in whatever state, so those already decided stay visible to the store.
Reply driverApplications(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    for (const QJsonObject &application :
         server.store().where(QStringLiteral("driver_applications"),
                              [&](const QJsonObject &a) { return isStoreApplication(a, *store); }))
        list.append(application);
    return ok(list);
}

// The first of two decisions on a driver who applied to a store. Approval moves the application
// from "pending_merchant_review" to "pending_admin_review"; rejection ends it as "rejected". An
// application made to another store is answered as not found.
Reply reviewDriverApplication(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const std::optional<QJsonObject> application
        = server.store().find(QStringLiteral("driver_applications"), request.param(QStringLiteral("id")));
    if (!application || !isStoreApplication(*application, *store))
        return notFound(QStringLiteral("Application not found."));
    const QString decision = textOf(request.body().value(QStringLiteral("decision"))).trimmed();
    if (decision != QLatin1String("approved") && decision != QLatin1String("rejected"))
        return invalid(
            { { QStringLiteral("decision"), QStringLiteral("Choose \"approved\" or \"rejected\".") } });
    // Once decided, the application has another status, so a second decision is refused and cannot
    // overturn the first.
    if (str(*application, "status") != QLatin1String("pending_merchant_review"))
        return fail(400, QStringLiteral("This application is not waiting for your review."));
    // Two fields are kept apart: merchant_decision_status holds the store's own word, and status
    // tells where the application stands. After an approval they read "approved" and
    // "pending_admin_review".
    const QJsonObject changes { { QStringLiteral("merchant_decision_status"), decision },
                                { QStringLiteral("merchant_decision_notes"),
                                  textOf(request.body().value(QStringLiteral("notes"))).trimmed() },
                                { QStringLiteral("status"),
                                  decision == QLatin1String("approved")
                                      ? QStringLiteral("pending_admin_review")
                                      : QStringLiteral("rejected") },
                                { QStringLiteral("reviewed_at"), DemoServer::now() } };
    const QJsonObject updated
        = *server.store().update(QStringLiteral("driver_applications"), str(*application, "id"), changes);
    // A rejection ends the application: the applicant hears of it. An approval passes it
    // on to the administrators, whose decision the applicant hears of.
    if (decision == QLatin1String("rejected"))
        views::notifyKind(server, str(updated, "user_id"), QStringLiteral("driver_application_decided"),
                          { { QStringLiteral("application_id"), updated.value(QStringLiteral("id")) },
                            { QStringLiteral("status"), decision } });
    return ok(updated);
}

// ---------------------------------------------------------------- quote requests and refunds

// A price-quote request with the snapshot of the product it asks about, as the customer
// sees it too.
QJsonObject quoteJson(DemoServer &server, QJsonObject quote)
{
    const std::optional<QJsonObject> product
        = server.store().find(QStringLiteral("products"), str(quote, "product_id"));
    // Stays null when the product no longer exists, so the request can still be listed. The fields
    // are read from the product for each reply and are not saved with the request, so they show
    // its present titles and picture.
    QJsonValue snapshot = QJsonValue::Null;
    if (product) {
        QJsonObject fields;
        for (const char *key : { "id", "slug", "title_ar", "title_ku", "title_en", "cover_image" })
            fields.insert(QLatin1String(key), product->value(QLatin1String(key)));
        snapshot = fields;
    }
    quote.insert(QStringLiteral("product"), snapshot);
    return quote;
}

Reply orderRequests(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    for (const QJsonObject &quote : newestFirst(
             server.store().where(QStringLiteral("order_requests"),
                                  [&](const QJsonObject &q) { return str(q, "merchant_id") == storeId; }),
             "created_at"))
        list.append(quoteJson(server, quote));
    return ok(list);
}

// Answers a customer's price request or closes it. "responded" may be sent again to correct an
// answer, while "closed" is final. The customer is told each time, with the status in the message.
Reply respondToOrderRequest(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const std::optional<QJsonObject> quote
        = server.store().find(QStringLiteral("order_requests"), request.param(QStringLiteral("id")));
    if (!quote || str(*quote, "merchant_id") != storeId)
        return notFound(QStringLiteral("Request not found."));
    const QJsonObject body = request.body();
    const QString status = textOf(body.value(QStringLiteral("status"))).trimmed();
    if (status != QLatin1String("responded") && status != QLatin1String("closed"))
        return invalid(
            { { QStringLiteral("status"), QStringLiteral("Choose \"responded\" or \"closed\".") } });
    // Checked after the new status is known to be valid and before the text is looked at, so a
    // closed request is refused whatever the answer says.
    if (str(*quote, "status") == QLatin1String("closed"))
        return fail(400, QStringLiteral("This request is closed. The customer can send a new one."));
    const QString notes = textOf(body.value(QStringLiteral("response_notes"))).trimmed();
    // An answer needs a text; closing does not.
    if (status == QLatin1String("responded") && notes.isEmpty())
        return invalid(
            { { QStringLiteral("response_notes"), QStringLiteral("Write your answer to the customer.") } });
    // Closing without a text keeps the answer given before.
    QJsonObject changes { { QStringLiteral("status"), status },
                          { QStringLiteral("responded_at"), DemoServer::now() } };
    if (!notes.isEmpty() || status == QLatin1String("responded"))
        changes.insert(QStringLiteral("response_notes"), notes);
    const QJsonObject updated
        = *server.store().update(QStringLiteral("order_requests"), str(*quote, "id"), changes);
    views::notifyKind(server, str(updated, "user_id"), QStringLiteral("quote_answered"),
                      { { QStringLiteral("order_request_id"), updated.value(QStringLiteral("id")) },
                        { QStringLiteral("status"), status } });
    return ok(quoteJson(server, updated));
}

// Refunds have no table of their own. merchantRefunds gathers them order by order, so they are
// sorted by date here.
Reply refunds(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    QJsonArray list;
    for (const QJsonObject &refund : newestFirst(merchantRefunds(server, storeId), "created_at"))
        list.append(refund);
    return ok(list);
}

// Decides a refund once. An approval does not pay anything out; it tells the administrators that
// the refund can be processed.
Reply updateRefund(DemoServer &server, DemoRequest &request)
{
    REQUIRE_STORE
    const QString refundId = request.param(QStringLiteral("id"));
    // The store's own refunds are listed first because merchantUpdateRefund looks for an id among
    // the orders of all stores and checks no owner. Without this, a store could decide another
    // store's refund.
    const QList<QJsonObject> own = merchantRefunds(server, storeId);
    const auto refund = std::find_if(own.begin(), own.end(),
                                     [&](const QJsonObject &r) { return str(r, "id") == refundId; });
    if (refund == own.end())
        return notFound(QStringLiteral("Refund not found."));
    const QString status = textOf(request.body().value(QStringLiteral("status"))).trimmed();
    if (status != QLatin1String("approved") && status != QLatin1String("rejected"))
        return invalid(
            { { QStringLiteral("status"), QStringLiteral("Choose \"approved\" or \"rejected\".") } });
    // Only an open request can be decided, which also prevents a second message to the customer.
    if (str(*refund, "status") != QLatin1String("requested"))
        return fail(400, QStringLiteral("This refund was already decided."));
    const QJsonObject updated
        = *merchantUpdateRefund(server, refundId, { { QStringLiteral("status"), status } });
    const QJsonObject payload { { QStringLiteral("order_id"), refund->value(QStringLiteral("order_id")) },
                                { QStringLiteral("status"), status } };
    // The status completes the kind of message: "refund_approved" or "refund_rejected". The
    // customer is taken from the order, since the refund gathered above is given only the order's
    // id and its merchant.
    if (const std::optional<QJsonObject> order = server.store().find(orders, str(*refund, "order_id")))
        views::notifyKind(server, str(*order, "customer_id"), QStringLiteral("refund_") + status, payload);
    if (status == QLatin1String("approved"))
        views::notifyAdmins(server, QStringLiteral("admin_refund_ready_to_process"), payload);
    return ok(updated);
}

} // namespace

// ---------------------------------------------------------------- shared

namespace {

// An order on its way: the store has taken it on and its sale is not settled yet.
bool countsAsPending(const QJsonObject &order)
{
    // Named by what is left out: an order not yet taken on, one canceled and one finished. Any
    // other status, from "confirmed" on, counts.
    const QString status = str(order, "status");
    return status != QLatin1String("canceled") && status != QLatin1String("completed")
        && status != QLatin1String("placed");
}

} // namespace

// For a single wallet. Each call reads the tables anew; code that needs the wallets of many stores
// should keep one MerchantWallets and ask it repeatedly, as it goes through the tables once.
QJsonObject merchantWallet(DemoServer &server, const QString &storeId)
{
    return MerchantWallets(server).of(storeId);
}

// Goes through the tables once for all stores and fills two maps, _pending and _onHold, keyed by
// store and then by currency. The result is kept as long as the object lives, so an object must
// not be used across changes to orders or payouts: it would go on giving the old sums.
void MerchantWallets::_sum()
{
    if (_summed)
        return;
    _summed = true;
    // A ledger book has the id of its order, and a "sale" entry means that the sale is already in
    // the ledger's figures. Such an order must not count as pending too, or its money would appear
    // twice.
    QSet<QString> settled;
    for (const QJsonObject &book : _server.store().all(QStringLiteral("ledger")))
        if (book.value(QStringLiteral("entries")).toObject().contains(QStringLiteral("sale")))
            settled.insert(str(book, "id"));
    // Indexed by order, so that the loop below need not search all shipments for each order.
    QHash<QString, QJsonObject> shipmentOf;
    for (const QJsonObject &shipment : _server.store().all(QStringLiteral("shipments")))
        shipmentOf.insert(str(shipment, "order_id"), shipment);
    for (const QJsonObject &order : _server.store().all(orders))
        if (countsAsPending(order) && !settled.contains(str(order, "id"))) {
            // An order may have no shipment yet. Its terms are then worked out with nothing in the
            // shipment's place.
            const auto shipment = shipmentOf.constFind(str(order, "id"));
            const ledger::OrderTerms terms = ledger::termsOf(
                _server.store(), order,
                shipment == shipmentOf.cend() ? std::nullopt : std::optional<QJsonObject>(*shipment));
            // What is added is the store's share under the order's terms, in the currency of those
            // terms. A store or currency met for the first time starts at 0.
            _pending[str(order, "merchant_id")][terms.currency] += terms.storeShare();
        }
    for (const QJsonObject &payout : _server.store().all(QStringLiteral("payouts"))) {
        const QString status = str(payout, "status");
        // Only a payout asked for or in progress is on hold. One in another state adds nothing
        // here.
        if (status == QLatin1String("requested") || status == QLatin1String("processing"))
            _onHold[str(payout, "merchant_id")][payoutCurrency(payout)]
                += payout.value(QStringLiteral("amount_minor")).toInteger();
    }
}

// One currency of a store's wallet, put together from the ledger's figures and the sums made by
// _sum. Amounts of different currencies are never added up. The two lookups in the maps give 0 for
// a store without entries.
QJsonObject MerchantWallets::of(const QString &storeId, const QString &currency)
{
    _sum();
    const DemoStore &store = _server.store();
    const QString account = ledger::storeAccount(storeId);
    // This figure can be negative, when refunds were charged back beyond the balance. With 50000
    // due and 20000 on hold, 30000 is available. With -5000 due, the available balance is 0 and
    // the 5000 is added to what the store owes, so neither field shows a negative balance.
    const qint64 due = ledger::figure(store, account, currency, QStringLiteral("due"));
    const qint64 onHold = _onHold.value(storeId).value(currency);
    return { { QStringLiteral("currency"), currency },
             { QStringLiteral("pending_balance_minor"), _pending.value(storeId).value(currency) },
             // What the platform owes the store and it may ask for, less the payouts asked.
             { QStringLiteral("available_balance_minor"), std::max<qint64>(0, due - onHold) },
             { QStringLiteral("on_hold_balance_minor"), onHold },
             { QStringLiteral("total_paid_out_minor"),
               ledger::figure(store, account, currency, QStringLiteral("paid_out")) },
             // What the store owes the platform: the commission and the platform's delivery
             // fees of the cash it took, and refunds charged back beyond its balance.
             { QStringLiteral("owed_to_platform_minor"),
               ledger::figure(store, account, currency, QStringLiteral("owes")) + std::max<qint64>(0, -due) },
             // The money of cash orders the store took.
             { QStringLiteral("cash_held_minor"),
               ledger::figure(store, account, currency, QStringLiteral("cash")) } };
}

// The whole wallet: the dinar figures at the top level, with the store's id, and other currencies
// in a list of their own. The dinar figures are present even when they are all 0.
QJsonObject MerchantWallets::of(const QString &storeId)
{
    _sum();
    QJsonObject wallet = of(storeId, QStringLiteral("IQD"));
    wallet.insert(QStringLiteral("id"), storeId);
    QStringList currencies = ledger::currencies(_server.store());
    // A currency in which the store has only unsettled orders may be unknown to the ledger, so the
    // pending sums are asked for theirs as well.
    for (const QString &currency : _pending.value(storeId).keys())
        if (!currencies.contains(currency))
            currencies.append(currency);
    QJsonArray others;
    for (const QString &currency : std::as_const(currencies)) {
        if (currency == QLatin1String("IQD"))
            continue;
        const QJsonObject figures = of(storeId, currency);
        // A currency is listed if at least one of its amounts is not 0. The code "USD" among the
        // figures is a text, not a number, and the isDouble test skips it.
        const bool any = std::any_of(figures.begin(), figures.end(), [](const QJsonValue &value) {
            return value.isDouble() && value.toInteger() != 0;
        });
        if (any)
            others.append(figures);
    }
    wallet.insert(QStringLiteral("other_currencies"), others);
    return wallet;
}

// The one place that reads a payout's currency: " usd " gives "USD", and a record without a
// currency counts as "IQD". The reply and the sum on hold both use it, so a payout is shown in the
// currency it is deducted from.
QString payoutCurrency(const QJsonObject &payout)
{
    const QString currency = str(payout, "currency").trimmed().toUpper();
    return currency.isEmpty() ? QStringLiteral("IQD") : currency;
}

// Every refund request (of one store, or of all when storeId is empty), with its
// order's "order_id" and "merchant_id".
QList<QJsonObject> merchantRefunds(DemoServer &server, const QString &storeId)
{
    QList<QJsonObject> list;
    for (const QJsonObject &order : server.store().all(orders)) {
        if (!storeId.isEmpty() && str(order, "merchant_id") != storeId)
            continue;
        for (const QJsonValue &value : order.value(QStringLiteral("refund_requests")).toArray()) {
            // A copy: the fields added from the order go to the caller and are not written into
            // the stored refund.
            QJsonObject refund = value.toObject();
            refund.insert(QStringLiteral("order_id"), order.value(QStringLiteral("id")));
            refund.insert(QStringLiteral("merchant_id"), order.value(QStringLiteral("merchant_id")));
            refund.insert(QStringLiteral("merchant_name"), order.value(QStringLiteral("merchant_name")));
            list.append(refund);
        }
    }
    return list;
}

// Finds a refund by its id through all orders, lays the changes over it and writes the order's
// list back. It checks neither owner nor status, which is up to the caller. Returns the refund in
// the shape merchantRefunds gives, or nothing when no order has it.
std::optional<QJsonObject> merchantUpdateRefund(DemoServer &server, const QString &refundId,
                                                const QJsonObject &changes)
{
    for (const QJsonObject &order : server.store().all(orders)) {
        QJsonArray requests = order.value(QStringLiteral("refund_requests")).toArray();
        for (qsizetype i = 0; i < requests.size(); ++i) {
            QJsonObject refund = requests[i].toObject();
            if (str(refund, "id") != refundId)
                continue;
            // Values in changes replace those of the same name, and the rest of the refund stays.
            // The time of the change is set after them, so it cannot be overridden.
            for (auto it = changes.begin(); it != changes.end(); ++it)
                refund.insert(it.key(), it.value());
            refund.insert(QStringLiteral("updated_at"), DemoServer::now());
            requests[i] = refund;
            server.store().update(orders, str(order, "id"),
                                  { { QStringLiteral("refund_requests"), requests } });
            // Added after the write, so that the order's own data is not stored a second time
            // inside its refunds.
            refund.insert(QStringLiteral("order_id"), order.value(QStringLiteral("id")));
            refund.insert(QStringLiteral("merchant_id"), order.value(QStringLiteral("merchant_id")));
            refund.insert(QStringLiteral("merchant_name"), order.value(QStringLiteral("merchant_name")));
            return refund;
        }
    }
    return std::nullopt;
}

// A product as the merchant's catalogue reads it.
QJsonObject merchantProductJson(DemoServer &, const QJsonObject &product)
{
    QJsonObject json = product;
    // A product is in stock as soon as one variant has stock, and one without variants is not. The
    // inactive variants are counted too.
    bool inStock = false;
    for (const QJsonValue &variant : product.value(QStringLiteral("variants")).toArray())
        inStock = inStock || variant.toObject().value(QStringLiteral("stock_on_hand")).toInteger() > 0;
    json.insert(QStringLiteral("in_stock"), inStock);
    return json;
}

// Ties each path to its handler. The routes ask for a signed-in user; whether that user has a
// store, and an approved one, is checked inside the handlers.
void registerMerchantRoutes(DemoServer &server)
{
    // The lambdas stay with the server after this function has returned, so they hold a copy of
    // this pointer. Capturing a local by reference would leave them with a dangling one.
    DemoServer *s = &server;
    // Takes a plain function pointer, so a handler must have exactly this signature. The two
    // collection routes need a kind as a third argument and are therefore registered by hand
    // below.
    const auto add
        = [&](const char *method, const char *path, Reply (*handler)(DemoServer &, DemoRequest &)) {
              server.route(QLatin1String(method), QLatin1String(path), Access::User,
                           [s, handler](DemoRequest &r) { return handler(*s, r); });
          };
    add("GET", "merchant/onboarding/status/", onboardingStatus);
    add("POST", "merchant/onboarding/register/", registerStore);
    add("POST", "merchant/onboarding/kyc/", submitKyc);
    add("POST", "merchant/onboarding/payout-settings/", submitPayoutSettings);
    add("PATCH", "merchant/profile/", updateProfile);
    add("GET", "merchant/wallet/", wallet);
    add("GET", "merchant/payouts/", payouts);
    add("POST", "merchant/payouts/request/", requestPayout);
    add("GET", "merchant/categories/", categories);
    server.route(QStringLiteral("GET"), QStringLiteral("merchant/fabric-collections/"), Access::User,
                 [s](DemoRequest &r) { return collections(*s, r, QStringLiteral("fabric")); });
    server.route(QStringLiteral("GET"), QStringLiteral("merchant/balloon-press-collections/"), Access::User,
                 [s](DemoRequest &r) { return collections(*s, r, QStringLiteral("balloon_press")); });
    add("GET", "merchant/products/", listProducts);
    add("POST", "merchant/products/", createProduct);
    add("PATCH", "merchant/products/{id}/", updateProduct);
    add("POST", "merchant/products/{id}/variants/", createVariant);
    // The names in braces are those the handlers pass to request.param, here "id" for the product
    // and "variant". Renaming one in the path alone would leave its handler without a value.
    add("PATCH", "merchant/products/{id}/variants/{variant}/", updateVariant);
    add("POST", "merchant/products/{id}/images/", uploadImage);
    add("POST", "merchant/products/{id}/video/", uploadVideo);
    add("GET", "merchant/ads/", listAds);
    add("POST", "merchant/ads/", createAd);
    add("GET", "merchant/orders/", listOrders);
    add("GET", "merchant/orders/{id}/", getOrder);
    add("PATCH", "merchant/orders/{id}/status/", updateOrderStatus);
    add("PATCH", "merchant/orders/{id}/assign-driver/", assignDriver);
    add("POST", "merchant/orders/{id}/confirm-cash-collected/", confirmCash);
    add("GET", "merchant/drivers/", assignableDrivers);
    add("GET", "merchant/drivers/manage/", managedDrivers);
    add("POST", "merchant/drivers/manage/", createManagedDriver);
    add("GET", "merchant/order-companies/", orderCompanies);
    add("GET", "merchant/driver-applications/", driverApplications);
    add("PATCH", "merchant/driver-applications/{id}/review/", reviewDriverApplication);
    add("GET", "merchant/order-requests/", orderRequests);
    add("PATCH", "merchant/order-requests/{id}/", respondToOrderRequest);
    add("GET", "merchant/refunds/", refunds);
    add("PATCH", "merchant/refunds/{id}/", updateRefund);
}

} // namespace demo
