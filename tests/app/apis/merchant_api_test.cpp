/*
 * Runs MerchantApi against a scripted backend and checks both sides of each exchange: the request
 * that was recorded and the value or exception that came back. A slot whose name ends in _data
 * fills a table, and Qt Test runs the slot of the same base name once per row, where QFETCH reads
 * the columns by name and type. Slots that need the network build their own Merchant, so scripted
 * replies and recorded requests do not leak from one row to the next. Within a slot the order
 * matters: a reply is scripted first, the call is run to its end, and then the last request is
 * examined. The slots for product normalisation and option summaries call static functions and use
 * no backend.
 */
#include "apis/merchant_api.h"
#include "apis/support/merchant_error.h"
#include "fixtures/customer_services_fixture.h"
#include "fixtures/json_fixture.h"
#include "services/network/api_exception.h"
#include "services/network/http_error.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>

using namespace testsupport;

namespace {

// Base classes are built before members, so what ServiceBackend sets up is already there when api
// is constructed from client.
struct Merchant : ServiceBackend
{
    MerchantApi api { client };
    // The directory is deleted together with the fixture, so a path from file() is usable only
    // while its Merchant lives. Calls that upload such a file must finish before the slot returns.
    QTemporaryDir dir;

    // A local file to upload; its full path.
    QString file(const QString &name)
    {
        QFile out(dir.filePath(name));
        out.open(QIODevice::WriteOnly);
        // The content is derived from the name, so a test can tell which file reached the server:
        // "ad.jpg" holds "bytes of ad.jpg".
        out.write("bytes of " + name.toUtf8());
        // The local QFile is closed by its destructor on return, which flushes the bytes to disk
        // before the caller hands the path to an upload.
        return out.fileName();
    }
};

// Sorting makes the comparison one of key sets. The expected side goes through sorted(), which
// uses the same ordering, so the lists above can be written in any readable order.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Takes the list by value, so the shared key constants are copied and stay unsorted.
QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

// Fills the fields of all product types at once, whatever the type asked for. The keys that then
// reach the server show what the API filtered out, not what the input happened to lack. The
// Kurdish title and the descriptions stay at their defaults, though their keys are still expected
// in the bodies.
MerchantProductInput everyValueGiven(const QString &type)
{
    MerchantProductInput input;
    input.categoryId = QStringLiteral("c1");
    input.titleAr = QStringLiteral("عنوان");
    input.titleEn = QStringLiteral("Title");
    input.basePriceMinor = 2500;
    input.currency = QStringLiteral("IQD");
    input.productType = type;
    input.colorCode = QStringLiteral("#112233");
    input.patternCode = QStringLiteral("P-7");
    input.collectionId = QStringLiteral("col1");
    input.collectionName = QStringLiteral("Spring");
    input.defaultLengthCm = 190;
    input.grade = QStringLiteral("A");
    return input;
}

// Keys expected in a create body for each product type tested, including those whose value was
// never set in the input.
const QStringList createCommonKeys { "category_id",    "title_ar",       "title_ku",       "title_en",
                                     "description_ar", "description_ku", "description_en", "base_price_minor",
                                     "currency",       "product_type" };
// Differs from the create list: category_id and product_type are not sent on an update, and
// delivery_profile is sent in addition.
const QStringList updateCommonKeys { "title_ar",         "title_ku",       "title_en",
                                     "description_ar",   "description_ku", "description_en",
                                     "base_price_minor", "currency",       "delivery_profile" };
// The full set of type-specific keys. A create is expected to send a subset chosen by the product
// type, an update all six when they have values.
const QStringList typeKeys { "color_code",      "pattern_code",      "collection_id",
                             "collection_name", "default_length_cm", "grade" };

} // namespace

class MerchantApiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The columns after the answer are the expected values. The type given to each addColumn must
    // match the one in QFETCH, which is why the prices are wrapped in qint64.
    void productNormalisation_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("basePrice");
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<int>("variants");

        QTest::newRow("bare product: defaults") << QByteArray(R"({"id":"p1","title_en":"Sofa"})") << "IQD"
                                                << "standard" << qint64(0) << false << 0;
        QTest::newRow("nulls take the defaults")
            << QByteArray(R"({"id":"p1","currency":null,"product_type":null,"base_price_minor":null,)"
                          R"("variants":null,"images":null,"cover_image":null})")
            << "IQD"
            << "standard" << qint64(0) << false << 0;
        // The stock of the variants decides, not the flag. Here they hold 0, nothing and null,
        // which count as zero units each, so the product is out of stock although the answer says
        // true. All three variants are still kept.
        QTest::newRow("server's in-stock flag is not trusted")
            << QByteArray(R"({"id":"p1","in_stock":true,"currency":"USD","product_type":"fabric",)"
                          R"("base_price_minor":900,"variants":[{"id":"v1","stock_on_hand":0},{"id":"v2"},)"
                          R"({"id":"v3","stock_on_hand":null}]})")
            << "USD"
            << "fabric" << qint64(900) << false << 3;
        // One variant with a unit is enough: 0 and 1 give in stock.
        QTest::newRow("one unit in stock") << QByteArray(
            R"({"id":"p1","base_price_minor":100,"variants":[{"id":"v1","stock_on_hand":0},{"id":"v2","stock_on_hand":1}]})")
                                           << "IQD"
                                           << "standard" << qint64(100) << true << 2;
        // Guards against rounding up or testing for "greater than zero" on the raw number: 0.9 has
        // to count as 0 units.
        QTest::newRow("a fraction below one is no stock")
            << QByteArray(R"({"id":"p1","variants":[{"id":"v1","stock_on_hand":0.9}]})") << "IQD"
            << "standard" << qint64(0) << false << 1;
    }

    // Passes the raw answer through the normaliser and then through the public product's own
    // reader, since callers see the combined result of the two steps.
    void productNormalisation()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, currency);
        QFETCH(QString, type);
        QFETCH(qint64, basePrice);
        QFETCH(bool, inStock);
        QFETCH(int, variants);
        // The answer carries things the public product must not take over.
        QJsonObject raw = parse(answer);
        raw.insert(QStringLiteral("category"), QJsonObject { { "id", "c1" }, { "name_en", "Beds" } });
        raw.insert(QStringLiteral("merchant"), QJsonObject { { "id", "m1" } });
        // A price that cannot be mistaken for the right one. In the "USD" row the base price is
        // 900, so the current price must come out as 900 and not as this 1.
        raw.insert(QStringLiteral("current_price_minor"), 1);
        raw.insert(QStringLiteral("rating_avg"), 4.5);
        raw.insert(QStringLiteral("related_products"), QJsonArray { QJsonObject { { "id", "r1" } } });
        raw.insert(QStringLiteral("merchant_products"), QJsonArray { QJsonObject { { "id", "x1" } } });

        const ProductDetail product = ProductDetail::fromJson(MerchantApi::normalizeMerchantProductJson(raw));
        QCOMPARE(product.id, QStringLiteral("p1"));
        QCOMPARE(product.currency, currency);
        QCOMPARE(product.productType, type);
        QCOMPARE(product.basePriceMinor, basePrice);
        // The current price is taken from the base price, overriding whatever current price the
        // answer carried.
        QCOMPARE(product.currentPriceMinor, basePrice);
        QCOMPARE(product.inStock, inStock);
        QCOMPARE(product.variants.size(), variants);
        // The category is tested as absent, while the merchant is tested through its empty id.
        // Both were inserted into the raw answer above, so passing means they were dropped.
        QVERIFY(!product.category);
        QVERIFY(product.merchant.id.isEmpty());
        QCOMPARE(product.ratingAvg, 0.0);
        QVERIFY(product.relatedProducts.isEmpty());
        QVERIFY(product.merchantProducts.isEmpty());
    }

    void productNormalisationKeepsTheVideo()
    {
        // The catalogue shows "Video ready" from the product's own video address.
        const QJsonObject withVideo = MerchantApi::normalizeMerchantProductJson(
            QJsonObject { { "id", "p1" }, { "promo_video", "https://cdn.example/p1.mp4" } });
        // The address has to pass through the normaliser unchanged, unlike the extras dropped in
        // the slot before.
        QCOMPARE(ProductDetail::fromJson(withVideo).promoVideo, QStringLiteral("https://cdn.example/p1.mp4"));
        const QJsonObject without = MerchantApi::normalizeMerchantProductJson(parse(R"({"id":"p1"})"));
        // A missing address must become an empty string and must not raise an error.
        QVERIFY(ProductDetail::fromJson(without).promoVideo.isEmpty());
    }

    // A missing or null value takes a default, but a value of the wrong JSON kind is an error that
    // names its place. Indexes count from 0, so the number 3 after one valid variant is
    // "variants[1]".
    void productNormalisationRefusesWrongKinds_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("keyPath");
        QTest::newRow("variants not a list")
            << QByteArray(R"({"id":"p1","variants":{"id":"v1"}})") << "variants";
        QTest::newRow("variant not an object")
            << QByteArray(R"({"id":"p1","variants":[{"id":"v1"},3]})") << "variants[1]";
        // Text is not converted to a number here, even when it spells one: "4" is refused.
        QTest::newRow("stock as text")
            << QByteArray(R"({"id":"p1","variants":[{"stock_on_hand":"4"}]})") << "variants[0].stock_on_hand";
    }

    void productNormalisationRefusesWrongKinds()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, keyPath);
        // QFAIL ends the slot when nothing was thrown, so a silently accepted value cannot pass.
        // An exception of another type is not caught here and also counts as a failure.
        try {
            MerchantApi::normalizeMerchantProductJson(parse(answer));
            QFAIL("a wrong kind was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.keyPath(), keyPath);
        }
    }

    // A page of the store's orders: its number, size and statuses asked for, whether another
    // follows, and the store's counts by status; a server that gives the whole list at once
    // gives no counts and no further page.
    void ordersArePagedWithTheirCounts()
    {
        Merchant f;
        // The four counts cover four cases: 7 is taken as it is, the text "2" is read as 2, and
        // both the negative -1 and the unreadable "x" are left out without failing the page. The
        // address in "next" matters only by being there, which means another page follows.
        f.backend.on("GET", "merchant/orders/",
                     Reply::jsonText(R"({"data":{"results":[{"id":"o3","status":"placed"}]},)"
                                     R"("meta":{"next":"http://x/api/v1/merchant/orders/?page=3",)"
                                     R"("status_counts":{"placed":7,"delivered":"2","odd":-1,"bad":"x"}}})"));
        const MerchantOrdersPage page = runSync(
            f.api.listMerchantOrdersPage(2, { QStringLiteral("placed"), QStringLiteral("confirmed") }));
        const RecordedRequest asked = f.backend.lastRequest();
        QCOMPARE(asked.queryItem(QStringLiteral("page")), QStringLiteral("2"));
        QCOMPARE(asked.queryItem(QStringLiteral("page_size")), QString::number(MerchantApi::pageSize));
        // Several statuses travel as one query value, joined by commas in the order they were
        // given.
        QCOMPARE(asked.queryItem(QStringLiteral("status")), QStringLiteral("placed,confirmed"));
        QCOMPARE(idsOf(page.orders), QStringLiteral("o3"));
        QVERIFY(page.hasMore);
        // Must come before the dereference below: QVERIFY leaves the slot on failure, so an empty
        // optional is never read.
        QVERIFY(page.statusCounts);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(
            *page.statusCounts,
            (QHash<QString, qint64> { { QStringLiteral("placed"), 7 }, { QStringLiteral("delivered"), 2 } }));

        // Scripts the same method and path again. The checks that follow rely on the newer reply
        // replacing the earlier one.
        f.backend.on("GET", "merchant/orders/", Reply::jsonText(R"([{"id":"o1"},{"id":"o2"}])"));
        const MerchantOrdersPage whole = runSync(f.api.listMerchantOrdersPage(1, {}));
        // With no statuses asked for, the parameter is left out altogether and not sent as an
        // empty value.
        QVERIFY(!f.backend.lastRequest().hasQueryItem(QStringLiteral("status")));
        QCOMPARE(idsOf(whole.orders), QStringLiteral("o1 o2"));
        QVERIFY(!whole.hasMore);
        // No counts at all is different from counts that are all zero: the optional itself is
        // empty.
        QVERIFY(!whole.statusCounts);

        // The second order has a number where its list of items belongs. The expected path is
        // "[1].items", counted from the list itself, without a "data" prefix although the list was
        // wrapped. One bad order fails the whole page.
        f.backend.on("GET", "merchant/orders/",
                     Reply::jsonText(R"({"data":[{"id":"o1"},{"id":"o2","items":3}]})"));
        try {
            runSync(f.api.listMerchantOrdersPage(1, {}));
            QFAIL("a wrong kind was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.keyPath(), QStringLiteral("[1].items"));
        }
    }

    // The paged read must apply the same normalisation as the plain list. The answer gives neither
    // a current price nor an in-stock flag, so 700 and true can only come from the base price and
    // the two units in the variant.
    void productPagesAreNormalised()
    {
        Merchant f;
        f.backend.on("GET", "merchant/products/",
                     Reply::jsonText(
                         R"({"data":[{"id":"p1","base_price_minor":700,"variants":[{"stock_on_hand":2}]}],)"
                         R"("meta":{"next":null}})"));
        const ListPage<ProductDetail> page = runSync(f.api.listMerchantProductsPage(4));
        QCOMPARE(f.backend.lastRequest().queryItem(QStringLiteral("page")), QStringLiteral("4"));
        QCOMPARE(idsOf(page.items), QStringLiteral("p1"));
        QCOMPARE(page.items[0].currentPriceMinor, 700);
        QVERIFY(page.items[0].inStock);
        // A "next" that is present but null means the last page, the same as a missing one.
        QVERIFY(!page.hasMore);
    }

    // The second product claims to be in stock but has no variants. It must come out as not in
    // stock, which shows that each element is normalised by itself.
    void productListIsNormalisedPerElement()
    {
        Merchant f;
        f.backend.on(
            "GET", "merchant/products/",
            Reply::jsonText(R"({"data":[{"id":"p1","base_price_minor":700,"variants":[{"stock_on_hand":2}]},)"
                            R"({"id":"p2","in_stock":true}]})"));
        const QList<ProductDetail> products = runSync(f.api.listMerchantProducts());
        QCOMPARE(idsOf(products), QStringLiteral("p1 p2"));
        QCOMPARE(products[0].currentPriceMinor, 700);
        QVERIFY(products[0].inStock);
        QVERIFY(!products[1].inStock);

        // The error raised for one product gets the element's index put in front: "variants"
        // inside the second element becomes "[1].variants". This also covers a bare list without
        // the "data" wrapper.
        f.backend.on("GET", "merchant/products/",
                     Reply::jsonText(R"([{"id":"p1"},{"id":"p2","variants":"x"}])"));
        try {
            runSync(f.api.listMerchantProducts());
            QFAIL("a wrong kind was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.keyPath(), QStringLiteral("[1].variants"));
        }
    }

    // The last column lists the type-specific keys that should survive from an input where all six
    // are set.
    void productBodies_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("typeKeysSent");

        // On a create the type selects the keys: fabric sends its colour but not the pattern,
        // balloon press the reverse, and both send the collection. Sponge sends length and grade,
        // and standard sends none of the six.
        QTest::newRow("create fabric")
            << true << "fabric" << QStringList { "color_code", "collection_id", "collection_name" };
        QTest::newRow("create balloon press")
            << true << "balloon_press" << QStringList { "pattern_code", "collection_id", "collection_name" };
        QTest::newRow("create sponge") << true << "sponge" << QStringList { "default_length_cm", "grade" };
        QTest::newRow("create standard") << true << "standard" << QStringList {};
        // An update sends every type-specific value given, whatever the type.
        for (const char *type : { "fabric", "balloon_press", "sponge", "standard" })
            QTest::addRow("update %s", type) << false << type << typeKeys;
    }

    void productBodies()
    {
        QFETCH(bool, create);
        QFETCH(QString, type);
        QFETCH(QStringList, typeKeysSent);
        Merchant f;
        const QByteArray answer = R"({"data":{"id":"p9","base_price_minor":2500,"product_type":"fabric"}})";
        f.backend.on("POST", "merchant/products/", Reply::jsonText(answer, 201));
        // The id "p 9" contains a space, which is encoded as %20, so the segment reads "p", "%20",
        // "9". An unencoded id would not match this scripted path.
        f.backend.on("PATCH", "merchant/products/p%209/", Reply::jsonText(answer));
        // Exactly one of the two calls is made for each row, so the last request recorded below
        // belongs to it.
        const ProductDetail product = create
            ? runSync(f.api.createMerchantProduct(everyValueGiven(type)))
            : runSync(f.api.updateMerchantProduct(QStringLiteral("p 9"), everyValueGiven(type)));
        // The result is built from the server's answer: its id is "p9", while the update was
        // addressed to "p 9".
        QCOMPARE(product.id, QStringLiteral("p9"));
        QCOMPARE(product.currentPriceMinor, 2500);

        const RecordedRequest request = f.backend.lastRequest();
        QCOMPARE(request.method, create ? QStringLiteral("POST") : QStringLiteral("PATCH"));
        const QJsonObject body = request.jsonObject();
        // Compares the complete key set, so an unexpected extra key fails just as a missing one
        // does.
        QCOMPARE(sortedKeys(body), sorted((create ? createCommonKeys : updateCommonKeys) + typeKeysSent));
        if (create)
            QCOMPARE(body.value("product_type").toString(), type);
        else
            QCOMPARE(body.value("delivery_profile").toString(), QString());
        // Applies to the sponge create and to all the updates; the other creates do not send a
        // length.
        if (typeKeysSent.contains("default_length_cm"))
            QCOMPARE(body.value("default_length_cm").toInteger(), 190);
        QCOMPARE(body.value("base_price_minor").toInteger(), 2500);
    }

    // Two values are set to an empty string and two are reset. Both ways must drop the key,
    // leaving no empty or null value in the body.
    void emptyTypeValuesAreNotSent()
    {
        Merchant f;
        f.backend.on("POST", "merchant/products/", Reply::jsonText(R"({"id":"p1"})", 201));
        f.backend.on("PATCH", "merchant/products/p1/", Reply::jsonText(R"({"id":"p1"})"));
        MerchantProductInput input = everyValueGiven(QStringLiteral("fabric"));
        input.colorCode = QString();
        input.collectionId.reset();
        input.defaultLengthCm.reset();
        input.grade = QString();
        // Of the six type values only pattern and collection name are still filled. Fabric does
        // not send the pattern on a create, so the collection name is the one that remains.
        runSync(f.api.createMerchantProduct(input));
        QCOMPARE(sortedKeys(f.backend.lastRequest().jsonObject()),
                 sorted(createCommonKeys + QStringList { "collection_name" }));
        // The same input on an update also sends the pattern, because there the product type does
        // not filter.
        runSync(f.api.updateMerchantProduct(QStringLiteral("p1"), input));
        QCOMPARE(sortedKeys(f.backend.lastRequest().jsonObject()),
                 sorted(updateCommonKeys + QStringList { "pattern_code", "collection_name" }));
    }

    // Contrasts the two variant bodies: a create sends its full set of keys, with null for prices
    // that were not given, while an update sends just the fields that were set.
    void variantBodies()
    {
        Merchant f;
        f.backend.on("POST", "merchant/products/p1/variants/",
                     Reply::jsonText(R"({"id":"v1","stock_on_hand":5})", 201));
        f.backend.on("PATCH", "merchant/products/p1/variants/v1/", Reply::jsonText(R"({"id":"v1"})"));

        // The size is trimmed from " L " to "L" and the blank colour is skipped, which gives the
        // summary "Size: L". The two absent optionals are the sale price and the wholesale price.
        const ProductVariantModel created = runSync(f.api.createMerchantProductVariant(
            QStringLiteral("p1"), { { "Size", " L " }, { "Colour", "  " } }, QStringLiteral("123"), 5, 1000,
            std::nullopt, std::nullopt, 3, 1));
        QCOMPARE(created.id, QStringLiteral("v1"));
        QJsonObject body = f.backend.lastRequest().jsonObject();
        QCOMPARE(
            sortedKeys(body),
            sorted({ "barcode", "option_summary", "price_minor", "sale_price_minor", "wholesale_price_minor",
                     "wholesale_min_quantity", "unit_count", "is_active", "stock_on_hand" }));
        // Tests for an explicit null. A missing key would yield an undefined value, for which
        // isNull() is false.
        QVERIFY(body.value("sale_price_minor").isNull());
        QVERIFY(body.value("wholesale_price_minor").isNull());
        QCOMPARE(body.value("option_summary").toString(), QStringLiteral("Size: L"));
        QCOMPARE(body.value("is_active").toBool(), true);
        QCOMPARE(body.value("stock_on_hand").toInteger(), 5);

        // The counterpart with both prices given: 800 and 700 must arrive as numbers. Empty
        // options and a stock of zero are accepted too.
        runSync(f.api.createMerchantProductVariant(QStringLiteral("p1"), {}, {}, 0, 1000, 800, 700, 10, 2));
        body = f.backend.lastRequest().jsonObject();
        QCOMPARE(body.value("sale_price_minor").toInteger(), 800);
        QCOMPARE(body.value("wholesale_price_minor").toInteger(), 700);

        // The sale and wholesale prices are left unset on purpose; their keys must then be missing
        // from the body, not null as on a create.
        MerchantVariantUpdate update;
        update.barcode = QStringLiteral("123");
        update.isActive = false;
        // On an update the summary is sent exactly as typed, with its outer spaces. Trimming
        // belongs to the building of a summary from options.
        update.optionSummary = QStringLiteral(" as typed ");
        update.priceMinor = 1200;
        update.stockOnHand = 0;
        runSync(f.api.updateMerchantProductVariant(QStringLiteral("p1"), QStringLiteral("v1"), update));
        body = f.backend.lastRequest().jsonObject();
        // This check carries the two below it: reading a missing key also yields false or 0, so it
        // takes the key list to prove that an inactive flag and a zero stock were really sent.
        QCOMPARE(sortedKeys(body),
                 sorted({ "barcode", "option_summary", "price_minor", "stock_on_hand", "is_active" }));
        QCOMPARE(body.value("option_summary").toString(), QStringLiteral(" as typed "));
        QCOMPARE(body.value("is_active").toBool(), false);
        QCOMPARE(body.value("stock_on_hand").toInteger(), 0);
    }

    // An option whose value is blank is left out together with its name, so a list of blanks gives
    // the same empty summary as no options.
    void optionSummaries_data()
    {
        QTest::addColumn<MerchantVariantOptions>("options");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << MerchantVariantOptions {} << "";
        QTest::newRow("all blank") << MerchantVariantOptions { { "Size", " " }, { "Colour", "" } } << "";
        // The names are in an order that sorting would change, as "Arm" would move to the front.
        // The values are trimmed: " Red " becomes "Red".
        QTest::newRow("entry order, not name order")
            << MerchantVariantOptions { { "Size", "XL" }, { "Colour", " Red " }, { "Arm", "left" } }
            << "Size: XL / Colour: Red / Arm: left";
        // Trimming applies to the value alone, so the name " Size " keeps both spaces and the
        // result is " Size : M". A lone tab counts as blank.
        QTest::newRow("name kept untrimmed")
            << MerchantVariantOptions { { " Size ", "M" }, { "Empty", "\t" } } << " Size : M";
    }

    void optionSummaries()
    {
        QFETCH(MerchantVariantOptions, options);
        QFETCH(QString, summary);
        QCOMPARE(MerchantApi::buildOptionSummary(options), summary);
    }

    // Exactly one of the two ids must remain after trimming. An absent id and a blank one are
    // treated alike.
    void assignmentCheck_data()
    {
        QTest::addColumn<std::optional<QString>>("driverId");
        QTest::addColumn<std::optional<QString>>("companyId");
        QTest::addColumn<QStringList>("keys"); // empty: refused before any request
        QTest::addColumn<QString>("sentId");

        using Id = std::optional<QString>;
        // The key of the id has to stand first in the list of keys, because the test looks up the
        // sent id under keys.first().
        QTest::newRow("driver") << Id("d1") << Id() << QStringList { "driver_id", "note", "driver_fee_minor" }
                                << "d1";
        // The blank driver counts as not given, so this is a valid assignment to the company, and
        // " oc1 " is sent as "oc1".
        QTest::newRow("padded company, blank driver")
            << Id("  ") << Id(" oc1 ") << QStringList { "order_company_id", "note", "driver_fee_minor" }
            << "oc1";
        QTest::newRow("both") << Id("d1") << Id("oc1") << QStringList {} << "";
        QTest::newRow("neither") << Id() << Id() << QStringList {} << "";
        QTest::newRow("two blanks") << Id(" ") << Id("\t") << QStringList {} << "";
    }

    void assignmentCheck()
    {
        QFETCH(std::optional<QString>, driverId);
        QFETCH(std::optional<QString>, companyId);
        QFETCH(QStringList, keys);
        QFETCH(QString, sentId);
        Merchant f;
        // Scripted for the refused rows as well. A request that slipped through would be answered
        // and then show up in the count of requests.
        f.backend.on("PATCH", "merchant/orders/o1/assign-driver/", Reply::jsonText(R"({"id":"o1"})"));
        // failureOf hands back the exception of the call, or null if it succeeded, so refused and
        // accepted rows can share this one call.
        const std::exception_ptr failure
            = failureOf(f.api.assignOrderDriver(QStringLiteral("o1"), driverId, companyId, 3000));
        if (keys.isEmpty()) {
            QVERIFY(failure);
            try {
                std::rethrow_exception(failure);
            } catch (const MerchantError &error) {
                QCOMPARE(error.toString(),
                         QStringLiteral("Invalid argument(s): Send exactly one of driverId or "
                                        "orderCompanyId for assignment."));
            }
            // The refusal must come from the argument check itself, before anything is sent.
            QCOMPARE(f.backend.requests().size(), 0);
            return;
        }
        QVERIFY(!failure);
        const QJsonObject body = f.backend.lastRequest().jsonObject();
        QCOMPARE(sortedKeys(body), sorted(keys));
        QCOMPARE(body.value(keys.first()).toString(), sentId);
        // No note was passed to the call. The key is still sent, as the key list above shows, and
        // holds an empty text.
        QCOMPARE(body.value("note").toString(), QString());
        QCOMPARE(body.value("driver_fee_minor").toInteger(), 3000);
    }

    // The statuses 404, 405 and 501 are turned into one fixed 501 error with a constant message.
    // Other failures, such as 500 and 403, keep their own status and must not show that message.
    void driverApprovalsMissingOnBackend_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("raisedStatus");
        QTest::addColumn<bool>("constant");
        QTest::newRow("404") << 404 << 501 << true;
        QTest::newRow("405") << 405 << 501 << true;
        QTest::newRow("501") << 501 << 501 << true;
        QTest::newRow("500 passes on") << 500 << 500 << false;
        QTest::newRow("403 passes on") << 403 << 403 << false;
    }

    void driverApprovalsMissingOnBackend()
    {
        QFETCH(int, status);
        QFETCH(int, raisedStatus);
        QFETCH(bool, constant);
        Merchant f;
        // The default reply answers whichever path is asked for, so both calls below meet the same
        // failure without their paths being scripted.
        f.backend.setDefaultReply(Reply::error(status, QStringLiteral("server says no")));
        const QString constantText = MerchantApi::driverApprovalsUnavailable().message();
        // Runs the list read first and the review second, against the same backend. With a 404
        // this makes at least three requests: two forms of the list address and one review.
        for (int call = 0; call < 2; ++call) {
            const std::exception_ptr failure = call == 0
                ? failureOf(f.api.listDriverApplications())
                : failureOf(f.api.reviewDriverApplication(QStringLiteral("a1"), QStringLiteral("approve"),
                                                          QString()));
            try {
                std::rethrow_exception(failure);
            } catch (const ApiException &error) {
                QCOMPARE(error.statusCode(), std::optional<int>(raisedStatus));
                // Works in both directions: the text must equal the constant when the row says so,
                // and must differ from it when the error is passed on.
                QCOMPARE(error.message() == constantText, constant);
                QVERIFY(!error.isNetworkError());
                if (constant)
                    QVERIFY(error.fieldErrors().isEmpty());
            }
        }
        QVERIFY(constantText.startsWith("Merchant driver approvals are not available on this backend yet."));
        // The list read tried the other slash form before giving up.
        if (status == 404)
            QVERIFY(f.backend.requests().size() >= 3);
    }

    // The order may stand at the top or inside "data". If it is absent or null the call succeeds
    // without an order, but a value of another kind, such as a list, is an error.
    void confirmCashCollectedReadsTheOrder_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("orderId"); // "-": none; "!": the read fails
        QTest::newRow("order") << QByteArray(R"({"order":{"id":"o1","status":"delivered"}})") << "o1";
        QTest::newRow("in data") << QByteArray(R"({"data":{"order":{"id":"o1"}}})") << "o1";
        QTest::newRow("order absent") << QByteArray(R"({"detail":"ok"})") << "-";
        QTest::newRow("order null") << QByteArray(R"({"order":null})") << "-";
        QTest::newRow("order a list") << QByteArray(R"({"order":[]})") << "!";
    }

    void confirmCashCollectedReadsTheOrder()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, orderId);
        Merchant f;
        f.backend.on("POST", "merchant/orders/o1/confirm-cash-collected/", Reply::jsonText(answer));
        std::optional<OrderModel> order;
        // The fixture and the result go in as parameters, which the coroutine keeps in its own
        // frame. Captures would live in the lambda object, which a suspended coroutine does not
        // keep alive.
        const std::exception_ptr failure
            = failureOf([](Merchant &m, std::optional<OrderModel> &out) -> QCoro::Task<> {
                  out = co_await m.api.confirmCashCollected(QStringLiteral("o1"), QStringLiteral("paid"));
              }(f, order));
        // Checked before the outcome is looked at, since the note has to be sent in each row, even
        // where reading the answer fails.
        QCOMPARE(f.backend.lastRequest().jsonObject(), (QJsonObject { { "note", "paid" } }));
        if (orderId == "!") {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, std::rethrow_exception(failure));
            return;
        }
        QVERIFY(!failure);
        // An empty optional is mapped to "-", the marker the table uses for "no order".
        QCOMPARE(order ? order->id : QStringLiteral("-"), orderId);
    }

    // (No "//" inside a raw string here: Qt 6.4's moc takes it for a comment.)
    void recordUploads_data()
    {
        // Each kind of upload gets the same five answers, because the three calls share one rule:
        // the record is read from "data" alone.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("result"); // the record's id or image; "-": none; "!": the read fails

        for (const char *kind : { "image", "video", "ad" }) {
            const QString k = QString::fromLatin1(kind);
            // One record serves all three kinds. Each kind reports a different field of it, so the
            // expected result is the image address, the duration or the id.
            QTest::addRow("%s: data", kind)
                << k
                << QByteArray(
                       "{\"data\":{\"id\":\"r1\",\"image\":\"http://x/i.png\",\"duration\":\"weekly\"}}")
                << (k == "image"    ? "http://x/i.png"
                        : k == "ad" ? "weekly"
                                    : "r1");
            // The id at the top level is not used as a fallback: without "data" the upload
            // succeeds and returns no record.
            QTest::addRow("%s: data absent", kind) << k << QByteArray(R"({"id":"r1","success":true})") << "-";
            QTest::addRow("%s: data null", kind) << k << QByteArray(R"({"data":null})") << "-";
            QTest::addRow("%s: data a list", kind) << k << QByteArray(R"({"data":[]})") << "!";
            // The answer as a whole must be an object, so even a list that holds a usable record
            // is refused.
            QTest::addRow("%s: answer a list", kind) << k << QByteArray(R"([{"id":"r1"}])") << "!";
        }
    }

    void recordUploads()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, answer);
        QFETCH(QString, result);
        Merchant f;
        // The same answer is scripted for all three addresses; the kind of the row decides which
        // one is called.
        f.backend.on("POST", "merchant/products/p1/images/", Reply::jsonText(answer, 201));
        f.backend.on("POST", "merchant/products/p1/video/", Reply::jsonText(answer, 201));
        f.backend.on("POST", "merchant/ads/", Reply::jsonText(answer, 201));
        std::optional<QString> got;
        // Reduces the three result types to one optional text, so the checks below need no case
        // for each type. The optional stays empty when the call returned no record.
        const auto run = [](Merchant &m, QString kind, std::optional<QString> &out) -> QCoro::Task<> {
            if (kind == "image") {
                const auto image = co_await m.api.uploadMerchantProductImage(
                    QStringLiteral("p1"), QStringLiteral("front"), m.file(QStringLiteral("front.png")));
                if (image)
                    out = image->image;
            } else if (kind == "video") {
                const auto product = co_await m.api.uploadMerchantProductVideo(
                    QStringLiteral("p1"), m.file(QStringLiteral("clip.mp4")));
                if (product)
                    out = product->id;
            } else {
                const auto campaign = co_await m.api.createMerchantAd(
                    QStringLiteral("Sale"), QStringLiteral("Body"), QStringLiteral("Buy"),
                    QStringLiteral("weekly"), m.file(QStringLiteral("ad.jpg")));
                if (campaign)
                    out = campaign->duration;
            }
        };
        const std::exception_ptr failure = failureOf(run(f, kind, got));
        if (result == "!") {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, std::rethrow_exception(failure));
            return;
        }
        QVERIFY(!failure);
        QCOMPARE(got.value_or(QStringLiteral("-")), result);

        const RecordedRequest request = f.backend.lastRequest();
        // Tests the beginning only, because the header goes on with a boundary.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer access-1"));
        if (kind == "image") {
            // Unlike the JSON bodies, the parts are compared in the order they were sent.
            QCOMPARE(request.partNames(), (QStringList { "image", "alt_text", "sort_order" }));
            QCOMPARE(request.part("image")->fileName, QStringLiteral("front.png"));
            // The call passes no position, so 0 is the default that gets sent.
            QCOMPARE(request.part("sort_order")->text(), QStringLiteral("0"));
        } else if (kind == "video") {
            QCOMPARE(request.partNames(), (QStringList { "video" }));
            QCOMPARE(request.part("video")->fileName, QStringLiteral("clip.mp4"));
        } else {
            QCOMPARE(request.partNames(),
                     (QStringList { "duration", "title", "body", "cta_label", "image" }));
            // Proves that the content of the file was sent and not just its name.
            QCOMPARE(request.part("image")->data, QByteArray("bytes of ad.jpg"));
        }
    }

    // Unlike the uploads above, a profile answer without "data", or with null there, is read as
    // the store itself. A "data" of the wrong kind is still an error and does not fall back to the
    // whole answer.
    void profileUpload_data()
    {
        QTest::addColumn<bool>("withFiles");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("result"); // the store's id; "!": the read fails
        QTest::newRow("data") << true << QByteArray(R"({"data":{"id":"m1"}})") << "m1";
        QTest::newRow("no data: the whole answer") << true << QByteArray(R"({"id":"m2"})") << "m2";
        QTest::newRow("null data: the whole answer, empty form")
            << false << QByteArray(R"({"id":"m3","data":null})") << "m3";
        QTest::newRow("data a text") << false << QByteArray(R"({"data":"m1"})") << "!";
    }

    void profileUpload()
    {
        QFETCH(bool, withFiles);
        QFETCH(QByteArray, answer);
        QFETCH(QString, result);
        Merchant f;
        f.backend.on("PATCH", "merchant/profile/", Reply::jsonText(answer));
        const std::optional<QString> logo = withFiles ? std::optional(f.file("logo.png")) : std::nullopt;
        // Without files the two arguments are empty in different ways: the logo is an absent
        // optional and the banner an empty path. Neither may add a part to the form.
        const std::optional<QString> banner
            = withFiles ? std::optional(f.file("banner.png")) : std::optional(QString());
        MerchantSummary store;
        const std::exception_ptr failure
            = failureOf([](Merchant &m, std::optional<QString> logo, std::optional<QString> banner,
                           MerchantSummary &out) -> QCoro::Task<> {
                  out = co_await m.api.updateMerchantProfile(logo, banner);
              }(f, logo, banner, store));
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("PATCH"));
        // The form is examined before the result, as it is sent in the row with the unreadable
        // answer too.
        QCOMPARE(f.backend.lastRequest().partNames(),
                 (withFiles ? QStringList { "logo", "banner" } : QStringList {}));
        if (result == "!") {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, std::rethrow_exception(failure));
            return;
        }
        QVERIFY(!failure);
        QCOMPARE(store.id, result);
    }

    void registrationAndKyc()
    {
        Merchant f;
        f.backend.on("POST", "merchant/onboarding/register/",
                     Reply::jsonText(R"({"data":{"id":"m1"}})", 201));
        // The three documents at the end cover a real file, an empty path and an absent one. Only
        // the first becomes a part, while empty texts such as the Kurdish name are still sent.
        const MerchantSummary store
            = runSync(f.api.registerMerchant("متجر", "", "Store", "0770", "", "", "", true, false,
                                             f.file("front.jpg"), QString(), std::nullopt));
        QCOMPARE(store.id, QStringLiteral("m1"));
        RecordedRequest request = f.backend.lastRequest();
        QCOMPARE(request.partNames(),
                 (QStringList { "store_name_ar", "store_name_ku", "store_name_en", "support_phone",
                                "description_ar", "description_ku", "description_en", "delivery_enabled",
                                "pickup_enabled", "document_front" }));
        // The two switches differ in value, so a mix-up between them would show. They travel as
        // the words "true" and "false".
        QCOMPARE(request.part("delivery_enabled")->text(), QStringLiteral("true"));
        QCOMPARE(request.part("pickup_enabled")->text(), QStringLiteral("false"));
        QCOMPARE(request.part("store_name_ar")->text(), QStringLiteral("متجر"));
        QCOMPARE(request.part("document_front")->fileName, QStringLiteral("front.jpg"));

        f.backend.on("POST", "merchant/onboarding/register/",
                     Reply::jsonText(R"({"id":"m2","store_name_en":"S"})", 201));
        // The answer has no "data", so the store is read from the whole of it, as with the
        // profile.
        QCOMPARE(runSync(f.api.registerMerchant({}, {}, {}, {}, {}, {}, {}, false, true, {}, {}, {})).id,
                 QStringLiteral("m2"));

        // The answer is a bare JSON text and not an object. The call returns no record, so this
        // must not make it fail.
        f.backend.on("POST", "merchant/onboarding/kyc/", Reply::jsonText("\"accepted\"", 202));
        runSync(f.api.submitKyc("Legal", "ID-1", std::nullopt, f.file("back.jpg"), f.file("licence.pdf")));
        request = f.backend.lastRequest();
        // The front document was absent this time; the remaining files keep their order after the
        // two text fields.
        QCOMPARE(request.partNames(),
                 (QStringList { "legal_name", "national_id_or_business_id", "document_back",
                                "business_license" }));

        // A refusal with the server's words carries them; one without stays the transport's error.
        f.backend.on("POST", "merchant/onboarding/kyc/",
                     Reply::jsonText(R"({"success":false,"message":"Document unreadable"})", 400));
        try {
            runSync(f.api.submitKyc("Legal", "ID-1", {}, {}, {}));
            QFAIL("a refused upload succeeded");
        } catch (const ApiException &error) {
            QCOMPARE(error.message(), QStringLiteral("Document unreadable"));
        }
        f.backend.on("POST", "merchant/onboarding/register/", Reply::bytes("down", "text/plain", 502));
        QVERIFY_THROWS_EXCEPTION(
            HttpError, runSync(f.api.registerMerchant({}, {}, {}, {}, {}, {}, {}, false, false, {}, {}, {})));
    }

    // The file is missing on disk. The call must report this as an HttpError, and the count of
    // zero shows that no request was started.
    void unreadableFileFailsBeforeSending()
    {
        Merchant f;
        QVERIFY_THROWS_EXCEPTION(
            HttpError,
            runSync(f.api.uploadMerchantProductVideo(QStringLiteral("p1"), f.dir.filePath("missing.mp4"))));
        QCOMPARE(f.backend.requests().size(), 0);
    }

    void idsArePathSegments()
    {
        Merchant f;
        // The slash and the question mark of "r/1?x" are encoded as %2F and %3F. Left as they are,
        // the first would split the path and the second would begin a query.
        f.backend.on("PATCH", "merchant/refunds/r%2F1%3Fx/",
                     Reply::jsonText(R"({"id":"r/1?x","status":"approved"})"));
        QCOMPARE(
            runSync(f.api.updateMerchantRefundStatus(QStringLiteral("r/1?x"), QStringLiteral("approved")))
                .status,
            QStringLiteral("approved"));
        // A blank id would leave an empty path segment, so it is refused by an exception before
        // sending. The count below therefore stays at 1, the refund request.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, runSync(f.api.getMerchantOrder(QStringLiteral(" "))));
        QCOMPARE(f.backend.requests().size(), 1);
    }
};

KESTOVA_TEST(MerchantApiTest)
#include "merchant_api_test.moc"
