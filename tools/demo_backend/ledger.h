#pragma once

// The marketplace's money: who holds it and who owes whom, per currency, booked once per
// event of an order, a refund or a payout.
//
// Parties: the customers (where the money comes from and goes back to), the platform, and
// every store, driver and delivery company ("store:<id>", "driver:<id>",
// "company:<id>"). Each keeps figures per currency:
//   customers: "paid" (what customers paid) and "refunded" (what went back to them);
//   platform:  "cash" (what it holds), "escrow" (online payments of orders not yet
//              settled), "revenue" (commission and the margin of its deliveries);
//   a party:   "cash" (order money in its hands), "due" (what the platform owes it: the
//              sales paid online, less refunds charged back; below 0 what it owes), and
//              for a store "owes" (the commission and the platform's delivery fees of the
//              cash it took, until the administrator settles that cash) and "paid_out"
//              (what the platform paid it).
// Every booking keeps two sums true, which the random walk of the tests checks:
//   paid - refunded = the cash of every party and of the platform + everything paid out;
//   platform cash - escrow - the dues of every party + what stores owe = platform revenue.
//
// Cash is never converted: each currency has its own books and a store is paid out in the
// currency its customers paid in.
//
// The bookings follow the records' state and are keyed by what they book, so that taking
// a step twice, or looking again after a step, never books twice: `follow` books what an
// order's state implies and has not been booked yet.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace demo {

class DemoStore;

namespace ledger {

inline const QString customers = QStringLiteral("customers");
inline const QString platform = QStringLiteral("platform");
QString storeAccount(const QString &storeId);
QString driverAccount(const QString &driverId);
QString companyAccount(const QString &companyId);

// What an order means to its parties (in its currency).
struct OrderTerms
{
    QString currency;
    qint64 grandTotal = 0;
    qint64 deliveryFee = 0;
    qint64 goods = 0; // the grand total without the delivery fee
    qint64 rateBps = 0; // the store's commission rate
    qint64 commission = 0; // of the goods
    bool platformDelivers = false; // a driver or company of the platform carries it
    QString carrier; // the account owed the carrier's fee (empty: the store carried it)
    qint64 carrierFee = 0;
    // What the store keeps of a sale: the goods less the commission, and the delivery fee
    // when it delivered itself.
    qint64 storeShare() const { return grandTotal - commission - (platformDelivers ? deliveryFee : 0); }
    // What the store owes the platform on cash it took for the order.
    qint64 storeDues() const { return commission + (platformDelivers ? deliveryFee : 0); }
};
OrderTerms termsOf(const DemoStore &store, const QJsonObject &order);
// The same with the order's shipment at hand (none: it has none), for passes over many orders.
OrderTerms termsOf(const DemoStore &store, const QJsonObject &order,
                   const std::optional<QJsonObject> &shipment);

bool isOnlinePayment(const QJsonObject &order);
bool isCashOnDelivery(const QJsonObject &order);

// Books what the order's state implies: the online payment, the cash taken and who holds
// it, the cash passed on to the store, the sale once the order is completed (or a refund
// needs it), the dues a store remitted at the cash settlement, the processed refunds and
// the money given back with a paid order canceled.
void follow(DemoStore &store, const QString &orderId);
// The same for a payout (paid: out of the store's dues).
void followPayout(DemoStore &store, const QString &payoutId);
// Opens the books of a freshly loaded seed: the seeded wallets as opening balances, then
// every order and payout as `follow` would.
void open(DemoStore &store);

// A figure of an account in a currency (0 when never booked).
qint64 figure(const DemoStore &store, const QString &account, const QString &currency, const QString &field);
// Every account's figures: account -> currency -> field -> amount.
using Figures = QHash<QString, QHash<QString, QHash<QString, qint64>>>;
Figures totals(const DemoStore &store);
// The same summed again from every booking (the walk compares the two).
Figures recount(const DemoStore &store);
// Every booking of an order (kind -> the booking), or of a payout ("payout:<id>").
QJsonObject bookingsOf(const DemoStore &store, const QString &bookId);

// The currencies the books hold anything in, "IQD" first.
QStringList currencies(const DemoStore &store);

} // namespace ledger
} // namespace demo
