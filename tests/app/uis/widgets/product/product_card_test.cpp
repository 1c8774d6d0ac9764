/*
 * Checks the product tile and its colour swatch, first through their static functions and then as
 * widgets in a running customer app. CardPage starts the app when needed, pushes a page with one
 * tile and then sets the product, so a test calls show() before it looks up children. Lookups go
 * by object name, which ties these tests to the names the widgets give their parts. Table-driven
 * slots get their rows from the slot of the same name ending in _data.
 */
#include "providers/wishlist_provider.h"
#include "support/test_registry.h"
#include "uis/screens/customer/customer_fixture.h"
#include "uis/screens/customer/merchant_store_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/product/fabric_color_swatch.h"
#include "uis/widgets/product/product_card.h"
#include "uis/widgets/product/product_type_badge.h"

#include <QAccessible>
#include <QLabel>
#include <QVBoxLayout>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace productcardtest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// A page holding one tile, 240 wide at the grid's ratio.
struct CardPage : CustomerApp
{
    // Both pointers are set by show() and stay null until then. The layout makes the card a child
    // of the page, so the card lives no longer than the page does.
    QWidget *page = nullptr;
    ProductCard *card = nullptr;
    int taps = 0;

    using CustomerApp::CustomerApp;

    // Builds a new page and tile on each call, while taps keeps counting across calls. The tap
    // action captures this, so the CardPage has to stay in place for as long as the tile can be
    // clicked.
    void show(const QJsonObject &json, const QString &language = u"en"_s)
    {
        // Lets a test start the app itself beforehand, or call show() again, without a second
        // start.
        if (!harness.isStarted())
            start();
        page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        card = new ProductCard;
        // The division is done in floating point and then cut: 240 / 0.74 is 324.3, so the tile is
        // 324 high.
        card->setFixedSize(240, int(240 / 0.74));
        layout->addWidget(card, 0, Qt::AlignCenter);
        harness.navigator().push(page);
        harness.settle();
        // The product is set on a tile already on the pushed page, so the second settle() is what
        // lets its contents take effect before a test reads them.
        card->setProduct(ProductSummary::fromJson(json), language, [this] { ++taps; });
        harness.settle();
    }
    // For parts that are an ElidedTextLabel, such as the title and the store name. The part has to
    // exist, as the result of the lookup is used directly.
    QString text(const QString &name)
    {
        return testsupport::readText(card->findChild<ElidedTextLabel *>(name)->text());
    }
    QString label(const QString &name)
    {
        return testsupport::readText(card->findChild<QLabel *>(name)->text());
    }
    // A part that was never created counts as hidden, like one that was. isVisibleTo() asks about
    // the state relative to the tile, so the answer does not depend on the window being on screen.
    bool visible(const QString &name)
    {
        auto *widget = card->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(card);
    }
};

} // namespace

class ProductCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void swatchColours_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("colour"); // empty: the fallback grey

        // Each digit is written twice: 0, A, 0 becomes 00, AA, 00.
        QTest::newRow("three digits doubled") << "0A0"
                                              << "#00aa00";
        QTest::newRow("hash and lower case") << "#00aa00"
                                             << "#00aa00";
        QTest::newRow("stored with two hashes") << "##7D3C98"
                                                << "#7d3c98";
        // Removing the three hashes leaves a1f, which is then doubled to aa11ff. Hashes between
        // the digits go too, not just leading ones.
        QTest::newRow("every hash dropped") << "#a#1#f"
                                            << "#aa11ff";
        QTest::newRow("six digits") << "1E40AF"
                                    << "#1e40af";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("five digits") << "12345"
                                     << "";
        // QColor would read eight digits as alpha first and "red" as a named colour, so these rows
        // hold the parser to three or six hex digits of its own.
        QTest::newRow("eight digits") << "FF00AA80"
                                      << "";
        QTest::newRow("four digits") << "FFFF"
                                     << "";
        QTest::newRow("a word") << "red"
                                << "";
        // This and the next row are six characters long and would pass a plain number conversion,
        // which accepts a sign and skips blanks. A length check alone is not enough.
        QTest::newRow("a sign") << "+12345"
                                << "";
        QTest::newRow("blanks") << " 12345"
                                << "";
        // Unicode counts these as digits, so a test such as QChar::isDigit() would let them
        // through.
        QTest::newRow("Arabic-Indic digits") << "١٢٣٤٥٦"
                                             << "";
    }

    void swatchColours()
    {
        QFETCH(QString, code);
        QFETCH(QString, colour);
        const std::optional<QColor> parsed = FabricColorSwatch::parseColor(code);
        if (colour.isEmpty()) {
            // An unreadable code gives no colour from parseColor(), yet a swatch can still be made
            // from it and paints the palette's fallback. The next comparison also pins that grey
            // to a fixed value.
            QVERIFY(!parsed);
            FabricColorSwatch swatch(code, 16, false);
            QCOMPARE(swatch.color(), AppPalette::current().swatchFallback);
            QCOMPARE(swatch.color().name(), u"#9e9e9e"_s);
        } else {
            QVERIFY(parsed);
            QCOMPARE(parsed->name(), colour);
            QCOMPARE(parsed->alpha(), 255);
        }
        // The caption shows the code as stored, after exactly one "#".
        QString digits = code.trimmed();
        // Only leading hashes are dropped here, unlike in the colour: "#a#1#f" keeps its caption
        // "#a#1#f" while its colour is #aa11ff. Blanks at the ends are trimmed, so " 12345" is
        // captioned "#12345", and an empty code gives a lone "#".
        while (digits.startsWith(u'#'))
            digits.remove(0, 1);
        FabricColorSwatch captioned(code, 20, true);
        QCOMPARE(captioned.findChild<QLabel *>(u"fabricColorSwatchCode"_s)->text(),
                 themedlabel::isolatedLtr(u"#"_s + digits));
        QVERIFY(!captioned.findChild<QLabel *>(u"fabricColorSwatchCode"_s)->text().contains(u"##"_s));
        // Without the caption flag the label is not created at all. The temporary swatch lasts
        // until the end of this statement, so the pointer found in it must not be kept.
        QVERIFY(!FabricColorSwatch(code, 20, false).findChild<QLabel *>(u"fabricColorSwatchCode"_s));
    }

    void typeBadges_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        using Kind = ProductCard::TypeBadge::Kind;

        // The swatch carries the code as stored, "0A0", not the widened colour, and has no icon.
        QTest::newRow("fabric with a code")
            << QJsonObject { { "product_type", "fabric" },
                             { "fabric_details", QJsonObject { { "color_code", "0A0" } } } }
            << int(Kind::swatch) << ""
            << "0A0";
        QTest::newRow("fabric, empty code")
            << QJsonObject { { "product_type", "fabric" },
                             { "fabric_details", QJsonObject { { "color_code", "" } } } }
            << int(Kind::none) << ""
            << "";
        QTest::newRow("fabric, no details")
            << QJsonObject { { "product_type", "fabric" } } << int(Kind::none) << ""
            << "";
        QTest::newRow("balloon press")
            << QJsonObject { { "product_type", "balloon_press" },
                             { "balloon_press_details", QJsonObject { { "pattern_code", "BP-12" } } } }
            << int(Kind::badge) << "qr_code"
            << "BP-12";
        // An empty pattern removes the badge, whereas an empty sponge grade below falls back to a
        // fixed Arabic word.
        QTest::newRow("balloon press, empty pattern")
            << QJsonObject { { "product_type", "balloon_press" },
                             { "balloon_press_details", QJsonObject { { "pattern_code", "" } } } }
            << int(Kind::none) << ""
            << "";
        QTest::newRow("sponge with a grade")
            << QJsonObject { { "product_type", "sponge" },
                             { "sponge_details", QJsonObject { { "grade", "D30" } } } }
            << int(Kind::badge) << "layers"
            << "D30";
        // typeBadgeOf() is given the product and no language, so the fallback word is the same on
        // the English page that typeBadges() opens.
        QTest::newRow("sponge, empty grade")
            << QJsonObject { { "product_type", "sponge" },
                             { "sponge_details", QJsonObject { { "grade", "" } } } }
            << int(Kind::badge) << "layers"
            << "إسفنج";
        QTest::newRow("sponge, no details")
            << QJsonObject { { "product_type", "sponge" } } << int(Kind::badge) << "layers"
            << "إسفنج";
        // The product type decides, not which details happen to be present.
        QTest::newRow("standard with stray fabric details")
            << QJsonObject { { "product_type", "standard" },
                             { "fabric_details", QJsonObject { { "color_code", "0A0" } } } }
            << int(Kind::none) << ""
            << "";
        // Types compare exactly: "Fabric" with a capital is not "fabric", and an unknown type gets
        // no badge even with a usable colour code.
        QTest::newRow("a kind of tomorrow")
            << QJsonObject { { "product_type", "Fabric" },
                             { "fabric_details", QJsonObject { { "color_code", "0A0" } } } }
            << int(Kind::none) << ""
            << "";
    }

    void typeBadges()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, kind);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        const ProductCard::TypeBadge badge
            = ProductCard::typeBadgeOf(ProductSummary::fromJson(product(u"p"_s, json)));
        QCOMPARE(int(badge.kind), kind);
        QCOMPARE(badge.icon, icon);
        QCOMPARE(badge.text, text);

        // The tile shows the same.
        CardPage f;
        f.show(product(u"p"_s, json));
        QCOMPARE(f.visible(u"fabricColorSwatch"_s), kind == int(ProductCard::TypeBadge::Kind::swatch));
        QCOMPARE(f.visible(u"productTypeBadge"_s), kind == int(ProductCard::TypeBadge::Kind::badge));
        // The badge and the swatch are looked up only for the kind that shows them, since the
        // pointer is used without a check.
        if (kind == int(ProductCard::TypeBadge::Kind::badge))
            QCOMPARE(f.card->findChild<ProductTypeBadge *>()->label(), text);
        if (kind == int(ProductCard::TypeBadge::Kind::swatch))
            QCOMPARE(f.card->findChild<FabricColorSwatch *>()->colorCode(), text);
    }

    void titlesPricesAndRating_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rating"); // empty: no pill

        // The amount is shown undivided with grouped thousands, here and for USD, where 2500 reads
        // "$2,500". The rating comes from the fixture's defaults, as the row sets none.
        QTest::newRow("English, IQD")
            << "en" << QJsonObject { { "current_price_minor", 1250000 } } << "Fabric p"
            << "IQD 1,250,000"
            << "4.5";
        QTest::newRow("USD") << "en" << QJsonObject { { "current_price_minor", 2500 }, { "currency", "USD" } }
                             << "Fabric p"
                             << "$2,500"
                             << "4.5";
        // The missing Kurdish title falls back to the Arabic one. A count of 0 hides the pill
        // whatever the average is.
        QTest::newRow("ckb without a Kurdish title")
            << "ckb" << QJsonObject { { "title_ku", "" }, { "rating_count", 0 } } << "قماش p"
            << ""
            << "";
        // With English and Arabic both empty the Kurdish title is used. A single rating is enough
        // for the pill, and a whole average keeps one decimal: 4 reads "4.0".
        QTest::newRow("en with neither English nor Arabic") << "en"
                                                            << QJsonObject { { "title_en", "" },
                                                                             { "title_ar", "" },
                                                                             { "rating_avg", 4 },
                                                                             { "rating_count", 1 } }
                                                            << "قوماش p"
                                                            << ""
                                                            << "4.0";
    }

    void titlesPricesAndRating()
    {
        QFETCH(QString, language);
        QFETCH(QJsonObject, json);
        QFETCH(QString, title);
        QFETCH(QString, price);
        QFETCH(QString, rating);
        CardPage f;
        f.show(product(u"p"_s, json), language);
        QCOMPARE(f.text(u"productCardTitle"_s), title);
        // An empty price column means the row does not check the price, not that the tile shows
        // none. An empty rating, in contrast, demands a hidden pill.
        if (!price.isEmpty())
            QCOMPARE(f.label(u"productCardPrice"_s), price);
        QCOMPARE(f.visible(u"productCardRating"_s), !rating.isEmpty());
        if (!rating.isEmpty())
            QCOMPARE(f.label(u"productCardRatingText"_s), rating);
    }

    void coverOrPlaceholder()
    {
        CardPage f;
        // The fixture's product has no cover unless one is given, which makes this the placeholder
        // case.
        f.show(product(u"p"_s));
        QVERIFY(f.visible(u"productCardPlaceholder"_s));
        QVERIFY(!f.visible(u"productCardImage"_s));
        // A picture that cannot be loaded leaves the tint alone: no placeholder over it.
        f.card->setProduct(
            ProductSummary::fromJson(product(u"p"_s, { { "cover_image", "http://127.0.0.1:9/x.png" } })),
            u"en"_s, {});
        // Gives the failed load time to show its effect. What matters is that the choice follows
        // the product having a cover address, not the picture having arrived.
        f.harness.settle();
        QVERIFY(!f.visible(u"productCardPlaceholder"_s));
        QVERIFY(f.visible(u"productCardImage"_s));
    }

    void heartTogglesTheWishlistForGuestsToo()
    {
        CardPage f(u"guest"_s);
        f.show(product(u"red-silk"_s));
        // This is the app's own provider, the one the tile's heart changes, so both sides can be
        // compared after a click.
        auto &wishlist = f.harness.read<WishlistProvider>();
        auto *heart = f.card->findChild<QWidget *>(u"productCardHeart"_s);
        // A screen reader hears whether the product is saved: "Wishlist", checked or not.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(heart);
        QCOMPARE(face->text(QAccessible::Name), u"Wishlist"_s);
        QVERIFY(face->state().checkable);
        QVERIFY(!f.card->isSaved());
        QVERIFY(!face->state().checked);
        click(heart);
        // The toggle finishes later than the click, so the test waits for the provider. The heart
        // and its accessible state are then checked without another wait: they have to be up to
        // date by the time the provider is.
        QVERIFY(waitUntil([&] { return wishlist.contains(u"red-silk"_s); }));
        QVERIFY(f.card->isSaved());
        QVERIFY(face->state().checked);
        // The heart lies on the tile but must keep its click to itself. The count reaches 1 only
        // when the tile is clicked further down.
        QCOMPARE(f.taps, 0);
        click(heart);
        QVERIFY(waitUntil([&] { return !wishlist.contains(u"red-silk"_s); }));
        QVERIFY(!f.card->isSaved());
        QVERIFY(!face->state().checked);
        // The tile itself runs its action.
        click(f.card->findChild<AppCard *>(u"productCard"_s));
        QCOMPARE(f.taps, 1);
    }

    void storeBadgeOpensTheStore_data()
    {
        QTest::addColumn<QJsonObject>("merchant");
        QTest::addColumn<bool>("opens");
        // A store can be opened only with both a slug and an id; each of the next two rows empties
        // one of them.
        QTest::newRow("a store") << store() << true;
        QTest::newRow("no slug") << store(u""_s) << false;
        QTest::newRow("no id") << store(u"x"_s, { { "id", "" } }) << false;
    }

    void storeBadgeOpensTheStore()
    {
        QFETCH(QJsonObject, merchant);
        QFETCH(bool, opens);
        CardPage f;
        f.show(product(u"p"_s, { { "merchant", merchant } }));
        // The name is shown in all three rows, linked or not. show() defaults to English, hence
        // the English name.
        QCOMPARE(f.text(u"productCardStoreName"_s), merchant.value("store_name_en").toString());
        click(f.card->findChild<QWidget *>(u"productCardStore"_s));
        f.harness.settle();
        // Null when the page on top is of another type, which is how a tap that opened nothing is
        // recognised.
        auto *opened = f.harness.currentPage<MerchantStoreScreen>();
        QCOMPARE(opened != nullptr, opens);
        if (opens)
            QCOMPARE(opened->merchant().slug, merchant.value("slug").toString());
        // Without a link the name is plain text: the tap belongs to the tile.
        QCOMPARE(f.taps, opens ? 0 : 1);
    }

    // The rows have to supply the locale and dark columns that screenshots() fetches.
    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        CustomerApp app(u"customer"_s, locale);
        app.setDark(dark);
        app.start();
        auto *page = new QWidget;
        auto *row = new QHBoxLayout(page);
        // One sample for each look of the type badge: a swatch, the sponge's fallback word and a
        // pattern code. The sponge also goes without a rating pill, and the balloon press shows a
        // USD price.
        const QList<QJsonObject> samples {
            product(u"fabric"_s,
                    { { "product_type", "fabric" },
                      { "fabric_details", QJsonObject { { "color_code", "B91C1C" } } } }),
            product(u"sponge"_s, { { "product_type", "sponge" }, { "rating_count", 0 } }),
            product(u"balloon"_s,
                    { { "product_type", "balloon_press" },
                      { "balloon_press_details", QJsonObject { { "pattern_code", "BP-204" } } },
                      { "currency", "USD" },
                      { "current_price_minor", 1500 } }),
        };
        for (const QJsonObject &json : samples) {
            auto *card = new ProductCard;
            card->setFixedSize(220, int(220 / 0.74));
            // No tap action is given, as nothing is clicked here.
            card->setProduct(ProductSummary::fromJson(json), locale, {});
            row->addWidget(card);
        }
        app.harness.navigator().push(page);
        // Saves one of the three products so that the picture holds both states of the heart. It
        // has to come before settle() and the grab to be seen.
        runSync(app.harness.read<WishlistProvider>().toggle(u"sponge"_s));
        app.harness.settle();
        // This asks only that a picture was produced; nothing here compares it with an earlier
        // one.
        QVERIFY(!testsupport::grabLook(app.harness.window(), u"product_cards"_s, locale, dark).isEmpty());
    }
};

// Registered inside the namespace, where the class name is known. The moc output is included after
// the namespace closes because it names the class in full, and it is needed because a Q_OBJECT
// class is defined in a .cpp file.
KESTOVA_TEST(ProductCardTest)

} // namespace productcardtest
#include "product_card_test.moc"
