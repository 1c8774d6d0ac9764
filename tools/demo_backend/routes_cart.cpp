// The cart (lines, quantities, coupon) and the checkout: the summary per store and the
// creation of one order per store.

#include "cart_state.h"
#include "demo_server.h"
#include "orders_state.h"
#include "routes.h"
#include "views.h"

#include <QHash>
#include <cmath>

namespace demo {

namespace {

const QString carts = QStringLiteral("carts");
// The limit for one cart line, not for the whole cart. addItem applies it to the sum of the old
// and the added quantity.
constexpr int maxQuantity = 999;
// The codes a client may send as payment_method; prepareCheckout refuses others. createOrders also
// branches on fib, qicard and debt, so a new online method has to be added there as well.
const QStringList paymentMethods { QStringLiteral("cash_on_delivery"), QStringLiteral("debt"),
                                   QStringLiteral("fib"), QStringLiteral("qicard"), QStringLiteral("cash") };
const QStringList deliveryMethods { QStringLiteral("merchant_delivery"), QStringLiteral("platform_delivery"),
                                    QStringLiteral("self_delivery") };

// Case is ignored, so a typed code may differ from the stored one. Callers that keep the code take
// it from the coupon found, not from the input.
std::optional<QJsonObject> findCoupon(DemoServer &server, const QString &code)
{
    return server.store().findFirst(QStringLiteral("coupons"), [&](const QJsonObject &coupon) {
        return views::text(coupon, "code").compare(code, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// Trims and upper-cases, so " usd " and "USD" fall into the same subtotal and order. A product
// without a currency counts as priced in dinars.
QString productCurrency(const QJsonObject &product)
{
    const QString currency = views::text(product, "currency").trimmed().toUpper();
    return currency.isEmpty() ? QStringLiteral("IQD") : currency;
}

// A store has two fees. Any currency other than IQD gets the dollar fee, so the argument must be
// in the form productCurrency returns: "iqd" would pick the wrong field.
qint64 storeDeliveryFee(const QJsonObject &store, const QString &currency)
{
    return intOf(store.value(currency == QLatin1String("IQD") ? QStringLiteral("delivery_fee_minor")
                                                              : QStringLiteral("delivery_fee_usd_minor")));
}

// The reason decides, not the amount: an empty whyNot means the coupon holds, even if the discount
// is 0. whyNot must point to a string, as it is written on every path. The subtotal is the dinar
// one.
qint64 couponDiscount(const QJsonObject &coupon, qint64 subtotal, QString *whyNot)
{
    if (coupon.value(QStringLiteral("is_active")) != QJsonValue(true)) {
        *whyNot = QStringLiteral("This coupon is no longer active.");
        return 0;
    }
    const qint64 minimum = intOf(coupon.value(QStringLiteral("min_order_minor")));
    // The minimum itself is enough: with a minimum of 25000, a subtotal of 25000 qualifies and
    // 24999 does not.
    if (subtotal < minimum) {
        *whyNot = QStringLiteral("This coupon needs an order of at least %1 IQD.").arg(minimum);
        return 0;
    }
    // Clearing is needed because callers may pass a string that already holds text, as
    // prepareCheckout does.
    whyNot->clear();
    // Percentages are in hundredths of a percent, so 1500 means 15%. Multiplying before dividing
    // keeps precision, and the result rounds down: 1999 * 1500 / 10000 gives 299.
    qint64 discount = views::text(coupon, "discount_type") == QStringLiteral("percentage")
        ? subtotal * intOf(coupon.value(QStringLiteral("percentage_bps"))) / 10000
        : intOf(coupon.value(QStringLiteral("amount_minor")));
    // A coupon cannot take off more than the goods cost: 5000 off a subtotal of 3000 becomes 3000.
    // A negative amount becomes 0.
    return std::clamp<qint64>(discount, 0, subtotal);
}

// The id is derived from the user's, which gives each user a single cart. It is created on first
// use, so even reading a cart may write to the store.
QJsonObject cartRecord(DemoServer &server, const QString &userId)
{
    const QString id = QStringLiteral("cart-") + userId;
    if (const auto cart = server.store().find(carts, id))
        return *cart;
    return server.store().insert(carts,
                                 QJsonObject { { QStringLiteral("id"), id },
                                               { QStringLiteral("user_id"), userId },
                                               { QStringLiteral("items"), QJsonArray {} },
                                               { QStringLiteral("coupon_code"), QJsonValue::Null },
                                               { QStringLiteral("selected_address_id"), QJsonValue::Null } });
}

// Works out the cart from the present catalogue on each call. The record holds only products,
// options and quantities, so a changed price shows at once. Every total in this file starts here,
// which keeps the cart, the summary and the orders in agreement.
PricedCart priceCart(DemoServer &server, const QString &userId)
{
    PricedCart cart;
    cart.record = cartRecord(server, userId);
    for (const QJsonValue &value : cart.record.value(QStringLiteral("items")).toArray()) {
        PricedLine line;
        line.line = value.toObject();
        const auto product
            = server.store().find(QStringLiteral("products"), views::text(line.line, "product_id"));
        // The line is left out of the priced cart but stays in the record, so it returns if the
        // product becomes visible again.
        if (!product || !views::isProductVisible(server.store(), *product))
            continue;
        line.product = *product;
        const QString variantId = views::text(line.line, "variant_id");
        if (!variantId.isEmpty()) {
            const auto variant = views::variantOf(*product, variantId);
            // An option that has been removed from the product drops its line in the same way.
            if (!variant)
                continue;
            line.variant = *variant;
        }
        // If the store record is missing, the line goes on with an empty object.
        line.store = server.store()
                         .find(QStringLiteral("stores"), views::text(*product, "merchant_id"))
                         .value_or(QJsonObject {});
        line.unitPrice = views::unitPrice(line.product, line.variant);
        // For example, 3 pieces at 2500 make 7500. The variant stays empty for a product without
        // options, and views::unitPrice is given both.
        line.total = line.unitPrice * intOf(line.line.value(QStringLiteral("quantity")), 1);
        line.currency = productCurrency(*product);
        cart.lines.append(line);
    }
    // Sums per currency, never across them. Dinars are inserted at the front and others at the
    // end, so the first entry is the dinar one whenever there is one; the flat totals in cartJson
    // and checkoutSummary depend on that.
    for (const PricedLine &line : std::as_const(cart.lines)) {
        auto it = std::find_if(cart.subtotals.begin(), cart.subtotals.end(),
                               [&](const auto &each) { return each.first == line.currency; });
        if (it == cart.subtotals.end())
            it = cart.subtotals.insert(line.currency == QLatin1String("IQD") ? cart.subtotals.begin()
                                                                             : cart.subtotals.end(),
                                       { line.currency, 0 });
        it->second += line.total;
    }
    // Coupons work on this amount alone; goods in another currency neither earn a discount nor
    // help to reach the minimum.
    cart.subtotal = cart.subtotalIn(QStringLiteral("IQD"));
    const QString code = views::text(cart.record, "coupon_code");
    // The coupon is tested again at each pricing. If the cart falls below the minimum, the
    // discount and couponCode go, but the record keeps the code, so both come back once the cart
    // qualifies again.
    if (!code.isEmpty())
        if (const auto coupon = findCoupon(server, code)) {
            QString whyNot;
            cart.discount = couponDiscount(*coupon, cart.subtotal, &whyNot);
            if (whyNot.isEmpty())
                cart.couponCode = views::text(*coupon, "code");
            else
                cart.discount = 0;
        }
    return cart;
}

namespace {

// Builds the reply shared by the cart's endpoints. It prices the cart again from the store, so a
// handler must save its change before calling this.
QJsonObject cartJson(DemoServer &server, const DemoRequest &request)
{
    const QString userId = request.userId();
    const PricedCart cart = priceCart(server, userId);
    QJsonArray items;
    // One delivery fee per store and currency: each currency's lines make an order of
    // their own.
    QHash<QString, qint64> feeByStore;
    for (const PricedLine &line : cart.lines) {
        const QJsonObject &product = line.product;
        // Names, pictures and prices come from the product as it is now; only the line's id and
        // quantity come from the cart.
        QJsonObject item {
            { QStringLiteral("id"), line.line.value(QStringLiteral("id")) },
            { QStringLiteral("product_id"), product.value(QStringLiteral("id")) },
            { QStringLiteral("product_slug"), product.value(QStringLiteral("slug")) },
            { QStringLiteral("variant_id"),
              line.variant.isEmpty() ? QJsonValue(QJsonValue::Null)
                                     : line.variant.value(QStringLiteral("id")) },
            { QStringLiteral("option_summary"), line.variant.value(QStringLiteral("option_summary")) },
            { QStringLiteral("title_ar"), product.value(QStringLiteral("title_ar")) },
            { QStringLiteral("title_ku"), product.value(QStringLiteral("title_ku")) },
            { QStringLiteral("title_en"), product.value(QStringLiteral("title_en")) },
            { QStringLiteral("cover_image"), request.absoluteMedia(views::text(product, "cover_image")) },
            { QStringLiteral("quantity"), line.line.value(QStringLiteral("quantity")) },
            { QStringLiteral("unit_price_minor"), line.unitPrice },
            { QStringLiteral("line_total_minor"), line.total },
            { QStringLiteral("currency"), line.currency },
            { QStringLiteral("merchant_id"), line.store.value(QStringLiteral("id")) },
            { QStringLiteral("merchant_name"), line.store.value(QStringLiteral("store_name_ar")) },
            { QStringLiteral("merchant_logo"), request.absoluteMedia(views::text(line.store, "logo")) },
            { QStringLiteral("product_type"), product.value(QStringLiteral("product_type")) }
        };
        if (product.contains(QStringLiteral("fabric_details")))
            item.insert(QStringLiteral("fabric_details"), product.value(QStringLiteral("fabric_details")));
        items.append(item);
        // insert replaces the value of an existing key, so two dinar lines of one store leave a
        // single fee, while a dinar and a dollar line leave two.
        feeByStore.insert(views::text(line.store, "id") + u'|' + line.currency,
                          storeDeliveryFee(line.store, line.currency));
    }
    QJsonArray totals;
    QJsonObject first;
    for (const auto &[currency, subtotal] : cart.subtotals) {
        qint64 fees = 0;
        // The bar is part of the suffix, so the whole currency part of the key has to match.
        for (auto fee = feeByStore.cbegin(); fee != feeByStore.cend(); ++fee)
            if (fee.key().endsWith(u'|' + currency))
                fees += fee.value();
        // The discount belongs to the dinar goods, so other currencies get none.
        const qint64 discount = currency == QLatin1String("IQD") ? cart.discount : 0;
        // Here the subtotal already has the discount taken off. With goods of 20000, a discount of
        // 2000 and fees of 5000, this entry says 18000 and 23000, while the flat fields say 20000,
        // 2000, 5000 and 23000.
        const QJsonObject total { { QStringLiteral("currency"), currency },
                                  { QStringLiteral("subtotal_minor"), subtotal - discount },
                                  { QStringLiteral("delivery_fee_minor"), fees },
                                  { QStringLiteral("total_minor"), subtotal - discount + fees } };
        // Filled on the first pass only. For an empty cart it stays empty, and the flat totals
        // below come out as 0 in IQD.
        if (first.isEmpty())
            first = QJsonObject { { QStringLiteral("currency"), currency },
                                  { QStringLiteral("subtotal_minor"), subtotal },
                                  { QStringLiteral("discount_minor"), discount },
                                  { QStringLiteral("delivery_fee_minor"), fees },
                                  { QStringLiteral("total_minor"), subtotal - discount + fees } };
        totals.append(total);
    }
    // The plain totals are those of the first currency (dinars when the cart has any).
    return QJsonObject {
        { QStringLiteral("id"), cart.record.value(QStringLiteral("id")) },
        { QStringLiteral("items"), items },
        { QStringLiteral("selected_address_id"), cart.record.value(QStringLiteral("selected_address_id")) },
        { QStringLiteral("coupon_code"),
          cart.couponCode.isEmpty() ? QJsonValue(QJsonValue::Null) : cart.couponCode },
        { QStringLiteral("subtotal_minor"), first.value(QStringLiteral("subtotal_minor")).toInteger() },
        { QStringLiteral("discount_minor"), first.value(QStringLiteral("discount_minor")).toInteger() },
        { QStringLiteral("delivery_fee_minor"),
          first.value(QStringLiteral("delivery_fee_minor")).toInteger() },
        { QStringLiteral("total_minor"), first.value(QStringLiteral("total_minor")).toInteger() },
        { QStringLiteral("currency"),
          first.isEmpty() ? QStringLiteral("IQD") : first.value(QStringLiteral("currency")).toString() },
        { QStringLiteral("currency_totals"), totals },
    };
}

// Replaces the whole array, so callers pass the complete list read from the record with their
// change made, not just the changed line.
void saveItems(DemoServer &server, const QJsonObject &cart, const QJsonArray &items)
{
    server.store().update(carts, views::text(cart, "id"), { { QStringLiteral("items"), items } });
}

// Reads a quantity sent as a number or as text. An empty result means it is no whole number. The
// range is left to the callers because it differs: updateItem accepts 0 and addItem does not.
std::optional<int> readQuantity(const QJsonValue &value)
{
    if (value.isDouble()) {
        // Whole numbers only; far too large ones count as too large, not converted.
        const double number = std::clamp<double>(value.toDouble(), -1, maxQuantity + 1);
        // 2.5 differs from its truncated value and is refused. Something like 5000000 was cut to
        // 1000 above, which is whole but fails the callers' upper limit.
        if (number != std::trunc(number))
            return std::nullopt;
        // The clamp has left a value from -1 to 1000, so the conversion cannot overflow. Anything
        // below -1 has become -1, which callers refuse.
        return int(number);
    }
    bool okay = false;
    // Text such as "3" converts. "2.5", a number too large for int, or a value that is no string
    // leaves okay false.
    const int number = value.toString().toInt(&okay);
    return okay ? std::optional<int>(number) : std::nullopt;
}

// Adds to the cart, merging with a line that holds the same product and option. Everything is
// checked before the first write to the items.
Reply addItem(DemoServer &server, DemoRequest &request)
{
    const QJsonObject body = request.body();
    const QString productId = textOf(body.value(QStringLiteral("product_id"))).trimmed();
    if (productId.isEmpty())
        return invalid({ { QStringLiteral("product_id"), QStringLiteral("This field is required.") } });
    const auto product = server.store().find(QStringLiteral("products"), productId);
    if (!product || !views::isProductVisible(server.store(), *product))
        return invalid({ { QStringLiteral("product_id"), QStringLiteral("This product is not for sale.") } });
    // A missing quantity means 1, but one that was sent and cannot be read is an error and does
    // not fall back to 1.
    const std::optional<int> quantity = body.contains(QStringLiteral("quantity"))
        ? readQuantity(body.value(QStringLiteral("quantity")))
        : std::optional<int>(1);
    if (!quantity || *quantity < 1 || *quantity > maxQuantity)
        return invalid({ { QStringLiteral("quantity"),
                           QStringLiteral("Enter a quantity from 1 to %1.").arg(maxQuantity) } });

    QString variantId = textOf(body.value(QStringLiteral("variant_id"))).trimmed();
    QJsonObject variant;
    const QJsonArray variants = product->value(QStringLiteral("variants")).toArray();
    // A chosen option has to belong to this product and not be switched off. Its stock is not
    // looked at here but below, together with what the cart already holds.
    if (!variantId.isEmpty()) {
        const auto found = views::variantOf(*product, variantId);
        if (!found || found->value(QStringLiteral("is_active")) == QJsonValue(false))
            return invalid(
                { { QStringLiteral("variant_id"), QStringLiteral("This option is not available.") } });
        variant = *found;
    } else if (!variants.isEmpty()) {
        // No option chosen: the first one in stock.
        for (const QJsonValue &value : variants)
            if (value.toObject().value(QStringLiteral("is_in_stock")).toBool()
                && value.toObject().value(QStringLiteral("is_active")) != QJsonValue(false)) {
                variant = value.toObject();
                break;
            }
        // Still empty after the loop means the product has options but none that is both active
        // and in stock.
        if (variant.isEmpty())
            return fail(400, QStringLiteral("This product is out of stock."));
        // The option picked for the user is written into the line as if chosen, so a later request
        // that names it adds to the same line.
        variantId = views::text(variant, "id");
    }

    const QJsonObject cart = cartRecord(server, request.userId());
    QJsonArray items = cart.value(QStringLiteral("items")).toArray();
    qsizetype existing = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject line = items[i].toObject();
        // Product and option together identify a line, so two options of one product stay on
        // separate lines.
        if (views::text(line, "product_id") == productId && views::text(line, "variant_id") == variantId)
            existing = i;
    }
    // The limits below apply to the sum: with 3 in the cart, adding 2 is checked as 5. Two
    // quantities of at most 999 each cannot overflow an int.
    const int wanted = *quantity
        + (existing >= 0 ? int(intOf(items[existing].toObject().value(QStringLiteral("quantity")))) : 0);
    // Stock is counted per option, so a product without options is limited only by maxQuantity.
    if (!variant.isEmpty() && wanted > intOf(variant.value(QStringLiteral("stock_on_hand"))))
        return invalid({ { QStringLiteral("quantity"),
                           QStringLiteral("Only %1 left in stock.")
                               .arg(intOf(variant.value(QStringLiteral("stock_on_hand")))) } });
    if (wanted > maxQuantity)
        return invalid({ { QStringLiteral("quantity"),
                           QStringLiteral("Enter a quantity from 1 to %1.").arg(maxQuantity) } });
    // Only the quantity of an existing line changes. Its id stays, so ids that the client already
    // holds keep working.
    if (existing >= 0) {
        QJsonObject line = items[existing].toObject();
        line.insert(QStringLiteral("quantity"), wanted);
        items[existing] = line;
    } else {
        items.append(QJsonObject {
            { QStringLiteral("id"), server.store().newId() },
            { QStringLiteral("product_id"), productId },
            { QStringLiteral("variant_id"), variantId.isEmpty() ? QJsonValue(QJsonValue::Null) : variantId },
            { QStringLiteral("quantity"), wanted } });
    }
    saveItems(server, cart, items);
    // Answers with the whole cart, not just the new line, since totals, fees and the discount may
    // all have changed.
    return ok(cartJson(server, request), 201);
}

// Sets the quantity of a line, where addItem adds to it. Zero removes the line. The line is
// searched in the caller's own cart, so another user's line id gives a 404.
Reply updateItem(DemoServer &server, DemoRequest &request)
{
    const QJsonObject cart = cartRecord(server, request.userId());
    QJsonArray items = cart.value(QStringLiteral("items")).toArray();
    const QString lineId = request.param(QStringLiteral("id"));
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject line = items[i].toObject();
        if (views::text(line, "id") != lineId)
            continue;
        // A missing quantity is an error here, as there is no default to fall back on.
        const std::optional<int> quantity = readQuantity(request.body().value(QStringLiteral("quantity")));
        if (!quantity || *quantity < 0 || *quantity > maxQuantity)
            return invalid({ { QStringLiteral("quantity"),
                               QStringLiteral("Enter a quantity from 1 to %1.").arg(maxQuantity) } });
        if (*quantity == 0) {
            // Removing while looping is fine because the function returns in this same pass,
            // before the shifted indexes could be used.
            items.removeAt(i);
        } else {
            const auto product
                = server.store().find(QStringLiteral("products"), views::text(line, "product_id"));
            const auto variant
                = product ? views::variantOf(*product, views::text(line, "variant_id")) : std::nullopt;
            // The new quantity replaces the old one, so it alone is compared with the stock,
            // without adding what the line held before.
            if (variant && *quantity > intOf(variant->value(QStringLiteral("stock_on_hand"))))
                return invalid({ { QStringLiteral("quantity"),
                                   QStringLiteral("Only %1 left in stock.")
                                       .arg(intOf(variant->value(QStringLiteral("stock_on_hand")))) } });
            line.insert(QStringLiteral("quantity"), *quantity);
            items[i] = line;
        }
        saveItems(server, cart, items);
        return ok(cartJson(server, request));
    }
    return notFound(QStringLiteral("Cart line not found."));
}

Reply removeItem(DemoServer &server, DemoRequest &request)
{
    const QJsonObject cart = cartRecord(server, request.userId());
    QJsonArray items = cart.value(QStringLiteral("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (views::text(items[i].toObject(), "id") == request.param(QStringLiteral("id"))) {
            // The return follows in the same pass, so the loop never goes on over the shortened
            // array. The reply has no body; the client has to fetch the new totals itself.
            items.removeAt(i);
            saveItems(server, cart, items);
            return Reply::empty(204);
        }
    return notFound(QStringLiteral("Cart line not found."));
}

// Tests the coupon against the cart as priced now and saves only its code. The discount is not
// stored, because priceCart works it out again each time.
Reply applyCoupon(DemoServer &server, DemoRequest &request)
{
    const QString code = textOf(request.body().value(QStringLiteral("coupon_code"))).trimmed();
    if (code.isEmpty())
        return invalid({ { QStringLiteral("coupon_code"), QStringLiteral("This field is required.") } });
    const auto coupon = findCoupon(server, code);
    if (!coupon)
        return invalid({ { QStringLiteral("coupon_code"), QStringLiteral("This coupon does not exist.") } });
    const PricedCart cart = priceCart(server, request.userId());
    if (cart.lines.isEmpty())
        return fail(400, QStringLiteral("Your cart is empty."));
    // Tested before the coupon's own rules, so that a cart with only dollar goods hears the real
    // reason and not that it misses a minimum.
    if (cart.subtotalIn(QStringLiteral("IQD")) == 0)
        return invalid({ { QStringLiteral("coupon_code"),
                           QStringLiteral("Coupons apply to goods priced in dinars.") } });
    QString whyNot;
    // The amount returned is dropped on purpose; only the reason is of interest here.
    couponDiscount(*coupon, cart.subtotal, &whyNot);
    if (!whyNot.isEmpty())
        return invalid({ { QStringLiteral("coupon_code"), whyNot } });
    // Saves the coupon's own spelling, not the one typed. Any earlier coupon is replaced, as the
    // cart has room for one.
    server.store().update(carts, views::text(cart.record, "id"),
                          { { QStringLiteral("coupon_code"), views::text(*coupon, "code") } });
    return ok(cartJson(server, request), 200, QStringLiteral("Coupon applied."));
}

// Succeeds also when the cart has no coupon, so repeating the request does no harm.
Reply removeCoupon(DemoServer &server, DemoRequest &request)
{
    const QJsonObject cart = cartRecord(server, request.userId());
    server.store().update(carts, views::text(cart, "id"),
                          { { QStringLiteral("coupon_code"), QJsonValue::Null } });
    return ok(cartJson(server, request));
}

// ---- checkout

struct StorePart
{
    // A part becomes one order, and store and currency together identify it. A store selling in
    // dinars and dollars gets two parts.
    QJsonObject store;
    QString currency;
    QList<PricedLine> lines;
    // The sum of the line totals, before the discount and the fee. The order's total is subtotal -
    // discount + deliveryFee.
    qint64 subtotal = 0;
    // This part's share of the cart's discount; it stays 0 for currencies other than dinars.
    qint64 discount = 0;
    qint64 deliveryFee = 0;
};

// What prepareCheckout hands to checkoutSummary and createOrders. It is complete only when no
// error came back; after an error it may be half filled and must not be used.
struct Checkout
{
    // Its discount and code may come from the checkout body and then differ from what the saved
    // cart would give.
    PricedCart cart;
    // Empty when the customer collects the goods and named no address.
    QJsonObject address;
    QString paymentMethod;
    QString deliveryMethod;
    QString notes;
    QList<StorePart> parts;
};

// Validates the checkout body against the cart; fills `out` or gives the error answer.
std::optional<Reply> prepareCheckout(DemoServer &server, DemoRequest &request, Checkout &out)
{
    const QJsonObject body = request.body();
    // Priced first, because the coupon, the parts and the stock check below all work from the same
    // priced cart.
    out.cart = priceCart(server, request.userId());
    if (out.cart.lines.isEmpty())
        return fail(400, QStringLiteral("Your cart is empty."));
    QList<FieldError> errors;
    const QString addressId = textOf(body.value(QStringLiteral("address_id"))).trimmed();
    const auto address = server.store().find(QStringLiteral("addresses"), addressId);
    out.deliveryMethod = textOf(body.value(QStringLiteral("delivery_method"))).trimmed();
    // A missing method means delivery by the platform. The payment method has no such default and
    // must be sent.
    if (out.deliveryMethod.isEmpty())
        out.deliveryMethod = QStringLiteral("platform_delivery");
    if (!deliveryMethods.contains(out.deliveryMethod))
        errors.append({ QStringLiteral("delivery_method"), QStringLiteral("Choose a delivery method.") });
    const bool selfDelivery = out.deliveryMethod == QStringLiteral("self_delivery");
    // Collecting the goods oneself needs no address. One that is sent must still be the user's
    // own, even then, since it is copied into the order.
    if (addressId.isEmpty() && !selfDelivery)
        errors.append({ QStringLiteral("address_id"), QStringLiteral("Choose a delivery address.") });
    else if (!addressId.isEmpty() && (!address || views::text(*address, "user_id") != request.userId()))
        errors.append(
            { QStringLiteral("address_id"), QStringLiteral("This address is not in your address book.") });
    out.paymentMethod = textOf(body.value(QStringLiteral("payment_method"))).trimmed();
    if (!paymentMethods.contains(out.paymentMethod))
        errors.append({ QStringLiteral("payment_method"), QStringLiteral("Choose a payment method.") });
    out.notes = textOf(body.value(QStringLiteral("notes"))).trimmed();
    // A coupon sent here takes the place of the cart's for this checkout, without being saved on
    // the cart. With none sent, the one priceCart applied stays.
    const QString coupon = textOf(body.value(QStringLiteral("coupon_code"))).trimmed();
    if (!coupon.isEmpty()) {
        const auto found = findCoupon(server, coupon);
        // Preset for the case that no coupon is found. When there is one, couponDiscount
        // overwrites the text with its own reason or clears it.
        QString whyNot = QStringLiteral("This coupon does not exist.");
        qint64 discount = 0;
        if (found)
            discount = couponDiscount(*found, out.cart.subtotal, &whyNot);
        if (!whyNot.isEmpty())
            errors.append({ QStringLiteral("coupon_code"), whyNot });
        else {
            out.cart.discount = discount;
            out.cart.couponCode = views::text(*found, "code");
        }
    }
    // Errors of the fields are reported together. The checks on debt and stock come later and stop
    // at the first problem.
    if (!errors.isEmpty())
        return invalid(errors);
    out.address = address.value_or(QJsonObject {});

    // One order per store and currency.
    for (const PricedLine &line : std::as_const(out.cart.lines)) {
        auto part = std::find_if(out.parts.begin(), out.parts.end(), [&](const StorePart &p) {
            return views::text(p.store, "id") == views::text(line.store, "id") && p.currency == line.currency;
        });
        // The first line of a store and currency opens the part, and the fee is set here once,
        // however many lines follow. Collecting the goods oneself costs no fee.
        if (part == out.parts.end()) {
            StorePart fresh;
            fresh.store = line.store;
            fresh.currency = line.currency;
            fresh.deliveryFee = selfDelivery ? 0 : storeDeliveryFee(line.store, line.currency);
            out.parts.append(fresh);
            // Appending may move the list's storage, which makes the iterator found above invalid,
            // so it is taken again from the end.
            part = out.parts.end() - 1;
        }
        part->lines.append(line);
        part->subtotal += line.total;
    }
    // The discount (in dinars) is shared among the dinar orders by their subtotals; the
    // last takes the rest.
    qint64 left = out.cart.discount;
    // These pointers lead into out.parts, so nothing may be appended to that list while they are
    // in use.
    QList<StorePart *> dinarParts;
    for (StorePart &part : out.parts)
        if (part.currency == QLatin1String("IQD"))
            dinarParts.append(&part);
    for (qsizetype i = 0; i < dinarParts.size(); ++i) {
        StorePart &part = *dinarParts[i];
        // Shares round down and the last part takes what is left, so they add up exactly. A
        // discount of 1000 over subtotals of 10000 and 20000 gives 333 and then 667. The max keeps
        // a subtotal of 0 from dividing by zero.
        part.discount = i + 1 == dinarParts.size()
            ? left
            : out.cart.discount * part.subtotal / std::max<qint64>(1, out.cart.subtotal);
        left -= part.discount;
    }
    // Every store in the checkout has to allow debt, because the one payment method applies to all
    // its orders. A single refusal stops them all.
    if (out.paymentMethod == QStringLiteral("debt"))
        for (const StorePart &part : std::as_const(out.parts))
            if (!part.store.value(QStringLiteral("can_sell_on_debt")).toBool())
                return invalid({ { QStringLiteral("payment_method"),
                                   QStringLiteral("%1 does not sell on debt.")
                                       .arg(views::text(part.store, "store_name_en")) } });
    // Stock may have fallen since the goods went into the cart, so it is compared again. All parts
    // are checked before any order exists, so a shortage in one store leaves no half-placed
    // checkout.
    for (const StorePart &part : std::as_const(out.parts))
        for (const PricedLine &line : part.lines)
            if (!line.variant.isEmpty()
                && intOf(line.line.value(QStringLiteral("quantity")))
                    > intOf(line.variant.value(QStringLiteral("stock_on_hand"))))
                return invalid({ { QStringLiteral("items"),
                                   QStringLiteral("%1: only %2 left in stock.")
                                       .arg(views::text(line.product, "title_en"))
                                       .arg(intOf(line.variant.value(QStringLiteral("stock_on_hand")))) } });
    // An empty result means success and that the checkout is completely filled in.
    return std::nullopt;
}

// Runs the same preparation as createOrders but places nothing, so the customer sees the amounts
// that the same request would be charged and the same errors.
Reply checkoutSummary(DemoServer &server, DemoRequest &request)
{
    Checkout checkout;
    if (auto error = prepareCheckout(server, request, checkout))
        return *error;
    // The plain totals are those of the dinar orders (of the dollar ones when there is
    // none); each store's part names its currency.
    const QString main
        = checkout.cart.subtotals.isEmpty() ? QStringLiteral("IQD") : checkout.cart.subtotals.first().first;
    QJsonArray merchants;
    qint64 fees = 0;
    for (const StorePart &part : std::as_const(checkout.parts)) {
        // Only fees in the main currency are added up; fees of other parts appear in their own
        // entries, since amounts in different currencies cannot be summed.
        if (part.currency == main)
            fees += part.deliveryFee;
        merchants.append(QJsonObject {
            { QStringLiteral("merchant_id"), part.store.value(QStringLiteral("id")) },
            { QStringLiteral("merchant_name"), part.store.value(QStringLiteral("store_name_ar")) },
            { QStringLiteral("subtotal_minor"), part.subtotal },
            { QStringLiteral("discount_minor"), part.discount },
            { QStringLiteral("delivery_fee_minor"), part.deliveryFee },
            { QStringLiteral("grand_total_minor"), part.subtotal - part.discount + part.deliveryFee },
            { QStringLiteral("can_sell_on_debt"), part.store.value(QStringLiteral("can_sell_on_debt")) },
            { QStringLiteral("currency"), part.currency } });
    }
    // Taken from the cart's subtotal in the main currency, which equals the sum of the parts in
    // that currency. The discount counts only when that currency is the dinar.
    const qint64 subtotal = checkout.cart.subtotalIn(main);
    const qint64 discount = main == QLatin1String("IQD") ? checkout.cart.discount : 0;
    return ok(QJsonObject { { QStringLiteral("subtotal_minor"), subtotal },
                            { QStringLiteral("discount_minor"), discount },
                            { QStringLiteral("delivery_fee_minor"), fees },
                            { QStringLiteral("grand_total_minor"), subtotal - discount + fees },
                            { QStringLiteral("currency"), main },
                            { QStringLiteral("merchants"), merchants } });
}

// Turns each part into an order: copies the items, takes them out of stock, saves the order, then
// notifies the store and the customer. All checks lie in prepareCheckout, so nothing is written
// before they have passed. The cart is emptied last.
Reply createOrders(DemoServer &server, DemoRequest &request)
{
    Checkout checkout;
    if (auto error = prepareCheckout(server, request, checkout))
        return *error;
    const QString now = DemoServer::now();
    // Shared by all orders of this checkout, which is how they can be recognised as placed
    // together.
    const QString groupId = server.store().newId();
    const QJsonObject &user = *request.user;
    // The order keeps a copy of the address, so a later edit or deletion in the address book does
    // not change where it goes. The id and the default flag mean nothing outside the book and are
    // taken out.
    QJsonObject snapshot = views::address(checkout.address);
    snapshot.remove(QStringLiteral("id"));
    snapshot.remove(QStringLiteral("is_default"));
    // These two methods are paid online. The flag is saved with the order and picks the message
    // that the store receives.
    const bool online = checkout.paymentMethod == QStringLiteral("fib")
        || checkout.paymentMethod == QStringLiteral("qicard");
    QJsonArray created;
    for (const StorePart &part : std::as_const(checkout.parts)) {
        QJsonArray items;
        for (const PricedLine &line : part.lines) {
            const qint64 quantity = intOf(line.line.value(QStringLiteral("quantity")));
            // Title, option and prices are copied into the order, so it still shows what was
            // bought, and for how much, after the product changes.
            items.append(QJsonObject {
                { QStringLiteral("id"), server.store().newId() },
                { QStringLiteral("product_id"), line.product.value(QStringLiteral("id")) },
                { QStringLiteral("product_slug"), line.product.value(QStringLiteral("slug")) },
                { QStringLiteral("title_snapshot"), line.product.value(QStringLiteral("title_ar")) },
                { QStringLiteral("variant_snapshot"),
                  QJsonObject { { QStringLiteral("id"), line.variant.value(QStringLiteral("id")) },
                                { QStringLiteral("option_summary"),
                                  line.variant.value(QStringLiteral("option_summary")) } } },
                { QStringLiteral("product_snapshot"),
                  QJsonObject {
                      { QStringLiteral("id"), line.product.value(QStringLiteral("id")) },
                      { QStringLiteral("slug"), line.product.value(QStringLiteral("slug")) },
                      { QStringLiteral("title_en"), line.product.value(QStringLiteral("title_en")) },
                      { QStringLiteral("cover_image"),
                        line.product.value(QStringLiteral("cover_image")) } } },
                { QStringLiteral("unit_price_minor"), line.unitPrice },
                { QStringLiteral("quantity"), quantity },
                { QStringLiteral("line_total_minor"), line.total },
                { QStringLiteral("can_review"), false },
                { QStringLiteral("review_id"), QString() },
                { QStringLiteral("review_rating"), QJsonValue::Null },
                { QStringLiteral("review_comment"), QString() },
            });
            // Take the quantity out of stock.
            if (!line.variant.isEmpty()) {
                QJsonArray variants = line.product.value(QStringLiteral("variants")).toArray();
                // The product is read again for each line, as line.product dates from the pricing.
                // With two options of one product in the cart, writing back the old array for the
                // second line would undo the stock taken by the first.
                const auto fresh
                    = server.store().find(QStringLiteral("products"), views::text(line.product, "id"));
                if (fresh)
                    variants = fresh->value(QStringLiteral("variants")).toArray();
                bool anyInStock = false;
                for (qsizetype i = 0; i < variants.size(); ++i) {
                    QJsonObject variant = variants[i].toObject();
                    if (views::text(variant, "id") == views::text(line.variant, "id")) {
                        // Stock does not go below zero. From 5 in stock, an order of 2 leaves 3;
                        // from 2 it leaves 0, which also marks the option as out of stock.
                        const qint64 stock = std::max<qint64>(
                            0, intOf(variant.value(QStringLiteral("stock_on_hand"))) - quantity);
                        variant.insert(QStringLiteral("stock_on_hand"), stock);
                        variant.insert(QStringLiteral("is_in_stock"), stock > 0);
                        variants[i] = variant;
                    }
                    // Looks at all the options, not just the one bought, since the product stays
                    // in stock as long as any of them is.
                    anyInStock = anyInStock || variant.value(QStringLiteral("is_in_stock")).toBool();
                }
                // The options, the product's own in_stock flag and the number sold go into one
                // update, so they stay in step. The sold count also starts from the record just
                // read, for the same reason as the stock.
                server.store().update(
                    QStringLiteral("products"), views::text(line.product, "id"),
                    { { QStringLiteral("variants"), variants },
                      { QStringLiteral("in_stock"), anyInStock },
                      { QStringLiteral("sold_count"),
                        intOf(fresh.value_or(line.product).value(QStringLiteral("sold_count")))
                            + quantity } });
            }
        }
        // The record passed in has no id; the one returned has, and the messages below need it.
        // The order opens with a "placed" event, and the dates of later steps are null until they
        // happen.
        const QJsonObject order = server.store().prepend(
            QStringLiteral("orders"),
            QJsonObject {
                { QStringLiteral("order_group_id"), groupId },
                { QStringLiteral("customer_id"), request.userId() },
                { QStringLiteral("merchant_id"), part.store.value(QStringLiteral("id")) },
                { QStringLiteral("merchant_slug"), part.store.value(QStringLiteral("slug")) },
                { QStringLiteral("merchant_name"), part.store.value(QStringLiteral("store_name_ar")) },
                { QStringLiteral("merchant_logo"), part.store.value(QStringLiteral("logo")) },
                { QStringLiteral("customer_name"), user.value(QStringLiteral("full_name")) },
                { QStringLiteral("customer_phone_number"), user.value(QStringLiteral("phone_number")) },
                { QStringLiteral("status"), QStringLiteral("placed") },
                { QStringLiteral("payment_status"), QStringLiteral("pending") },
                { QStringLiteral("delivery_status"), QStringLiteral("pending") },
                { QStringLiteral("subtotal_minor"), part.subtotal },
                { QStringLiteral("discount_minor"), part.discount },
                { QStringLiteral("delivery_fee_minor"), part.deliveryFee },
                { QStringLiteral("grand_total_minor"), part.subtotal - part.discount + part.deliveryFee },
                { QStringLiteral("currency"), part.currency },
                { QStringLiteral("payment_method"), checkout.paymentMethod },
                { QStringLiteral("delivery_method"), checkout.deliveryMethod },
                { QStringLiteral("coupon_code"), checkout.cart.couponCode },
                { QStringLiteral("notes"), checkout.notes },
                { QStringLiteral("delivery_address_snapshot"), snapshot },
                { QStringLiteral("items"), items },
                { QStringLiteral("status_events"),
                  QJsonArray { QJsonObject { { QStringLiteral("from_status"), QString() },
                                             { QStringLiteral("to_status"), QStringLiteral("placed") },
                                             { QStringLiteral("actor_name"), QStringLiteral("customer") },
                                             { QStringLiteral("note"), QString() },
                                             { QStringLiteral("created_at"), now } } } },
                { QStringLiteral("refund_requests"), QJsonArray {} },
                { QStringLiteral("cash_collection"), QJsonValue::Null },
                { QStringLiteral("shipment"), QJsonValue::Null },
                { QStringLiteral("driver_rating"), QJsonValue::Null },
                { QStringLiteral("placed_at"), now },
                { QStringLiteral("confirmed_at"), QJsonValue::Null },
                { QStringLiteral("delivered_at"), QJsonValue::Null },
                { QStringLiteral("canceled_at"), QJsonValue::Null },
                { QStringLiteral("created_at"), now },
                { QStringLiteral("updated_at"), now },
                { QStringLiteral("requires_online_payment"), online },
            });
        created.append(views::orderForClient(request, order));
        // The store hears of the new order by how it is paid; the customer has it on record.
        const QJsonObject payload { { QStringLiteral("order_id"), order.value(QStringLiteral("id")) },
                                    { QStringLiteral("status"), order.value(QStringLiteral("status")) } };
        const QString method = views::text(order, "payment_method");
        // The store's owner gets one of three messages: payment pending for fib and qicard, a debt
        // order for debt, and a cash order for the rest, which includes both cash_on_delivery and
        // cash.
        views::notifyKind(server, storeOwnerId(server, views::text(part.store, "id")),
                          online ? QStringLiteral("merchant_order_pending_payment")
                              : method == QLatin1String("debt") ? QStringLiteral("new_debt_order")
                                                                : QStringLiteral("new_cod_order"),
                          payload);
        views::notifyKind(server, views::text(user, "id"), QStringLiteral("order_created"), payload);
    }
    // Done after the loop, once all orders are saved. The coupon goes with the items, so it is not
    // applied to the next cart by itself; the selected address is left as it was.
    server.store().update(
        carts, views::text(checkout.cart.record, "id"),
        { { QStringLiteral("items"), QJsonArray {} }, { QStringLiteral("coupon_code"), QJsonValue::Null } });
    // The reply is the list of orders, even when there is just one. A single store also gives two
    // orders when its goods are in two currencies.
    return ok(created, 201,
              created.size() == 1
                  ? QStringLiteral("Your order was placed.")
                  : QStringLiteral("%1 orders were placed, one per store.").arg(created.size()));
}

} // namespace

// All routes here need a signed-in user, as the cart is found by user id and createOrders reads
// request.user directly. The handlers refer to the server, which has to outlive them.
void registerCartRoutes(DemoServer &server)
{
    // Adapts a function of server and request to the one-argument handler that route takes. The
    // function pointer is copied into the handler, while the server is held by reference.
    auto bind = [&server](Reply (*handler)(DemoServer &, DemoRequest &)) {
        return [&server, handler](DemoRequest &request) { return handler(server, request); };
    };
    server.route(QStringLiteral("GET"), QStringLiteral("cart/"), Access::User,
                 [&server](DemoRequest &request) { return ok(cartJson(server, request)); });
    server.route(QStringLiteral("POST"), QStringLiteral("cart/items/"), Access::User, bind(addItem));
    server.route(QStringLiteral("PATCH"), QStringLiteral("cart/items/{id}/"), Access::User, bind(updateItem));
    server.route(QStringLiteral("DELETE"), QStringLiteral("cart/items/{id}/"), Access::User,
                 bind(removeItem));
    server.route(QStringLiteral("POST"), QStringLiteral("cart/apply-coupon/"), Access::User,
                 bind(applyCoupon));
    server.route(QStringLiteral("POST"), QStringLiteral("cart/remove-coupon/"), Access::User,
                 bind(removeCoupon));
    server.route(QStringLiteral("POST"), QStringLiteral("checkout/summary/"), Access::User,
                 bind(checkoutSummary));
    server.route(QStringLiteral("POST"), QStringLiteral("checkout/create-order/"), Access::User,
                 bind(createOrders));
}

} // namespace demo
