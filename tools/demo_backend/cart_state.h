#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace demo {

class DemoServer;

// A user's cart ("carts" collection, one record per user: "items" of
// {id, product_id, variant_id, quantity}, "coupon_code") priced from the catalogue.
struct PricedLine
{
    QJsonObject line; // the stored line
    QJsonObject product;
    QJsonObject variant; // empty when the product has none
    QJsonObject store; // the "stores" record
    QString currency; // the product's
    qint64 unitPrice = 0;
    qint64 total = 0;
};

struct PricedCart
{
    QJsonObject record;
    QList<PricedLine> lines; // lines whose product is still for sale
    // The lines' totals per currency, dinars first; a coupon takes its discount off the
    // dinar lines (its amounts are in dinars).
    QList<std::pair<QString, qint64>> subtotals;
    qint64 subtotal = 0; // of the dinar lines
    qint64 discount = 0;
    QString couponCode; // empty when none applies

    qint64 subtotalIn(const QString &currency) const
    {
        for (const auto &[each, amount] : subtotals)
            if (each == currency)
                return amount;
        return 0;
    }
};

// The currency of a product ("IQD" unless it says otherwise).
QString productCurrency(const QJsonObject &product);
// A store's delivery fee in a currency.
qint64 storeDeliveryFee(const QJsonObject &store, const QString &currency);

QJsonObject cartRecord(DemoServer &server, const QString &userId);
PricedCart priceCart(DemoServer &server, const QString &userId);
// The discount of a coupon on a subtotal; an empty message when it applies, else why not.
qint64 couponDiscount(const QJsonObject &coupon, qint64 subtotal, QString *whyNot);

} // namespace demo
