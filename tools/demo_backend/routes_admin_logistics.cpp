// The administration's deliveries ("admin/..."): drivers, delivery companies, shipments
// with their cash-on-delivery and recovery actions, and driver applications.

#include "demo_server.h"
#include "ledger.h"
#include "orders_state.h"
#include "route_helpers.h"
#include "routes.h"
#include "seed.h"
#include "views.h"

namespace demo {

namespace {

// Serves administrator requests over the JSON records in the server's store. The function at the
// end binds the handlers to their paths; a typical handler that changes something looks its record
// up, checks the body, writes to the store or calls the shared logistics, cash and order
// functions, and answers with JSON. Records refer to one another by id: a shipment to its order,
// driver and company, a driver to a user account and perhaps a company. A change to one therefore
// has to be carried to others: a barred driver loses shipments, an order follows its shipment, and
// an account whose standing changes loses its tokens.
const QString orders = QStringLiteral("orders");
const QString stores = QStringLiteral("stores");
const QString shipments = QStringLiteral("shipments");
const QString drivers = QStringLiteral("drivers");
const QString companies = QStringLiteral("order_companies");

// The values a plain edit accepts for a shipment's "current_status"; updateShipment refuses any
// other as an invalid choice.
const QStringList shipmentStatuses {
    QStringLiteral("pending_assignment"), QStringLiteral("assigned"),  QStringLiteral("accepted"),
    QStringLiteral("ready_for_pickup"),   QStringLiteral("picked_up"), QStringLiteral("in_transit"),
    QStringLiteral("delivered"),          QStringLiteral("failed"),    QStringLiteral("canceled")
};
// The statuses in which a shipment needs a driver. "pending_assignment" and "failed" are left out,
// so such shipments may exist without one and do not count as under way. A new status that implies
// a driver belongs here as well as in the list above, or the counts and the driver check in
// updateShipment will miss it.
const QStringList activeShipmentStatuses { QStringLiteral("assigned"), QStringLiteral("accepted"),
                                           QStringLiteral("ready_for_pickup"), QStringLiteral("picked_up"),
                                           QStringLiteral("in_transit") };

// ---------------------------------------------------------------- drivers

int activeShipmentCount(DemoServer &server, const char *key, const QString &id)
{
    // The key names the shipment field to match, so one function counts for a driver ("driver_id")
    // and for a company ("order_company_id"). With one shipment "assigned", one "in_transit" and
    // one "failed" under the same id, the result is 2.
    return int(server.store()
                   .where(shipments,
                          [&](const QJsonObject &s) {
                              return str(s, key) == id
                                  && activeShipmentStatuses.contains(str(s, "current_status"));
                          })
                   .size());
}

// Builds the answer from a fixed list of fields, so a field added to the driver record stays out
// of the answers until it is named here. The login phone number comes from the user account, while
// "phone" is the driver record's own contact number; the two can differ.
QJsonObject driverJson(DemoServer &server, const QJsonObject &driver)
{
    const std::optional<QJsonObject> user = server.user(str(driver, "user_id"));
    QJsonObject json;
    for (const char *key :
         { "id", "user_id", "full_name", "vehicle_type", "status", "phone", "service_area", "rating_avg",
           "rating_count", "recent_ratings", "merchant_id", "order_company_id", "source" })
        json.insert(QLatin1String(key), driver.value(QLatin1String(key)));
    // A driver without a user account gets an empty login number, so the key is there either way.
    json.insert(QStringLiteral("login_phone_number"),
                user ? user->value(QStringLiteral("phone_number")) : QJsonValue(QString()));
    json.insert(QStringLiteral("active_shipment_count"),
                activeShipmentCount(server, "driver_id", str(driver, "id")));
    // Replaces a missing or malformed value, so a client can rely on getting an array here, empty
    // when there are no ratings.
    if (!driver.value(QStringLiteral("recent_ratings")).isArray())
        json.insert(QStringLiteral("recent_ratings"), QJsonArray());
    return json;
}

// A driver who may be given work.
bool canDrive(const QJsonObject &driver)
{
    // Works by exclusion: "busy" and "offline" drivers may still be given work, and so may a
    // driver with no status at all. A new status that bars a driver has to be added here.
    return str(driver, "status") != QLatin1String("banned")
        && str(driver, "status") != QLatin1String("suspended");
}

// The statuses an administrator may set, on creation and on edit. The last two are the ones
// canDrive turns away.
const QStringList driverStatuses { QStringLiteral("available"), QStringLiteral("busy"),
                                   QStringLiteral("offline"), QStringLiteral("suspended"),
                                   QStringLiteral("banned") };

Reply listDrivers(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    for (const QJsonObject &driver : server.store().all(drivers))
        list.append(driverJson(server, driver));
    return ok(list);
}

// Settles the status itself and leaves the other body fields to logisticsCreateDriver, which
// reports problems through the errors list and gives back no driver when it fails.
Reply createDriver(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    QString status = textOf(body.value(QStringLiteral("status"))).trimmed();
    // A missing status and one made of spaces are treated alike: both become "available", which
    // then passes the check below.
    if (status.isEmpty())
        status = QStringLiteral("available");
    if (!driverStatuses.contains(status))
        return invalid(
            { { QStringLiteral("status"), QStringLiteral("\"%1\" is not a valid choice.").arg(status) } });
    QList<FieldError> errors;
    // Carries what the request body does not decide: where the driver comes from, the status
    // checked above, and that a password must be given.
    LogisticsNewDriver owner;
    owner.source = QStringLiteral("admin");
    owner.status = status;
    owner.passwordRequired = true;
    const std::optional<QJsonObject> driver = logisticsCreateDriver(server, body, owner, errors);
    if (!driver)
        return invalid(errors);
    return ok(driverJson(server, *driver), 201);
}

// Takes a driver who may no longer drive off every shipment under way: each goes back to
// be assigned (to its company's queue for a company's driver), a parcel already on the
// road back to be picked up again, and the driver and the store are told.
void releaseShipments(DemoServer &server, const QJsonObject &driver, const DemoRequest &request)
{
    const QString note = QStringLiteral("The driver can no longer deliver.");
    // Covers more than the active statuses: shipments that are "pending_assignment" or "failed"
    // but still name the driver are picked up too. Delivered and canceled ones keep the driver's
    // id as a record of who had them.
    for (const QJsonObject &shipment : server.store().where(shipments, [&](const QJsonObject &s) {
             return str(s, "driver_id") == str(driver, "id")
                 && str(s, "current_status") != QLatin1String("delivered")
                 && str(s, "current_status") != QLatin1String("canceled");
         })) {
        // One waiting or failed keeps its status without the driver.
        if (!activeShipmentStatuses.contains(str(shipment, "current_status"))) {
            // Only the driver's id is cleared here, so a "failed" shipment stays "failed". The
            // order is then synced from the updated record that the store returns.
            logisticsSyncOrder(server,
                               *server.store().update(shipments, str(shipment, "id"),
                                                      { { QStringLiteral("driver_id"), QString() } }));
            continue;
        }
        // The driver's id is cleared in the same call as the status change, so the shipment does
        // not go back to waiting with the barred driver still on it.
        logisticsMoveShipment(server, shipment, QStringLiteral("pending_assignment"), note,
                              { { QStringLiteral("driver_id"), QString() } });
        logisticsTellFormerDriver(server, shipment, QString());
        const std::optional<QJsonObject> order = server.store().find(orders, str(shipment, "order_id"));
        // An order already out for delivery has to step back, since its parcel needs a new pickup.
        // An order at an earlier stage is not changed by this block.
        if (order && str(*order, "status") == QLatin1String("out_for_delivery")) {
            OrderChange change;
            change.status = QStringLiteral("ready_for_pickup");
            change.deliveryStatus = QStringLiteral("pending");
            // The change is recorded under the administrator who made the request, not under the
            // driver; the name is empty if the request carries no user.
            change.actorName = request.user ? str(*request.user, "full_name") : QString();
            change.actorUserId = request.userId();
            change.note = note;
            changeOrder(server, str(*order, "id"), change);
        }
    }
}

// A partial edit: a field that is absent from the body keeps its stored value. The checks come
// before the write, so a refused request changes nothing.
Reply updateDriver(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> driver = server.store().find(drivers, id);
    if (!driver)
        return notFound(QStringLiteral("Driver not found."));
    const QJsonObject body = request.body();
    QList<FieldError> errors;
    QJsonObject changes;
    if (body.contains(QStringLiteral("status")))
        changes.insert(QStringLiteral("status"),
                       choice(body, QStringLiteral("status"), driverStatuses, errors));
    // The name may be left out but not blanked: no "full_name" passes, while "  " is refused
    // because it is empty once trimmed.
    if (body.contains(QStringLiteral("full_name"))
        && textOf(body.value(QStringLiteral("full_name"))).trimmed().isEmpty())
        errors.append({ QStringLiteral("full_name"), QStringLiteral("This field may not be blank.") });
    if (!errors.isEmpty())
        return invalid(errors);
    for (const char *key : { "full_name", "vehicle_type", "phone", "service_area" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    // The record was found above, which is why the result of the update is used without a check.
    // The new status must be stored before the test below, which reads it from this updated
    // record.
    const QJsonObject updated = *server.store().update(drivers, id, changes);
    // A banned or suspended driver is signed out and can do nothing until allowed again;
    // the shipments under way go back to be given to another driver.
    if (!canDrive(updated)) {
        // Depends on the stored status, not on whether this request changed it: editing just the
        // phone of a driver who is already banned also runs this block. A driver without an
        // account has no tokens to revoke.
        if (!str(updated, "user_id").isEmpty())
            server.revokeUserTokens(str(updated, "user_id"));
        releaseShipments(server, updated, request);
    }
    return ok(driverJson(server, updated));
}

// Refuses while the driver has a shipment in an active status, then removes the driver record but
// keeps the user account, switched off.
Reply deleteDriver(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> driver = server.store().find(drivers, id);
    if (!driver)
        return notFound(QStringLiteral("Driver not found."));
    if (activeShipmentCount(server, "driver_id", id) > 0)
        return fail(400, QStringLiteral("This driver has shipments under way; reassign them first."));
    // The account is signed out and made inactive, not deleted, so its user record can still be
    // looked up by id.
    if (!str(*driver, "user_id").isEmpty()) {
        server.revokeUserTokens(str(*driver, "user_id"));
        server.store().update(QStringLiteral("users"), str(*driver, "user_id"),
                              { { QStringLiteral("is_active"), false } });
    }
    server.store().remove(drivers, id);
    return Reply::empty(204);
}

// ---------------------------------------------------------------- order companies

QJsonObject companyJson(DemoServer &server, const QJsonObject &company)
{
    const QString id = str(company, "id");
    const std::optional<QJsonObject> owner = server.user(str(company, "owner_id"));
    QJsonObject json = company;
    json.insert(QStringLiteral("owner_name"),
                owner ? owner->value(QStringLiteral("full_name")) : QJsonValue(QString()));
    json.insert(QStringLiteral("owner_phone_number"),
                owner ? owner->value(QStringLiteral("phone_number")) : QJsonValue(QString()));
    // Counts the company's drivers whatever their status, so suspended and offline ones are
    // included.
    json.insert(
        QStringLiteral("driver_count"),
        int(server.store()
                .where(drivers, [&](const QJsonObject &d) { return str(d, "order_company_id") == id; })
                .size()));
    json.insert(QStringLiteral("active_shipment_count"), activeShipmentCount(server, "order_company_id", id));
    return json;
}

// Shipments under way, or waiting for the company to choose a driver.
bool companyHasWork(DemoServer &server, const QString &id)
{
    // A "pending_assignment" shipment is not in the active list, hence the second search. A
    // company whose one shipment still waits for a driver has an active count of 0, yet this
    // returns true.
    return activeShipmentCount(server, "order_company_id", id) > 0
        || server.store().findFirst(shipments, [&](const QJsonObject &s) {
               return str(s, "order_company_id") == id
                   && str(s, "current_status") == QLatin1String("pending_assignment");
           });
}

Reply listCompanies(DemoServer &server, DemoRequest &)
{
    QJsonArray list;
    for (const QJsonObject &company : server.store().all(companies))
        list.append(companyJson(server, company));
    return ok(list);
}

// Creates two records in order: the owner's user account, then the company that points to it
// through "owner_id". The account comes first because the company needs its id.
Reply createCompany(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    QList<FieldError> errors = requireFields(body,
                                             { QStringLiteral("phone_number"), QStringLiteral("password"),
                                               QStringLiteral("full_name"), QStringLiteral("name") });
    const QString login = textOf(body.value(QStringLiteral("phone_number"))).trimmed();
    // Not trimmed, unlike the other text fields, so spaces at either end are part of the password
    // and count towards its length.
    const QString password = textOf(body.value(QStringLiteral("password")));
    // This check and the next skip empty values, which are the concern of requireFields above. A
    // password of 5 characters is refused here and one of 6 is accepted.
    if (!login.isEmpty() && !logisticsIsPhoneNumber(login))
        errors.append({ QStringLiteral("phone_number"), QStringLiteral("Enter a valid phone number.") });
    if (!password.isEmpty() && password.size() < 6)
        errors.append(
            { QStringLiteral("password"), QStringLiteral("The password needs at least 6 characters.") });
    if (!errors.isEmpty())
        return invalid(errors);
    std::optional<QJsonObject> user = logisticsCreateDriverUser(
        server, textOf(body.value(QStringLiteral("full_name"))).trimmed(), login, password);
    // No account comes back when the phone number is already taken. Nothing has been stored for
    // the company at this point, so there is nothing to undo.
    if (!user)
        return invalid({ { QStringLiteral("phone_number"),
                           QStringLiteral("An account with this phone number exists.") } });
    // The account was made by the function used for drivers, so its role is replaced here to make
    // it a delivery company's account.
    server.store().update(QStringLiteral("users"), str(*user, "id"),
                          { { QStringLiteral("role"), QStringLiteral("order_company") } });
    // A company is active unless the body says otherwise: without "is_active" the flag is stored
    // as true. The phone and service area are optional and stored as empty text when missing.
    const QJsonObject company = server.store().insert(
        companies,
        { { QStringLiteral("owner_id"), user->value(QStringLiteral("id")) },
          { QStringLiteral("name"), textOf(body.value(QStringLiteral("name"))).trimmed() },
          { QStringLiteral("phone"), textOf(body.value(QStringLiteral("phone"))).trimmed() },
          { QStringLiteral("service_area"), textOf(body.value(QStringLiteral("service_area"))).trimmed() },
          { QStringLiteral("is_active"),
            body.contains(QStringLiteral("is_active")) ? flagOf(body.value(QStringLiteral("is_active")))
                                                       : true },
          { QStringLiteral("created_at"), DemoServer::now() } });
    return ok(companyJson(server, company), 201);
}

Reply updateCompany(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> company = server.store().find(companies, id);
    if (!company)
        return notFound(QStringLiteral("Delivery company not found."));
    const QJsonObject body = request.body();
    const QString password = textOf(body.value(QStringLiteral("password")));
    // An empty password means "keep the present one": it is not an error here, and the block that
    // stores a new hash skips it.
    if (body.contains(QStringLiteral("password")) && !password.isEmpty() && password.size() < 6)
        return invalid(
            { { QStringLiteral("password"), QStringLiteral("The password needs at least 6 characters.") } });
    if (body.contains(QStringLiteral("name"))
        && textOf(body.value(QStringLiteral("name"))).trimmed().isEmpty())
        return invalid({ { QStringLiteral("name"), QStringLiteral("This field may not be blank.") } });
    const QString ownerId = str(*company, "owner_id");
    if (!password.isEmpty() && !ownerId.isEmpty()) {
        server.store().update(
            QStringLiteral("users"), ownerId,
            { { QStringLiteral("password_hash"), hashPassword(password, server.store().newId()) } });
        // A new password ends the owner's existing sessions, so the owner has to sign in again
        // with it.
        server.revokeUserTokens(ownerId);
    }
    // The person's name belongs to the owner's user account, while "name" further down is the
    // company's own. A company without an owner id ignores this field.
    if (body.contains(QStringLiteral("full_name")) && !ownerId.isEmpty())
        server.store().update(
            QStringLiteral("users"), ownerId,
            { { QStringLiteral("full_name"), textOf(body.value(QStringLiteral("full_name"))).trimmed() } });
    // Applies to the step from active to inactive only. Sending false for a company that is
    // already inactive passes even if it has work, and a record without the flag counts as active.
    if (body.contains(QStringLiteral("is_active")) && !flagOf(body.value(QStringLiteral("is_active")))
        && company->value(QStringLiteral("is_active")).toBool(true) && companyHasWork(server, id))
        return fail(400, QStringLiteral("This company has shipments under way; reassign them first."));
    // Holds just the company fields present in the body, so the others keep their stored values.
    QJsonObject changes;
    for (const char *key : { "name", "phone", "service_area" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    if (body.contains(QStringLiteral("is_active")))
        changes.insert(QStringLiteral("is_active"), flagOf(body.value(QStringLiteral("is_active"))));
    return ok(companyJson(server, *server.store().update(companies, id, changes)));
}

Reply deleteCompany(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> company = server.store().find(companies, id);
    if (!company)
        return notFound(QStringLiteral("Delivery company not found."));
    // Waiting shipments block the removal as well as active ones, since a shipment in this
    // company's queue would be left with nobody to choose its driver.
    if (companyHasWork(server, id))
        return fail(400, QStringLiteral("This company has shipments under way; reassign them first."));
    if (!str(*company, "owner_id").isEmpty()) {
        server.revokeUserTokens(str(*company, "owner_id"));
        server.store().update(QStringLiteral("users"), str(*company, "owner_id"),
                              { { QStringLiteral("is_active"), false } });
    }
    server.store().removeWhere(drivers,
                               [&](const QJsonObject &d) { return str(d, "order_company_id") == id; });
    server.store().remove(companies, id);
    return Reply::empty(204);
}

// ---------------------------------------------------------------- shipments

Reply listShipments(DemoServer &server, DemoRequest &)
{
    // Runs before the shipments are read, so that the list shows the result of any closing it
    // does.
    logisticsCloseCanceledShipments(server);
    const QList<QJsonObject> all = newestFirst(server.store().all(shipments));
    QJsonArray list;
    for (const QJsonObject &shipment : all) {
        // The amounts are added to a copy made for this answer; the stored shipment does not gain
        // these fields. A shipment whose order cannot be found is still listed, with 0 for both.
        QJsonObject json = logisticsShipmentJson(server, shipment);
        const std::optional<QJsonObject> order = server.store().find(orders, str(shipment, "order_id"));
        const std::optional<QJsonObject> store
            = order ? server.store().find(stores, str(*order, "merchant_id")) : std::nullopt;
        // The platform's commission is on the goods, not on the delivery fee.
        json.insert(QStringLiteral("commission_minor"),
                    order ? ledger::termsOf(server.store(), *order).commission : 0);
        json.insert(QStringLiteral("delivery_fee_minor"),
                    order ? order->value(QStringLiteral("delivery_fee_minor")) : QJsonValue(0));
        list.append(json);
    }
    return ok(list);
}

// Handles three kinds of request, tried in this order: a cash step ("cod_action"), a recovery step
// ("recovery_action"), and otherwise a plain edit. The first two return from their own block, so a
// body with both keys runs the cash step alone and ignores the rest of the edit.
Reply updateShipment(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    std::optional<QJsonObject> shipment = server.store().find(shipments, id);
    if (!shipment)
        return notFound(QStringLiteral("Shipment not found."));
    const QJsonObject body = request.body();
    const QString note = textOf(body.value(QStringLiteral("note"))).trimmed();
    const QString orderId = str(*shipment, "order_id");
    const QString adminName = request.user ? str(*request.user, "full_name") : QString();
    // Reads the shipment again when called, because the local copy still holds the state from
    // before the changes. That older copy is kept on purpose for the comparisons further down.
    const auto answer
        = [&]() { return ok(logisticsShipmentJson(server, *server.store().find(shipments, id))); };

    if (body.contains(QStringLiteral("cod_action"))) {
        const QString action = textOf(body.value(QStringLiteral("cod_action")));
        const CashStep step { adminName, request.userId(), note };
        // The cash functions answer with the reason for a refusal, and an empty text means the
        // step was done. New actions have to follow the same convention, since the emptiness test
        // below decides between failure and success.
        QString refused;
        if (action == QLatin1String("confirm_customer_receipt"))
            refused = cashCustomerConfirms(server, orderId, step);
        else if (action == QLatin1String("confirm_merchant_cash"))
            refused = cashMerchantConfirms(server, orderId, step, true);
        else if (action == QLatin1String("finalize_cod"))
            refused = str(*shipment, "current_status") != QLatin1String("delivered")
                ? QStringLiteral("Cash can be settled once the shipment is delivered.")
                : cashSettle(server, orderId, step);
        else
            return invalid({ { QStringLiteral("cod_action"),
                               QStringLiteral("\"%1\" is not a valid choice.").arg(action) } });
        if (!refused.isEmpty())
            return fail(400, refused);
        // Reached after a successful step only, so a refused one leaves the earlier note in place.
        // A step sent without a note stores an empty one over it.
        server.store().update(shipments, id, { { QStringLiteral("cod_admin_note"), note } });
        return answer();
    }

    if (body.contains(QStringLiteral("recovery_action"))) {
        const QString action = textOf(body.value(QStringLiteral("recovery_action")));
        const QString status = str(*shipment, "current_status");
        // Tested before the action is looked at, so even an unknown action on a delivered shipment
        // gets this answer rather than the invalid choice one.
        if (status == QLatin1String("delivered") || status == QLatin1String("canceled"))
            return fail(400, QStringLiteral("A %1 shipment needs no recovery.").arg(status));
        const std::optional<QJsonObject> order = server.store().find(orders, orderId);
        // A shipment whose order cannot be found has an empty order status here, passes the next
        // test and can still be recovered.
        const QString orderStatus = order ? str(*order, "status") : QString();
        if (orderStatus == QLatin1String("canceled") || orderStatus == QLatin1String("completed"))
            return fail(400,
                        QStringLiteral("The order is %1: its shipment needs no recovery.").arg(orderStatus));
        if (action == QLatin1String("cancel_order")) {
            // The shipment is canceled first, then its order if there is one, so that neither is
            // left open without the other.
            logisticsMoveShipment(server, *shipment, QStringLiteral("canceled"), note, {});
            if (order) {
                OrderChange change;
                change.status = QStringLiteral("canceled");
                change.actorName = adminName;
                change.note = note;
                changeOrder(server, orderId, change);
            }
        } else if (action == QLatin1String("reassign")) {
            // An empty or unknown id finds no driver, and a suspended or banned driver is turned
            // away with the same message. An "offline" or "busy" driver is accepted.
            const QString driverId = textOf(body.value(QStringLiteral("assigned_driver_id"))).trimmed();
            const std::optional<QJsonObject> driver = server.store().find(drivers, driverId);
            if (!driver || !canDrive(*driver))
                return invalid(
                    { { QStringLiteral("assigned_driver_id"), QStringLiteral("Choose an active driver.") } });
            // The driver's own company goes along with the driver, so handing the shipment to a
            // driver without a company passes an empty company id.
            logisticsAssign(server, *shipment, driverId, str(*driver, "order_company_id"), std::nullopt,
                            note);
        } else if (action == QLatin1String("ready_for_pickup")) {
            // Two cases are told apart: no driver to be found, and a driver who is barred. In both
            // the shipment would be marked ready with nobody able to collect it.
            const std::optional<QJsonObject> driver
                = server.store().find(drivers, str(*shipment, "driver_id"));
            if (!driver)
                return fail(400, QStringLiteral("Assign a driver first."));
            if (!canDrive(*driver))
                return fail(400,
                            QStringLiteral("This shipment's driver is %1; assign another driver first.")
                                .arg(str(*driver, "status")));
            logisticsMoveShipment(server, *shipment, QStringLiteral("ready_for_pickup"), note, {});
        } else if (action == QLatin1String("return_to_queue")) {
            // Clears the driver and keeps the other fields out of the change, so the company id is
            // not among what is reset.
            logisticsMoveShipment(server, *shipment, QStringLiteral("pending_assignment"), note,
                                  { { QStringLiteral("driver_id"), QString() } });
            // The local shipment is the copy from before the move and still names the driver who
            // lost it; the empty text says that nobody takes over.
            logisticsTellFormerDriver(server, *shipment, QString());
        } else {
            return invalid({ { QStringLiteral("recovery_action"),
                               QStringLiteral("\"%1\" is not a valid choice.").arg(action) } });
        }
        return answer();
    }

    // A plain edit. A delivered or canceled shipment is history: its status and driver stay.
    QList<FieldError> errors;
    // Gathers the driver and text fields to be written together with the status in one move at the
    // end, after the checks have passed.
    QJsonObject changes;
    // Starts as the stored status and is replaced only if the request sets or implies another, so
    // later comparisons with the stored one show whether it changed.
    QString status = str(*shipment, "current_status");
    const std::optional<QJsonObject> ofOrder = server.store().find(orders, orderId);
    const QString orderStatus = ofOrder ? str(*ofOrder, "status") : QString();
    // A finished order's shipment is history too.
    const bool finished = status == QLatin1String("delivered") || status == QLatin1String("canceled")
        || orderStatus == QLatin1String("canceled") || orderStatus == QLatin1String("completed");
    if (body.contains(QStringLiteral("current_status")))
        status = choice(body, QStringLiteral("current_status"), shipmentStatuses, errors);
    QString driverId = str(*shipment, "driver_id");
    if (body.contains(QStringLiteral("assigned_driver_id"))) {
        // An empty id is a valid value that takes the driver off; an id that matches no driver is
        // an error.
        driverId = textOf(body.value(QStringLiteral("assigned_driver_id"))).trimmed();
        const std::optional<QJsonObject> driver = server.store().find(drivers, driverId);
        if (!driverId.isEmpty() && !driver)
            errors.append({ QStringLiteral("assigned_driver_id"), QStringLiteral("Driver not found.") });
        else if (driver && driverId != str(*shipment, "driver_id") && !canDrive(*driver))
            errors.append(
                { QStringLiteral("assigned_driver_id"), QStringLiteral("Choose an active driver.") });
        changes.insert(QStringLiteral("driver_id"), driverId);
        // Taking the driver off without naming a status sends the shipment back to waiting. For
        // one "in_transit", an empty "assigned_driver_id" alone gives "pending_assignment"; with
        // "current_status" set to "in_transit" as well, the check below refuses it.
        if (driverId.isEmpty() && !body.contains(QStringLiteral("current_status")))
            status = QStringLiteral("pending_assignment");
    }
    // Looks at the combined result of the stored values and the request, so it catches an active
    // status set on a shipment that has no driver as well as a driver taken off an active one.
    if (driverId.isEmpty() && activeShipmentStatuses.contains(status))
        errors.append({ QStringLiteral("current_status"),
                        QStringLiteral("A shipment without a driver cannot be %1.").arg(status) });
    // Replaces the errors gathered so far, so the client gets this one reason. It compares values
    // rather than keys: sending a delivered shipment its present status and driver passes, and
    // "failed_reason" or "exception_code" can still be edited.
    if (finished && (status != str(*shipment, "current_status") || driverId != str(*shipment, "driver_id")))
        errors = { { QStringLiteral("current_status"),
                     str(*shipment, "current_status") == QLatin1String("delivered")
                             || str(*shipment, "current_status") == QLatin1String("canceled")
                         ? QStringLiteral("A %1 shipment keeps its status and driver.")
                               .arg(str(*shipment, "current_status"))
                         : QStringLiteral("The order is %1: its shipment keeps its status and driver.")
                               .arg(orderStatus) } };
    if (!errors.isEmpty())
        return invalid(errors);
    for (const char *key : { "failed_reason", "exception_code" })
        if (body.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), textOf(body.value(QLatin1String(key))).trimmed());
    // Called even if the status stays the same, because this call also stores the gathered changes
    // and the note.
    const QJsonObject moved = logisticsMoveShipment(server, *shipment, status, note, changes);
    // The old copy names the former driver and the second id the present one, so the function has
    // both to compare.
    logisticsTellFormerDriver(server, *shipment, driverId);
    // The order follows the shipment as it does when its driver moves it.
    if (status != str(*shipment, "current_status")) {
        // Cancellation is handled apart from the other statuses: the order is read again after the
        // move and canceled only if canMoveOrder allows it from its present status. Otherwise the
        // shipment stays canceled and this block leaves the order alone.
        if (status == QLatin1String("canceled")) {
            const std::optional<QJsonObject> order = server.store().find(orders, orderId);
            if (order && canMoveOrder(str(*order, "status"), QStringLiteral("canceled"))) {
                OrderChange change;
                change.status = QStringLiteral("canceled");
                change.actorName = adminName;
                change.actorUserId = request.userId();
                change.note = note;
                changeOrder(server, orderId, change);
            }
        } else {
            logisticsMoveOrderWithShipment(server, moved, adminName, request.userId(), note);
        }
    }
    return answer();
}

// ---------------------------------------------------------------- driver applications

Reply listApplications(DemoServer &server, DemoRequest &)
{
    QList<QJsonObject> all = server.store().all(QStringLiteral("driver_applications"));
    // Newest first. The times are compared as text, which is right only while they share one
    // format whose text order is the order in time. Applications with equal times keep the order
    // the store gave them.
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return str(a, "submitted_at") > str(b, "submitted_at");
    });
    return ok(toArray(all));
}

Reply reviewApplication(DemoServer &server, DemoRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    const std::optional<QJsonObject> application
        = server.store().find(QStringLiteral("driver_applications"), id);
    if (!application)
        return notFound(QStringLiteral("Application not found."));
    QList<FieldError> errors;
    const QString decision = choice(request.body(), QStringLiteral("decision"),
                                    { QStringLiteral("approved"), QStringLiteral("rejected") }, errors);
    if (!errors.isEmpty())
        return invalid(errors);
    const QString status = str(*application, "status");
    // A decision is final: a second request is refused, so the role change, the driver profile and
    // the notice below are not repeated for the same application.
    if (status == QLatin1String("approved") || status == QLatin1String("rejected"))
        return fail(400, QStringLiteral("This application was already decided."));
    // Someone who runs a store, a delivery company or the platform keeps that work: an
    // account has one workspace, and a store whose owner became a driver would have
    // nobody to run it.
    const std::optional<QJsonObject> applicant = server.user(str(*application, "user_id"));
    const QString applicantRole = applicant ? str(*applicant, "role") : QString();
    // Looks for a store by its owner instead of relying on the account's role, so an owner whose
    // role still says "customer" is caught too.
    const bool ownsStore = applicant && server.store().findFirst(stores, [&](const QJsonObject &s) {
        return str(s, "owner_id") == str(*applicant, "id");
    });
    // This test and the next hold back approvals only; the same applicant can still be rejected.
    if (decision == QLatin1String("approved") && ownsStore)
        return fail(400, QStringLiteral("This applicant runs a store and cannot become a driver."));
    // Approval is open to accounts with the role "customer" or "driver". Any other role, including
    // an empty one, is refused, because approval would overwrite it.
    if (decision == QLatin1String("approved") && applicant && applicantRole != QLatin1String("customer")
        && applicantRole != QLatin1String("driver"))
        return fail(
            400, QStringLiteral("This applicant's account has work of its own and cannot become a driver."));
    // The administrator decides in the store's stead too: an approval while the store
    // has not reviewed the application records the store's step as not required.
    const bool storePending = status == QLatin1String("pending_merchant_review");
    const QJsonObject updated
        = *server.store().update(QStringLiteral("driver_applications"), id,
                                 { { QStringLiteral("status"), decision },
                                   { QStringLiteral("admin_decision_status"), decision },
                                   { QStringLiteral("admin_decision_notes"),
                                     textOf(request.body().value(QStringLiteral("notes"))).trimmed() },
                                   { QStringLiteral("reviewed_at"), DemoServer::now() } });
    // Runs for a rejection as well as an approval, so the store's step does not stay open after
    // the administrator has decided.
    if (storePending)
        server.store().update(
            QStringLiteral("driver_applications"), id,
            { { QStringLiteral("merchant_decision_status"), QStringLiteral("not_required") } });
    const QString userId = str(updated, "user_id");
    if (decision == QLatin1String("approved") && !userId.isEmpty()) {
        // The applicant becomes a driver: a driver profile, and the driver workspace at the next sign-in.
        server.store().update(QStringLiteral("users"), userId,
                              { { QStringLiteral("role"), QStringLiteral("driver") } });
        // Read for the phone number, which the new driver profile takes from the account and not
        // from the application.
        const std::optional<QJsonObject> user = server.user(userId);
        // Stays empty unless the application came by way of a store and that store still exists.
        // The profile's "source" follows from it: "merchant" with a store id, "admin" without, so
        // an application for a store since removed gives a driver with source "admin".
        QString merchantId;
        if (str(updated, "approval_path") == QLatin1String("merchant"))
            if (server.store().contains(stores, str(updated, "preferred_merchant_id")))
                merchantId = str(updated, "preferred_merchant_id");
        // An applicant who already has a driver profile keeps it unchanged, so one account does
        // not end up with two.
        if (!server.store().findFirst(drivers,
                                      [&](const QJsonObject &d) { return str(d, "user_id") == userId; }))
            server.store().insert(
                drivers,
                { { QStringLiteral("user_id"), userId },
                  { QStringLiteral("full_name"), updated.value(QStringLiteral("applicant_name")) },
                  { QStringLiteral("vehicle_type"), updated.value(QStringLiteral("vehicle_type")) },
                  { QStringLiteral("status"), QStringLiteral("offline") },
                  { QStringLiteral("phone"),
                    user ? user->value(QStringLiteral("phone_number")) : QJsonValue(QString()) },
                  { QStringLiteral("service_area"), updated.value(QStringLiteral("service_area")) },
                  { QStringLiteral("merchant_id"), merchantId },
                  { QStringLiteral("order_company_id"), QString() },
                  { QStringLiteral("source"),
                    merchantId.isEmpty() ? QStringLiteral("admin") : QStringLiteral("merchant") },
                  { QStringLiteral("rating_avg"), QJsonValue() },
                  { QStringLiteral("rating_count"), 0 },
                  { QStringLiteral("created_at"), DemoServer::now() } });
        // Sessions opened under the former role end here, which is what makes the new role take
        // effect through a fresh sign-in.
        server.revokeUserTokens(userId);
    }
    // Sent for both outcomes, with the decision in the data so the receiver can tell them apart.
    views::notifyKind(server, userId, QStringLiteral("driver_application_decided"),
                      { { QStringLiteral("application_id"), id }, { QStringLiteral("status"), decision } });
    // Read once more, because the record returned by the first update does not have the store's
    // step that may have been written after it.
    return ok(*server.store().find(QStringLiteral("driver_applications"), id));
}

} // namespace

// Registers the handlers, each with administrator access, which is why they do no role check of
// their own. The "{id}" in a path is the value they read with request.param, so the two names must
// match.
void registerAdminLogisticsRoutes(DemoServer &server)
{
    DemoServer *s = &server;
    const auto add = [&](const char *method, const char *path,
                         std::function<Reply(DemoServer &, DemoRequest &)> handler) {
        // The stored function outlives this call, so it holds copies of the handler and of the
        // server's address. Capturing the handler by reference would leave it pointing at a
        // parameter that is gone once this returns.
        server.route(QLatin1String(method), QLatin1String(path), Access::Admin,
                     [s, handler](DemoRequest &r) { return handler(*s, r); });
    };
    add("GET", "admin/drivers/", listDrivers);
    add("POST", "admin/drivers/", createDriver);
    add("PATCH", "admin/drivers/{id}/", updateDriver);
    add("DELETE", "admin/drivers/{id}/", deleteDriver);
    add("GET", "admin/order-companies/", listCompanies);
    add("POST", "admin/order-companies/", createCompany);
    add("PATCH", "admin/order-companies/{id}/", updateCompany);
    add("DELETE", "admin/order-companies/{id}/", deleteCompany);
    add("GET", "admin/shipments/", listShipments);
    add("PATCH", "admin/shipments/{id}/", updateShipment);
    add("GET", "admin/driver-applications/", listApplications);
    add("PATCH", "admin/driver-applications/{id}/review/", reviewApplication);
}

} // namespace demo
