/*
 * Drives the merchant's product list through the real screen and checks what the cards show and
 * what reaches a recording backend. Each test builds its own ProductsTab, sets products and canned
 * replies, and calls open(), which pushes the screen and waits for the first load. Because that
 * load starts inside open(), its data and replies must be in place beforehand. Tests then click
 * through cards and sheets, holding back a reply where they need to see the state of a running
 * request. Assertions read three places: the recorded requests, the merchant provider's products,
 * and the rebuilt card, which is looked up again after a change.
 */
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/design_tokens.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/merchant/catalogue_fixture.h"
#include "uis/screens/merchant/merchant_product_form_screen.h"
#include "uis/screens/merchant/merchant_products_screen.h"
#include "uis/screens/merchant/variant_sheet.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/merchant/merchant_product_card.h"
#include "uis/widgets/product/fabric_color_swatch.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantproductsscreentest {

using namespace merchanttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Both the wait in open() and the failing reply of the first-load test use this path, so the two
// always speak of the same request.
const QString productsPath = u"merchant/products/"_s;

// Adds the product list to the catalogue fixture: opening it and finding cards, pills, sheets and
// upload tiles by object name. The helpers look widgets up afresh at each call and store none but
// the screen, so they stay right after the list rebuilds a row.
struct ProductsTab : CatalogueApp
{
    // Null until open() has run. The helpers that search the screen need it, so none of list(),
    // card(), state() or message() may be called earlier.
    MerchantProductsScreen *screen = nullptr;

    using CatalogueApp::CatalogueApp;

    // Starts the app, pushes a new screen and returns once the catalogue request has been
    // answered, whether with products or with an error. A wait that runs out is recorded as a
    // failure and ends open() itself, not the test that called it.
    void open(QSize window = {})
    {
        start();
        // A default QSize is invalid, so without an argument the window keeps its own size. The
        // resize comes before the push so that the screen is laid out at the wanted width from the
        // start.
        if (window.isValid())
            harness.window()->resize(window);
        // Clears what start() may have requested, so that the count below can only be raised by a
        // GET sent after this point.
        backend().clearRequests();
        screen = new MerchantProductsScreen;
        push(screen);
        // Both halves are needed: the count rises when the request arrives, before its answer is
        // handled, and the provider may also be idle before the load has begun.
        QVERIFY2(waitUntil([&] {
                     return backend().requestCount(u"GET"_s, productsPath) > 0 && !merchant().isBusy();
                 }),
                 "the catalogue did not load");
        // The provider being idle says nothing about the widgets yet; settling lets the screen
        // catch up before a test looks at it.
        harness.settle();
    }

    RecordList *list() { return testsupport::findChild<RecordList>(screen, u"merchantProductsList"_s); }
    // Waits until the list has built the row, as rowWidget() gives null before that. The result is
    // also null if the row is another kind of widget. Call it again after the product changes
    // instead of keeping the pointer, as the row may have been rebuilt.
    MerchantProductCard *card(int index = 0)
    {
        testsupport::expectInTime(waitUntil([&] { return list()->rowWidget(index) != nullptr; }),
                                  "the card to be built");
        return qobject_cast<MerchantProductCard *>(list()->rowWidget(index));
    }
    // Found by type alone, so this relies on the screen holding one PageStates, or on the wanted
    // one being found first.
    PageStates::State state() { return screen->findChild<PageStates *>()->state(); }
    // Returns the texts of the shown pills in the order findChildren() gives them. Tests compare
    // whole lists or take the first or last entry, so a changed order of the pills fails them.
    QStringList pills(MerchantProductCard *of)
    {
        QStringList texts;
        for (Pill *pill :
             testsupport::findChild<QWidget>(of, u"merchantProductPills"_s)->findChildren<Pill *>()) {
            // isHidden() is true only for a widget hidden itself, not for one whose parent is not
            // shown. Pills the card has switched off are dropped, while scrolling or page changes
            // do not affect the list.
            if (!pill->isHidden())
                texts.append(pill->text());
        }
        return texts;
    }
    QAbstractButton *action(MerchantProductCard *of, const QString &name)
    {
        return testsupport::findChild<QAbstractButton>(of, name);
    }
    // Waits for a sheet by object name and type and returns it. The search starts at the window
    // because a sheet need not be a child of the screen. The pointer is good only while the sheet
    // is open, so tests ask the window again to learn whether it has closed.
    template<class T = QWidget> T *sheet(const QString &name)
    {
        testsupport::expectInTime(
            waitUntil([&] { return harness.window()->findChild<T *>(name) != nullptr; }),
            "the sheet to open");
        return harness.window()->findChild<T *>(name);
    }
    // Reads the text at once without waiting. Where a message comes with a reply, the caller first
    // has to wait for the bar or for another sign of that reply.
    QString message() { return MessageBar::of(screen).text(); }
    // Counts the shown tiles of uploads that are not finished: those that failed when `failed` is
    // true, those still running when it is false. The two calls together give the total, which is
    // how tests check that no tile is left behind.
    int pendingTiles(MerchantProductCard *of, bool failed)
    {
        int count = 0;
        for (QWidget *tile : of->findChildren<QWidget *>(u"merchantProductPendingImage"_s)) {
            // A tile without the property gives an invalid QVariant, which reads as false, so it
            // counts as running.
            if (!tile->isHidden() && tile->property("failed").toBool() == failed)
                ++count;
        }
        return count;
    }
};

// Reads a named label below `root`. The same label names occur in each variant row, so the root
// decides which row is read: passing variants.at(1) instead of the card gives the second variant's
// text.
QString labelText(QWidget *root, const QString &name)
{
    return testsupport::readText(testsupport::findChild<QLabel>(root, name)->text());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus `_data` supplies
// its rows. Nothing is kept between tests, as the class has no fields. Q_OBJECT in a .cpp file
// needs the generated .moc included at the end of it.
class MerchantProductsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills in as much of a product as one card can show, then checks each part of the card
    // against it.
    void cardShowsTheProduct()
    {
        ProductsTab app;
        app.setProducts(
            { fabricJson(u"p-1"_s, u"#C0392B"_s,
                         { { "base_price_minor", 1250000 },
                           { "cover_image", "https://cdn.example/cover.jpg" },
                           { "promo_video", "https://cdn.example/p-1.mp4" },
                           { "images", QJsonArray { imageJson(u"i-1"_s), imageJson(u"i-2"_s, u""_s) } },
                           { "variants",
                             QJsonArray { variantJson(u"v-1"_s, u"color: Red"_s, 1500, 5,
                                                      { { "wholesale_min_quantity", 10 },
                                                        { "wholesale_price_minor", 1200 },
                                                        { "unit_count", 3 } }),
                                          variantJson(u"v-2"_s, u""_s, 1700, 7) } } }) });
        app.open();
        MerchantProductCard *card = app.card();
        QVERIFY(card);
        QCOMPARE(labelText(card, u"merchantProductName"_s), u"Silk fabric"_s);
        // The amount is grouped but not divided, despite the `minor` in its key: 1250000 is shown
        // as 1,250,000.
        QCOMPARE(labelText(card, u"merchantProductPrice"_s), u"IQD 1,250,000"_s);
        // isVisibleTo(card) asks whether the widget would show if the card did, so the result does
        // not depend on the card being on screen. The cover and the plain tile exclude each other:
        // one is shown, the other hidden.
        QVERIFY(
            testsupport::findChild<FabricColorSwatch>(card, u"merchantProductSwatch"_s)->isVisibleTo(card));
        QVERIFY(testsupport::findChild<QWidget>(card, u"merchantProductCover"_s)->isVisibleTo(card));
        QVERIFY(!testsupport::findChild<QWidget>(card, u"merchantProductCoverTile"_s)->isVisibleTo(card));
        // Stock 12 is the sum over both variants, 5 + 7. Both images count towards 2/9, including
        // the one with the empty address. The type pill is in Arabic while the other pills follow
        // the English interface.
        QCOMPARE(app.pills(card),
                 (QStringList { u"قماش"_s, u"In stock"_s, u"2 variants"_s, u"Stock 12"_s, u"2/9 images"_s,
                                u"Video ready"_s }));
        QCOMPARE(testsupport::findChild<Pill>(card, u"merchantProductStockPill"_s)->color(),
                 DesignTokens::current().success);

        // Two thumbnails, the second a plain tile for its empty address.
        QCOMPARE(card->findChildren<QWidget *>(u"merchantProductThumbnail"_s).size(), 2);
        // The rows are expected in the order of the product's variants, so index 0 is v-1 and
        // index 1 is v-2.
        const QList<QWidget *> variants = card->findChildren<QWidget *>(u"merchantProductVariant"_s);
        QCOMPARE(variants.size(), 2);
        QCOMPARE(labelText(variants.at(0), u"merchantVariantTitle"_s), u"color: Red"_s);
        QCOMPARE(labelText(variants.at(0), u"merchantVariantStockLine"_s),
                 u"Stock on hand 5 • Retail price: IQD 1,500"_s);
        QCOMPARE(labelText(variants.at(0), u"merchantVariantWholesaleLine"_s),
                 u"Wholesale price: IQD 1,200 • Minimum quantity: 10"_s);
        QCOMPARE(labelText(variants.at(0), u"merchantVariantUnitLine"_s), u"Unit count: 3"_s);
        // An empty summary is the default variant; no minimum quantity, no wholesale line.
        QCOMPARE(labelText(variants.at(1), u"merchantVariantTitle"_s), u"Default"_s);
        // Plain findChild() returns null for a missing label, which is the expected result here:
        // the line is not created at all, rather than created and hidden.
        QVERIFY(!variants.at(1)->findChild<QLabel *>(u"merchantVariantWholesaleLine"_s));
    }

    // A dollar product's variants are priced in dollars too.
    void variantPricesInTheProductsCurrency()
    {
        // The currency is set on the product alone, and both the retail and the wholesale line
        // must take it from there. The amounts are again shown whole: 1500 becomes $1,500, not
        // $15.
        ProductsTab app;
        app.setProducts(
            { productJson(u"p-1"_s,
                          { { "currency", "USD" },
                            { "variants",
                              QJsonArray { variantJson(u"v-1"_s, u"L"_s, 1500, 5,
                                                       { { "wholesale_min_quantity", 10 },
                                                         { "wholesale_price_minor", 1200 } }) } } }) });
        app.open();
        const QList<QWidget *> variants = app.card()->findChildren<QWidget *>(u"merchantProductVariant"_s);
        QCOMPARE(variants.size(), 1);
        QCOMPARE(labelText(variants.at(0), u"merchantVariantStockLine"_s),
                 u"Stock on hand 5 • Retail price: $1,500"_s);
        QCOMPARE(labelText(variants.at(0), u"merchantVariantWholesaleLine"_s),
                 u"Wholesale price: $1,200 • Minimum quantity: 10"_s);
    }

    // Each row gives a product, the exact pills of its card, its price, and whether the card has
    // variants or images at all. Rows without a type expect no type pill, so their list begins
    // with the stock state.
    void pills_data()
    {
        QTest::addColumn<QJsonObject>("product");
        QTest::addColumn<QStringList>("pills");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("strip");

        // With no fields overridden the product has the fixture's own price, which is why this row
        // and others that set no price expect IQD 25,000.
        QTest::newRow("no variants, no images")
            << productJson(u"p-1"_s)
            << QStringList { u"Out of stock"_s, u"0 variants"_s, u"Stock 0"_s, u"0/9 images"_s }
            << u"IQD 25,000"_s << false;
        QTest::newRow("USD price in dollars")
            << productJson(u"p-1"_s, { { "currency", "USD" }, { "base_price_minor", 4500 } })
            << QStringList { u"Out of stock"_s, u"0 variants"_s, u"Stock 0"_s, u"0/9 images"_s }
            << u"$4,500"_s << false;
        // A variant alone does not make a product available: one variant with a stock of 0 gives
        // "1 variant" and "Stock 0", but still "Out of stock". The count also switches to the
        // singular.
        QTest::newRow("variants all out of stock")
            << productJson(u"p-1"_s,
                           { { "product_type", "sponge" },
                             { "variants", QJsonArray { variantJson(u"v-1"_s, u"M"_s, 100, 0) } } })
            << QStringList { u"إسفنج"_s, u"Out of stock"_s, u"1 variant"_s, u"Stock 0"_s, u"0/9 images"_s }
            << u"IQD 25,000"_s << true;
        // Images do not count as stock: three pictures without a variant still leave the product
        // out of stock.
        QTest::newRow("balloon press with images only")
            << productJson(u"p-1"_s, { { "product_type", "balloon_press" }, { "images", imageList(3) } })
            << QStringList { u"بالون برس"_s, u"Out of stock"_s, u"0 variants"_s, u"Stock 0"_s,
                             u"3/9 images"_s }
            << u"IQD 25,000"_s << true;
    }

    // Checks one product's card, whose pills must match completely and in order. None of the rows
    // has a cover or a fabric colour, which the last two checks depend on.
    void pills()
    {
        QFETCH(QJsonObject, product);
        QFETCH(QStringList, pills);
        QFETCH(QString, price);
        QFETCH(bool, strip);
        ProductsTab app;
        app.setProducts({ product });
        app.open();
        MerchantProductCard *card = app.card();
        QCOMPARE(app.pills(card), pills);
        QCOMPARE(labelText(card, u"merchantProductPrice"_s), price);
        // The strip of thumbnails depends on images only. The sponge row, which has a variant but
        // no image, must keep it hidden.
        QCOMPARE(testsupport::findChild<QWidget>(card, u"merchantProductStrip"_s)->isVisibleTo(card),
                 product.value(u"images"_s).toArray().size() > 0);
        // The `strip` column is about variant rows or images, not about the strip widget alone:
        // for the sponge row it is true although the widget stays hidden.
        QCOMPARE(!card->findChildren<QWidget *>(u"merchantProductVariant"_s).isEmpty()
                     || product.value(u"images"_s).toArray().size() > 0,
                 strip);
        // No cover: the plain tile, no swatch for anything but a coloured fabric.
        QVERIFY(testsupport::findChild<QWidget>(card, u"merchantProductCoverTile"_s)->isVisibleTo(card));
        QVERIFY(!testsupport::findChild<QWidget>(card, u"merchantProductSwatch"_s)->isVisibleTo(card));
    }

    // The two rows differ only in the permission to add products, which decides the message and
    // whether both buttons work. The message is given as a translation key and looked up in the
    // test.
    void statesOfAnEmptyCatalogue_data()
    {
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<QString>("messageKey");
        QTest::newRow("may add") << true << "merchant_products_empty_message";
        QTest::newRow("may not add") << false << "add_product_disabled";
    }

    // No products are set, so the fixture answers with an empty list and the screen shows its
    // empty state. That state offers its own button beside the screen's Add button, and the
    // permission has to govern both.
    void statesOfAnEmptyCatalogue()
    {
        QFETCH(bool, canAdd);
        QFETCH(QString, messageKey);
        ProductsTab app;
        app.setCanAddProduct(canAdd);
        app.open();
        QCOMPARE(app.state(), PageStates::State::empty);
        auto *empty = testsupport::findChild<EmptyState>(app.screen, u"merchantProductsEmpty"_s);
        QCOMPARE(empty->title(), u"No products yet"_s);
        QCOMPARE(empty->message(), app.t(messageKey));
        auto *create = app.screen->findChild<PageStates *>()->emptyAction();
        QVERIFY(create);
        QCOMPARE(create->text(), u"Create product"_s);
        QCOMPARE(create->isEnabled(), canAdd);
        auto *add = testsupport::findChild<QPushButton>(app.screen, u"merchantProductsAdd"_s);
        QCOMPARE(add->text(), u"Add product"_s);
        QCOMPARE(add->isEnabled(), canAdd);
        // Clicked in both rows on purpose. When adding is not allowed the button is disabled, so
        // the click must leave the current page as it is.
        click(create);
        app.harness.settle();
        // One comparison covers both rows: the form must be the current page when adding is
        // allowed and must not be when it is not.
        QCOMPARE(app.harness.currentPage<MerchantProductFormScreen>() != nullptr, canAdd);
    }

    // A failed first load replaces the list with an error that carries the server's text, and its
    // retry button must be able to bring the list back.
    void failedFirstLoadShowsTheErrorWithRetry()
    {
        ProductsTab app;
        // once() answers a single request, so only the first load fails and the retry gets the
        // ordinary answer. It has to be set before open(), which sends that first request.
        app.backend().once(u"GET"_s, productsPath, Reply::error(503, u"Catalogue is resting."_s));
        app.open();
        QCOMPARE(app.state(), PageStates::State::failed);
        auto *error = testsupport::findChild<NetworkErrorWidget>(app.screen, u"merchantProductsError"_s);
        QCOMPARE(error->messageLabel()->text(), u"Catalogue is resting."_s);
        // Set only now, between the failure and the retry, so the card at the end can come only
        // from the second request.
        app.setProducts({ productJson(u"p-1"_s) });
        click(error->retryButton());
        QVERIFY(waitUntil([&] { return app.state() == PageStates::State::content; }));
        QVERIFY(app.card());
    }

    // The permission affects only the creation of products. A store without it sees a notice and a
    // disabled Add button, but its existing products can still be edited.
    void storeThatMayNotAddProducts()
    {
        ProductsTab app;
        app.setCanAddProduct(false);
        app.setProducts({ productJson(u"p-1"_s) });
        app.open();
        QVERIFY(testsupport::findChild<QWidget>(app.screen, u"merchantProductsNotice"_s)
                    ->isVisibleTo(app.screen));
        QCOMPARE(labelText(app.screen, u"merchantProductsNoticeText"_s),
                 u"Product creation is disabled for this merchant."_s);
        auto *add = testsupport::findChild<QPushButton>(app.screen, u"merchantProductsAdd"_s);
        QVERIFY(!add->isEnabled());
        // Editing stays open to it.
        click(app.action(app.card(), u"merchantProductEdit"_s));
        app.harness.settle();
        auto *form = app.harness.currentPage<MerchantProductFormScreen>();
        QVERIFY(form);
        // Edit mode tells this apart from the same form being opened to create a product, which
        // this store may not do.
        QVERIFY(form->isEditMode());
    }

    // The two widths lie on either side of the point where the card changes its layout: at 1280
    // the actions fit in one row, at 700 they do not.
    void actionsFollowTheWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("wide") << 1280 << true;
        QTest::newRow("narrow") << 700 << false;
    }

    // Checks the card's own statement about its layout and then the actual positions of two
    // buttons, so that the flag and the geometry cannot drift apart.
    void actionsFollowTheWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, oneRow);
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        app.open(QSize(windowWidth, 800));
        MerchantProductCard *card = app.card();
        // card() returns as soon as the row exists, which can be before its final layout. The
        // positions below mean something only after that layout has run.
        app.harness.settle();
        QCOMPARE(card->actionsInOneRow(), oneRow);
        const QAbstractButton *image = app.action(card, u"merchantProductUploadImage"_s);
        const QAbstractButton *variant = app.action(card, u"merchantProductAddVariant"_s);
        // Equal y positions mean the same row. Comparing the result with the expected value tests
        // both directions: equal at 1280, different at 700.
        QCOMPARE(image->y() == variant->y(), oneRow);
        QVERIFY(image->height() >= 58);
    }

    // Follows a new variant from the sheet to the request and back to the card: defaults, typed
    // text, the running state, the body sent, and the pills after the answer.
    void addVariantSendsTheSheet()
    {
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        // The answer has its own summary and stock, and the provider takes the variant from it.
        // Its stock of 4 is what the card shows at the end.
        app.backend().on(u"POST"_s, u"merchant/products/p-1/variants/"_s,
                         Reply::json(variantJson(u"v-9"_s, u"size: M / color: Red"_s, 2500, 4), 201));
        app.open();
        click(app.action(app.card(), u"merchantProductAddVariant"_s));
        auto *sheet = app.sheet<VariantSheet>(u"addVariantSheet"_s);
        QVERIFY(sheet);
        // The sheet opens with a minimum quantity of 0 and a unit count of 1. Neither is typed
        // below, so the same values must appear in the body.
        QCOMPARE(app.field(sheet, u"addVariantMinQuantity"_s)->text(), u"0"_s);
        QCOMPARE(app.field(sheet, u"addVariantUnitCount"_s)->text(), u"1"_s);
        // The spaces around the barcode are there to be trimmed: the body must carry 6281000
        // alone.
        app.type(sheet, u"addVariantBarcode"_s, u" 6281000 "_s);
        // Arabic-Indic digits are read as their numbers.
        app.type(sheet, u"addVariantPrice"_s, u"٢٥٠٠"_s);
        app.type(sheet, u"addVariantStock"_s, u"4"_s);
        app.type(sheet, u"addVariantSize"_s, u"M"_s);
        app.type(sheet, u"addVariantColor"_s, u"Red"_s);
        // Holds back the answer so the sheet stays open with its request running. Without this the
        // reply could close the sheet before the disabled button is checked.
        app.backend().hold(u"POST"_s, u"merchant/products/p-1/variants/"_s);
        auto *save = testsupport::findChild<PrimaryButton>(sheet, u"addVariantSave"_s);
        click(save);
        QVERIFY(app.backend().waitForRequests(u"POST"_s, u"merchant/products/p-1/variants/"_s, 1));
        // A second press while the first runs sends nothing.
        QVERIFY(!save->isEnabled());
        click(save);
        app.backend().stopHolding(u"POST"_s, u"merchant/products/p-1/variants/"_s);
        // A successful save closes the sheet, so its disappearance shows that the answer has been
        // handled. The count after it then proves that the second press sent nothing.
        QVERIFY(waitUntil([&] { return app.harness.window()->findChild<VariantSheet *>() == nullptr; }));
        QCOMPARE(app.backend().requestCount(u"POST"_s, u"merchant/products/p-1/variants/"_s), 1);
        const QJsonObject body
            = app.backend().requests(u"POST"_s, u"merchant/products/p-1/variants/"_s).first().jsonObject();
        QCOMPARE(body.value(u"barcode"_s).toString(), u"6281000"_s);
        // The options named in the interface's language, never by the form's own keys.
        QCOMPARE(body.value(u"option_summary"_s).toString(), u"Size: M / Color: Red"_s);
        QCOMPARE(body.value(u"price_minor"_s).toInteger(), 2500);
        // isNull() is true for an explicit JSON null and false for a missing key. An empty
        // optional price must therefore be sent as null when a variant is added, whereas the edit
        // sheet leaves a cleared price out.
        QVERIFY(body.value(u"sale_price_minor"_s).isNull());
        QVERIFY(body.value(u"wholesale_price_minor"_s).isNull());
        QCOMPARE(body.value(u"wholesale_min_quantity"_s).toInteger(), 0);
        QCOMPARE(body.value(u"unit_count"_s).toInteger(), 1);
        QCOMPARE(body.value(u"stock_on_hand"_s).toInteger(), 4);
        QCOMPARE(body.value(u"is_active"_s).toBool(), true);
        // The card follows the provider: one variant, in stock.
        app.harness.settle();
        // This product has no type pill, so the first three pills are the stock state, the number
        // of variants and the stock. The image count after them is not of interest here.
        QCOMPARE(app.pills(app.card()).mid(0, 3),
                 (QStringList { u"In stock"_s, u"1 variant"_s, u"Stock 4"_s }));
    }

    // A variant is priced in its product's currency: a dollar product's sheet asks for
    // dollars, never dinars.
    void addVariantAsksForTheProductsCurrency_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("labelKey");
        QTest::newRow("dinars") << u"IQD"_s << u"base_price_iqd"_s;
        QTest::newRow("dollars") << u"USD"_s << u"base_price_usd"_s;
        QTest::newRow("dollars, lower case") << u"usd"_s << u"base_price_usd"_s;
    }
    // Opens the sheet from a product with the row's currency and compares the price field's label
    // with the translated text. Nothing is saved.
    void addVariantAsksForTheProductsCurrency()
    {
        QFETCH(QString, currency);
        QFETCH(QString, labelKey);
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s, { { "currency", currency } }) });
        app.open();
        click(app.action(app.card(), u"merchantProductAddVariant"_s));
        auto *sheet = app.sheet<VariantSheet>(u"addVariantSheet"_s);
        QVERIFY(sheet);
        QCOMPARE(app.field(sheet, u"addVariantPrice"_s)->label(), app.t(labelKey));
    }

    // Each row puts one unacceptable text into one field and names the message expected under it.
    void addVariantRefusesNumbers_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // There are two lower limits. Prices and the unit count must be at least 1, while stock
        // and the minimum quantity may be 0, so each field has to report its own limit.
        const QString above0 = u"Enter a whole number of at least 1."_s;
        const QString from0 = u"Enter a whole number of at least 0."_s;
        // The price is required: left empty, it gets the same message as a price of 0. The
        // optional sale and wholesale prices may stay empty.
        QTest::newRow("price left empty") << "addVariantPrice"
                                          << "" << above0;
        QTest::newRow("price 0") << "addVariantPrice"
                                 << "0" << above0;
        QTest::newRow("price with a decimal point") << "addVariantPrice"
                                                    << "12.5" << above0;
        // A grouped number is refused, not read as 1000, although the card itself displays prices
        // with such commas.
        QTest::newRow("price with grouping") << "addVariantPrice"
                                             << "1,000" << above0;
        QTest::newRow("sale price of letters") << "addVariantSalePrice"
                                               << "abc" << above0;
        QTest::newRow("wholesale price 0") << "addVariantWholesalePrice"
                                           << "0" << above0;
        QTest::newRow("negative stock") << "addVariantStock"
                                        << "-3" << from0;
        QTest::newRow("minimum quantity negative") << "addVariantMinQuantity"
                                                   << "-1" << from0;
        QTest::newRow("unit count 0") << "addVariantUnitCount"
                                      << "0" << above0;
        // Twenty digits exceed what a 64-bit integer can hold. The text must be refused like any
        // other invalid number instead of overflowing into some stock value.
        QTest::newRow("stock too long") << "addVariantStock"
                                        << "99999999999999999999" << from0;
    }

    // Saves with one bad field and expects the error on that field, no request at all, and the
    // sheet still open.
    void addVariantRefusesNumbers()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        app.open();
        click(app.action(app.card(), u"merchantProductAddVariant"_s));
        auto *sheet = app.sheet<VariantSheet>(u"addVariantSheet"_s);
        // The price is required, so the other rows need a valid one first. Otherwise the save
        // could be stopped by the empty price and not by the field under test.
        if (fieldName != u"addVariantPrice"_s)
            app.type(sheet, u"addVariantPrice"_s, u"1500"_s);
        app.type(sheet, fieldName, typed);
        click(sheet, u"addVariantSave"_s);
        app.harness.settle();
        QCOMPARE(app.field(sheet, fieldName)->error(), error);
        // The pattern covers the variants path of any product, so the check does not depend on the
        // product's id.
        QCOMPARE(app.backend().requestCount(u"POST"_s, u"**variants/"_s), 0);
        QVERIFY(app.harness.window()->findChild<VariantSheet *>());
    }

    // A refusal by the server must cost the merchant nothing typed: its text appears in the
    // message bar, the sheet stays open with its entries, and no variant is added to the
    // provider's product.
    void addVariantFailureKeepsTheSheet()
    {
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        app.backend().on(u"POST"_s, u"merchant/products/p-1/variants/"_s,
                         Reply::error(400, u"Barcode already used."_s));
        app.open();
        click(app.action(app.card(), u"merchantProductAddVariant"_s));
        auto *sheet = app.sheet<VariantSheet>(u"addVariantSheet"_s);
        app.type(sheet, u"addVariantPrice"_s, u"1500"_s);
        app.type(sheet, u"addVariantBarcode"_s, u"111"_s);
        click(sheet, u"addVariantSave"_s);
        QVERIFY(waitUntil([&] { return MessageBar::of(app.screen).isShowing(); }));
        QCOMPARE(app.message(), u"Barcode already used."_s);
        QVERIFY(app.harness.window()->findChild<VariantSheet *>());
        QCOMPARE(app.field(sheet, u"addVariantBarcode"_s)->text(), u"111"_s);
        QCOMPARE(app.merchant().products().first().variants.size(), 0);
    }

    // Each row changes one field and names the JSON key and value expected in the PATCH.
    void editVariantSends_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("sent"); // undefined: left out
        QTest::newRow("cleared sale price is left out")
            << "editVariantSalePrice"
            << ""
            << "sale_price_minor" << QJsonValue(QJsonValue::Undefined);
        // For stock 0 is a real value, not an empty one: the key must be sent with the number 0.
        QTest::newRow("new stock") << "editVariantStock"
                                   << "0"
                                   << "stock_on_hand" << QJsonValue(0);
        // These digits have code points of their own, different from the Arabic-Indic ones typed
        // in the add test. Both sets must be read: ۳۰۰۰ gives 3000.
        QTest::newRow("Eastern Arabic-Indic price") << "editVariantPrice"
                                                    << "۳۰۰۰"
                                                    << "price_minor" << QJsonValue(3000);
        QTest::newRow("unit count") << "editVariantUnitCount"
                                    << "12"
                                    << "unit_count" << QJsonValue(12);
    }

    // Checks the prefilled sheet first, then changes the row's field, saves, and compares the
    // body. The unchanged prefilled texts have to survive the round trip.
    void editVariantSends()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QJsonValue, sent);
        ProductsTab app;
        // The numbers differ from field to field (2000, 1800, 1500, 5, 2, 3), so a value placed in
        // the wrong field is noticed by the prefill checks.
        app.setProducts({ productJson(u"p-1"_s,
                                      { { "variants",
                                          QJsonArray { variantJson(u"v-1"_s, u"size: L"_s, 2000, 3,
                                                                   { { "sale_price_minor", 1800 },
                                                                     { "wholesale_min_quantity", 5 },
                                                                     { "wholesale_price_minor", 1500 },
                                                                     { "unit_count", 2 } }) } } }) });
        const QString path = u"merchant/products/p-1/variants/v-1/"_s;
        // This answer is the same for each row and always reports a stock of 0. The last check can
        // thus tell that the card follows the server's answer: the stock was 3, and only one row
        // types a 0.
        app.backend().on(u"PATCH"_s, path, Reply::json(variantJson(u"v-1"_s, u"size: L"_s, 2000, 0)));
        app.open();
        click(app.card()->findChild<QWidget *>(u"merchantVariantEdit"_s));
        auto *sheet = app.sheet<VariantSheet>(u"editVariantSheet"_s);
        QVERIFY(sheet);
        // Prefilled from the variant, amounts as plain numbers.
        QCOMPARE(app.field(sheet, u"editVariantBarcode"_s)->text(), u"BC-v-1"_s);
        QCOMPARE(app.field(sheet, u"editVariantSummary"_s)->text(), u"size: L"_s);
        QCOMPARE(app.field(sheet, u"editVariantPrice"_s)->text(), u"2000"_s);
        QCOMPARE(app.field(sheet, u"editVariantSalePrice"_s)->text(), u"1800"_s);
        QCOMPARE(app.field(sheet, u"editVariantWholesalePrice"_s)->text(), u"1500"_s);
        QCOMPARE(app.field(sheet, u"editVariantMinQuantity"_s)->text(), u"5"_s);
        QCOMPARE(app.field(sheet, u"editVariantUnitCount"_s)->text(), u"2"_s);
        QCOMPARE(app.field(sheet, u"editVariantStock"_s)->text(), u"3"_s);

        app.type(sheet, fieldName, typed);
        click(sheet, u"editVariantSave"_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, path, 1));
        const QJsonObject body = app.backend().requests(u"PATCH"_s, path).first().jsonObject();
        // value() returns Undefined for a missing key, so this comparison also covers the cleared
        // sale price: the row expects Undefined and passes only if the key is absent, not if it is
        // null.
        QCOMPARE(body.value(key), sent);
        // Barcode and summary always go; the switch last.
        QCOMPARE(body.value(u"barcode"_s).toString(), u"BC-v-1"_s);
        QCOMPARE(body.value(u"option_summary"_s).toString(), u"size: L"_s);
        QCOMPARE(body.value(u"is_active"_s).toBool(), true);
        QVERIFY(waitUntil([&] { return app.harness.window()->findChild<VariantSheet *>() == nullptr; }));
        // The answer's stock of 0 takes the product out of stock.
        app.harness.settle();
        // The stock state comes first because this product has no type pill in front of it.
        QCOMPARE(app.pills(app.card()).first(), u"Out of stock"_s);
    }

    // The same kinds of bad number as for a new variant, now in the edit sheet. The rows carry no
    // message, as the test only asks whether the field reports an error.
    void editVariantRefusesNumbers_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("typed");
        QTest::newRow("grouped price") << "editVariantPrice"
                                       << "1,000";
        QTest::newRow("decimal stock") << "editVariantStock"
                                       << "12.5";
        QTest::newRow("negative sale price") << "editVariantSalePrice"
                                             << "-5";
        QTest::newRow("price 0") << "editVariantPrice"
                                 << "0";
        QTest::newRow("letters in the unit count") << "editVariantUnitCount"
                                                   << "two";
    }

    // The variant starts with valid values in the sheet, so the typed field is the only reason for
    // the save to be refused. No PATCH may go out.
    void editVariantRefusesNumbers()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, typed);
        ProductsTab app;
        app.setProducts({ productJson(
            u"p-1"_s, { { "variants", QJsonArray { variantJson(u"v-1"_s, u""_s, 2000, 3) } } }) });
        app.open();
        click(app.card()->findChild<QWidget *>(u"merchantVariantEdit"_s));
        auto *sheet = app.sheet<VariantSheet>(u"editVariantSheet"_s);
        app.type(sheet, fieldName, typed);
        click(sheet, u"editVariantSave"_s);
        app.harness.settle();
        QVERIFY(app.field(sheet, fieldName)->hasError());
        QCOMPARE(app.backend().requestCount(u"PATCH"_s, u"**variants/v-1/"_s), 0);
    }

    // Covers two things with one save: the switch reaches the body as false, and the refusal that
    // follows leaves the sheet open.
    void editVariantSwitchesItOff()
    {
        ProductsTab app;
        app.setProducts({ productJson(
            u"p-1"_s, { { "variants", QJsonArray { variantJson(u"v-1"_s, u""_s, 2000, 3) } } }) });
        const QString path = u"merchant/products/p-1/variants/v-1/"_s;
        app.backend().on(u"PATCH"_s, path, Reply::error(500, u"Inventory is locked."_s));
        app.open();
        click(app.card()->findChild<QWidget *>(u"merchantVariantEdit"_s));
        auto *sheet = app.sheet<VariantSheet>(u"editVariantSheet"_s);
        // The variant starts out active, so a single click turns the switch off.
        click(sheet, u"editVariantActive"_s);
        click(sheet, u"editVariantSave"_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, path, 1));
        // Compared as a JSON value, not through toBool(): a missing key would read as false there,
        // while here only a real false passes.
        QCOMPARE(app.backend().requests(u"PATCH"_s, path).first().jsonObject().value(u"is_active"_s),
                 QJsonValue(false));
        // A refused save keeps the sheet with its entries.
        QVERIFY(waitUntil([&] { return MessageBar::of(app.screen).isShowing(); }));
        QCOMPARE(app.message(), u"Inventory is locked."_s);
        QVERIFY(app.harness.window()->findChild<VariantSheet *>());
    }

    // Walks through the whole image flow: choose the source, pick a file, enter the alternative
    // text, upload, and see the image on the card.
    void imageUploadWithAltText()
    {
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        const QString path = u"merchant/products/p-1/images/"_s;
        app.backend().on(
            u"POST"_s, path,
            Reply::json(QJsonObject { { "data", imageJson(u"new"_s, u"https://cdn.example/new.jpg"_s) } },
                        201));
        app.open();
        // The answer of the file picker is queued before the clicks that lead to it, as the flow
        // asks for a file as soon as the gallery is chosen.
        app.harness.channels().fileSelector.queuePath(app.picture(u"red roll.png"_s));
        click(app.action(app.card(), u"merchantProductUploadImage"_s));
        auto *source = app.sheet(u"merchantImageSourceSheet"_s);
        QVERIFY(source);
        QCOMPARE(labelText(testsupport::findChild<TapRow>(source, u"merchantImageSourceCamera"_s),
                           u"tapRowTitle"_s),
                 u"Take photo"_s);
        click(source, u"merchantImageSourceGallery"_s);
        auto *alt = app.sheet(u"merchantImageAltSheet"_s);
        QVERIFY(alt);
        // The spaces at both ends are there to be trimmed. The text is sent without them.
        app.type(alt, u"merchantImageAltText"_s, u"  Red silk roll  "_s);
        click(alt, u"merchantImageAltUpload"_s);
        QVERIFY(app.backend().waitForRequests(u"POST"_s, path, 1));
        const testsupport::RecordedRequest sent = app.backend().requests(u"POST"_s, path).first();
        // The re-encoded copy under its bare name; no folder leaves the machine.
        QCOMPARE(sent.part(u"image"_s)->fileName, u"red roll.jpg"_s);
        QCOMPARE(sent.part(u"alt_text"_s)->text(), u"Red silk roll"_s);
        QCOMPARE(sent.part(u"sort_order"_s)->text(), u"0"_s);
        // The first image becomes the cover.
        QVERIFY(waitUntil([&] { return app.merchant().products().first().images.size() == 1; }));
        app.harness.settle();
        MerchantProductCard *card = app.card();
        QCOMPARE(app.pills(card).last(), u"1/9 images"_s);
        QVERIFY(testsupport::findChild<QWidget>(card, u"merchantProductCover"_s)->isVisibleTo(card));
        // Running and failed tiles together must be none: a finished upload gives its place to the
        // real image.
        QCOMPARE(app.pendingTiles(card, false) + app.pendingTiles(card, true), 0);
    }

    // The limit of nine applies to loaded images and running uploads together. Otherwise more
    // uploads could be started than there is room for while the first is on its way.
    void imageLimitCountsRunningUploads()
    {
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s, { { "images", imageList(8) } }) });
        const QString path = u"merchant/products/p-1/images/"_s;
        app.backend().on(u"POST"_s, path, Reply::json(QJsonObject { { "data", imageJson(u"new"_s) } }, 201));
        // Keeps the ninth image in flight, so the card can be checked while it has eight images
        // and one pending tile.
        app.backend().hold(u"POST"_s, path);
        app.open();
        MerchantProductCard *card = app.card();
        QVERIFY(app.action(card, u"merchantProductUploadImage"_s)->isEnabled());
        app.harness.channels().fileSelector.queuePath(app.picture(u"ninth.png"_s));
        click(app.action(card, u"merchantProductUploadImage"_s));
        click(app.sheet(u"merchantImageSourceSheet"_s), u"merchantImageSourceCamera"_s);
        // Uploading without typing anything shows that the alternative text is optional: the
        // request is sent all the same.
        click(app.sheet(u"merchantImageAltSheet"_s), u"merchantImageAltUpload"_s);
        QVERIFY(app.backend().waitForRequests(u"POST"_s, path, 1));
        app.harness.settle();
        // Eight loaded and one on its way make nine: the action is closed.
        card = app.card();
        QCOMPARE(app.pendingTiles(card, false), 1);
        QVERIFY(!app.action(card, u"merchantProductUploadImage"_s)->isEnabled());
        app.backend().stopHolding(u"POST"_s, path);
        QVERIFY(waitUntil([&] { return app.merchant().products().first().images.size() == 9; }));
        app.harness.settle();
        card = app.card();
        QCOMPARE(app.pendingTiles(card, false), 0);
        // The action stays closed after the upload: the count is now nine loaded and none running
        // instead of eight and one, which is still nine.
        QVERIFY(!app.action(card, u"merchantProductUploadImage"_s)->isEnabled());
        // A direct call at the limit says why and opens nothing.
        QMetaObject::invokeMethod(app.action(card, u"merchantProductUploadImage"_s), "clicked");
        app.harness.settle();
        QCOMPARE(app.message(), u"Each product can have up to 9 images."_s);
        QVERIFY(!app.harness.window()->findChild<QWidget *>(u"merchantImageSourceSheet"_s));
        // Still the one request from before, so the call at the limit sent nothing.
        QCOMPARE(app.backend().requestCount(u"POST"_s, path), 1);
    }

    // A failed upload stays on the card as a tile with what is needed to send it again. The retry
    // must not ask for the file or the text a second time.
    void failedUploadRetriesOnItsTile()
    {
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        const QString path = u"merchant/products/p-1/images/"_s;
        app.backend().on(u"POST"_s, path, Reply::json(QJsonObject { { "data", imageJson(u"new"_s) } }, 201));
        // The single error is used up before the standing answer applies: the first upload gets
        // the 413 and the second the 201.
        app.backend().once(u"POST"_s, path, Reply::error(413, u"The picture is too large."_s));
        app.open();
        app.harness.channels().fileSelector.queuePath(app.picture(u"roll.png"_s));
        click(app.action(app.card(), u"merchantProductUploadImage"_s));
        click(app.sheet(u"merchantImageSourceSheet"_s), u"merchantImageSourceGallery"_s);
        app.type(app.sheet(u"merchantImageAltSheet"_s), u"merchantImageAltText"_s, u"Roll"_s);
        click(app.sheet(u"merchantImageAltSheet"_s), u"merchantImageAltUpload"_s);
        // The card is looked up anew in each round of the wait, as the failure may rebuild the row
        // in the meantime.
        QVERIFY(waitUntil([&] { return app.pendingTiles(app.card(), true) == 1; }));
        QCOMPARE(app.message(), u"The picture is too large."_s);
        QCOMPARE(app.merchant().products().first().images.size(), 0);

        // Only one path was queued for the picker, and no sheet is used from here on. The second
        // request has to be built from what the failed upload kept.
        click(app.card()->findChild<QWidget *>(u"merchantProductRetryUpload"_s));
        QVERIFY(app.backend().waitForRequests(u"POST"_s, path, 2));
        const QList<testsupport::RecordedRequest> sent = app.backend().requests(u"POST"_s, path);
        QCOMPARE(sent.at(1).part(u"alt_text"_s)->text(), u"Roll"_s);
        QCOMPARE(sent.at(1).part(u"image"_s)->fileName, u"roll.jpg"_s);
        QVERIFY(waitUntil([&] { return app.merchant().products().first().images.size() == 1; }));
        app.harness.settle();
        QCOMPARE(app.pendingTiles(app.card(), true) + app.pendingTiles(app.card(), false), 0);
    }

    // The other way out of a failed upload: dropping it. The backend fails here without end, so
    // the tile can only go away through its remove button.
    void removingAFailedUpload()
    {
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        app.backend().on(u"POST"_s, u"merchant/products/p-1/images/"_s,
                         Reply::error(500, u"Storage is full."_s));
        app.open();
        app.harness.channels().fileSelector.queuePath(app.picture(u"roll.png"_s));
        click(app.action(app.card(), u"merchantProductUploadImage"_s));
        click(app.sheet(u"merchantImageSourceSheet"_s), u"merchantImageSourceGallery"_s);
        click(app.sheet(u"merchantImageAltSheet"_s), u"merchantImageAltUpload"_s);
        QVERIFY(waitUntil([&] { return app.pendingTiles(app.card(), true) == 1; }));
        click(app.card()->findChild<QWidget *>(u"merchantProductRemoveUpload"_s));
        app.harness.settle();
        QCOMPARE(app.pendingTiles(app.card(), true), 0);
        // The product has no images, so the failed tile was all the strip had to show. Once it is
        // gone the strip must be hidden, not left empty.
        QVERIFY(
            !testsupport::findChild<QWidget>(app.card(), u"merchantProductStrip"_s)->isVisibleTo(app.card()));
    }

    void cancellingEndsTheImageFlow()
    {
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        app.open();
        // The picker cancelled: no alternative-text sheet, no request.
        app.harness.channels().fileSelector.queueCancel();
        click(app.action(app.card(), u"merchantProductUploadImage"_s));
        click(app.sheet(u"merchantImageSourceSheet"_s), u"merchantImageSourceGallery"_s);
        // There is no event to wait for when a sheet must not appear. The app is given time to
        // settle first, so that a sheet opened late would be found by the next check.
        app.harness.settle(6);
        QVERIFY(!app.harness.window()->findChild<QWidget *>(u"merchantImageAltSheet"_s));
        QCOMPARE(app.backend().requestCount(u"POST"_s, u"**images/"_s), 0);
    }

    void videoUpload_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("taken") << true;
        QTest::newRow("refused") << false;
    }

    // Runs the same upload to a good and a bad end. While it runs the video button is closed, and
    // afterwards it must be open again in both cases.
    void videoUpload()
    {
        QFETCH(bool, succeeds);
        ProductsTab app;
        app.setProducts({ productJson(u"p-1"_s) });
        const QString path = u"merchant/products/p-1/video/"_s;
        // On success the server answers with the whole product, now with a promo_video. That
        // address is what later brings the "Video ready" pill.
        if (succeeds)
            app.backend().on(
                u"POST"_s, path,
                Reply::json(QJsonObject {
                    { "data",
                      productJson(u"p-1"_s, { { "promo_video", "https://cdn.example/p-1.mp4" } }) } }));
        else
            app.backend().on(u"POST"_s, path, Reply::error(415, u"Unsupported video."_s));
        // Needed to see the disabled button: the upload stays unanswered until the test lets it
        // go.
        app.backend().hold(u"POST"_s, path);
        app.open();
        app.harness.channels().fileSelector.queuePath(app.video(u"promo clip.mp4"_s));
        click(app.action(app.card(), u"merchantProductUploadVideo"_s));
        QVERIFY(app.backend().waitForRequests(u"POST"_s, path, 1));
        app.harness.settle();
        QVERIFY(!app.action(app.card(), u"merchantProductUploadVideo"_s)->isEnabled());
        // The video keeps its file name and extension, whereas a picture is re-encoded and changes
        // from .png to .jpg.
        QCOMPARE(app.backend().requests(u"POST"_s, path).first().part(u"video"_s)->fileName,
                 u"promo clip.mp4"_s);
        app.backend().stopHolding(u"POST"_s, path);
        // Success and refusal both end in a message, so the bar serves as the signal for either
        // row. Its text then tells them apart.
        QVERIFY(waitUntil([&] { return MessageBar::of(app.screen).isShowing(); }));
        app.harness.settle();
        QVERIFY(app.action(app.card(), u"merchantProductUploadVideo"_s)->isEnabled());
        QCOMPARE(app.message(), succeeds ? u"Product video uploaded."_s : u"Unsupported video."_s);
        QCOMPARE(app.pills(app.card()).contains(u"Video ready"_s), succeeds);
    }

    void screenshots_data() { testsupport::addLookRows(); }
    // Takes pictures of the list and of the sheets reached from it, for the row's language and
    // look. The order matters: a sheet is closed before the next is opened, so each picture shows
    // one sheet over the list.
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        ProductsTab app(locale);
        app.setProducts({ fabricJson(u"p-1"_s, u"C0392B"_s,
                                     { { "images", imageList(2) },
                                       { "variants",
                                         QJsonArray { variantJson(u"v-1"_s, u"اللون: أحمر"_s, 15000, 12,
                                                                  { { "wholesale_min_quantity", 10 },
                                                                    { "wholesale_price_minor", 12000 } }),
                                                      variantJson(u"v-2"_s, u""_s, 16000, 0) } } }),
                          productJson(u"p-2"_s,
                                      { { "product_type", "sponge" },
                                        { "title_ar", "إسفنج مضغوط" },
                                        { "title_en", "Pressed sponge" },
                                        { "title_ku", "سفنجی پەستێنراو" } }) });
        // The look is set before open(), so the screen is built with it from the start.
        app.setDark(dark);
        app.open();
        testsupport::grabLook(app.harness.window(), u"merchant_products"_s, locale, dark);

        click(app.action(app.card(), u"merchantProductAddVariant"_s));
        // Called only for its waiting; the result is not needed. It keeps the picture from being
        // taken before the sheet exists.
        app.sheet(u"addVariantSheet"_s);
        app.harness.settle();
        testsupport::grabLook(app.harness.window(), u"merchant_add_variant"_s, locale, dark);
        QTest::keyClick(app.harness.window()->findChild<VariantSheet *>(), Qt::Key_Escape);
        // The add and edit sheets are of the same type, so the first must be gone before the
        // second opens. Otherwise the search for a VariantSheet below could find the old one.
        QVERIFY(waitUntil([&] { return app.harness.window()->findChild<VariantSheet *>() == nullptr; }));

        click(app.card()->findChild<QWidget *>(u"merchantVariantEdit"_s));
        app.sheet(u"editVariantSheet"_s);
        app.harness.settle();
        testsupport::grabLook(app.harness.window(), u"merchant_edit_variant"_s, locale, dark);
        QTest::keyClick(app.harness.window()->findChild<VariantSheet *>(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return app.harness.window()->findChild<VariantSheet *>() == nullptr; }));

        app.harness.channels().fileSelector.queuePath(app.picture(u"roll.png"_s));
        click(app.action(app.card(), u"merchantProductUploadImage"_s));
        app.sheet(u"merchantImageSourceSheet"_s);
        app.harness.settle();
        testsupport::grabLook(app.harness.window(), u"merchant_image_source"_s, locale, dark);
        // Choosing the gallery takes the path queued above and leads on to the alternative-text
        // sheet. Without a queued path there would be no picture to describe.
        click(app.sheet(u"merchantImageSourceSheet"_s), u"merchantImageSourceGallery"_s);
        app.sheet(u"merchantImageAltSheet"_s);
        app.harness.settle();
        testsupport::grabLook(app.harness.window(), u"merchant_image_alt_text"_s, locale, dark);
    }

    void emptyScreenshots_data() { testsupport::addLookRows(); }
    // Pictures the empty list of a store that may not add products, the variant with disabled
    // buttons. No products are set, so the list stays empty.
    void emptyScreenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        ProductsTab app(locale);
        app.setCanAddProduct(false);
        app.setDark(dark);
        app.open();
        testsupport::grabLook(app.harness.window(), u"merchant_products_empty"_s, locale, dark);
    }
};

// The class is named here without its namespace, so this line has to stay inside it.
KESTOVA_TEST(MerchantProductsScreenTest)

} // namespace merchantproductsscreentest
#include "merchant_products_screen_test.moc"
