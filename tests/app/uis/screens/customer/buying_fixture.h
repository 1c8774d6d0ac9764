/*
 * Builds the JSON records that tests of the buying pages feed to a scripted backend. Cart lines go
 * into cartJson and merchant parts into summaryJson, while addresses and orders stand alone.
 * Amounts are whole numbers of minor units, and the totals of carts, merchant parts and summaries
 * are worked out from the arguments and fixed delivery fees. Where a function takes extra, those
 * fields are merged with the finished record, so no total is recomputed from them.
 */
#pragma once

#include "customer_fixture.h"
#include "toolkit/message_bar.h"

#include <QJsonArray>
#include <QJsonObject>

// Server records of the buying road: cart lines and carts, addresses, summaries and
// orders.
namespace buyingtest {

using namespace Qt::StringLiterals;
using customertest::merged;

// The lineTotal covers the whole line and is not multiplied by the quantity. The titles come from
// the id, so "l1" reads "Line l1" in English and a test can tell the lines apart in each language.
inline QJsonObject cartLine(const QString &id, const QString &merchantId, const QString &merchantName,
                            int quantity, qint64 lineTotal, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "title_ar", "سطر " + id },
                                { "title_ku", "دێڕ " + id },
                                { "title_en", "Line " + id },
                                { "cover_image", "" },
                                { "quantity", quantity },
                                { "line_total_minor", lineTotal },
                                { "currency", "IQD" },
                                { "merchant_id", merchantId },
                                { "merchant_name", merchantName },
                                { "merchant_logo", "" },
                                { "product_type", "standard" } },
                  extra);
}

inline QJsonObject cartJson(const QJsonArray &items, const QJsonObject &extra = {})
{
    // Sums the line totals as integers; a line without one adds 0. An empty cart therefore has a
    // subtotal of 0 but still a total of 5000, the delivery fee.
    qint64 subtotal = 0;
    for (const QJsonValue &item : items)
        subtotal += item.toObject().value("line_total_minor").toInteger();
    return merged(QJsonObject { { "id", "cart-1" },
                                { "items", items },
                                { "coupon_code", QJsonValue::Null },
                                { "subtotal_minor", subtotal },
                                { "discount_minor", 0 },
                                { "delivery_fee_minor", 5000 },
                                { "total_minor", subtotal + 5000 },
                                { "currency", "IQD" } },
                  extra);
}

// Two stores: two lines of Baghdad Silk, one of Erbil Cotton.
inline QJsonObject twoStoreCart(const QJsonObject &extra = {})
{
    // The subtotal is 30000 + 12000 + 8000 = 50000 and the total 55000. The m1 lines stand on
    // either side of the m2 line, so grouping by store cannot rely on neighbours.
    return cartJson(QJsonArray { cartLine(u"l1"_s, u"m1"_s, u"Baghdad Silk"_s, 2, 30000),
                                 cartLine(u"l2"_s, u"m2"_s, u"Erbil Cotton"_s, 1, 12000),
                                 cartLine(u"l3"_s, u"m1"_s, u"Baghdad Silk"_s, 1, 8000) },
                    extra);
}

// The caller decides which address in a list is the default. Fields without a value are present as
// empty strings, not left out.
inline QJsonObject address(const QString &id, const QString &label, bool isDefault)
{
    return QJsonObject { { "id", id },
                         { "label", label },
                         { "city", "Baghdad" },
                         { "district", "Karrada" },
                         { "street", "Street 62" },
                         { "building", "" },
                         { "landmark", "" },
                         { "is_default", isDefault },
                         { "delivery_notes", "" } };
}

// One store's share, with its own fee: a subtotal of 38000 gives 40500. Two such parts add up to
// the 5000 that summaryJson charges for delivery; another number of parts does not.
inline QJsonObject merchantPart(const QString &name, const QString &currency, qint64 subtotal, bool debt)
{
    return QJsonObject { { "merchant_name", name },      { "subtotal_minor", subtotal },
                         { "delivery_fee_minor", 2500 }, { "grand_total_minor", subtotal + 2500 },
                         { "can_sell_on_debt", debt },   { "currency", currency } };
}

// With a subtotal of 50000 and a discount of 10000 the grand total is 50000 - 10000 + 5000 =
// 45000. The merchants are not checked against these sums, so the caller has to pass parts that
// fit.
inline QJsonObject summaryJson(qint64 subtotal, qint64 discount, const QJsonArray &merchants)
{
    return QJsonObject { { "subtotal_minor", subtotal },
                         { "discount_minor", discount },
                         { "delivery_fee_minor", 5000 },
                         { "grand_total_minor", subtotal - discount + 5000 },
                         { "merchants", merchants } };
}

// The store's slug is made from the order's id and not from the merchant's name, so two orders of
// one store get different slugs unless extra is used to set them.
inline QJsonObject orderJson(const QString &id, const QString &merchantName, qint64 total,
                             const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "merchant_name", merchantName },
                                { "merchant_slug", "store-" + id },
                                { "merchant_logo", "" },
                                { "status", "placed" },
                                { "payment_status", "pending" },
                                { "grand_total_minor", total },
                                { "currency", "IQD" },
                                { "payment_method", "cash_on_delivery" } },
                  extra);
}

// Gives an empty string while the bar is not showing, so text left from an earlier message is not
// mistaken for a current one.
inline QString barText(QWidget *window)
{
    MessageBar &bar = MessageBar::of(window);
    return bar.isShowing() ? bar.text() : QString();
}

} // namespace buyingtest
