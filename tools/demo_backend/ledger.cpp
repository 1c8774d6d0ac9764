/*
 * Turns the present state of orders, payouts and seeded wallets into bookings, each made once. An
 * entry point reads a record from the store and hands it to a Bookkeeper, which compares it with
 * the entries already in its book and posts what is missing. commit() then writes the changed
 * books and adds the same amounts to running totals per account and currency. Since entries are
 * keyed by kind, following the same record again adds nothing. Reports read the running totals, or
 * sum the moves again from the books.
 */
#include "ledger.h"

#include "demo_server.h"
#include "demo_store.h"

#include <QJsonArray>
#include <QSet>

namespace demo::ledger {

namespace {

// One record per book: its "id" is the order's id, or a prefixed id for payouts and openings, and
// "entries" maps each kind to its booking.
const QString books = QStringLiteral("ledger");
// One record per account and currency, with "id" such as "store:7|IQD" and one numeric member per
// field.
const QString bookTotals = QStringLiteral("ledger_totals");

QString text(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

// A missing or non-numeric amount reads as 0, which post() then leaves out of the moves.
qint64 number(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toInteger();
}

// " usd " and "USD" must give the same text, because the currency is part of the key of a running
// total. A missing currency counts as IQD.
QString currencyOf(const QJsonObject &record)
{
    const QString currency = text(record, "currency").trimmed().toUpper();
    return currency.isEmpty() ? QStringLiteral("IQD") : currency;
}

// One signed change to one field of an account. The field name is a bare pointer that is not
// owned, so it must outlive the move; string literals do.
struct Move
{
    QString account;
    const char *field;
    qint64 amount;
};

// Collects the bookings of one request (or of the opening) and writes them with the
// running totals at the end.
class Bookkeeper
{
public:
    // `fresh`: the store has no books yet (the opening), so none is looked up.
    Bookkeeper(DemoStore &store, bool fresh)
        : _store(store)
        , _fresh(fresh)
    { }

    // Loads a book on first use and then serves it from memory, so entries posted earlier in the
    // same run are seen before they are written. The reference points into a hash: use it before
    // asking for another book, which may move it.
    QJsonObject &entriesOf(const QString &bookId)
    {
        auto it = _books.find(bookId);
        if (it == _books.end()) {
            QJsonObject entries;
            if (!_fresh)
                if (const std::optional<QJsonObject> book = _store.find(books, bookId))
                    entries = book->value(QStringLiteral("entries")).toObject();
            it = _books.insert(bookId, entries);
        }
        return *it;
    }

    bool has(const QString &bookId, const QString &kind) { return entriesOf(bookId).contains(kind); }

    // An absent entry comes back as an empty object, from which text() reads "" and number() reads
    // 0.
    QJsonObject entry(const QString &bookId, const QString &kind)
    {
        return entriesOf(bookId).value(kind).toObject();
    }

    // Books an entry once: nothing when the book holds one of that kind already.
    void post(const QString &bookId, const QString &kind, const QString &currency, const QList<Move> &moves,
              QJsonObject details = {})
    {
        QJsonObject &entries = entriesOf(bookId);
        // Returning before the totals are touched prevents double counting. It also freezes the
        // amounts: a later change to the order does not alter an entry already booked.
        if (entries.contains(kind))
            return;
        QJsonArray lines;
        for (const Move &move : moves) {
            // A zero move is dropped, but the entry itself is still stored, so has() reports the
            // step as done even when all its amounts are zero.
            if (move.amount == 0)
                continue;
            lines.append(QJsonObject { { QStringLiteral("account"), move.account },
                                       { QStringLiteral("field"), QLatin1String(move.field) },
                                       { QStringLiteral("amount"), move.amount } });
            _delta[move.account][currency][QLatin1String(move.field)] += move.amount;
        }
        details.insert(QStringLiteral("kind"), kind);
        details.insert(QStringLiteral("currency"), currency);
        details.insert(QStringLiteral("moves"), lines);
        details.insert(QStringLiteral("created_at"), DemoServer::now());
        entries.insert(kind, details);
        _changed.insert(bookId);
    }

    // Nothing reaches the store before this call; a Bookkeeper dropped without it leaves no trace.
    // Books and totals must be written together, since the totals are only ever raised by the
    // amounts posted here.
    void commit()
    {
        for (const QString &bookId : std::as_const(_changed)) {
            const QJsonObject book { { QStringLiteral("id"), bookId },
                                     { QStringLiteral("entries"), _books.value(bookId) } };
            // Replacing fails for a book that is not stored yet, and it is then inserted. In a
            // fresh opening no book can exist, so the attempt is skipped.
            if (_fresh || !_store.replace(books, book))
                _store.insert(books, book);
        }
        for (auto account = _delta.cbegin(); account != _delta.cend(); ++account)
            for (auto currency = account->cbegin(); currency != account->cend(); ++currency) {
                const QString id = account.key() + u'|' + currency.key();
                QJsonObject record
                    = _store.find(bookTotals, id)
                          .value_or(QJsonObject { { QStringLiteral("id"), id },
                                                  { QStringLiteral("account"), account.key() },
                                                  { QStringLiteral("currency"), currency.key() } });
                // Adds to the stored figure instead of setting it: 5000 on record and a change of
                // -2000 leave 3000. A field not seen before starts from 0.
                for (auto field = currency->cbegin(); field != currency->cend(); ++field)
                    record.insert(field.key(), record.value(field.key()).toInteger() + field.value());
                if (!_store.replace(bookTotals, record))
                    _store.insert(bookTotals, record);
            }
        // Without clearing, a second commit would add the same amounts to the totals again.
        _changed.clear();
        _delta.clear();
    }

    // These three only post in memory; the caller commits, so many records can share one write of
    // the totals.
    void followOrder(const QJsonObject &order);
    void followPayout(const QJsonObject &payout);
    void opening(const QJsonObject &wallet);

private:
    // Held by reference, so the store must outlive the Bookkeeper.
    DemoStore &_store;
    bool _fresh;
    // Books read or made in this run, including those that were only looked at.
    QHash<QString, QJsonObject> _books;
    // The books that gained an entry; commit() writes no others.
    QSet<QString> _changed;
    // Amounts not yet added to the stored totals, by account, currency and field.
    Figures _delta;
};

// Who took a cash order's money: the driver who handed it over, or the store itself.
QString cashHolder(const DemoStore &store, const QJsonObject &order)
{
    const QString storeAccountId = storeAccount(text(order, "merchant_id"));
    const std::optional<QJsonObject> shipment
        = store.findFirst(QStringLiteral("shipments"),
                          [&](const QJsonObject &s) { return text(s, "order_id") == text(order, "id"); });
    // The store counts as holder when there is no shipment, when it delivered the parcel itself,
    // or when no driver is named.
    if (!shipment || shipment->value(QStringLiteral("delivered_by_merchant")).toBool()
        || text(*shipment, "driver_id").isEmpty())
        return storeAccountId;
    return driverAccount(text(*shipment, "driver_id"));
}

bool anyProcessedRefund(const QJsonObject &order)
{
    for (const QJsonValue &refund : order.value(QStringLiteral("refund_requests")).toArray())
        if (text(refund.toObject(), "status") == QLatin1String("processed"))
            return true;
    return false;
}

// Books whatever the order's state implies and its book still lacks, so an order first seen when
// completed gets all its entries in one call. The order of the steps matters: the sale looks for
// the payment, the remittance and refunds look for the sale, and cash is passed on from the holder
// booked before.
void Bookkeeper::followOrder(const QJsonObject &order)
{
    const QString id = text(order, "id");
    const QString status = text(order, "status");
    const QString paymentStatus = text(order, "payment_status");
    const QJsonObject cash = order.value(QStringLiteral("cash_collection")).toObject();
    const QString cashStatus = text(cash, "status");
    const OrderTerms terms = termsOf(_store, order);
    const QString &currency = terms.currency;
    const QString store = storeAccount(text(order, "merchant_id"));
    const qint64 total = terms.grandTotal;
    const bool online = isOnlinePayment(order);
    const bool cashOnDelivery = isCashOnDelivery(order);
    const bool completed = status == QLatin1String("completed");

    // The money comes in: paid to the platform online, or in cash to whoever handed the
    // parcel over.
    if (online && (paymentStatus == QLatin1String("paid") || paymentStatus == QLatin1String("refunded")))
        post(id, QStringLiteral("payment"), currency,
             { { customers, "paid", total }, { platform, "cash", total }, { platform, "escrow", total } });
    // Any one of these signs is enough, so a completed cash order counts as paid even if nobody
    // recorded the collection.
    const bool cashTaken = cashOnDelivery
        && (cash.value(QStringLiteral("cash_collected")).toBool()
            || !text(cash, "merchant_confirmed_at").isEmpty()
            || cashStatus == QLatin1String("merchant_confirmed") || cashStatus == QLatin1String("completed")
            || completed);
    if (cashTaken && !has(id, QStringLiteral("cash_taken"))) {
        // Cash the driver did not collect was paid to the store, which confirmed it.
        const QString holder
            = cash.value(QStringLiteral("cash_collected")).toBool() ? cashHolder(_store, order) : store;
        post(id, QStringLiteral("cash_taken"), currency,
             { { customers, "paid", total }, { holder, "cash", total } },
             { { QStringLiteral("holder"), holder } });
    }
    // The store has the cash once it confirmed it (or the administrator did).
    const bool cashWithStore = cashTaken
        && (!text(cash, "merchant_confirmed_at").isEmpty()
            || cashStatus == QLatin1String("merchant_confirmed") || cashStatus == QLatin1String("completed")
            || completed);
    // The holder is read back from the entry, not worked out again. If the shipment got another
    // driver later, the cash would otherwise be taken from an account that was not given it.
    const QString holder = text(entry(id, QStringLiteral("cash_taken")), "holder");
    if (cashWithStore && !holder.isEmpty() && holder != store)
        post(id, QStringLiteral("cash_to_store"), currency,
             { { holder, "cash", -total }, { store, "cash", total } });

    // The sale: a completed order, or one a refund is paid back from, is settled between
    // the store, the carrier and the platform once.
    const bool canSettle
        = status != QLatin1String("canceled") && (!online || has(id, QStringLiteral("payment")));
    // An online order needs its payment booked first, or escrow would be emptied of money that had
    // not come in. A processed refund settles the sale early because the refund entries below rely
    // on it.
    if (canSettle && (completed || anyProcessedRefund(order))) {
        // The delivery fee is platform income only when the platform delivers; otherwise it adds
        // nothing to revenue.
        const qint64 platformFee = terms.platformDelivers ? terms.deliveryFee : 0;
        QList<Move> moves;
        // Online, the platform holds the money, so the store's share becomes "due" to it. With
        // cash the store holds the money, so it "owes" its dues instead.
        if (online) {
            moves.append({ platform, "escrow", -total });
            moves.append({ store, "due", terms.storeShare() });
        } else {
            moves.append({ store, "owes", terms.storeDues() });
        }
        if (!terms.carrier.isEmpty())
            moves.append({ terms.carrier, "due", terms.carrierFee });
        // With a commission of 5000, a delivery fee of 5000 and a carrier fee of 4000, revenue is
        // 6000. A carrier fee above the other two together makes it negative.
        moves.append({ platform, "revenue", terms.commission + platformFee - terms.carrierFee });
        // The rate and the dues are saved with the sale because later steps read them from here. A
        // store's commission rate may change afterwards without touching orders already settled.
        post(id, QStringLiteral("sale"), currency, moves,
             { { QStringLiteral("rate_bps"), terms.rateBps },
               { QStringLiteral("commission_minor"), terms.commission },
               { QStringLiteral("store_dues_minor"), online ? 0 : terms.storeDues() },
               { QStringLiteral("carrier"), terms.carrier },
               { QStringLiteral("carrier_fee_minor"), terms.carrierFee } });
    }

    // The cash settled by the administrator: the store handed over what it owed for it.
    const bool settled = cashOnDelivery && cashStatus == QLatin1String("completed");
    // The sale must exist first. Without it the dues would read as 0, and an empty remittance,
    // booked once, would block the real one later.
    if (settled && has(id, QStringLiteral("sale")) && cashWithStore) {
        const qint64 dues = number(entry(id, QStringLiteral("sale")), "store_dues_minor");
        // Clears the debt the sale recorded: with dues of 8000, the store's cash falls and the
        // platform's rises by 8000, and "owes" goes down by the same.
        post(id, QStringLiteral("dues_remitted"), currency,
             { { store, "cash", -dues }, { platform, "cash", dues }, { store, "owes", -dues } });
    }

    // A paid order canceled before its sale: the payment goes back.
    if (status == QLatin1String("canceled") && has(id, QStringLiteral("payment"))
        && !has(id, QStringLiteral("sale")))
        post(id, QStringLiteral("payment_returned"), currency,
             { { customers, "refunded", total },
               { platform, "cash", -total },
               { platform, "escrow", -total } });

    // Refunds paid back: the platform pays the customer and charges the store, less the
    // commission it took on that money.
    if (has(id, QStringLiteral("sale"))) {
        // The rate in force at the sale, so the commission given back matches the one that was
        // taken.
        const qint64 rate = number(entry(id, QStringLiteral("sale")), "rate_bps");
        for (const QJsonValue &value : order.value(QStringLiteral("refund_requests")).toArray()) {
            const QJsonObject refund = value.toObject();
            if (text(refund, "status") != QLatin1String("processed"))
                continue;
            const qint64 amount = number(refund, "refund_amount_minor");
            // Division drops the fraction, and the store bears the rest: 999 at 1000 basis points
            // returns a commission of 99 and charges the store 900, which together make 999 again.
            const qint64 commission = amount * rate / 10000;
            // The refund's id is part of the kind, so one order can hold several refunds, each
            // booked once.
            post(id, QStringLiteral("refund:") + text(refund, "id"), currency,
                 { { customers, "refunded", amount },
                   { platform, "cash", -amount },
                   { store, "due", -(amount - commission) },
                   { platform, "revenue", -commission } },
                 { { QStringLiteral("refund_id"), text(refund, "id") } });
        }
    }
}

// Each payout has a book of its own with a single "paid" entry. Any status but "paid" books
// nothing, so the call can be repeated as the payout moves along.
void Bookkeeper::followPayout(const QJsonObject &payout)
{
    if (text(payout, "status") != QLatin1String("paid"))
        return;
    const qint64 amount = number(payout, "amount_minor");
    const QString store = storeAccount(text(payout, "merchant_id"));
    post(QStringLiteral("payout:") + text(payout, "id"), QStringLiteral("paid"), currencyOf(payout),
         { { store, "due", -amount }, { store, "paid_out", amount }, { platform, "cash", -amount } });
}

// A seeded wallet: what the store was credited before the seed's records (its balances and
// what it was paid out, which the seeded payouts then take out again).
void Bookkeeper::opening(const QJsonObject &wallet)
{
    // With 30000 available, 10000 on hold and 60000 paid out, the store is credited 100000. Seeded
    // payouts of 60000 then bring it back to 40000.
    const qint64 credited = number(wallet, "available_balance_minor")
        + number(wallet, "on_hold_balance_minor") + number(wallet, "total_paid_out_minor");
    const QString store = storeAccount(text(wallet, "id"));
    post(QStringLiteral("opening:") + text(wallet, "id"), QStringLiteral("opening"), currencyOf(wallet),
         { { customers, "paid", credited }, { platform, "cash", credited }, { store, "due", credited } });
}

} // namespace

// The prefix keeps accounts apart when a store, a driver and a company share the same id.
QString storeAccount(const QString &storeId)
{
    return QStringLiteral("store:") + storeId;
}

QString driverAccount(const QString &driverId)
{
    return QStringLiteral("driver:") + driverId;
}

QString companyAccount(const QString &companyId)
{
    return QStringLiteral("company:") + companyId;
}

// An order that is neither this nor cash on delivery gets no payment or cash entry, and its sale
// is booked as dues of the store.
bool isOnlinePayment(const QJsonObject &order)
{
    const QString method = text(order, "payment_method");
    return method == QLatin1String("fib") || method == QLatin1String("qicard");
}

bool isCashOnDelivery(const QJsonObject &order)
{
    return text(order, "payment_method") == QLatin1String("cash_on_delivery");
}

// Looks up the order's first shipment by scanning the collection. A caller that already has the
// shipment can pass it to the other overload, where nullopt means there is none and starts no
// search.
OrderTerms termsOf(const DemoStore &store, const QJsonObject &order)
{
    return termsOf(store, order, store.findFirst(QStringLiteral("shipments"), [&](const QJsonObject &s) {
        return text(s, "order_id") == text(order, "id");
    }));
}

OrderTerms termsOf(const DemoStore &store, const QJsonObject &order,
                   const std::optional<QJsonObject> &shipment)
{
    OrderTerms terms;
    terms.currency = currencyOf(order);
    terms.grandTotal = number(order, "grand_total_minor");
    terms.deliveryFee = number(order, "delivery_fee_minor");
    terms.goods = terms.grandTotal - terms.deliveryFee;
    const std::optional<QJsonObject> seller
        = store.find(QStringLiteral("stores"), text(order, "merchant_id"));
    // 1000 basis points, a tenth, apply both when the store is unknown and when it has no rate of
    // its own.
    terms.rateBps = seller ? seller->value(QStringLiteral("commission_rate_bps")).toInteger(1000) : 1000;
    // Goods of 52500 at 1000 basis points give 5250. A delivery fee above the grand total makes
    // goods negative, and the commission is then held at 0.
    terms.commission = std::max<qint64>(0, terms.goods) * terms.rateBps / 10000;

    // The carrier: a delivery company, or a driver who is not the store's own; a store
    // that delivers itself or with its own driver keeps the delivery fee.
    if (shipment && !shipment->value(QStringLiteral("delivered_by_merchant")).toBool()) {
        const QString companyId = text(*shipment, "order_company_id");
        const std::optional<QJsonObject> driver
            = store.find(QStringLiteral("drivers"), text(*shipment, "driver_id"));
        // A company comes before a driver, so when both are named the company is the one paid.
        if (!companyId.isEmpty()) {
            terms.carrier = companyAccount(companyId);
        } else if (driver && text(*driver, "merchant_id").isEmpty()) {
            terms.carrier = driverAccount(text(*driver, "id"));
        } else if (!driver) {
            // No company and no known driver means there is nobody to pay yet, so the order's
            // delivery method alone decides who delivers.
            terms.platformDelivers = text(order, "delivery_method") == QLatin1String("platform_delivery");
        }
        // Whoever carries the parcel for the platform is paid the shipment's fee, while the
        // platform takes the customer's delivery fee.
        if (!terms.carrier.isEmpty()) {
            terms.platformDelivers = true;
            terms.carrierFee = number(*shipment, "driver_fee_minor");
        }
    } else if (!shipment) {
        terms.platformDelivers = text(order, "delivery_method") == QLatin1String("platform_delivery");
    }
    return terms;
}

// Reads the order from the store, so call it after the order's change has been saved. An unknown
// id does nothing.
void follow(DemoStore &store, const QString &orderId)
{
    const std::optional<QJsonObject> order = store.find(QStringLiteral("orders"), orderId);
    if (!order)
        return;
    Bookkeeper keeper(store, false);
    keeper.followOrder(*order);
    keeper.commit();
}

void followPayout(DemoStore &store, const QString &payoutId)
{
    const std::optional<QJsonObject> payout = store.find(QStringLiteral("payouts"), payoutId);
    if (!payout)
        return;
    Bookkeeper keeper(store, false);
    keeper.followPayout(*payout);
    keeper.commit();
}

void open(DemoStore &store)
{
    // Lookups are skipped only when there are no books at all. With books present, opening again
    // adds just the entries they lack.
    Bookkeeper keeper(store, store.count(books) == 0);
    for (const QJsonObject &wallet : store.all(QStringLiteral("wallets")))
        keeper.opening(wallet);
    for (const QJsonObject &order : store.all(QStringLiteral("orders")))
        keeper.followOrder(order);
    for (const QJsonObject &payout : store.all(QStringLiteral("payouts")))
        keeper.followPayout(payout);
    keeper.commit();
}

// Unknown accounts, currencies and fields all read as 0. The currency must be given as it is
// stored, trimmed and in capitals.
qint64 figure(const DemoStore &store, const QString &account, const QString &currency, const QString &field)
{
    const std::optional<QJsonObject> total = store.find(bookTotals, account + u'|' + currency);
    return total ? total->value(field).toInteger() : 0;
}

// Takes the numeric members of each record as figures, which leaves out the text members "id",
// "account" and "currency".
Figures totals(const DemoStore &store)
{
    Figures figures;
    for (const QJsonObject &record : store.all(bookTotals))
        for (auto field = record.begin(); field != record.end(); ++field)
            if (field.value().isDouble())
                figures[text(record, "account")][text(record, "currency")][field.key()]
                    = field.value().toInteger();
    return figures;
}

// Sums the moves in the books without reading the running totals, so the two results can be
// compared. The currency comes from the entry, as a move carries none.
Figures recount(const DemoStore &store)
{
    Figures figures;
    for (const QJsonObject &book : store.all(books)) {
        const QJsonObject entries = book.value(QStringLiteral("entries")).toObject();
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            for (const QJsonValue &line : entry.value(QStringLiteral("moves")).toArray()) {
                const QJsonObject move = line.toObject();
                figures[text(move, "account")][text(entry, "currency")][text(move, "field")]
                    += number(move, "amount");
            }
        }
    }
    return figures;
}

QJsonObject bookingsOf(const DemoStore &store, const QString &bookId)
{
    const std::optional<QJsonObject> book = store.find(books, bookId);
    return book ? book->value(QStringLiteral("entries")).toObject() : QJsonObject();
}

// IQD comes first even when nothing is booked; other currencies follow in the order their totals
// were first stored.
QStringList currencies(const DemoStore &store)
{
    QStringList list { QStringLiteral("IQD") };
    for (const QJsonObject &record : store.all(bookTotals))
        if (!list.contains(text(record, "currency")))
            list.append(text(record, "currency"));
    return list;
}

} // namespace demo::ledger
