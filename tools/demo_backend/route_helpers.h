#pragma once

// Helpers the route files share: reading records, newest-first listings, and the
// logistics and store functions that more than one domain calls (defined in
// routes_logistics.cpp and routes_merchant.cpp).

#include "demo_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <algorithm>
#include <optional>

namespace demo {

// A text member of a record ("" when absent or not text).
inline QString str(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toString();
}

// A yes/no form value: true, "true", "1", "on" or "yes".
inline bool flagOf(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    const QString text = value.toString().trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("on")
        || text == QLatin1String("yes");
}

// The records newest first by a time member (ISO text), ties in their stored order. Each
// record's time is read once: a large list would otherwise read it at every comparison.
inline QList<QJsonObject> newestFirst(const QList<QJsonObject> &list, const char *key = "created_at")
{
    QList<std::pair<QString, qsizetype>> times;
    times.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        times.append({ str(list.at(i), key), i });
    std::stable_sort(times.begin(), times.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QJsonObject> sorted;
    sorted.reserve(list.size());
    for (const auto &time : times)
        sorted.append(list.at(time.second));
    return sorted;
}

// The trimmed text of `key` when it is one of `choices`; else an error for the field.
inline QString choice(const QJsonObject &body, const QString &key, const QStringList &choices,
                      QList<FieldError> &errors)
{
    const QString value = textOf(body.value(key)).trimmed();
    if (!choices.contains(value))
        errors.append({ key, QStringLiteral("\"%1\" is not a valid choice.").arg(value) });
    return value;
}

// ---------------------------------------------------------------- logistics

// The password of a driver account made by a form that sends none (a store's own driver).
inline const QString logisticsDefaultDriverPassword = QStringLiteral("demo-driver");

// Who a new driver works for, and how its account is made.
struct LogisticsNewDriver
{
    QString merchantId; // a store's own driver
    QString companyId; // a delivery company's driver
    QString source; // "merchant", "order_company" or "admin"
    QString status = QStringLiteral("available");
    bool passwordRequired = false;
};

std::optional<QJsonObject> logisticsDriverOfUser(DemoServer &server, const QString &userId);
std::optional<QJsonObject> logisticsCompanyOfUser(DemoServer &server, const QString &userId);
std::optional<QJsonObject> logisticsShipmentOfOrder(DemoServer &server, const QString &orderId);
// A driver as a store or a delivery company lists it.
QJsonObject logisticsDriverSummary(const QJsonObject &driver);
// A shipment with what its readers need of its order, driver and company.
QJsonObject logisticsShipmentJson(DemoServer &server, const QJsonObject &shipment);
// Copies the shipment's public face into its order's "shipment" member.
void logisticsSyncOrder(DemoServer &server, const QJsonObject &shipment);
// Changes a shipment's status with an event and keeps its order's "shipment" in step.
QJsonObject logisticsMoveShipment(DemoServer &server, const QJsonObject &shipment, const QString &status,
                                  const QString &note, QJsonObject changes = {});
// The order's shipment, made ("pending_assignment") when it has none yet.
QJsonObject logisticsEnsureShipment(DemoServer &server, const QJsonObject &order);
// Assigns a driver (or hands the shipment to a company for it to assign one).
QJsonObject logisticsAssign(DemoServer &server, const QJsonObject &shipment, const QString &driverId,
                            const QString &companyId, std::optional<qint64> fee, const QString &note);
// Tells the driver who had the shipment (`before`) that it went to another driver or back
// to the queue; nothing when the driver stays or the shipment was finished.
void logisticsTellFormerDriver(DemoServer &server, const QJsonObject &before, const QString &newDriverId);
// A new sign-in account for a driver; none when the phone number has one already.
std::optional<QJsonObject> logisticsCreateDriverUser(DemoServer &server, const QString &fullName,
                                                     const QString &phoneNumber, const QString &password);
bool logisticsIsPhoneNumber(const QString &phone);
// A new driver and its account from a form; none with `errors` filled when the form is
// wrong or the phone number has an account.
std::optional<QJsonObject> logisticsCreateDriver(DemoServer &server, const QJsonObject &body,
                                                 const LogisticsNewDriver &owner, QList<FieldError> &errors);
// Moves the shipment's order along with it (picked up: on its way; delivered: handed
// over for a cash order, else delivered; failed: back to be picked up).
void logisticsMoveOrderWithShipment(DemoServer &server, const QJsonObject &shipment, const QString &actorName,
                                    const QString &actorUserId, const QString &note);
// A shipment whose order was canceled is closed with it.
void logisticsCloseCanceledShipments(DemoServer &server);

// ---------------------------------------------------------------- stores

// A store's wallet as the ledger has it: its balances in dinars, and those in every other
// currency its customers paid in under "other_currencies" (never converted).
QJsonObject merchantWallet(DemoServer &server, const QString &storeId);
// The wallets of many stores in one answer (lists, reports): the orders on their way and
// the payouts on hold are summed for every store in one pass, on the first wallet asked.
class MerchantWallets
{
public:
    explicit MerchantWallets(DemoServer &server)
        : _server(server)
    { }
    QJsonObject of(const QString &storeId);
    // One currency's figures of a store.
    QJsonObject of(const QString &storeId, const QString &currency);

private:
    void _sum();

    DemoServer &_server;
    bool _summed = false;
    QHash<QString, QHash<QString, qint64>> _pending; // store -> currency -> amount
    QHash<QString, QHash<QString, qint64>> _onHold;
};
// The currency of a payout ("IQD" unless it says otherwise).
QString payoutCurrency(const QJsonObject &payout);
QJsonObject merchantProductJson(DemoServer &server, const QJsonObject &product);
// Refund requests live in their orders' "refund_requests"; these see them all.
QList<QJsonObject> merchantRefunds(DemoServer &server, const QString &storeId);
std::optional<QJsonObject> merchantUpdateRefund(DemoServer &server, const QString &refundId,
                                                const QJsonObject &changes);

} // namespace demo
