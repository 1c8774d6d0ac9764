/*
 * Pins down how product and category records are built from JSON: which defaults replace missing
 * keys, which values may come in another JSON form, and which wrong kinds make the read throw
 * JsonReadError. The tests hand small objects to the static fromJson readers and compare the
 * resulting fields. Some go through both ProductDetail and ProductSummary, because a detail is
 * also a summary and the two must agree. Product type checks, media addresses and the language
 * fallback of titles, descriptions and category names are covered too. The tests share no state,
 * so they can run in any order.
 */
#include "build_config.h"
#include "classes/models/catalog/category_model.h"
#include "classes/models/catalog/product_detail.h"
#include "classes/models/catalog/product_summary.h"
#include "classes/models/catalog/sponge_details.h"
#include "fixtures/json_fixture.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrl>

namespace {

QString origin()
{
    QUrl url(QString::fromUtf8(buildconfig::apiBaseUrl));
    url.setPath(QString());
    return url.toString();
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The names and types in addColumn must match those
// in QFETCH, otherwise the fetch fails while the test runs and not when it is built.
class CatalogRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty object must be readable without an exception. The defaults checked here are what
    // the rest of the program sees when the backend leaves a key out, so changing one of them
    // changes behaviour for old or partial answers.
    void emptyObjectsGiveDefaults()
    {
        const ProductDetail product = ProductDetail::fromJson({});
        QVERIFY(product.id.isEmpty() && product.slug.isEmpty());
        QVERIFY(product.titleAr.isEmpty() && product.titleKu.isEmpty() && product.titleEn.isEmpty());
        QCOMPARE(product.basePriceMinor, 0);
        QCOMPARE(product.currentPriceMinor, 0);
        QCOMPARE(product.currency, QStringLiteral("IQD"));
        QVERIFY(product.coverImage.isEmpty() && product.promoVideo.isEmpty());
        QVERIFY(!product.isFeatured);
        QCOMPARE(product.ratingAvg, 0.0);
        QCOMPARE(product.ratingCount, 0);
        // A missing merchant is not an error and not an empty optional: it equals the merchant
        // read from an empty object. Its two permission flags default to true, while flags such as
        // isFeatured and inStock default to false.
        QCOMPARE(product.merchant, MerchantSummary::fromJson({}));
        QVERIFY(product.merchant.canAddProduct && product.merchant.canChatWithCustomer);
        QCOMPARE(product.productType, QStringLiteral("standard"));
        // The type specific details are optional, so a missing key has to leave them without a
        // value. A default-filled record here would look like real details.
        QVERIFY(!product.fabricDetails && !product.balloonPressDetails && !product.spongeDetails);
        QVERIFY(product.descriptionAr.isEmpty() && product.descriptionKu.isEmpty()
                && product.descriptionEn.isEmpty());
        QVERIFY(!product.category);
        QVERIFY(product.variants.isEmpty() && product.images.isEmpty());
        QVERIFY(product.relatedProducts.isEmpty() && product.merchantProducts.isEmpty());
        QVERIFY(!product.inStock);
        // The detail's summary part is exactly what the summary reader gives.
        QCOMPARE(static_cast<const ProductSummary &>(product), ProductSummary::fromJson({}));

        const ProductVariantModel variant = ProductVariantModel::fromJson({});
        // A unit count of 0 would make no sense for something that is sold, so this default is 1
        // while the other numbers of an empty product are 0.
        QCOMPARE(variant.unitCount, 1);
        QVERIFY(!variant.isActive && !variant.isInStock);
        QCOMPARE(SpongeDetails::fromJson({}).defaultLengthCm, 200);
    }

    // Each row sends one key, and the other columns hold the defaults expected for the keys left
    // out. Texts and numbers may stand in for each other, but flags are not converted.
    void valuesSentInTheOtherForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("basePrice");
        QTest::addColumn<bool>("featured");
        QTest::addColumn<double>("rating");

        // Ids are held as text, so the JSON number 42 has to come out as "42", without a decimal
        // point.
        QTest::newRow("numeric id") << QByteArray(R"({"id": 42})") << "42" << qint64(0) << false << 0.0;
        QTest::newRow("price as text")
            << QByteArray(R"({"base_price_minor": "1500"})") << "" << qint64(1500) << false << 0.0;
        // A decimal text is accepted as an amount when its fraction is zero: "1500.0" gives 1500
        // minor units.
        QTest::newRow("price as whole decimal text")
            << QByteArray(R"({"base_price_minor": "1500.0"})") << "" << qint64(1500) << false << 0.0;
        QTest::newRow("featured as text")
            << QByteArray(R"({"is_featured": "true"})") << "" << qint64(0) << false << 0.0;
        // Only a JSON true sets the flag. The number 1 and the text "true" both leave it false,
        // and neither makes the read fail.
        QTest::newRow("featured as 1")
            << QByteArray(R"({"is_featured": 1})") << "" << qint64(0) << false << 0.0;
        QTest::newRow("featured") << QByteArray(R"({"is_featured": true})") << "" << qint64(0) << true << 0.0;
        QTest::newRow("rating as text")
            << QByteArray(R"({"rating_avg": "4.5"})") << "" << qint64(0) << false << 4.5;
    }

    void valuesSentInTheOtherForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(qint64, basePrice);
        QFETCH(bool, featured);
        QFETCH(double, rating);
        // Reads the same JSON with the summary reader and with the detail reader. The detail is
        // copied into a plain ProductSummary, which drops its extra fields, so one loop body can
        // hold both results to the same values.
        for (const ProductSummary &product : { ProductSummary::fromJson(parse(json)),
                                               ProductSummary(ProductDetail::fromJson(parse(json))) }) {
            QCOMPARE(product.id, id);
            QCOMPARE(product.basePriceMinor, basePrice);
            QCOMPARE(product.isFeatured, featured);
            QCOMPARE(product.ratingAvg, rating);
        }
    }

    // Covers two fields whose default is not zero: the sponge length (200) and the unit count of a
    // variant (1). Both get the same literal in every row, so a difference between them shows up
    // at once.
    void notZeroDefaults_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<qint64>("lengthCm");
        QTest::addColumn<qint64>("unitCount");

        QTest::newRow("absent") << QByteArray() << qint64(200) << qint64(1);
        QTest::newRow("null") << QByteArray("null") << qint64(200) << qint64(1);
        // A zero that was really sent is treated like a missing value: 0 gives 200 for the length
        // and 1 for the unit count. A negative number is not replaced, so code that uses these
        // fields can still meet one.
        QTest::newRow("zero") << QByteArray("0") << qint64(200) << qint64(1);
        QTest::newRow("unreadable") << QByteArray("\"long\"") << qint64(200) << qint64(1);
        QTest::newRow("negative stands") << QByteArray("-5") << qint64(-5) << qint64(-5);
        QTest::newRow("text number") << QByteArray("\"300\"") << qint64(300) << qint64(300);
    }

    void notZeroDefaults()
    {
        QFETCH(QByteArray, literal);
        QFETCH(qint64, lengthCm);
        QFETCH(qint64, unitCount);
        // Builds an object with a single key around the literal, for example {"unit_count":
        // "300"}. An empty literal gives an object without the key, which keeps "absent" apart
        // from an explicit null.
        const auto object = [&](const char *key) {
            return literal.isEmpty() ? QJsonObject()
                                     : parse("{\"" + QByteArray(key) + "\": " + literal + "}");
        };
        QCOMPARE(SpongeDetails::fromJson(object("default_length_cm")).defaultLengthCm, lengthCm);
        QCOMPARE(ProductVariantModel::fromJson(object("unit_count")).unitCount, unitCount);
    }

    void mediaAddresses_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QString>("expected");

        QTest::newRow("absent") << QByteArray() << QString();
        // A path from the server is completed with the origin, while an address that already has a
        // scheme and host must pass through unchanged.
        QTest::newRow("path") << QByteArray("\"/media/p/1.jpg\"") << origin() + "/media/p/1.jpg";
        QTest::newRow("absolute") << QByteArray("\"https://cdn.example.com/p/1.jpg\"")
                                  << "https://cdn.example.com/p/1.jpg";
    }

    void mediaAddresses()
    {
        QFETCH(QByteArray, literal);
        QFETCH(QString, expected);
        // The empty literal is sent as null here, since the keys are written into a fixed text and
        // need some value. Truly missing image keys are covered by the empty object test.
        const QByteArray value = literal.isEmpty() ? QByteArray("null") : literal;
        // Puts the same value in seven places: the product's cover and video, the merchant's logo
        // and banner, one gallery image, and the covers of one merchant product and one related
        // product. A reader that forgets to resolve one of these addresses fails on its own line
        // below.
        const ProductDetail product = ProductDetail::fromJson(
            parse("{\"cover_image\": " + value + ", \"promo_video\": " + value + ", \"merchant\": {\"logo\": "
                  + value + ", \"banner\": " + value + "}, \"images\": [{\"image\": " + value
                  + "}], \"merchant_products\": " + "[{\"cover_image\": " + value
                  + "}], \"related_products\": [{\"cover_image\": " + value + "}]}"));
        QCOMPARE(product.coverImage, expected);
        QCOMPARE(product.promoVideo, expected);
        QCOMPARE(product.merchant.logo, expected);
        QCOMPARE(product.merchant.banner, expected);
        QCOMPARE(product.images.at(0).image, expected);
        QCOMPARE(product.merchantProducts.at(0).coverImage, expected);
        QCOMPARE(product.relatedProducts.at(0).coverImage, expected);
    }

    void fullProduct()
    {
        // One answer with nearly everything filled in, including details of three product types at
        // once and a key the reader does not know, which must be ignored. The Kurdish title and
        // the English category name are left out on purpose for the fallback checks at the end.
        const ProductDetail product = ProductDetail::fromJson(parse(R"({
            "id": "p-1", "slug": "silk-1", "title_ar": "حرير", "title_en": "Silk",
            "base_price_minor": 25000, "current_price_minor": 22000, "currency": "USD",
            "rating_avg": 4.25, "rating_count": "17", "product_type": "fabric",
            "merchant": {"id": "m-1", "slug": "store", "store_name_en": "Store", "pickup_enabled": true,
                         "can_add_product": false},
            "fabric_details": {"color_code": 12, "collection": {"id": 3, "name": "Spring"}},
            "balloon_press_details": {"pattern_code": "BP-1", "collection": "c-1"},
            "sponge_details": {"default_length_cm": 180, "grade": "A"},
            "category": {"id": "c-1", "name_ar": "أقمشة", "slug": "fabrics"},
            "variants": [{"id": "v-1", "option_summary": "Red / 2m", "price_minor": 25000,
                          "sale_price_minor": 22000, "unit_count": 2, "is_active": true,
                          "stock_on_hand": 8, "is_in_stock": true}],
            "in_stock": true,
            "related_products": [{"id": "p-2", "merchant": {"id": "m-2"}}],
            "merchant_products": [{"slug": "p-3", "title_ku": "K", "base_price_minor": "900"}],
            "unknown_key": [1, 2, 3]
        })"));
        QCOMPARE(product.id, QStringLiteral("p-1"));
        QCOMPARE(product.currency, QStringLiteral("USD"));
        QCOMPARE(product.ratingAvg, 4.25);
        QCOMPARE(product.ratingCount, 17);
        QCOMPARE(product.merchant.id, QStringLiteral("m-1"));
        QVERIFY(product.merchant.pickupEnabled && !product.merchant.canAddProduct);
        QCOMPARE(product.fabricDetails->colorCode, QStringLiteral("12"));
        // The arrow operators on the optionals assume a value. Should a reader stop filling one of
        // these records, the test would read an empty optional here and not report a plain
        // mismatch.
        QCOMPARE(product.fabricDetails->collection->id, QStringLiteral("3"));
        QCOMPARE(product.fabricDetails->collection->name, QStringLiteral("Spring"));
        // Detail records are read whatever the type says; a collection that is not an object is none.
        QCOMPARE(product.balloonPressDetails->patternCode, QStringLiteral("BP-1"));
        QVERIFY(!product.balloonPressDetails->collection);
        QCOMPARE(product.spongeDetails->defaultLengthCm, 180);
        QCOMPARE(product.spongeDetails->grade, QStringLiteral("A"));
        // Only the Arabic category name was sent, so asking for English has to give the Arabic one
        // and not an empty text.
        QCOMPARE(product.category->localizedName(QStringLiteral("en")), QString::fromUtf8("أقمشة"));
        QCOMPARE(product.variants.size(), 1);
        const ProductVariantModel &variant = product.variants.at(0);
        QCOMPARE(variant.optionSummary, QStringLiteral("Red / 2m"));
        QCOMPARE(variant.salePriceMinor, 22000);
        QCOMPARE(variant.unitCount, 2);
        QCOMPARE(variant.stockOnHand, 8);
        QVERIFY(variant.isActive && variant.isInStock);
        QVERIFY(product.inStock);
        QCOMPARE(product.relatedProducts.at(0).merchant.id, QStringLiteral("m-2"));
        QCOMPARE(product.merchantProducts.at(0).basePriceMinor, 900);
        // The code "ckb" reads the title_ku key, so "ckb" and "ku" lead to the same Kurdish text.
        QCOMPARE(product.merchantProducts.at(0).localizedTitle(QStringLiteral("ckb")), QStringLiteral("K"));
        QCOMPARE(product.localizedTitle(QStringLiteral("en")), QStringLiteral("Silk"));
        // There is no Kurdish title here, although Arabic and English ones exist. The result must
        // be the Arabic one, which shows that Arabic is tried before English.
        QCOMPARE(product.localizedTitle(QStringLiteral("ku")), QString::fromUtf8("حرير"));
    }

    // For these four optional records a value of the wrong kind counts as no record, and the rest
    // of the product is still read. The merchant and the lists are stricter and refuse the whole
    // product.
    void nestedRecordsThatAreNotObjectsGiveNone_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("text id") << QByteArray("\"c-1\"");
        QTest::newRow("number") << QByteArray("7");
        QTest::newRow("list") << QByteArray("[{}]");
        QTest::newRow("null") << QByteArray("null");
    }

    void nestedRecordsThatAreNotObjectsGiveNone()
    {
        QFETCH(QByteArray, literal);
        const ProductDetail product = ProductDetail::fromJson(
            parse("{\"category\": " + literal + ", \"fabric_details\": " + literal
                  + ", \"balloon_press_details\": " + literal + ", \"sponge_details\": " + literal + "}"));
        QVERIFY(!product.category);
        QVERIFY(!product.fabricDetails && !product.balloonPressDetails && !product.spongeDetails);
    }

    // The path column is the place the error must name, with list positions counted from 0. The
    // last column says whether the summary reader meets the same bad key: it reads the merchant,
    // but not the lists.
    void wrongKindsFailTheProduct_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("summaryFails");

        QTest::newRow("merchant as an id") << QByteArray(R"({"merchant": "m-1"})") << "merchant" << true;
        QTest::newRow("merchant as a list") << QByteArray(R"({"merchant": [{}]})") << "merchant" << true;
        QTest::newRow("variants as an object") << QByteArray(R"({"variants": {}})") << "variants" << false;
        // The first entry is fine and the second is not. One bad entry must refuse the product
        // instead of being skipped, and the path points at index 1.
        QTest::newRow("variant as an id")
            << QByteArray(R"({"variants": [{}, "v-2"]})") << "variants[1]" << false;
        QTest::newRow("images as a text") << QByteArray(R"({"images": "a.jpg"})") << "images" << false;
        QTest::newRow("image as a text") << QByteArray(R"({"images": ["a.jpg"]})") << "images[0]" << false;
        // The path is put together across nested readers: the related product's own reader fails
        // at "merchant", and the outer one adds "related_products[0]" in front.
        QTest::newRow("related product's merchant")
            << QByteArray(R"({"related_products": [{"merchant": 5}]})") << "related_products[0].merchant"
            << false;
        QTest::newRow("merchant products as a number")
            << QByteArray(R"({"merchant_products": 3})") << "merchant_products" << false;
    }

    void wrongKindsFailTheProduct()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        QFETCH(bool, summaryFails);
        // Uses try and catch because the path inside the exception is needed afterwards. QFAIL
        // leaves the test when nothing was thrown, so a product that is wrongly accepted cannot
        // slip through.
        try {
            ProductDetail::fromJson(parse(json));
            QFAIL("the product was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.keyPath(), path);
        }
        if (summaryFails)
            QVERIFY_THROWS_EXCEPTION(JsonReadError, ProductSummary::fromJson(parse(json)));
        else
            ProductSummary::fromJson(parse(json)); // the summary does not read the detail's lists
    }

    // The type is compared exactly, including letter case. Balloon press and sponge products need
    // an order request, while standard and fabric ones do not.
    void productTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("fabric");
        QTest::addColumn<bool>("balloonPress");
        QTest::addColumn<bool>("sponge");
        QTest::addColumn<bool>("orderRequest");

        QTest::newRow("standard") << "standard" << false << false << false << false;
        QTest::newRow("fabric") << "fabric" << true << false << false << false;
        QTest::newRow("balloon_press") << "balloon_press" << false << true << false << true;
        QTest::newRow("sponge") << "sponge" << false << false << true << true;
        QTest::newRow("letter case differs") << "Sponge" << false << false << false << false;
        // An empty type that was sent stays empty. The default "standard" is for a missing key, as
        // the empty object test shows.
        QTest::newRow("empty") << "" << false << false << false << false;
    }

    void productTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, fabric);
        QFETCH(bool, balloonPress);
        QFETCH(bool, sponge);
        QFETCH(bool, orderRequest);
        QJsonObject json;
        json.insert(QStringLiteral("product_type"), type);
        const ProductSummary product = ProductSummary::fromJson(json);
        QCOMPARE(product.productType, type);
        QCOMPARE(product.isFabric(), fabric);
        QCOMPARE(product.isBalloonPress(), balloonPress);
        QCOMPARE(product.isSponge(), sponge);
        QCOMPARE(product.requiresOrderRequest(), orderRequest);
    }

    // The wanted language comes first, then Arabic, then English. Titles, descriptions and
    // category names have to follow the same order, so every row checks the three together.
    void localizedTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("categoryName");

        // Every text is different and names its source, such as tK for the Kurdish title. A
        // mixed-up key or language therefore shows directly in the failure message.
        const QByteArray all = R"({"title_ar": "tA", "title_ku": "tK", "title_en": "tE",
            "description_ar": "dA", "description_ku": "dK", "description_en": "dE",
            "category": {"name_ar": "cA", "name_ku": "cK", "name_en": "cE"}})";
        QTest::newRow("ar") << "ar" << all << "tA"
                            << "dA"
                            << "cA";
        QTest::newRow("ckb") << "ckb" << all << "tK"
                             << "dK"
                             << "cK";
        QTest::newRow("ku") << "ku" << all << "tK"
                            << "dK"
                            << "cK";
        QTest::newRow("en") << "en" << all << "tE"
                            << "dE"
                            << "cE";
        QTest::newRow("en without English")
            << "en"
            << QByteArray(R"({"title_ar": "tA", "description_ar": "dA", "category": {"name_ar": "cA"}})")
            << "tA"
            << "dA"
            << "cA";
        QTest::newRow("ckb without Kurdish or Arabic")
            << "ckb"
            << QByteArray(R"({"title_en": "tE", "description_en": "dE", "category": {"name_en": "cE"}})")
            << "tE"
            << "dE"
            << "cE";
        // The empty category object is needed here: without it the product has no category, and
        // the test could not call localizedName on it.
        QTest::newRow("all empty") << "ckb" << QByteArray(R"({"category": {}})") << ""
                                   << ""
                                   << "";
    }

    void localizedTexts()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, categoryName);
        const ProductDetail product = ProductDetail::fromJson(parse(json));
        QCOMPARE(product.localizedTitle(code), title);
        QCOMPARE(product.localizedDescription(code), description);
        QCOMPARE(product.category->localizedName(code), categoryName);
    }
};

KESTOVA_TEST(CatalogRecordsTest)
#include "catalog_records_test.moc"
