/*
 * Opens the product page over a scripted backend and checks what it shows and sends: failed loads,
 * prices and stock per variant, the cart, what guests and merchants may do, and the ways to other
 * pages. Test data is built in layers: productDetail() puts a test's own fields over a plain
 * product, and Product serves the result under its slug. open() starts the app if needed, pushes
 * the page and returns once loading is over, so tests can read the state straight away. Replies
 * for the first load must be registered before open().
 */
#include "buying_fixture.h"
#include "providers/cart_provider.h"
#include "providers/wishlist_provider.h"
#include "support/test_registry.h"
#include "toolkit/chip.h"
#include "toolkit/network_image.h"
#include "toolkit/server_text.h"
#include "toolkit/star_row.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/customer/product_reviews_screen.h"
#include "uis/screens/customer/submit_order_request_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/card_strip.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace productdetailscreentest {

using namespace customertest;
using namespace buyingtest;
using testsupport::click;
using testsupport::RecordedRequest;
using testsupport::waitUntil;

namespace {

// Amounts are whole minor units, and a sale price of 0 stands for no sale. The stock count and the
// stock flag are passed separately; nothing here keeps them in step.
QJsonObject variant(const QString &id, const QString &summary, qint64 price, qint64 sale, int stock,
                    bool inStock)
{
    return QJsonObject { { "id", id },
                         { "option_summary", summary },
                         { "price_minor", price },
                         { "sale_price_minor", sale },
                         { "stock_on_hand", stock },
                         { "is_in_stock", inStock } };
}

// A detail answer with no pictures, variants or strips, so a test names only the parts it is
// about. extra is merged last and wins over the defaults: passing variants replaces the empty
// list.
QJsonObject productDetail(const QString &slug, const QJsonObject &extra = {})
{
    return merged(product(slug,
                          { { "description_en", "Soft silk." },
                            { "in_stock", true },
                            { "images", QJsonArray {} },
                            { "variants", QJsonArray {} },
                            { "related_products", QJsonArray {} },
                            { "merchant_products", QJsonArray {} } }),
                  extra);
}

struct Product : CustomerApp
{
    // Set by open() and left alone after that, so it goes on naming the first page when a test
    // moves to another; such tests ask the harness for the current page.
    ProductDetailScreen *screen = nullptr;

    explicit Product(const QJsonObject &json = productDetail(u"silk"_s), const QString &role = u"customer"_s,
                     const QString &locale = u"en"_s)
        : CustomerApp(role, locale)
    {
        // json is captured by copy, because the argument may be a temporary that is gone when the
        // request arrives.
        backend().on(u"GET"_s, u"products/*/"_s, [json](const RecordedRequest &request) {
            // The path ends in a slash, so the last section is empty and the slug is the one
            // before it: products/silk/ splits into products, silk and an empty string, and -2
            // picks silk.
            const QString slug = request.decodedPath().section(u'/', -2, -2);
            if (slug == json.value("slug").toString())
                return Reply::json(json);
            return Reply::json(productDetail(slug));
        });
        // The reply is the same two-store cart whatever was posted, so a test that counts cart
        // items counts this reply.
        backend().on(u"POST"_s, u"cart/items/"_s, Reply::json(twoStoreCart(), 201));
    }

    void open(const QString &slug = u"silk"_s)
    {
        if (!harness.isStarted())
            start();
        harness.navigator().pushNamed(routenames::product, slug);
        harness.settle();
        screen = harness.currentPage<ProductDetailScreen>();
        QVERIFY(screen);
        // Any state but loading is accepted, failure included, so that the tests of broken answers
        // can use open() too.
        QVERIFY(waitUntil([&] { return states()->state() != PageStates::State::loading; }));
    }
    PageStates *states() { return screen->findChild<PageStates *>(); }
    QString text(const QString &name)
    {
        return testsupport::readText(screen->findChild<QLabel *>(name)->text());
    }
    bool showing(const QString &name) { return shown(screen->findChild<QWidget *>(name)); }
    PrimaryButton *addButton() { return screen->findChild<PrimaryButton *>(u"productAddToCart"_s); }
    QList<Chip *> chips() { return screen->findChildren<Chip *>(u"productVariant"_s); }
};

// One variant is on sale, one has no name and no stock, and one sells at full price. The prices to
// be shown are 9000, 12000 and 11000, each different so that a mix-up is seen.
const QJsonArray threeVariants { variant(u"v1"_s, u"Red"_s, 10000, 9000, 7, true),
                                 variant(u"v2"_s, QString(), 12000, 0, 0, false),
                                 variant(u"v3"_s, u"Blue"_s, 11000, 0, 3, true) };

} // namespace

class ProductDetailScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedLoadShowsTheErrorWithRetry()
    {
        Product f;
        // once() covers the first load only; the retry falls through to the constructor's reply
        // and gets the product.
        f.backend().once(u"GET"_s, u"products/silk/"_s, Reply::error(500, u"Server down."_s));
        f.open();
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::failed; }));
        QVERIFY(f.screen->findChild<QWidget *>(u"productError"_s));
        QPushButton *retry = nullptr;
        // The button is found by its translated text, and hidden ones are passed over, since a
        // user could not click them.
        for (auto *button : f.screen->findChildren<QPushButton *>())
            if (button->text() == f.t(u"retry"_s) && button->isVisible())
                retry = button;
        QVERIFY(retry);
        click(retry);
        QVERIFY(waitUntil([&] { return f.states()->state() == PageStates::State::content; }));
        QCOMPARE(f.text(u"productTitle"_s), u"Fabric silk"_s);
    }

    // A price that is no amount (too large, not a number, below zero) is a broken answer:
    // the page says it could not load and offers a retry, never a price of IQD 0.
    void aBrokenPriceIsABadAnswer_data()
    {
        // The column holds a QJsonValue so that one row can carry text and the others numbers.
        // JSON has no NaN, so it can arrive only as a string.
        QTest::addColumn<QJsonValue>("price");
        QTest::newRow("1e308") << QJsonValue(1e308);
        QTest::newRow("NaN as text") << QJsonValue(u"NaN"_s);
        QTest::newRow("below zero") << QJsonValue(-7500);
        // Amounts are counted in whole minor units, so half a unit is no amount.
        QTest::newRow("a fraction") << QJsonValue(7500.5);
    }

    void aBrokenPriceIsABadAnswer()
    {
        QFETCH(QJsonValue, price);
        Product f(productDetail(u"silk"_s, { { "current_price_minor", price } }));
        f.open();
        QCOMPARE(f.states()->state(), PageStates::State::failed);
        QVERIFY(f.screen->findChild<QWidget *>(u"productError"_s));
        // Every visible label is searched, not just the price, since a price formatted anywhere on
        // the page would carry the currency code.
        for (QLabel *label : f.screen->findChildren<QLabel *>()) {
            if (label->isVisible())
                QVERIFY2(!label->text().contains(u"IQD"_s), qPrintable(label->text()));
        }
    }

    // A title far too long for any product is cut to a line, ending in an ellipsis: the
    // headline never lays out the server's whole text.
    void aLongTitleIsCutToALine()
    {
        const QString title = u"Silk "_s.repeated(2000);
        Product f(productDetail(u"silk"_s, { { "title_en", title } }));
        f.open();
        QCOMPARE(f.states()->state(), PageStates::State::content);
        const QString shown = f.text(u"productTitle"_s);
        // The length includes the ellipsis: the 10000 characters of the title are cut to
        // lineLength - 1 of them plus one ellipsis character, so everything but the last character
        // must match the start of the title.
        QCOMPARE(shown.size(), servertext::lineLength);
        QVERIFY(title.startsWith(shown.chopped(1)));
        QCOMPARE(shown.back(), QChar(0x2026));
    }

    void variantsAndTheirPrices()
    {
        Product f(productDetail(u"silk"_s, { { "variants", threeVariants } }));
        f.open();
        QCOMPARE(f.chips().size(), 3);
        // The first variant is chosen; its sale price and stock show.
        QCOMPARE(f.screen->selectedVariantId(), std::optional<QString>(u"v1"_s));
        QVERIFY(f.chips().at(0)->isChecked());
        // The second variant has an empty summary, so its chip falls back to a word instead of
        // staying blank.
        QCOMPARE(f.chips().at(1)->text(), u"Default"_s);
        // The first variant costs 10000 and is on sale for 9000; the sale price is the one shown.
        QCOMPARE(f.text(u"productPrice"_s), MoneyFormatter::format(9000, u"IQD"_s, u"en"_s));
        QCOMPARE(f.text(u"productStock"_s), u"In stock: 7"_s);
        // Takes the quantity from 1 to 2, so that the end of the test can tell a kept quantity
        // from one that was reset to 1.
        click(f.screen->findChild<QToolButton *>(u"productPlus"_s));
        f.harness.settle();
        // Out of stock: no quantity, a disabled button; the quantity is kept.
        click(f.chips().at(1));
        f.harness.settle();
        // This variant has a sale price of 0, which must not be taken for its price: the full
        // 12000 shows.
        QCOMPARE(f.text(u"productPrice"_s), MoneyFormatter::format(12000, u"IQD"_s, u"en"_s));
        QCOMPARE(f.text(u"productStock"_s), u"Out of stock"_s);
        QVERIFY(!f.showing(u"productQuantityRow"_s));
        QVERIFY(!f.addButton()->isEnabled());
        QCOMPARE(f.addButton()->label(), u"Out of stock"_s);
        click(f.chips().at(2));
        f.harness.settle();
        QVERIFY(f.showing(u"productQuantityRow"_s));
        QCOMPARE(f.text(u"productQuantity"_s), u"2"_s);
        QCOMPARE(f.text(u"productPrice"_s), MoneyFormatter::format(11000, u"IQD"_s, u"en"_s));
    }

    void priceInTheProductsOwnCurrency()
    {
        Product f(productDetail(u"silk"_s, { { "currency", "USD" }, { "current_price_minor", 2500 } }));
        f.open();
        QCOMPARE(f.text(u"productPrice"_s), MoneyFormatter::format(2500, u"USD"_s, u"en"_s));
        QVERIFY(!f.showing(u"productVariants"_s));
    }

    void addToCartSendsOneLineAtATime()
    {
        Product f;
        f.open();
        // The quantity goes 1, 2, 3, 2. Each click is settled before the next, so that none acts
        // on an old value.
        for (const QString &button : { u"productPlus"_s, u"productPlus"_s, u"productMinus"_s }) {
            click(f.screen->findChild<QToolButton *>(button));
            f.harness.settle();
        }
        QCOMPARE(f.screen->quantity(), 2);
        // With the reply held, the first request stays open and the second click falls into the
        // wait. Without the hold the first could be finished already, and a second request would
        // then be right.
        f.backend().hold(u"POST"_s, u"cart/items/"_s);
        click(f.addButton());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"cart/items/"_s, 1));
        f.harness.settle();
        QVERIFY(!f.addButton()->isEnabled());
        click(f.addButton());
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"cart/items/"_s), 1);
        const QJsonObject body = f.backend().requests(u"POST"_s, u"cart/items/"_s).first().jsonObject();
        QCOMPARE(body.value("product_id").toString(), u"p-silk"_s);
        QCOMPARE(body.value("quantity").toInt(), 2);
        // isNull() is false for a missing key, so the body must hold variant_id with an explicit
        // null when the product has no variants.
        QVERIFY(body.value("variant_id").isNull());
        f.backend().stopHolding(u"POST"_s, u"cart/items/"_s);
        QVERIFY(waitUntil([&] { return barText(f.harness.window()) == u"Added to cart"_s; }));
        QVERIFY(waitUntil([&] { return f.addButton()->isEnabled(); }));
        // One product was sent but three lines are expected: the provider takes over the cart in
        // the server's reply.
        QCOMPARE(f.harness.read<CartProvider>().cart().items.size(), 3);
    }

    void cartRefusals_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("shown");
        // This refusal is reworded for the customer; the other row shows a server message that
        // passes through unchanged.
        QTest::newRow("another store") << u"Cart supports one merchant at a time only."_s
                                       << u"Cart currently supports checkout for one merchant at a time."_s;
        QTest::newRow("other") << u"Not enough stock."_s << u"Not enough stock."_s;
    }

    void cartRefusals()
    {
        QFETCH(QString, server);
        QFETCH(QString, shown);
        Product f;
        // Takes the place of the 201 registered by the constructor and, unlike once(), stays in
        // force for later attempts.
        f.backend().on(u"POST"_s, u"cart/items/"_s, Reply::error(400, server));
        f.open();
        click(f.addButton());
        QVERIFY(waitUntil([&] { return barText(f.harness.window()) == shown; }));
        // A refusal must unlock the button again, or the customer could not try another time.
        QVERIFY(waitUntil([&] { return f.addButton()->isEnabled(); }));
    }

    void guestIsAskedToSignInButTheHeartWorks()
    {
        Product f(productDetail(u"silk"_s), u"guest"_s);
        f.open();
        QVERIFY(!f.showing(u"productChat"_s));
        QVERIFY(!f.showing(u"productDebt"_s));
        click(f.addButton());
        f.harness.settle();
        // The dialog is looked for under the whole window, as it need not be a child of the page.
        QVERIFY(f.harness.window()->findChild<QWidget *>(u"loginRequiredDialog"_s));
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"cart/items/"_s), 0);
        click(f.screen->findChild<QToolButton *>(u"productHeart"_s));
        QVERIFY(waitUntil([&] { return f.harness.read<WishlistProvider>().contains(u"silk"_s); }));
    }

    void merchantBrowsingSeesTheNoteInsteadOfShopping()
    {
        Product f(productDetail(u"silk"_s), u"merchant"_s);
        f.open();
        QVERIFY(f.showing(u"productRestricted"_s));
        QVERIFY(!f.showing(u"productAddToCart"_s));
        QVERIFY(!f.showing(u"productChat"_s));
    }

    void productsSoldByRequestOfferAQuote()
    {
        Product f(productDetail(u"press"_s,
                                { { "product_type", "balloon_press" },
                                  { "balloon_press_details", QJsonObject { { "pattern_code", "BP-7" } } } }),
                  u"customer"_s, u"ar"_s);
        // The slug must match the one in the JSON, or the backend would answer with a plain
        // product that has no pattern code.
        f.open(u"press"_s);
        QVERIFY(f.showing(u"productQuote"_s));
        QVERIFY(!f.showing(u"productAddToCart"_s));
        QVERIFY(!f.showing(u"productQuantityRow"_s));
        QCOMPARE(f.text(u"productPattern"_s), u"كود الباترن: BP-7"_s);

        // The quote button opens the request form for this product.
        click(f.screen->findChild<QWidget *>(u"productQuote"_s));
        QVERIFY(waitUntil([&] { return f.harness.currentPage<SubmitOrderRequestScreen>() != nullptr; }));
        // The bare code fills the form's field, without the caption that stands before it on the
        // product page.
        QCOMPARE(f.harness.currentPage<SubmitOrderRequestScreen>()
                     ->findChild<AppTextField *>(u"orderRequestPattern"_s)
                     ->text(),
                 u"BP-7"_s);
    }

    // The store card is a link only to a store that has a page.
    void theStoreCardLinksOnlyToAStoreWithAPage_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::newRow("with a slug") << u"baghdad-silk"_s;
        QTest::newRow("without a slug") << QString();
        QTest::newRow("blank slug") << u"  "_s;
    }

    void theStoreCardLinksOnlyToAStoreWithAPage()
    {
        QFETCH(QString, slug);
        // Two spaces trim to nothing, so the blank row expects no link, just like the empty one.
        const bool link = !slug.trimmed().isEmpty();
        Product f(
            productDetail(u"silk"_s, { { "merchant", store(u"baghdad-silk"_s, { { "slug", slug } }) } }));
        f.open();
        QVERIFY(f.states()->state() == PageStates::State::content);
        QCOMPARE(f.showing(u"productVisitStore"_s), link);
        // The card is clicked in each row: without a usable slug it is still there, but the click
        // must leave the same page on top.
        click(f.screen->findChild<QWidget *>(u"productStore"_s));
        f.harness.settle();
        // currentPage() gives null when the page on top is of another type, so null here means
        // that the click led away from the product page.
        if (link)
            QVERIFY(f.harness.currentPage<ProductDetailScreen>() == nullptr);
        else
            QCOMPARE(f.harness.currentPage<ProductDetailScreen>(), f.screen);
    }

    // One word of thousands of letters in the description and the title (any merchant can
    // store one) is broken where the lines end: the page stays as wide as the window, and
    // so does its picture, which is decoded at the size shown.
    void aWordLongerThanThePageWrapsWithinIt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("piece");
        QTest::newRow("English") << u"en"_s << u"Baghdadsilk"_s;
        QTest::newRow("Arabic") << u"ar"_s << u"حريربغداد"_s;
        QTest::newRow("Kurdish") << u"ckb"_s << u"ئاوریشمیشێرکۆڕەڵ"_s;
    }

    void aWordLongerThanThePageWrapsWithinIt()
    {
        QFETCH(QString, locale);
        QFETCH(QString, piece);
        // One copy more than the division gives, then a cut: Baghdadsilk has 11 letters, 3000 / 11
        // is 272, and 273 copies make 3003 letters, cut to 3000. Without the extra copy the word
        // would stop at 2992.
        const QString word = piece.repeated(3000 / piece.size() + 1).left(3000);
        QImage picture(480, 480, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QByteArray png;
        QBuffer buffer(&png);
        // The picture is encoded in memory as a real PNG, because the image widget has to decode
        // it before it can report that it is loaded.
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The app's locale is ckb, but the product's fields end in ku, so the word must go into
        // description_ku and title_ku to be shown.
        const QString language = locale == u"ckb"_s ? u"ku"_s : locale;
        Product f(
            productDetail(u"silk"_s,
                          { { "description_" + language, word },
                            { "title_" + language, word },
                            { "images", QJsonArray { QJsonObject { { "image", "/media/silk.png" } } } } }),
            u"customer"_s, locale);
        f.backend().on(u"GET"_s, u"/media/silk.png"_s, Reply::bytes(png, "image/png"));
        f.open();
        QCOMPARE(f.states()->state(), PageStates::State::content);
        f.harness.settle();
        const int windowWidth = f.harness.window()->width();
        auto *description = f.screen->findChild<QLabel *>(u"productDescription"_s);
        QVERIFY(description->isVisible());
        // The label holds the whole word, so the page stays narrow by wrapping it and not by
        // cutting the text.
        QCOMPARE(description->text(), word);
        QVERIFY2(description->width() < windowWidth, qPrintable(QString::number(description->width())));
        QVERIFY(f.screen->findChild<QLabel *>(u"productTitle"_s)->width() < windowWidth);
        auto *image = f.screen->findChild<NetworkImage *>(u"productImage"_s);
        QVERIFY(image->width() < windowWidth);
        // The picture must have arrived before the sweep below, which would otherwise measure the
        // page without it.
        QVERIFY(waitUntil([&] { return image->state() == NetworkImage::State::loaded; }));
        // Nothing under the page reaches past the window but the strips that scroll sideways.
        for (QWidget *widget : f.screen->findChildren<QWidget *>()) {
            // mapTo() turns the widget's right edge into window coordinates: one that starts at 16
            // and is 300 wide ends at 316. Left out are hidden widgets, the strips and their
            // cards, and what sits directly in a scroll area, since scrolling content may be wider
            // than its view.
            if (widget->isVisible() && !qobject_cast<CardStrip *>(widget->parentWidget())
                && !widget->parentWidget()->inherits("QScrollArea"))
                QVERIFY2(widget->mapTo(f.harness.window(), QPoint(widget->width(), 0)).x() <= windowWidth
                             || qobject_cast<CardStrip *>(widget),
                         qPrintable(widget->objectName()));
        }
    }

    void galleryRatingStoreAndStrips()
    {
        QJsonArray related;
        // Six are sent and four are expected below, so the strip's limit is put to the test.
        for (int i = 1; i <= 6; ++i)
            related.append(product(u"rel-%1"_s.arg(i)));
        Product f(productDetail(u"silk"_s,
                                { { "images",
                                    QJsonArray { QJsonObject { { "image", "https://img.example/1.png" } },
                                                 QJsonObject { { "image", "https://img.example/2.png" } } } },
                                  { "rating_avg", 4.5 },
                                  { "rating_count", 12 },
                                  { "related_products", related },
                                  { "merchant_products",
                                    QJsonArray { QJsonObject { { "slug", "silk" }, { "title_en", "Same" } },
                                                 QJsonObject { { "slug", "other" },
                                                               { "title_en", "Other" },
                                                               { "base_price_minor", 5000 } } } } }));
        f.open();
        auto *thumbnails = f.screen->findChild<CardStrip *>(u"productThumbnails"_s);
        QVERIFY(thumbnails->isVisible());
        QCOMPARE(thumbnails->count(), 2);
        click(thumbnails->card(1));
        f.harness.settle();
        QCOMPARE(f.screen->selectedImageIndex(), 1);
        QCOMPARE(f.text(u"productRating"_s), u"4.5 (12)"_s);
        // The text keeps the exact average, while the stars are rounded to whole ones: 4.5 becomes
        // 5.
        QCOMPARE(f.screen->findChild<StarRow *>(u"productStars"_s)->value(), 5.0);
        QCOMPARE(f.screen->findChild<CardStrip *>(u"productRelated"_s)->count(), 4);
        auto *storeStrip = f.screen->findChild<CardStrip *>(u"productStoreStrip"_s);
        QCOMPARE(storeStrip->count(), 2);
        // The page's own product does nothing; another one replaces the page.
        click(storeStrip->card(0)->findChild<QWidget *>(u"productStoreTile"_s));
        f.harness.settle();
        QCOMPARE(f.harness.currentPage<ProductDetailScreen>(), f.screen);
        click(storeStrip->card(1)->findChild<QWidget *>(u"productStoreTile"_s));
        // f.screen still names the page being replaced, so from here on the harness is asked. The
        // slug other has no reply of its own and gets the plain detail.
        QVERIFY(waitUntil([&] {
            auto *page = f.harness.currentPage<ProductDetailScreen>();
            return page && page->slug() == u"other"_s;
        }));
        // A single page left means that the new one took the old one's place instead of being
        // stacked on it; the wait allows for the old page going a little later.
        QVERIFY(waitUntil(
            [&] { return f.harness.navigator().findChildren<ProductDetailScreen *>().size() == 1; }));
    }

    void seeReviewsOpensTheReviewsReadOnly()
    {
        Product f;
        f.backend().on(u"GET"_s, u"products/silk/reviews/"_s, Reply::json(QJsonArray {}));
        f.open();
        click(f.screen->findChild<QPushButton *>(u"productSeeReviews"_s));
        f.harness.settle();
        auto *reviews = f.harness.currentPage<ProductReviewsScreen>();
        QVERIFY(reviews);
        // Null, and not merely hidden: opened from the product page, the reviews have no write
        // button at all.
        QVERIFY(!reviews->findChild<QWidget *>(u"reviewsWrite"_s));
    }

    void videoOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("video");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << u"https://video.example/v/1"_s << true;
        QTest::newRow("http") << u"http://video.example/v/1"_s << true;
        QTest::newRow("file") << u"file:///tmp/v.mp4"_s << false;
        // The scheme is an accepted one but no host follows, so checking the scheme alone would
        // not be enough.
        QTest::newRow("no host") << u"http://"_s << false;
        QTest::newRow("ftp") << u"ftp://video.example/v/1"_s << false;
    }

    void videoOpensOnlyWebAddresses()
    {
        QFETCH(QString, video);
        QFETCH(bool, opened);
        Product f(productDetail(u"silk"_s, { { "promo_video", video } }));
        f.open();
        // The button shows for a bad address as well; it is the click that must do nothing.
        QVERIFY(f.showing(u"productVideo"_s));
        click(f.screen->findChild<QPushButton *>(u"productVideo"_s));
        if (opened)
            QVERIFY(waitUntil(
                [&] { return f.harness.channels().urlLauncher.launched() == QStringList { video }; }));
        // A launch that should not happen cannot be waited for, so the app gets some turns to make
        // one before the list is checked.
        f.harness.settle(6);
        QCOMPARE(f.harness.channels().urlLauncher.launched().isEmpty(), !opened);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // Fills parts that a plain product leaves empty, so the picture covers the variant chips,
        // a store that sells on debt and the related strip.
        Product f(productDetail(u"silk"_s,
                                { { "variants", threeVariants },
                                  { "merchant", store(u"baghdad-silk"_s, { { "can_sell_on_debt", true } }) },
                                  { "related_products", products(u"rel"_s, 3) } }),
                  u"customer"_s, locale);
        // The theme is chosen before the app starts; open() then finds it running and skips its
        // own start.
        f.setDark(dark);
        f.start();
        f.open();
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_product"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(ProductDetailScreenTest)

} // namespace productdetailscreentest
#include "product_detail_screen_test.moc"
