// Deliveries: a driver's shipments, work and earnings ("driver/..."), an order
// company's shipments and drivers ("order-company/..."), and the shipment helpers the
// merchant and administration routes share (declared again in those files).
//
// Records: "shipments" (one per delivered order: "order_id", "current_status",
// "driver_id" a "drivers" id, "order_company_id", fees, proof and events), "drivers"
// (a driver profile: "user_id" when the driver signs in, "merchant_id" for a store's
// own driver, "order_company_id" for a company's driver) and "order_companies".

#include "demo_server.h"
#include "ledger.h"
#include "orders_state.h"
#include "route_helpers.h"
#include "routes.h"
#include "seed.h"
#include "views.h"

#include <QDate>
#include <QRandomGenerator>

namespace demo {

namespace {

const QString shipments = QStringLiteral("shipments");
const QString drivers = QStringLiteral("drivers");
const QString companies = QStringLiteral("order_companies");

// The statuses that driverOverview counts as work in hand, with their fees as active.
// "pending_assignment" is not among them, and neither are the end states.
const QStringList openStatuses { QStringLiteral("assigned"), QStringLiteral("accepted"),
                                 QStringLiteral("ready_for_pickup"), QStringLiteral("picked_up"),
                                 QStringLiteral("in_transit") };

// What a driver may move a shipment to, from each status.
QStringList driverMoves(const QString &from)
{
    // driverStatus asks this table before it changes anything. An assigned shipment has to be
    // accepted before it can be picked up or fail.
    if (from == QLatin1String("assigned"))
        return { QStringLiteral("accepted") };
    // A parcel the store has made ready allows the same moves as an accepted one, because
    // driverAccept leaves such a shipment at "ready_for_pickup".
    if (from == QLatin1String("accepted") || from == QLatin1String("ready_for_pickup"))
        return { QStringLiteral("picked_up"), QStringLiteral("failed") };
    // "in_transit" may be skipped: a picked-up parcel can go straight to delivered.
    if (from == QLatin1String("picked_up"))
        return { QStringLiteral("in_transit"), QStringLiteral("delivered"), QStringLiteral("failed") };
    if (from == QLatin1String("in_transit"))
        return { QStringLiteral("delivered"), QStringLiteral("failed") };
    // No moves from any other status, so a delivered, failed or canceled shipment stays where it
    // is as far as the driver is concerned.
    return {};
}

} // namespace

// ---------------------------------------------------------------- shared helpers

std::optional<QJsonObject> logisticsDriverOfUser(DemoServer &server, const QString &userId)
{
    // Some driver records have no account and so no "user_id". An empty id must not be compared
    // with them, or a caller without an id could be taken for one of those drivers.
    if (userId.isEmpty())
        return std::nullopt;
    return server.store().findFirst(drivers,
                                    [&](const QJsonObject &d) { return str(d, "user_id") == userId; });
}

std::optional<QJsonObject> logisticsCompanyOfUser(DemoServer &server, const QString &userId)
{
    // Guards as logisticsDriverOfUser does: an empty id must not match a company whose owner is
    // not set.
    if (userId.isEmpty())
        return std::nullopt;
    return server.store().findFirst(companies,
                                    [&](const QJsonObject &c) { return str(c, "owner_id") == userId; });
}

// Returns the first shipment that names the order. logisticsEnsureShipment calls this before it
// makes one, which is what keeps an order at a single shipment.
std::optional<QJsonObject> logisticsShipmentOfOrder(DemoServer &server, const QString &orderId)
{
    return server.store().findFirst(shipments,
                                    [&](const QJsonObject &s) { return str(s, "order_id") == orderId; });
}

// A driver as a merchant or an order company lists it.
QJsonObject logisticsDriverSummary(const QJsonObject &driver)
{
    // A driver record that does not say where it came from is shown as made by the administration.
    QString source = str(driver, "source");
    if (source.isEmpty())
        source = QStringLiteral("admin");
    return { { QStringLiteral("id"), driver.value(QStringLiteral("id")) },
             { QStringLiteral("full_name"), driver.value(QStringLiteral("full_name")) },
             { QStringLiteral("vehicle_type"), driver.value(QStringLiteral("vehicle_type")) },
             { QStringLiteral("status"), driver.value(QStringLiteral("status")) },
             { QStringLiteral("phone"), driver.value(QStringLiteral("phone")) },
             { QStringLiteral("service_area"), driver.value(QStringLiteral("service_area")) },
             { QStringLiteral("is_self"), false },
             { QStringLiteral("source"), source } };
}

// A shipment with what its readers need of its order, driver and company.
QJsonObject logisticsShipmentJson(DemoServer &server, const QJsonObject &shipment)
{
    // Starts from the whole record, so a field newly added to shipments shows up in the answers
    // unless it is removed here. The pickup code is taken out because it is the store's handover
    // code, which driverStatus compares with what the driver sends.
    QJsonObject json = shipment;
    json.remove(QStringLiteral("pickup_code"));
    const std::optional<QJsonObject> order
        = server.store().find(QStringLiteral("orders"), str(shipment, "order_id"));
    const std::optional<QJsonObject> driver = server.store().find(drivers, str(shipment, "driver_id"));
    const std::optional<QJsonObject> company
        = server.store().find(companies, str(shipment, "order_company_id"));
    // Counts pieces, not order lines: two lines with quantities 2 and 3 give 5. driverStatus
    // checks the driver's own count against this number.
    qint64 itemCount = 0;
    if (order) {
        for (const QJsonValue &item : order->value(QStringLiteral("items")).toArray())
            itemCount += item.toObject().value(QStringLiteral("quantity")).toInteger();
        json.insert(QStringLiteral("order_status"), order->value(QStringLiteral("status")));
        json.insert(QStringLiteral("payment_method"), order->value(QStringLiteral("payment_method")));
        json.insert(QStringLiteral("payment_status"), order->value(QStringLiteral("payment_status")));
        json.insert(QStringLiteral("grand_total_minor"), order->value(QStringLiteral("grand_total_minor")));
        json.insert(QStringLiteral("currency"), order->value(QStringLiteral("currency")));
        json.insert(QStringLiteral("customer_name"), order->value(QStringLiteral("customer_name")));
        json.insert(QStringLiteral("customer_phone_number"),
                    order->value(QStringLiteral("customer_phone_number")));
        json.insert(QStringLiteral("merchant_name"), order->value(QStringLiteral("merchant_name")));
        json.insert(QStringLiteral("customer_address_snapshot"),
                    order->value(QStringLiteral("delivery_address_snapshot")).toObject());
        const QString ownerId = storeOwnerId(server, str(*order, "merchant_id"));
        const std::optional<QJsonObject> owner = server.user(ownerId);
        const std::optional<QJsonObject> store
            = server.store().find(QStringLiteral("stores"), str(*order, "merchant_id"));
        json.insert(QStringLiteral("merchant_phone_number"),
                    store ? store->value(QStringLiteral("support_phone"))
                          : (owner ? owner->value(QStringLiteral("phone_number")) : QJsonValue(QString())));
    }
    // Set outside the order block, so the member is there even for a shipment whose order is gone,
    // with 0.
    json.insert(QStringLiteral("item_count"), itemCount);
    // Without a driver record the name shown is the store's, if the store delivers the parcel
    // itself and the order is known; otherwise it is empty.
    const bool byStore = shipment.value(QStringLiteral("delivered_by_merchant")).toBool();
    json.insert(
        QStringLiteral("driver_name"),
        driver ? driver->value(QStringLiteral("full_name"))
               : (byStore && order ? order->value(QStringLiteral("merchant_name")) : QJsonValue(QString())));
    json.insert(QStringLiteral("order_company_name"),
                company ? company->value(QStringLiteral("name")) : QJsonValue(QString()));
    return json;
}

// Copies the shipment's public face into its order's "shipment" member.
void logisticsSyncOrder(DemoServer &server, const QJsonObject &shipment)
{
    const QString orderId = str(shipment, "order_id");
    if (!server.store().contains(QStringLiteral("orders"), orderId))
        return;
    const std::optional<QJsonObject> driver = server.store().find(drivers, str(shipment, "driver_id"));
    const std::optional<QJsonObject> company
        = server.store().find(companies, str(shipment, "order_company_id"));
    // Built field by field instead of copying the shipment, so the pickup code, the events and the
    // proof photo stay out of the order. The driver's name comes from logisticsShipmentJson so
    // that both places follow the same rule for store deliveries.
    const QJsonObject face {
        { QStringLiteral("id"), shipment.value(QStringLiteral("id")) },
        { QStringLiteral("current_status"), shipment.value(QStringLiteral("current_status")) },
        { QStringLiteral("tracking_code"), shipment.value(QStringLiteral("tracking_code")) },
        { QStringLiteral("driver_fee_minor"), shipment.value(QStringLiteral("driver_fee_minor")) },
        { QStringLiteral("order_company_name"),
          company ? company->value(QStringLiteral("name")) : QJsonValue(QString()) },
        { QStringLiteral("driver_id"), shipment.value(QStringLiteral("driver_id")) },
        { QStringLiteral("delivered_by_merchant"),
          shipment.value(QStringLiteral("delivered_by_merchant")).toBool() },
        { QStringLiteral("driver_name"),
          logisticsShipmentJson(server, shipment).value(QStringLiteral("driver_name")) },
        { QStringLiteral("driver_rating_avg"),
          driver ? driver->value(QStringLiteral("rating_avg")) : QJsonValue(0) },
        { QStringLiteral("driver_rating_count"),
          driver ? driver->value(QStringLiteral("rating_count")) : QJsonValue(0) }
    };
    // Replaces the order's whole "shipment" member; anything other code adds to it is lost at the
    // next sync.
    server.store().update(QStringLiteral("orders"), orderId, { { QStringLiteral("shipment"), face } });
}

// Changes a shipment's status with an event, keeps its order's "shipment" in step and
// tells the driver and the store owner on their sockets.
QJsonObject logisticsMoveShipment(DemoServer &server, const QJsonObject &shipment, const QString &status,
                                  const QString &note, QJsonObject changes)
{
    // One time for the event, the status stamp and "updated_at", so the three agree to the letter.
    const QString now = DemoServer::now();
    QJsonArray events = shipment.value(QStringLiteral("events")).toArray();
    // The comparison uses the shipment passed in, not the stored one. logisticsAssign relies on
    // this: it passes a copy with a blank status to get an event for a status that stays the same.
    // The "changes" of the caller are saved in either case.
    if (status != str(shipment, "current_status")) {
        events.append(QJsonObject { { QStringLiteral("status"), status },
                                    { QStringLiteral("note"), note },
                                    { QStringLiteral("created_at"), now } });
        changes.insert(QStringLiteral("current_status"), status);
        if (status == QLatin1String("assigned"))
            changes.insert(QStringLiteral("assigned_at"), now);
        else if (status == QLatin1String("picked_up"))
            changes.insert(QStringLiteral("picked_up_at"), now);
        else if (status == QLatin1String("delivered"))
            changes.insert(QStringLiteral("delivered_at"), now);
    }
    // The events go into the same update as the status, so the stored record does not show one
    // without the other.
    changes.insert(QStringLiteral("events"), events);
    changes.insert(QStringLiteral("updated_at"), now);
    // The update's result is used without a test, so the shipment must already be in the store
    // under this id.
    const QJsonObject updated = *server.store().update(shipments, str(shipment, "id"), changes);
    // Has to come before the order event below, which reads the order again and should carry the
    // new shipment state.
    logisticsSyncOrder(server, updated);
    // The order's readers follow its parcel: its page shows the shipment's steps.
    if (status != str(shipment, "current_status"))
        if (const std::optional<QJsonObject> ofOrder
            = server.store().find(QStringLiteral("orders"), str(updated, "order_id")))
            pushOrderEvent(server, *ofOrder, now);

    const QJsonObject event { { QStringLiteral("type"), QStringLiteral("shipment_status_changed") },
                              { QStringLiteral("shipment_id"), updated.value(QStringLiteral("id")) },
                              { QStringLiteral("order_id"), updated.value(QStringLiteral("order_id")) },
                              { QStringLiteral("status"), updated.value(QStringLiteral("current_status")) } };
    // Taken from the updated record, so after a reassignment this is the new driver. The one who
    // lost the shipment is told by logisticsTellFormerDriver.
    const std::optional<QJsonObject> driver = server.store().find(drivers, str(updated, "driver_id"));
    const std::optional<QJsonObject> order
        = server.store().find(QStringLiteral("orders"), str(updated, "order_id"));
    // Empty when the order no longer exists; the socket push to the owner is then skipped.
    const QString ownerId = order ? storeOwnerId(server, str(*order, "merchant_id")) : QString();
    if (driver)
        server.pushToUser(str(*driver, "user_id"), event);
    if (order)
        server.pushToUser(ownerId, event);

    // The store hears of every step of its parcel; the driver of the steps others take
    // for it (the parcel made ready, the delivery called off).
    const QString before = str(shipment, "current_status");
    // No notification when the status did not change, nor when the shipment passed in has a blank
    // one. A driver swapped on an already "assigned" shipment therefore gives the store a socket
    // event but no notification here.
    if (!before.isEmpty() && before != status) {
        const QJsonObject payload { { QStringLiteral("order_id"), updated.value(QStringLiteral("order_id")) },
                                    { QStringLiteral("shipment_id"), updated.value(QStringLiteral("id")) },
                                    { QStringLiteral("status"), status } };
        views::notifyKind(server, ownerId, QStringLiteral("merchant_shipment_status_changed"), payload);
        if (driver && (status == QLatin1String("ready_for_pickup") || status == QLatin1String("canceled")))
            views::notifyKind(server, str(*driver, "user_id"),
                              QStringLiteral("driver_shipment_status_changed"), payload);
    }
    return updated;
}

// The order's shipment, made ("pending_assignment") when it has none yet.
QJsonObject logisticsEnsureShipment(DemoServer &server, const QJsonObject &order)
{
    const QString orderId = str(order, "id");
    // Callers may call this repeatedly: an existing shipment is returned untouched, without an
    // event or a new code.
    if (const std::optional<QJsonObject> existing = logisticsShipmentOfOrder(server, orderId))
        return *existing;
    const QString now = DemoServer::now();
    // The upper bound is not included, so the number lies between 100000 and 999998 and has six
    // digits each time. The pickup code below is its last four: "KST-482913" gives "2913".
    const QString code = QStringLiteral("KST-%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
    // The driver's fee starts as the order's delivery fee, and logisticsAssign replaces it when it
    // is given another. The collection status is "pending" for cash orders alone; for the others
    // it stays empty.
    const QJsonObject shipment = server.store().prepend(
        shipments,
        { { QStringLiteral("order_id"), orderId },
          { QStringLiteral("tracking_code"), code },
          { QStringLiteral("current_status"), QStringLiteral("pending_assignment") },
          { QStringLiteral("driver_id"), QString() },
          { QStringLiteral("order_company_id"), QString() },
          { QStringLiteral("driver_fee_minor"), order.value(QStringLiteral("delivery_fee_minor")) },
          { QStringLiteral("pickup_code"), code.right(4) },
          { QStringLiteral("cod_cash_collected"), false },
          { QStringLiteral("cod_collection_status"),
            str(order, "payment_method") == QLatin1String("cash_on_delivery") ? QStringLiteral("pending")
                                                                              : QString() },
          { QStringLiteral("created_at"), now },
          { QStringLiteral("events"),
            QJsonArray { QJsonObject { { QStringLiteral("status"), QStringLiteral("pending_assignment") },
                                       { QStringLiteral("note"), QString() },
                                       { QStringLiteral("created_at"), now } } } } });
    // The new shipment is written into its order at once. Nobody is notified at this point,
    // because no driver or company has been chosen.
    logisticsSyncOrder(server, shipment);
    return shipment;
}

// Assigns a driver (or hands the shipment to a company for it to assign one).
QJsonObject logisticsAssign(DemoServer &server, const QJsonObject &shipment, const QString &driverId,
                            const QString &companyId, std::optional<qint64> fee, const QString &note)
{
    // The driver id is written even when empty, which takes the former driver off a shipment
    // handed to a company. Once a driver or company has it, the store no longer counts as
    // delivering it itself.
    QJsonObject changes { { QStringLiteral("driver_id"), driverId },
                          { QStringLiteral("delivered_by_merchant"), false } };
    // A driver given without a company leaves the stored company as it is. Without a driver the
    // company is written in any case, so two empty ids clear both.
    if (!companyId.isEmpty() || driverId.isEmpty())
        changes.insert(QStringLiteral("order_company_id"), companyId);
    // No fee keeps the stored one, while a fee of 0 is a real value and is saved.
    if (fee)
        changes.insert(QStringLiteral("driver_fee_minor"), *fee);
    // A shipment handed to a company waits at "pending_assignment" until companyAssign calls this
    // again with one of the company's drivers.
    const QString status
        = driverId.isEmpty() ? QStringLiteral("pending_assignment") : QStringLiteral("assigned");
    // A copy, because the blank status set below serves only the comparison in
    // logisticsMoveShipment. The original is still needed further down, with its real status and
    // former driver.
    QJsonObject moved = shipment;
    // A reassignment starts again from "assigned", with an event even when the status stays.
    if (status == str(shipment, "current_status"))
        moved.insert(QStringLiteral("current_status"), QString());
    const QJsonObject updated = logisticsMoveShipment(server, moved, status, note, changes);
    const QJsonObject payload { { QStringLiteral("shipment_id"), updated.value(QStringLiteral("id")) },
                                { QStringLiteral("order_id"), updated.value(QStringLiteral("order_id")) } };
    // Gets the shipment as it was before the change; the updated record already names the new
    // driver, and the copy may have a blank status.
    logisticsTellFormerDriver(server, shipment, driverId);
    // The driver is told in two ways, by a socket event and by a notification. The company's owner
    // gets the notification alone, and when both ids are empty no company is found and nobody is
    // told.
    if (!driverId.isEmpty()) {
        if (const std::optional<QJsonObject> driver = server.store().find(drivers, driverId)) {
            QJsonObject event = payload;
            event.insert(QStringLiteral("type"), QStringLiteral("driver_shipment_assigned"));
            server.pushToUser(str(*driver, "user_id"), event);
            views::notifyKind(server, str(*driver, "user_id"), QStringLiteral("driver_shipment_assigned"),
                              payload);
        }
    } else if (const std::optional<QJsonObject> company = server.store().find(companies, companyId)) {
        // Handed to a delivery company, which assigns its driver.
        views::notifyKind(server, str(*company, "owner_id"), QStringLiteral("company_shipment_assigned"),
                          payload);
    }
    return updated;
}

// Tells a driver that the shipment is no longer theirs. "before" must be the record from before
// the change, as the former driver is read from it. Nothing is sent if there was no driver or the
// same one keeps it.
void logisticsTellFormerDriver(DemoServer &server, const QJsonObject &before, const QString &newDriverId)
{
    const QString formerId = str(before, "driver_id");
    if (formerId.isEmpty() || formerId == newDriverId)
        return;
    const QString status = str(before, "current_status");
    // The delivery was already over for that driver, so losing it takes no work away.
    if (status == QLatin1String("delivered") || status == QLatin1String("canceled"))
        return;
    const std::optional<QJsonObject> former = server.store().find(drivers, formerId);
    if (!former)
        return;
    const QJsonObject payload { { QStringLiteral("shipment_id"), before.value(QStringLiteral("id")) },
                                { QStringLiteral("order_id"), before.value(QStringLiteral("order_id")) } };
    QJsonObject event = payload;
    event.insert(QStringLiteral("type"), QStringLiteral("driver_shipment_unassigned"));
    server.pushToUser(str(*former, "user_id"), event);
    views::notifyKind(server, str(*former, "user_id"), QStringLiteral("driver_shipment_unassigned"), payload);
}

// A new sign-in account for a driver; the phone number must be free.
std::optional<QJsonObject> logisticsCreateDriverUser(DemoServer &server, const QString &fullName,
                                                     const QString &phoneNumber, const QString &password)
{
    // The phone number is the account's login, and it is compared over users of every role, so a
    // customer's number cannot be used for a driver account either.
    if (server.store().findFirst(QStringLiteral("users"),
                                 [&](const QJsonObject &u) { return str(u, "phone_number") == phoneNumber; }))
        return std::nullopt;
    // The stored user id gets the prefix "u-", while hashPassword is given the bare id; the two
    // values are not interchangeable.
    const QString id = server.store().newId();
    return server.store().insert(QStringLiteral("users"),
                                 { { QStringLiteral("id"), QStringLiteral("u-") + id },
                                   { QStringLiteral("role"), QStringLiteral("driver") },
                                   { QStringLiteral("full_name"), fullName },
                                   { QStringLiteral("phone_number"), phoneNumber },
                                   { QStringLiteral("password_hash"), hashPassword(password, id) },
                                   { QStringLiteral("preferred_language"), QStringLiteral("ar") },
                                   { QStringLiteral("is_active"), true },
                                   { QStringLiteral("is_phone_verified"), true },
                                   { QStringLiteral("is_profile_completed"), true },
                                   { QStringLiteral("email"), QString() },
                                   { QStringLiteral("avatar"), QString() },
                                   { QStringLiteral("date_joined"), DemoServer::now() } });
}

// Takes 10 to 14 digits with an optional leading "+". Nine digits, spaces, dashes and digits
// outside 0-9 are refused, so callers trim first. The pattern is compiled once and kept.
bool logisticsIsPhoneNumber(const QString &phone)
{
    static const QRegularExpression pattern(QStringLiteral("^\\+?[0-9]{10,14}$"));
    return pattern.match(phone).hasMatch();
}

// A new driver with an account that signs in: checks the form (full name, phone number,
// a password of 6 or more characters when one is sent) and makes the account and the
// driver. A form that sends no password gives the account logisticsDefaultDriverPassword.
std::optional<QJsonObject> logisticsCreateDriver(DemoServer &server, const QJsonObject &body,
                                                 const LogisticsNewDriver &owner, QList<FieldError> &errors)
{
    QStringList required { QStringLiteral("full_name"), QStringLiteral("phone_number") };
    if (owner.passwordRequired)
        required.append(QStringLiteral("password"));
    // Assigned, not appended: errors the caller already had in the list are replaced.
    errors = requireFields(body, required);
    // This number becomes the login. An empty one is left to requireFields, so the format check
    // below does not add a second message for the same gap.
    const QString login = textOf(body.value(QStringLiteral("phone_number"))).trimmed();
    // Not trimmed, unlike the other fields: spaces are part of a password and count towards the 6
    // characters.
    QString password = textOf(body.value(QStringLiteral("password")));
    if (!login.isEmpty() && !logisticsIsPhoneNumber(login))
        errors.append({ QStringLiteral("phone_number"), QStringLiteral("Enter a valid phone number.") });
    if (!password.isEmpty() && password.size() < 6)
        errors.append(
            { QStringLiteral("password"), QStringLiteral("The password needs at least 6 characters.") });
    // All form errors are returned together, and before anything is written, so a refused form
    // leaves no account behind.
    if (!errors.isEmpty())
        return std::nullopt;
    if (password.isEmpty())
        password = logisticsDefaultDriverPassword;
    const QString fullName = textOf(body.value(QStringLiteral("full_name"))).trimmed();
    // The account comes first because the driver record below needs its id. An empty result means
    // the phone number is taken; no driver is made then.
    const std::optional<QJsonObject> user = logisticsCreateDriverUser(server, fullName, login, password);
    if (!user) {
        errors.append(
            { QStringLiteral("phone_number"), QStringLiteral("An account with this phone number exists.") });
        return std::nullopt;
    }
    // The contact number may differ from the login number; when none is sent, the login number
    // serves for both.
    const QString phone = textOf(body.value(QStringLiteral("phone"))).trimmed();
    // Exactly what ties the driver to a store or company comes from "owner" and not from the form,
    // so a caller cannot place a driver elsewhere. The average rating starts as null, not 0, as
    // there are no ratings yet.
    return server.store().insert(
        drivers,
        { { QStringLiteral("user_id"), user->value(QStringLiteral("id")) },
          { QStringLiteral("full_name"), fullName },
          { QStringLiteral("vehicle_type"), textOf(body.value(QStringLiteral("vehicle_type"))).trimmed() },
          { QStringLiteral("status"), owner.status },
          { QStringLiteral("phone"), phone.isEmpty() ? login : phone },
          { QStringLiteral("service_area"), textOf(body.value(QStringLiteral("service_area"))).trimmed() },
          { QStringLiteral("merchant_id"), owner.merchantId },
          { QStringLiteral("order_company_id"), owner.companyId },
          { QStringLiteral("source"), owner.source },
          { QStringLiteral("rating_avg"), QJsonValue() },
          { QStringLiteral("rating_count"), 0 },
          { QStringLiteral("created_at"), DemoServer::now() } });
}

// A shipment whose order was canceled (by its customer, say) is closed with it.
void logisticsCloseCanceledShipments(DemoServer &server)
{
    // Called before shipments are listed or changed, so a cancellation made on the order's side
    // takes effect at the next request. Repeating it is harmless: a shipment closed once is
    // "canceled" and is skipped from then on, so it gets one event.
    for (const QJsonObject &shipment : server.store().all(shipments)) {
        const QString status = str(shipment, "current_status");
        if (status == QLatin1String("delivered") || status == QLatin1String("canceled")
            || status == QLatin1String("failed"))
            continue;
        const std::optional<QJsonObject> order
            = server.store().find(QStringLiteral("orders"), str(shipment, "order_id"));
        // A shipment whose order cannot be found is left alone; only an order that is there and
        // canceled closes it.
        if (order && str(*order, "status") == QLatin1String("canceled"))
            logisticsMoveShipment(server, shipment, QStringLiteral("canceled"),
                                  QStringLiteral("The order was canceled."));
    }
}

namespace {

// ---------------------------------------------------------------- driver

std::optional<QJsonObject> ownShipment(DemoServer &server, const DemoRequest &request,
                                       const QJsonObject &driver)
{
    // Closing comes before the lookup, so a driver cannot move a parcel whose order was just
    // canceled: its status is then "canceled", from which driverMoves allows nothing.
    logisticsCloseCanceledShipments(server);
    const std::optional<QJsonObject> shipment
        = server.store().find(shipments, request.param(QStringLiteral("id")));
    // Another driver's shipment is treated like an unknown id, and the callers answer "not found"
    // to both.
    if (!shipment || str(*shipment, "driver_id") != str(driver, "id"))
        return std::nullopt;
    return shipment;
}

// The driver's own view, picked field by field; the account id, the company and the payout sum in
// the record are not part of it.
QJsonObject driverProfile(const QJsonObject &driver)
{
    return { { QStringLiteral("id"), driver.value(QStringLiteral("id")) },
             { QStringLiteral("full_name"), driver.value(QStringLiteral("full_name")) },
             { QStringLiteral("status"), driver.value(QStringLiteral("status")) },
             { QStringLiteral("vehicle_type"), driver.value(QStringLiteral("vehicle_type")) },
             { QStringLiteral("phone"), driver.value(QStringLiteral("phone")) },
             { QStringLiteral("service_area"), driver.value(QStringLiteral("service_area")) } };
}

// Both words block a driver in the same way: REQUIRE_DRIVER refuses the driver's requests and
// companyAssign refuses to give the driver work.
bool isSuspended(const QJsonObject &driver)
{
    return str(driver, "status") == QLatin1String("banned")
        || str(driver, "status") == QLatin1String("suspended");
}

// Goes at the top of a handler that has "server" and "request" in scope. It declares "driver"
// there for the code that follows and returns from the handler itself when a check fails, so it
// can be used once per scope and nothing may be changed before it. The role and the driver record
// are both needed.
#define REQUIRE_DRIVER                                                                                       \
    const std::optional<QJsonObject> driver = logisticsDriverOfUser(server, request.userId());               \
    if (!request.hasRole(QStringLiteral("driver")) || !driver)                                               \
        return forbidden(QStringLiteral("Only drivers can do this."));                                       \
    if (isSuspended(*driver))                                                                                \
        return forbidden(QStringLiteral("This driver account is suspended."));

Reply driverShipments(DemoServer &server, DemoRequest &request)
{
    REQUIRE_DRIVER
    logisticsCloseCanceledShipments(server);
    // Holds all of the driver's shipments, finished ones too; no status is filtered out.
    QJsonArray list;
    for (const QJsonObject &shipment : newestFirst(server.store().where(
             shipments, [&](const QJsonObject &s) { return str(s, "driver_id") == str(*driver, "id"); })))
        list.append(logisticsShipmentJson(server, shipment));
    return ok(list);
}

Reply driverOverview(DemoServer &server, DemoRequest &request)
{
    REQUIRE_DRIVER
    const QDate today = QDate::currentDate();
    // Gathered in a single pass over the driver's shipments. Fees fall into two separate sums:
    // delivered work is earned, open work is only expected.
    qint64 completedFees = 0, activeFees = 0, todayFees = 0, weekFees = 0, codMinor = 0;
    int completed = 0, open = 0, failed = 0, codOrders = 0;
    QList<QJsonObject> delivered;
    for (const QJsonObject &shipment : server.store().where(
             shipments, [&](const QJsonObject &s) { return str(s, "driver_id") == str(*driver, "id"); })) {
        const QString status = str(shipment, "current_status");
        const qint64 fee = shipment.value(QStringLiteral("driver_fee_minor")).toInteger();
        if (status == QLatin1String("delivered") || status == QLatin1String("completed")) {
            ++completed;
            completedFees += fee;
            // A missing or unreadable "delivered_at" gives an invalid date: the shipment still
            // counts as completed, but not for today or the week.
            const QDate day = QDateTime::fromString(str(shipment, "delivered_at"), Qt::ISODate).date();
            if (day == today)
                todayFees += fee;
            // Today and the six days before it: on the 10th, the 4th is 6 days back and counts,
            // the 3rd is 7 back and does not. The validity test is needed because daysTo gives 0
            // for an invalid date, which would pass as this week.
            if (day.isValid() && day.daysTo(today) < 7)
                weekFees += fee;
            delivered.append(shipment);
            if (shipment.value(QStringLiteral("cod_cash_collected")).toBool()) {
                // Counts the order in whatever currency it was paid, so this number can be higher
                // than the dinar sum below suggests.
                ++codOrders;
                // Dinars only: dollar cash is not added to a dinar sum.
                if (const std::optional<QJsonObject> order
                    = server.store().find(QStringLiteral("orders"), str(shipment, "order_id"));
                    order && ledger::termsOf(server.store(), *order).currency == QLatin1String("IQD"))
                    codMinor += order->value(QStringLiteral("grand_total_minor")).toInteger();
            }
        } else if (status == QLatin1String("failed")) {
            // The fee of a failed delivery goes into neither sum.
            ++failed;
        } else if (openStatuses.contains(status)) {
            // Other statuses, such as "canceled", match no branch and appear in none of the
            // figures.
            ++open;
            activeFees += fee;
        }
    }
    // Newest delivery first, compared as text, so the ten taken below are the latest ones.
    std::stable_sort(delivered.begin(), delivered.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "delivered_at") > str(b, "delivered_at");
    });
    QJsonArray recent;
    // mid() copes with fewer than ten entries. Only these are expanded with logisticsShipmentJson,
    // which looks up several records for each shipment.
    for (const QJsonObject &shipment : delivered.mid(0, 10)) {
        const QJsonObject json = logisticsShipmentJson(server, shipment);
        recent.append(QJsonObject {
            { QStringLiteral("tracking_code"), json.value(QStringLiteral("tracking_code")) },
            { QStringLiteral("driver_fee_minor"), json.value(QStringLiteral("driver_fee_minor")) },
            { QStringLiteral("customer_phone_number"), json.value(QStringLiteral("customer_phone_number")) },
            { QStringLiteral("delivered_at"), json.value(QStringLiteral("delivered_at")) } });
    }
    // The payout still due is the completed fees less this sum, not below 0: fees of 30000 with
    // 20000 paid leave 10000, and with 35000 paid they leave 0.
    const qint64 paidOut = driver->value(QStringLiteral("paid_out_minor")).toInteger();
    // The cash of the orders the driver handed over that is still in the driver's hands,
    // on its way to the stores.
    const QString account = ledger::driverAccount(str(*driver, "id"));
    // Dinars have their own field in the answer, so they are left out here, as are currencies of
    // which the driver holds nothing.
    QJsonArray otherCash;
    for (const QString &currency : ledger::currencies(server.store()))
        if (currency != QLatin1String("IQD"))
            if (const qint64 held = ledger::figure(server.store(), account, currency, QStringLiteral("cash")))
                otherCash.append(QJsonObject { { QStringLiteral("currency"), currency },
                                               { QStringLiteral("cash_in_hand_minor"), held } });
    return ok(QJsonObject {
        { QStringLiteral("cash_in_hand_minor"),
          ledger::figure(server.store(), account, QStringLiteral("IQD"), QStringLiteral("cash")) },
        { QStringLiteral("other_currencies"), otherCash },
        { QStringLiteral("profile"), driverProfile(*driver) },
        { QStringLiteral("completed_driver_fees_minor"), completedFees },
        { QStringLiteral("pending_payout_minor"), std::max<qint64>(0, completedFees - paidOut) },
        { QStringLiteral("active_driver_fees_minor"), activeFees },
        { QStringLiteral("completed_deliveries_count"), completed },
        { QStringLiteral("open_assignments_count"), open },
        { QStringLiteral("today_driver_fees_minor"), todayFees },
        { QStringLiteral("weekly_driver_fees_minor"), weekFees },
        { QStringLiteral("failed_deliveries_count"), failed },
        { QStringLiteral("cod_collected_orders_count"), codOrders },
        { QStringLiteral("cod_collected_minor"), codMinor },
        { QStringLiteral("recent_earnings"), recent } });
}

Reply driverAvailability(DemoServer &server, DemoRequest &request)
{
    REQUIRE_DRIVER
    const QString status = textOf(request.body().value(QStringLiteral("status")));
    // These two are the driver's own choice. Other statuses cannot be set this way, and a
    // suspended driver does not get this far, so the suspension cannot be lifted by going
    // "available".
    if (status != QLatin1String("available") && status != QLatin1String("offline"))
        return invalid(
            { { QStringLiteral("status"), QStringLiteral("Choose \"available\" or \"offline\".") } });
    return ok(driverProfile(
        *server.store().update(drivers, str(*driver, "id"), { { QStringLiteral("status"), status } })));
}

Reply driverAccept(DemoServer &server, DemoRequest &request)
{
    REQUIRE_DRIVER
    const std::optional<QJsonObject> shipment = ownShipment(server, request, *driver);
    if (!shipment)
        return notFound(QStringLiteral("Shipment not found."));
    const QString status = str(*shipment, "current_status");
    if (status == QLatin1String("ready_for_pickup")) {
        // The store had the parcel ready before the driver accepted: it stays ready, and
        // the acceptance is kept among its events.
        for (const QJsonValue &event : shipment->value(QStringLiteral("events")).toArray())
            if (event.toObject().value(QStringLiteral("status")).toString() == QLatin1String("accepted"))
                return fail(400, QStringLiteral("You have already accepted this shipment."));
        // Written straight to the store, because logisticsMoveShipment adds an event only when the
        // status changes and here it stays. The event also marks the acceptance: the loop above
        // finds it and refuses a second one.
        QJsonArray events = shipment->value(QStringLiteral("events")).toArray();
        events.append(QJsonObject { { QStringLiteral("status"), QStringLiteral("accepted") },
                                    { QStringLiteral("note"), QString() },
                                    { QStringLiteral("created_at"), DemoServer::now() } });
        return ok(logisticsShipmentJson(
            server,
            *server.store().update(shipments, str(*shipment, "id"),
                                   { { QStringLiteral("events"), events },
                                     { QStringLiteral("accepted_at"), DemoServer::now() } })));
    }
    if (status != QLatin1String("assigned"))
        return fail(
            400, QStringLiteral("Only an assigned shipment can be accepted (this one is %1).").arg(status));
    // The order's own status is not touched by an acceptance; it first moves when the parcel is
    // made ready or picked up.
    return ok(logisticsShipmentJson(
        server, logisticsMoveShipment(server, *shipment, QStringLiteral("accepted"), {})));
}

} // namespace

// The order follows its shipment: on the road once picked up; on delivery a cash order
// waits for its handover to be confirmed ("handover_pending"), any other is delivered; a
// failed delivery puts the parcel back to be picked up again.
void logisticsMoveOrderWithShipment(DemoServer &server, const QJsonObject &shipment, const QString &actorName,
                                    const QString &actorUserId, const QString &note)
{
    const std::optional<QJsonObject> order
        = server.store().find(QStringLiteral("orders"), str(shipment, "order_id"));
    if (!order)
        return;
    const QString orderId = str(*order, "id");
    const QString status = str(shipment, "current_status");
    const QString orderStatus = str(*order, "status");
    // An order that has got this far is not moved by its shipment again, so a late shipment change
    // cannot reopen it.
    const bool finished = orderStatus == QLatin1String("handover_pending")
        || orderStatus == QLatin1String("delivered") || orderStatus == QLatin1String("completed")
        || orderStatus == QLatin1String("canceled");
    if (finished)
        return;
    OrderChange change;
    change.actorName = actorName;
    change.actorUserId = actorUserId;
    change.note = note;
    // Both steps mean the same to the order, so a driver who skips "in_transit" leaves it in the
    // right status too.
    if (status == QLatin1String("picked_up") || status == QLatin1String("in_transit")) {
        change.status = QStringLiteral("out_for_delivery");
    } else if (status == QLatin1String("delivered")) {
        // Cash orders go through cashHandedOver, with whether the driver says the cash was
        // collected. The return matters: falling through to changeOrder would mark the order
        // delivered without the handover step.
        if (str(*order, "payment_method") == QLatin1String("cash_on_delivery")) {
            cashHandedOver(server, orderId, shipment.value(QStringLiteral("cod_cash_collected")).toBool(),
                           { actorName, actorUserId, note });
            return;
        }
        change.status = QStringLiteral("delivered");
    } else if (status == QLatin1String("failed")) {
        // A delivery can fail before pickup, from "accepted" for instance. The order was not on
        // the road then, so it has nothing to go back from.
        if (orderStatus != QLatin1String("out_for_delivery"))
            return;
        change.status = QStringLiteral("ready_for_pickup");
        change.deliveryStatus = QStringLiteral("pending");
        // driverStatus stores the driver's note as the reason, or the exception code if there was
        // no note, so the order's change is not left without an explanation.
        if (change.note.isEmpty())
            change.note = str(shipment, "failed_reason");
    } else if (status == QLatin1String("ready_for_pickup") && orderStatus == QLatin1String("confirmed")) {
        // Only a confirmed order is moved on by a parcel made ready; one at another stage keeps
        // its status.
        change.status = QStringLiteral("ready_for_pickup");
    } else {
        // Steps such as "assigned", "accepted" or "canceled" concern the shipment alone.
        return;
    }
    changeOrder(server, orderId, change);
}

namespace {

// Moves a shipment along at the driver's word. All input is checked first and gathered in
// "changes"; then the photo is stored, the shipment moved and the order brought after it. A
// refused request therefore changes neither record.
Reply driverStatus(DemoServer &server, DemoRequest &request)
{
    REQUIRE_DRIVER
    const std::optional<QJsonObject> shipment = ownShipment(server, request, *driver);
    if (!shipment)
        return notFound(QStringLiteral("Shipment not found."));
    const QJsonObject body = request.body();
    const QString from = str(*shipment, "current_status");
    const QString to = textOf(body.value(QStringLiteral("status"))).trimmed();
    if (to.isEmpty())
        return invalid({ { QStringLiteral("status"), QStringLiteral("This field is required.") } });
    // Also refuses the status the shipment already has, so a request sent twice gets an error
    // instead of a second event.
    if (!driverMoves(from).contains(to))
        return invalid({ { QStringLiteral("status"),
                           QStringLiteral("A shipment cannot move from \"%1\" to \"%2\".").arg(from, to) } });

    QJsonObject changes;
    QList<FieldError> errors;
    const QString note = textOf(body.value(QStringLiteral("note"))).trimmed();
    const QString pickupCode = textOf(body.value(QStringLiteral("pickup_code"))).trimmed();
    if (to == QLatin1String("picked_up")) {
        // The app hands over the tracking code as the pickup code; the store's own
        // handover code is taken too.
        if (!pickupCode.isEmpty() && pickupCode != str(*shipment, "pickup_code")
            && pickupCode != str(*shipment, "tracking_code"))
            errors.append(
                { QStringLiteral("pickup_code"), QStringLiteral("The pickup code does not match.") });
        else if (!pickupCode.isEmpty())
            changes.insert(QStringLiteral("pickup_verified_code"), pickupCode);
        if (body.contains(QStringLiteral("verified_item_count"))) {
            // The -1 stands for a count that cannot be read; it cannot equal a sum of pieces, so
            // it ends in the error below. A request without the member skips the check.
            const qint64 count = intOf(body.value(QStringLiteral("verified_item_count")), -1);
            // Taken from the same JSON the driver's app receives, so the driver is measured
            // against the number shown to them.
            const qint64 expected
                = logisticsShipmentJson(server, *shipment).value(QStringLiteral("item_count")).toInteger();
            if (count != expected)
                errors.append({ QStringLiteral("verified_item_count"),
                                QStringLiteral("The order has %1 items.").arg(expected) });
            else
                changes.insert(QStringLiteral("pickup_item_count_verified"), count);
        }
    }
    if (to == QLatin1String("delivered")) {
        const QString receiver = textOf(body.value(QStringLiteral("receiver_name"))).trimmed();
        if (!receiver.isEmpty())
            changes.insert(QStringLiteral("receiver_name"), receiver);
        if (body.contains(QStringLiteral("cod_cash_collected"))) {
            const QJsonValue value = body.value(QStringLiteral("cod_cash_collected"));
            // A body may carry a real boolean or, as form fields do, a text. Only the text "true"
            // counts as collected; any other text is false.
            const bool collected = value.isBool() ? value.toBool() : textOf(value) == QLatin1String("true");
            changes.insert(QStringLiteral("cod_cash_collected"), collected);
        }
    }
    if (to == QLatin1String("failed")) {
        const QString code = textOf(body.value(QStringLiteral("exception_code"))).trimmed();
        // Either a code or a note is enough. The stored reason prefers the note: code "X" with
        // note "No answer" keeps "No answer", and without a note the reason is "X".
        if (code.isEmpty() && note.isEmpty())
            errors.append(
                { QStringLiteral("exception_code"), QStringLiteral("Say why the delivery failed.") });
        changes.insert(QStringLiteral("exception_code"), code);
        changes.insert(QStringLiteral("failed_reason"), note.isEmpty() ? code : note);
    }
    // Has to stand before the upload below, or a refused request would leave a stored photo that
    // no shipment refers to.
    if (!errors.isEmpty())
        return invalid(errors);
    // The position is kept with any move that sends it, as "last_latitude" and "last_longitude";
    // the next one overwrites it.
    for (const char *key : { "latitude", "longitude" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String("last_") + QLatin1String(key), body.value(QLatin1String(key)));
    if (const MultipartPart *photo = request.file(QStringLiteral("proof_photo"))) {
        // The delivery's parties: the driver, the customer, the store's owner and the
        // delivery company's.
        const std::optional<QJsonObject> order
            = server.store().find(QStringLiteral("orders"), str(*shipment, "order_id"));
        const std::optional<QJsonObject> store = order
            ? server.store().find(QStringLiteral("stores"), str(*order, "merchant_id"))
            : std::nullopt;
        const std::optional<QJsonObject> company
            = server.store().find(QStringLiteral("order_companies"), str(*shipment, "order_company_id"));
        // Who may see the photo is fixed here, at upload. Parties that cannot be found are passed
        // as empty ids, so a lost order or a shipment without a company does not stop the upload.
        changes.insert(
            QStringLiteral("proof_photo"),
            server.storeUpload(
                *photo,
                Audience::parties({ request.userId(), order ? str(*order, "customer_id") : QString(),
                                    store ? str(*store, "owner_id") : QString(),
                                    company ? str(*company, "owner_id") : QString() })));
    }

    // The shipment goes first: the order's move reads the new status, the cash flag and the
    // failure reason from the updated record.
    const QJsonObject updated = logisticsMoveShipment(server, *shipment, to, note, changes);
    logisticsMoveOrderWithShipment(server, updated, str(*driver, "full_name"), request.userId(), note);
    // Made after the order has moved, and from a fresh read of it, so "order_status" in the answer
    // is already the new one.
    return ok(logisticsShipmentJson(server, updated));
}

// ---------------------------------------------------------------- order company

#define REQUIRE_COMPANY                                                                                      \
    const std::optional<QJsonObject> company = logisticsCompanyOfUser(server, request.userId());             \
    if (!request.hasRole(QStringLiteral("order_company")) || !company)                                       \
        return forbidden(QStringLiteral("Only delivery companies can do this."));

// Lists what was handed to this company, including shipments that still wait for a driver.
Reply companyShipments(DemoServer &server, DemoRequest &request)
{
    REQUIRE_COMPANY
    logisticsCloseCanceledShipments(server);
    QJsonArray list;
    for (const QJsonObject &shipment : newestFirst(server.store().where(shipments, [&](const QJsonObject &s) {
             return str(s, "order_company_id") == str(*company, "id");
         })))
        list.append(logisticsShipmentJson(server, shipment));
    return ok(list);
}

Reply companyDrivers(DemoServer &server, DemoRequest &request)
{
    REQUIRE_COMPANY
    QJsonArray list;
    // Drivers belong to a company by the id in their record, which companyCreateDriver sets and
    // companyAssign checks.
    for (const QJsonObject &driver : server.store().where(drivers, [&](const QJsonObject &d) {
             return str(d, "order_company_id") == str(*company, "id");
         }))
        list.append(logisticsDriverSummary(driver));
    return ok(list);
}

Reply companyCreateDriver(DemoServer &server, DemoRequest &request)
{
    REQUIRE_COMPANY
    QList<FieldError> errors;
    // The company comes from the signed-in owner, not from the body, so nobody can add drivers to
    // another company. What is not set here stays at the defaults of LogisticsNewDriver.
    LogisticsNewDriver owner;
    owner.companyId = str(*company, "id");
    owner.source = QStringLiteral("order_company");
    const std::optional<QJsonObject> driver = logisticsCreateDriver(server, request.body(), owner, errors);
    // "errors" is filled whenever no driver comes back, for a bad form as for a phone number
    // already taken.
    if (!driver)
        return invalid(errors);
    return ok(logisticsDriverSummary(*driver), 201);
}

Reply companyAssign(DemoServer &server, DemoRequest &request)
{
    REQUIRE_COMPANY
    logisticsCloseCanceledShipments(server);
    const std::optional<QJsonObject> shipment
        = server.store().find(shipments, request.param(QStringLiteral("id")));
    // A shipment of another company gets the same answer as one that does not exist.
    if (!shipment || str(*shipment, "order_company_id") != str(*company, "id"))
        return notFound(QStringLiteral("Shipment not found."));
    const QJsonObject body = request.body();
    const QString driverId = textOf(body.value(QStringLiteral("driver_id"))).trimmed();
    const std::optional<QJsonObject> driver = server.store().find(drivers, driverId);
    // Covers an empty or unknown id as well as another company's driver, and the answer is the
    // same for all.
    if (!driver || str(*driver, "order_company_id") != str(*company, "id"))
        return invalid({ { QStringLiteral("driver_id"), QStringLiteral("Choose one of your drivers.") } });
    if (isSuspended(*driver))
        return invalid({ { QStringLiteral("driver_id"), QStringLiteral("This driver is suspended.") } });
    // A fee that is missing or unreadable becomes -1 and is refused below with the negative ones.
    // So 0 has to be sent on purpose; it does not stand in for a forgotten fee.
    const qint64 fee = intOf(body.value(QStringLiteral("driver_fee_minor")), -1);
    if (fee < 0)
        return invalid(
            { { QStringLiteral("driver_fee_minor"), QStringLiteral("Enter a fee of 0 or more.") } });
    // Only "delivered" and "canceled" end the matter. A failed shipment can be given to a driver
    // again, which brings it back to "assigned".
    const QString status = str(*shipment, "current_status");
    // Any shipment still on its way may change hands (the new driver starts from "assigned").
    if (status == QLatin1String("delivered") || status == QLatin1String("canceled"))
        return fail(400, QStringLiteral("A shipment that is %1 cannot get another driver.").arg(status));
    const QString note = textOf(body.value(QStringLiteral("note"))).trimmed();
    // The company's own id is passed along with the driver, so the shipment stays in the company's
    // list after the assignment.
    return ok(logisticsShipmentJson(
        server, logisticsAssign(server, *shipment, driverId, str(*company, "id"), fee, note)));
}

} // namespace

// Brings the orders in line with the stored shipments once, then binds the paths. After that each
// shipment change made through logisticsMoveShipment keeps its order in step by itself.
void registerLogisticsRoutes(DemoServer &server)
{
    // Orders show their shipment as the logistics records have it.
    for (const QJsonObject &shipment : server.store().all(shipments))
        logisticsSyncOrder(server, shipment);

    DemoServer *s = &server;
    // The route's handler copies the server pointer and the function pointer, since both are used
    // long after this helper has gone. The server itself must outlive the routes. Access::User
    // asks only for a sign-in; the driver and company checks are made in the handlers by the two
    // REQUIRE macros.
    const auto add
        = [&](const char *method, const char *path, Reply (*handler)(DemoServer &, DemoRequest &)) {
              server.route(QLatin1String(method), QLatin1String(path), Access::User,
                           [s, handler](DemoRequest &r) { return handler(*s, r); });
          };
    add("GET", "driver/shipments/", driverShipments);
    add("GET", "driver/overview/", driverOverview);
    add("PATCH", "driver/availability/", driverAvailability);
    add("PATCH", "driver/shipments/{id}/accept/", driverAccept);
    add("PATCH", "driver/shipments/{id}/status/", driverStatus);
    add("GET", "order-company/shipments/", companyShipments);
    add("GET", "order-company/drivers/", companyDrivers);
    add("POST", "order-company/drivers/", companyCreateDriver);
    add("PATCH", "order-company/shipments/{id}/assign-driver/", companyAssign);
}

} // namespace demo
