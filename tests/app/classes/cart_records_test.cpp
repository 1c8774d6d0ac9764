/*
 * Checks how the cart and the checkout summary are read from JSON, from the outer record down to
 * its lines, currency totals and store parts. Nested entries go through readers of their own, and
 * an error deep inside surfaces from the outer fromJson with the path to the bad value. Lenient
 * and strict spots sit close together: a currency total list of the wrong kind reads as empty,
 * while wrong items, merchants or list entries make the read throw. Table-driven slots take their
 * rows from the partner ending in _data.
 */
#include "classes/models/cart/cart_model.h"
#include "classes/models/cart/checkout_summary_model.h"
#include "fixtures/json_fixture.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>
#include <optional>

class CartRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Without any data the amounts are 0 and the currency is IQD, in the cart as well as in its
    // lines, currency totals and store parts.
    void emptyCart()
    {
        const CartModel cart = CartModel::fromJson({});
        QVERIFY(cart.items.isEmpty());
        // Address and coupon are optionals, so "none chosen" differs from a value that is an empty
        // text.
        QVERIFY(!cart.selectedAddressId && !cart.couponCode);
        QCOMPARE(cart.subtotalMinor, 0);
        QCOMPARE(cart.discountMinor, 0);
        QCOMPARE(cart.deliveryFeeMinor, 0);
        QCOMPARE(cart.totalMinor, 0);
        QCOMPARE(cart.currency, QStringLiteral("IQD"));
        QVERIFY(cart.currencyTotals.isEmpty());
        QVERIFY(!cart.isMultiCurrency());
        // The provider's empty cart is the same record.
        QCOMPARE(CartModel::empty(), cart);

        const CartItemModel line = CartItemModel::fromJson({});
        QCOMPARE(line.currency, QStringLiteral("IQD"));
        QCOMPARE(line.productType, QStringLiteral("standard"));
        // The default type "standard" is what keeps a bare line from counting as fabric.
        QVERIFY(!line.colorCode && !line.isFabric());
        QCOMPARE(CartCurrencyTotal::fromJson({}).currency, QStringLiteral("IQD"));
        QCOMPARE(MerchantCheckoutSummary::fromJson({}).currency, QStringLiteral("IQD"));
    }

    // The first line is filled in and the second holds little more than an id, so the order of the
    // items can be checked too. The amounts are consistent with each other: 5000 - 500 + 2000 =
    // 6500 for the cart, and 4500 + 1000 = 5500 for its first currency total.
    void fullCart()
    {
        const CartModel cart = CartModel::fromJson(parse(R"({
            "items": [
                {"id": 7, "title_ar": "قماش", "title_en": "Cloth", "cover_image": "/media/c.jpg",
                 "quantity": "3", "line_total_minor": 4500, "currency": "USD", "merchant_id": "m-1",
                 "merchant_name": "Store", "merchant_logo": "logo.png", "product_type": "fabric",
                 "fabric_details": {"color_code": "RED-2"}},
                {"id": "l-2", "quantity": 1}
            ],
            "selected_address_id": 12, "coupon_code": "", "subtotal_minor": 5000, "discount_minor": 500,
            "delivery_fee_minor": "2000", "total_minor": 6500, "currency": "USD",
            "currency_totals": [{"currency": "USD", "subtotal_minor": 4500, "delivery_fee_minor": 1000,
                                 "total_minor": 5500}, {"subtotal_minor": 500}]
        })"));
        QCOMPARE(cart.items.size(), 2);
        const CartItemModel &line = cart.items.at(0);
        QCOMPARE(line.id, QStringLiteral("7"));
        QCOMPARE(line.quantity, 3);
        QCOMPARE(line.lineTotalMinor, 4500);
        QCOMPARE(line.currency, QStringLiteral("USD"));
        QCOMPARE(line.merchantId, QStringLiteral("m-1"));
        QCOMPARE(line.merchantName, QStringLiteral("Store"));
        // Cart addresses are kept as the server sends them, unlike the product records.
        QCOMPARE(line.coverImage, QStringLiteral("/media/c.jpg"));
        QCOMPARE(line.merchantLogo, QStringLiteral("logo.png"));
        QVERIFY(line.isFabric());
        QCOMPARE(line.colorCode, std::optional<QString>(QStringLiteral("RED-2")));
        QCOMPARE(line.localizedTitle(QStringLiteral("en")), QStringLiteral("Cloth"));
        // The line has no Kurdish title, so a request for "ckb" gives the Arabic one.
        QCOMPARE(line.localizedTitle(QStringLiteral("ckb")), QString::fromUtf8("قماش"));
        QCOMPARE(cart.items.at(1).id, QStringLiteral("l-2"));
        QCOMPARE(cart.selectedAddressId, std::optional<QString>(QStringLiteral("12")));
        // An empty coupon code that was sent stays present as an empty text. It is not turned into
        // "no coupon", so callers must check both presence and content.
        QCOMPARE(cart.couponCode, std::optional<QString>(QString()));
        QCOMPARE(cart.deliveryFeeMinor, 2000);
        QCOMPARE(cart.totalMinor, 6500);
        QCOMPARE(cart.currencyTotals.size(), 2);
        QCOMPARE(cart.currencyTotals.at(0).totalMinor, 5500);
        // The second total names no currency and gets IQD, not the USD of the cart around it. The
        // cart therefore ends up with totals in USD and IQD, and counts as multi-currency below.
        QCOMPARE(cart.currencyTotals.at(1).currency, QStringLiteral("IQD"));
        QVERIFY(cart.isMultiCurrency());
    }

    // A list of the wrong kind is tolerated here: an object or a text counts as no totals, the
    // same as null or an absent key. A single total does not make a cart multi-currency.
    void currencyTotals_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("multiCurrency");

        QTest::newRow("absent") << QByteArray() << 0 << false;
        QTest::newRow("null") << QByteArray("null") << 0 << false;
        QTest::newRow("empty") << QByteArray("[]") << 0 << false;
        QTest::newRow("one currency") << QByteArray(R"([{"currency": "IQD"}])") << 1 << false;
        QTest::newRow("two currencies")
            << QByteArray(R"([{"currency": "IQD"}, {"currency": "USD"}])") << 2 << true;
        QTest::newRow("an object is no list") << QByteArray(R"({"currency": "IQD"})") << 0 << false;
        QTest::newRow("a text is no list") << QByteArray("\"IQD\"") << 0 << false;
    }

    void currencyTotals()
    {
        QFETCH(QByteArray, literal);
        QFETCH(int, count);
        QFETCH(bool, multiCurrency);
        // The literal is inserted as raw JSON. An empty one stands for the absent key, which needs
        // an object of its own because nothing valid could follow the colon.
        const CartModel cart = CartModel::fromJson(
            literal.isEmpty() ? QJsonObject() : parse("{\"currency_totals\": " + literal + "}"));
        QCOMPARE(cart.currencyTotals.size(), count);
        QCOMPARE(cart.isMultiCurrency(), multiCurrency);
    }

    // The code stays empty when the details or the code itself are missing or null. Whatever else
    // these rows send is kept as text: 12 becomes "12", and an empty text remains a present value.
    void fabricColourCode_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<QString>>("colorCode");

        using O = std::optional<QString>;
        QTest::newRow("no details") << QByteArray("{}") << O();
        QTest::newRow("null details") << QByteArray(R"({"fabric_details": null})") << O();
        QTest::newRow("details without a code") << QByteArray(R"({"fabric_details": {}})") << O();
        QTest::newRow("null code") << QByteArray(R"({"fabric_details": {"color_code": null}})") << O();
        QTest::newRow("text code") << QByteArray(R"({"fabric_details": {"color_code": "RED"}})") << O("RED");
        QTest::newRow("number code") << QByteArray(R"({"fabric_details": {"color_code": 12}})") << O("12");
        QTest::newRow("empty code") << QByteArray(R"({"fabric_details": {"color_code": ""}})") << O("");
    }

    void fabricColourCode()
    {
        QFETCH(QByteArray, line);
        QFETCH(std::optional<QString>, colorCode);
        QCOMPARE(CartItemModel::fromJson(parse(line)).colorCode, colorCode);
        // Reads the same line again as part of a cart, so that both ways of reaching the line
        // reader must agree.
        const CartModel cart = CartModel::fromJson(parse("{\"items\": [" + line + "]}"));
        QCOMPARE(cart.items.at(0).colorCode, colorCode);
    }

    // The path names the exact spot that failed, with list positions counted from zero.
    void wrongKindsFailTheRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");

        QTest::newRow("items as an object") << QByteArray(R"({"items": {"id": 1}})") << "items";
        // The empty first line is valid, so the error has to name position 1. That shows the index
        // is really tracked and not fixed at 0.
        QTest::newRow("line as an id") << QByteArray(R"({"items": [{}, "l-1"]})") << "items[1]";
        QTest::newRow("fabric details as a text")
            << QByteArray(R"({"items": [{"fabric_details": "RED"}]})") << "items[0].fabric_details";
        QTest::newRow("fabric details as a list")
            << QByteArray(R"({"items": [{"fabric_details": [{"color_code": "RED"}]}]})")
            << "items[0].fabric_details";
        // The list of totals may be of the wrong kind, but once it is a list, an entry that is not
        // an object still fails the read.
        QTest::newRow("currency total as a number")
            << QByteArray(R"({"currency_totals": [{}, 5]})") << "currency_totals[1]";
    }

    void wrongKindsFailTheRead()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        // Caught by hand because the path inside the error has to be compared, which a check on
        // the exception type alone would not do.
        try {
            CartModel::fromJson(parse(json));
            // Reached just when the read returns normally, so a reader that turned lenient would
            // fail the row instead of passing unnoticed.
            QFAIL("the cart was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.keyPath(), path);
        }
    }

    // Reads a summary with a single store. The discount comes as text and still counts: 10000 -
    // 1000 + 3000 = 12000.
    void checkoutPreview()
    {
        const CheckoutSummaryModel summary = CheckoutSummaryModel::fromJson(parse(R"({
            "subtotal_minor": 10000, "discount_minor": "1000", "delivery_fee_minor": 3000,
            "grand_total_minor": 12000,
            "merchants": [{"merchant_name": "A", "subtotal_minor": 6000, "delivery_fee_minor": 2000,
                           "grand_total_minor": 8000, "can_sell_on_debt": true, "currency": "USD"}]
        })"));
        QCOMPARE(summary.subtotalMinor, 10000);
        QCOMPARE(summary.discountMinor, 1000);
        QCOMPARE(summary.deliveryFeeMinor, 3000);
        QCOMPARE(summary.grandTotalMinor, 12000);
        QCOMPARE(summary.merchants.size(), 1);
        const MerchantCheckoutSummary &part = summary.merchants.at(0);
        QCOMPARE(part.merchantName, QStringLiteral("A"));
        QCOMPARE(part.grandTotalMinor, 8000);
        QCOMPARE(part.currency, QStringLiteral("USD"));
        QVERIFY(part.canSellOnDebt);
        QVERIFY(summary.merchantCanSellOnDebt());

        // Unlike the cart's currency totals, a store list of the wrong kind throws. The second
        // check does the same for an entry that is itself a list.
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 CheckoutSummaryModel::fromJson(parse(R"({"merchants": "A"})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 CheckoutSummaryModel::fromJson(parse(R"({"merchants": [[]]})")));
    }

    // Buying on debt requires the consent of each store in the summary. An empty list gives false,
    // although a plain "all of them agree" test would be true for no stores, so that case needs
    // its own guard.
    void debtNeedsEveryStore_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("canSellOnDebt");

        QTest::newRow("no merchants key") << QByteArray("{}") << false;
        QTest::newRow("no stores") << QByteArray(R"({"merchants": []})") << false;
        QTest::newRow("one store accepting")
            << QByteArray(R"({"merchants": [{"can_sell_on_debt": true}]})") << true;
        QTest::newRow("three stores, all accepting")
            << QByteArray(R"({"merchants": [{"can_sell_on_debt": true}, {"can_sell_on_debt": true},
                                             {"can_sell_on_debt": true}]})")
            << true;
        // A store that does not send the flag counts as refusing, and one refusal is enough to
        // block the whole checkout.
        QTest::newRow("one of three silent")
            << QByteArray(R"({"merchants": [{"can_sell_on_debt": true}, {}, {"can_sell_on_debt": true}]})")
            << false;
        // The text "true" is not consent: the flag must be a JSON true.
        QTest::newRow("flag as text")
            << QByteArray(R"({"merchants": [{"can_sell_on_debt": "true"}]})") << false;
    }

    void debtNeedsEveryStore()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, canSellOnDebt);
        QCOMPARE(CheckoutSummaryModel::fromJson(parse(json)).merchantCanSellOnDebt(), canSellOnDebt);
    }
};

// As the class is defined in a .cpp with Q_OBJECT, its .moc include must follow the class
// definition.
KESTOVA_TEST(CartRecordsTest)
#include "cart_records_test.moc"
