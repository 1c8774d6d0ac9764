/*
 * Drives the merchant's product form through its widgets against a scripted backend, and checks
 * what the form shows, what it refuses and the JSON it sends. Form carries the shared steps: a
 * test scripts the backend's replies, calls start(), may preload the catalogue, then calls open()
 * with no id to create a product or with an id to edit one. From there it picks, fills and
 * submits, and reads the request back with sent(). Since a saved form closes itself, the tests
 * wait for the guarded screen pointer to become null before they look at the provider's products.
 */
#include "providers/catalog_provider.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/chip.h"
#include "toolkit/drop_down.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/merchant/catalogue_fixture.h"
#include "uis/screens/merchant/merchant_product_form_screen.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/product/fabric_color_swatch.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantproductformscreentest {

using namespace merchanttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The product list is read with GET from this same path, so holds, replies and counts are keyed by
// method as well as path. An edit goes to the path with the id added, such as
// merchant/products/p-1/.
const QString createPath = u"merchant/products/"_s;

// Picks an entry by its visible text, as a user would. The match is exact and case-sensitive, so
// the label has to be in the language the app was started with.
void choose(DropDown *dropDown, const QString &label)
{
    QComboBox *box = dropDown->box();
    // The lists arrive with the screen's start loads.
    testsupport::expectInTime(waitUntil([&] { return box->findText(label) >= 0; }),
                              "the choice to be listed");
    // The index is looked up again after the wait, because the wait only tells that the label
    // turned up, not where. The QVERIFY2 keeps -1 from reaching setCurrentIndex, which would clear
    // the choice instead of making one.
    const int index = box->findText(label);
    QVERIFY2(index >= 0, qPrintable(label));
    box->setCurrentIndex(index);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex. Emitting it by
    // hand lets code that listens for a user's pick run as well.
    Q_EMIT box->activated(index);
}

// One running app with one form page at a time. Picks and fills work on the page last opened, so
// open() has to come before them; replies the test needs are set up earlier still, before start().
struct Form : CatalogueApp
{
    // Becomes null by itself when the page is destroyed. That is how the tests see that a save
    // closed the form, and why a test that still needs the widgets must keep the page open.
    QPointer<MerchantProductFormScreen> screen;

    using CatalogueApp::CatalogueApp;

    // The catalogue loaded into the provider, as the products tab leaves it.
    void loadCatalogue()
    {
        testsupport::runSync(merchant().loadProducts());
        harness.settle();
    }

    // Without an id the form creates a product, with one it edits that product. It returns once
    // the lists the form needs are in, so the pickers can be used straight away.
    void open(std::optional<QString> productId = std::nullopt)
    {
        // Clearing the log before the screen exists means later counts and sent() see just the
        // requests made from here on, not those of start() or loadCatalogue().
        backend().clearRequests();
        screen = new MerchantProductFormScreen(productId);
        push(screen);
        // Both lists must be non-empty, so a backend that serves no categories or no fabric
        // collections would run into the time limit here. The product list is not waited for,
        // which lets a test hold it back and watch the loading state.
        testsupport::expectInTime(waitUntil([&] {
                                      return !harness.read<CatalogProvider>().categories().isEmpty()
                                          && !merchant().fabricCollections().isEmpty();
                                  }),
                                  "the form's lists to load");
        harness.settle();
    }

    // Finds a widget by object name inside the current screen, whether it is visible or not.
    // Fields of other product types are hidden rather than missing, so they can be found too.
    QWidget *part(const QString &name) { return testsupport::findChild<QWidget>(screen.data(), name); }
    // isVisibleTo asks whether the part would show if the screen itself were shown. It is false
    // when the part or a parent below the screen is hidden, and does not depend on the window
    // being on display.
    bool shows(const QString &name) { return part(name)->isVisibleTo(screen); }
    // Takes the value sent as product_type, which is also the end of the chip's object name:
    // balloon_press clicks merchantProductFormType_balloon_press.
    void pickType(const QString &type)
    {
        click(part(u"merchantProductFormType_"_s + type));
        harness.settle();
    }
    void pickCategory(const QString &label)
    {
        choose(testsupport::findChild<DropDown>(screen.data(), u"merchantProductFormCategory"_s), label);
    }
    // Pick the type first: the field shows for fabric and balloon press only, the two offer
    // different collections, and a change from fabric to balloon press clears the choice.
    void pickCollection(const QString &label)
    {
        choose(testsupport::findChild<DropDown>(screen.data(), u"merchantProductFormCollection"_s), label);
        harness.settle();
    }
    // Takes the last part of the object name, so "Price" reaches merchantProductFormPrice. The
    // text replaces what was there: the edit test enters 5000 over 4500 and expects 5000. An empty
    // text therefore clears a field, which the sponge row without a length relies on.
    void fill(const QString &name, const QString &text)
    {
        type(screen, u"merchantProductForm"_s + name, text);
    }
    // Presses the button and lets the page settle, but does not wait for a request, since many
    // tests expect none. Where one is expected, sent() or waitForRequests does the waiting.
    void submit()
    {
        click(part(u"merchantProductFormSubmit"_s));
        harness.settle();
    }
    // Gives the body of the first matching request since open(), waiting for it if need be.
    QJsonObject sent(const QString &method, const QString &path)
    {
        // If no request comes in time, the result is an empty object. That keeps first() from
        // being called on an empty list, and value checks on the result then fail as normal
        // comparisons.
        if (!backend().waitForRequests(method, path, 1))
            return {};
        return backend().requests(method, path).first().jsonObject();
    }
    QString message() { return MessageBar::of(harness.window()).text(); }
};

// Sorted, so that two key lists compare equal whatever order they were put together in. Comparing
// whole lists catches a surplus key as well as a missing one.
QStringList keysOf(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Sent for each product type on create, even where the field was left empty: the create test fills
// in no English or Kurdish text and still expects those keys. An edit leaves out category_id and
// product_type.
const QStringList commonCreateKeys { u"base_price_minor"_s, u"category_id"_s,    u"currency"_s,
                                     u"description_ar"_s,   u"description_en"_s, u"description_ku"_s,
                                     u"product_type"_s,     u"title_ar"_s,       u"title_en"_s,
                                     u"title_ku"_s };

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. Each test
// builds its own Form, so the choices, requests and products of one row do not reach the next.
class MerchantProductFormScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Lists the type-specific fields that must be visible. Those not named must be hidden, so the
    // empty list of "standard" is a check in itself: none of the six may show.
    void eachTypeShowsItsFields_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("standard") << "standard" << QStringList {};
        QTest::newRow("fabric") << "fabric"
                                << QStringList { u"merchantProductFormColorCode"_s,
                                                 u"merchantProductFormCollection"_s,
                                                 u"merchantProductFormCollectionName"_s };
        QTest::newRow("balloon press")
            << "balloon_press"
            << QStringList { u"merchantProductFormPatternCode"_s, u"merchantProductFormCollection"_s,
                             u"merchantProductFormCollectionName"_s };
        QTest::newRow("sponge") << "sponge"
                                << QStringList { u"merchantProductFormLength"_s,
                                                 u"merchantProductFormGrade_extra"_s };
    }

    // Also covers the state of a fresh create form: the standard type is chosen, the category is
    // offered and the currency is IQD.
    void eachTypeShowsItsFields()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, shown);
        Form app;
        app.start();
        app.open();
        QCOMPARE(app.screen->findChild<QLabel *>(u"appBarTitle"_s)->text(), u"Add product"_s);
        QVERIFY(app.shows(u"merchantProductFormCategory"_s));
        QVERIFY(qobject_cast<Chip *>(app.part(u"merchantProductFormType_standard"_s))->isChecked());
        app.pickType(type);
        QCOMPARE(app.screen->productType(), type);
        QVERIFY(qobject_cast<Chip *>(app.part(u"merchantProductFormType_"_s + type))->isChecked());
        // The collections arrive with their own request after the form opens.
        if (shown.contains(u"merchantProductFormCollection"_s))
            QVERIFY(waitUntil([&] { return app.shows(u"merchantProductFormCollection"_s); }));
        for (const QString &name :
             { u"merchantProductFormColorCode"_s, u"merchantProductFormPatternCode"_s,
               u"merchantProductFormCollection"_s, u"merchantProductFormCollectionName"_s,
               u"merchantProductFormLength"_s, u"merchantProductFormGrade_extra"_s })
            QVERIFY2(app.shows(name) == shown.contains(name), qPrintable(name));
        // The default length is in the field for all four types, even where the field is hidden. A
        // switch to sponge thus starts with 200 without anything being typed.
        QCOMPARE(app.field(app.screen, u"merchantProductFormLength"_s)->text(), u"200"_s);
        // The price's label follows the currency.
        QWidget *price = app.field(app.screen, u"merchantProductFormPrice"_s)->editor();
        QCOMPARE(price->accessibleName(), u"Base price (IQD)"_s);
        click(testsupport::findChild<SegmentedControl>(app.screen.data(), u"merchantProductFormCurrency"_s)
                  ->button(u"USD"_s));
        app.harness.settle();
        QCOMPARE(price->accessibleName(), u"Base price (USD)"_s);
    }

    // The two expectations agree in these rows but test different things: dot is what the page
    // shows, valid is what the static check says. Lengths three and six pass; four, five and none
    // fail.
    void colourDotFollowsTheCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<bool>("valid");
        QTest::newRow("six with #") << "#ff5733" << true << true;
        QTest::newRow("three digits") << "F53" << true << true;
        QTest::newRow("four digits") << "FF57" << false << false;
        QTest::newRow("five digits") << "FF573" << false << false;
        QTest::newRow("letter outside A to F") << "GG5733" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    // The colour field belongs to fabrics, so the type is picked before anything is typed.
    void colourDotFollowsTheCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, dot);
        QFETCH(bool, valid);
        Form app;
        app.start();
        app.open();
        app.pickType(u"fabric"_s);
        app.fill(u"ColorCode"_s, typed);
        app.harness.settle();
        QCOMPARE(app.shows(u"merchantProductFormSwatch"_s), dot);
        // The check runs on the cleaned code: "#ff5733" loses its # first and is then judged as
        // six hex digits.
        QCOMPARE(
            MerchantProductFormScreen::isValidColorCode(MerchantProductFormScreen::cleanColorCode(typed)),
            valid);
    }

    // Each row breaks one rule and keeps the rest valid, so the expected message can come only
    // from that rule. An empty message or errorField means that part is not checked in the row.
    void checksBeforeSending_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("category");
        QTest::addColumn<QString>("code"); // the colour or the pattern code
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("message"); // in the message bar, or empty
        QTest::addColumn<QString>("errorField"); // the field with an error, or empty
        const QString required = u"Product name and base price are required."_s;
        const QString colour = u"كود اللون مطلوب ويجب أن يكون hex صحيح (مثال: FF5733)"_s;
        // Two blanks count as no title, and the single blank in the next row as no price. Both
        // rows share one message, shown in the bar and not tied to a field here.
        QTest::newRow("no title") << "standard"
                                  << "  "
                                  << "1000" << true << ""
                                  << "200" << required << "";
        QTest::newRow("no price") << "standard"
                                  << "قماش"
                                  << " " << true << ""
                                  << "200" << required << "";
        QTest::newRow("no category") << "standard"
                                     << "قماش"
                                     << "1000" << false << ""
                                     << "200" << u"Choose a category before creating the product."_s << "";
        // A bad colour code is reported twice, in the message bar and on the field itself. A
        // missing code and a malformed one give the same text.
        QTest::newRow("fabric without a code") << "fabric"
                                               << "قماش"
                                               << "1000" << true << ""
                                               << "200" << colour << "ColorCode";
        QTest::newRow("fabric with four digits") << "fabric"
                                                 << "قماش"
                                                 << "1000" << true << "FF57"
                                                 << "200" << colour << "ColorCode";
        QTest::newRow("fabric with G") << "fabric"
                                       << "قماش"
                                       << "1000" << true << "GG5733"
                                       << "200" << colour << "ColorCode";
        QTest::newRow("balloon press without a pattern")
            << "balloon_press"
            << "بالون"
            << "1000" << true << " "
            << "200" << u"كود الباترن مطلوب لمنتجات البالون برس"_s << "PatternCode";
        // The price must be a plain whole number above zero. A decimal point, a grouping comma,
        // letters and 0 are each refused on the field, so "25,000" is an error and not read as
        // 25000.
        QTest::newRow("price with a decimal point") << "standard"
                                                    << "قماش"
                                                    << "12.5" << true << ""
                                                    << "200"
                                                    << ""
                                                    << "Price";
        QTest::newRow("price with grouping") << "standard"
                                             << "قماش"
                                             << "25,000" << true << ""
                                             << "200"
                                             << ""
                                             << "Price";
        QTest::newRow("price of letters") << "standard"
                                          << "قماش"
                                          << "abc" << true << ""
                                          << "200"
                                          << ""
                                          << "Price";
        QTest::newRow("price 0") << "standard"
                                 << "قماش"
                                 << "0" << true << ""
                                 << "200"
                                 << ""
                                 << "Price";
        QTest::newRow("sponge length of letters") << "sponge"
                                                  << "إسفنج"
                                                  << "1000" << true << ""
                                                  << "long"
                                                  << ""
                                                  << "Length";
        // A typed 0 is refused, unlike two cases that look close to it: a cleared length is
        // accepted and left out of the request, and a stored 0 is shown as 200 when the product is
        // edited.
        QTest::newRow("sponge length 0") << "sponge"
                                         << "إسفنج"
                                         << "1000" << true << ""
                                         << "0"
                                         << ""
                                         << "Length";
    }

    // The price and length checks mark their field, so hasError is read right after submit without
    // waiting for a reply.
    void checksBeforeSending()
    {
        QFETCH(QString, type);
        QFETCH(QString, title);
        QFETCH(QString, price);
        QFETCH(bool, category);
        QFETCH(QString, code);
        QFETCH(QString, length);
        QFETCH(QString, message);
        QFETCH(QString, errorField);
        Form app;
        app.start();
        app.open();
        if (category)
            app.pickCategory(u"Fabrics"_s);
        app.pickType(type);
        app.fill(u"TitleAr"_s, title);
        app.fill(u"Price"_s, price);
        // The one code column serves two fields, and the type decides which. For standard and
        // sponge the value is not used.
        if (type == u"fabric"_s)
            app.fill(u"ColorCode"_s, code);
        if (type == u"balloon_press"_s)
            app.fill(u"PatternCode"_s, code);
        if (type == u"sponge"_s)
            app.fill(u"Length"_s, length);
        app.submit();
        if (!message.isEmpty())
            QCOMPARE(app.message(), message);
        if (!errorField.isEmpty())
            QVERIFY(app.field(app.screen, u"merchantProductForm"_s + errorField)->hasError());
        // Nothing may leave the app when a check fails. The page check after it makes sure the
        // form also stays on top, so that the user can correct the entry.
        QCOMPARE(app.backend().requestCount(u"POST"_s, createPath), 0);
        QCOMPARE(app.harness.currentPage<MerchantProductFormScreen>(), app.screen.data());
    }

    // The expected object holds just the keys a type adds to the common ones. The test compares
    // the full key list, so a key absent here must be absent from the request too.
    void createSendsTheForm_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("collection"); // picked, by label
        QTest::addColumn<QString>("newCollection");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QJsonObject>("expected"); // the type's keys, beside the common ones

        QTest::newRow("standard") << "standard"
                                  << ""
                                  << ""
                                  << ""
                                  << "200"
                                  << "" << QJsonObject {};
        // The # is removed but the case is kept: "#ff5733" goes out as "ff5733". A listed
        // collection is sent by its id, so "Velvet line" becomes fc-2.
        QTest::newRow("fabric, # dropped, listed collection")
            << "fabric"
            << "#ff5733"
            << "Velvet line"
            << ""
            << "200"
            << "" << QJsonObject { { "color_code", "ff5733" }, { "collection_id", "fc-2" } };
        // Both a listed collection and a new name are given. The name wins and is trimmed to
        // "Winter 2210-13"; collection_id must not be sent beside it.
        QTest::newRow("fabric, three digits, a new name wins")
            << "fabric"
            << "F53"
            << "Velvet line"
            << "  Winter 2210-13 "
            << "200"
            << "" << QJsonObject { { "color_code", "F53" }, { "collection_name", "Winter 2210-13" } };
        // Balloon presses have their own collections: "Classic" stands for bc-1, where the fabric
        // ones have fc- ids. The blanks around the pattern code are trimmed.
        QTest::newRow("balloon press")
            << "balloon_press"
            << " SR001 "
            << "Classic"
            << ""
            << "200"
            << "" << QJsonObject { { "pattern_code", "SR001" }, { "collection_id", "bc-1" } };
        QTest::newRow("sponge with grade")
            << "sponge"
            << ""
            << ""
            << ""
            << "180"
            << "extra" << QJsonObject { { "default_length_cm", 180 }, { "grade", "extra" } };
        // An emptied length is valid: default_length_cm is left out instead of being sent as 0 or
        // as the 200 the field started with. Without a chosen chip, grade is left out too.
        QTest::newRow("sponge, length cleared, no grade") << "sponge"
                                                          << ""
                                                          << ""
                                                          << ""
                                                          << ""
                                                          << "" << QJsonObject {};
    }

    // Fills the form as a merchant would, then checks the request key by key and last the effect
    // on the page and the catalogue.
    void createSendsTheForm()
    {
        QFETCH(QString, type);
        QFETCH(QString, code);
        QFETCH(QString, collection);
        QFETCH(QString, newCollection);
        QFETCH(QString, length);
        QFETCH(QString, grade);
        QFETCH(QJsonObject, expected);
        Form app;
        // The reply carries the row's type, so the product that comes back fits the one sent. Its
        // id p-new is what the last check looks for.
        app.backend().on(u"POST"_s, createPath,
                         Reply::json(productJson(u"p-new"_s, { { "product_type", type } }), 201));
        app.start();
        app.loadCatalogue();
        app.open();
        app.pickCategory(u"Fabrics"_s);
        app.pickType(type);
        if (type == u"fabric"_s)
            app.fill(u"ColorCode"_s, code);
        if (type == u"balloon_press"_s)
            app.fill(u"PatternCode"_s, code);
        if (!collection.isEmpty())
            app.pickCollection(collection);
        if (!newCollection.isEmpty())
            app.fill(u"CollectionName"_s, newCollection);
        if (type == u"sponge"_s) {
            // Typed for each sponge row, also when it is empty, because an empty text has to
            // remove the default 200.
            app.fill(u"Length"_s, length);
            if (!grade.isEmpty())
                click(app.part(u"merchantProductFormGrade_"_s + grade));
        }
        // The blanks around the title must be gone in the request, as the title_ar check shows.
        app.fill(u"TitleAr"_s, u" قماش حرير "_s);
        // Arabic-Indic digits for 25000. The form has to turn them into the number, as the
        // base_price_minor check shows.
        app.fill(u"Price"_s, u"٢٥٠٠٠"_s);
        app.fill(u"DescriptionAr"_s, u"ناعم"_s);
        app.submit();
        const QJsonObject body = app.sent(u"POST"_s, createPath);
        QStringList keys = commonCreateKeys + expected.keys();
        keys.sort();
        QCOMPARE(keysOf(body), keys);
        QCOMPARE(body.value(u"category_id"_s).toString(), u"c-1"_s);
        QCOMPARE(body.value(u"title_ar"_s).toString(), u"قماش حرير"_s);
        // The Kurdish title never falls back to the Arabic one.
        QCOMPARE(body.value(u"title_ku"_s).toString(), QString());
        // The typed number goes out as it is, with no scaling by currency: 25000 typed gives 25000
        // in base_price_minor. The edit test shows the same the other way round, with 4500 stored
        // and 4500 in the field.
        QCOMPARE(body.value(u"base_price_minor"_s).toInteger(), 25000);
        QCOMPARE(body.value(u"currency"_s).toString(), u"IQD"_s);
        QCOMPARE(body.value(u"product_type"_s).toString(), type);
        // QJsonValue compares the type as well as the content, so a length sent as the text "180"
        // would not match the number 180.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(body.value(it.key()), it.value());
        // Saved: the page closes and the new product is first in the catalogue.
        QVERIFY(waitUntil([&] { return app.screen.isNull(); }));
        QCOMPARE(app.merchant().products().first().id, u"p-new"_s);
    }

    // Goes from fabric to balloon press to sponge in one form, leaving a value behind at each
    // step, to show that the request follows the final type and not what was entered on the way.
    void typeChangeDropsAnotherTypesValues()
    {
        Form app;
        app.backend().on(u"POST"_s, createPath, Reply::json(productJson(u"p-new"_s), 201));
        app.start();
        app.open();
        app.pickCategory(u"Fabrics"_s);
        app.pickType(u"fabric"_s);
        app.pickCollection(u"Summer 2026"_s);
        QCOMPARE(app.screen->selectedCollectionId(), std::optional<QString>(u"fc-1"_s));
        // "zz" is not a valid colour. As a fabric the form would refuse to send it, so the later
        // request proves that the check is skipped for a sponge.
        app.fill(u"ColorCode"_s, u"zz"_s);
        // A fabric's collection cannot go with a balloon press.
        app.pickType(u"balloon_press"_s);
        QVERIFY(!app.screen->selectedCollectionId());
        // The choice is held in two places, the screen and the drop-down. Both must be cleared, or
        // the list would go on showing a collection that is no longer sent.
        QVERIFY(!testsupport::findChild<DropDown>(app.screen.data(), u"merchantProductFormCollection"_s)
                     ->value()
                     .isValid());
        // A sponge takes neither the colour code (no colour check) nor a collection.
        app.pickType(u"sponge"_s);
        // The colour code typed stays in its field, hidden.
        QCOMPARE(app.field(app.screen, u"merchantProductFormColorCode"_s)->text(), u"zz"_s);
        app.fill(u"TitleAr"_s, u"إسفنج"_s);
        app.fill(u"Price"_s, u"9000"_s);
        app.submit();
        const QJsonObject body = app.sent(u"POST"_s, createPath);
        QVERIFY(!body.contains(u"color_code"_s));
        QVERIFY(!body.contains(u"collection_id"_s));
        QCOMPARE(body.value(u"default_length_cm"_s).toInteger(), 200);
    }

    // The list has an entry that stands for no collection. Picking it after a real one must reset
    // the choice to empty, and the request must then have no collection_id.
    void noCollectionItemClearsTheChoice()
    {
        Form app;
        app.backend().on(u"POST"_s, createPath, Reply::json(productJson(u"p-new"_s), 201));
        app.start();
        app.open();
        app.pickCategory(u"Fabrics"_s);
        app.pickType(u"fabric"_s);
        app.pickCollection(u"Velvet line"_s);
        app.pickCollection(u"بدون مجموعة"_s);
        QVERIFY(!app.screen->selectedCollectionId());
        // A fabric needs a valid code to be sent at all, so this is filled in although the test is
        // about the collection.
        app.fill(u"ColorCode"_s, u"00AA00"_s);
        app.fill(u"TitleAr"_s, u"قماش"_s);
        app.fill(u"Price"_s, u"9000"_s);
        app.submit();
        QVERIFY(!app.sent(u"POST"_s, createPath).contains(u"collection_id"_s));
    }

    // Loads the product before opening, so the form can fill itself at once. It then changes the
    // price alone and checks that the untouched values go back with it.
    void editSendsTheStoredProductBack()
    {
        Form app;
        app.setProducts(
            { fabricJson(u"p-1"_s, u"C0392B"_s, { { "currency", "USD" }, { "base_price_minor", 4500 } }) });
        const QString path = u"merchant/products/p-1/"_s;
        app.backend().on(u"PATCH"_s, path,
                         Reply::json(fabricJson(u"p-1"_s, u"C0392B"_s, { { "base_price_minor", 5000 } })));
        app.start();
        app.loadCatalogue();
        app.open(u"p-1"_s);
        QCOMPARE(app.screen->findChild<QLabel *>(u"appBarTitle"_s)->text(), u"Edit product"_s);
        // Category and type are fixed once a product exists: the form hides them here, and the
        // request below must not contain them.
        QVERIFY(!app.shows(u"merchantProductFormCategory"_s));
        QVERIFY(!app.shows(u"merchantProductFormType_fabric"_s));
        QCOMPARE(app.field(app.screen, u"merchantProductFormTitleAr"_s)->text(), u"قماش حرير"_s);
        QCOMPARE(app.field(app.screen, u"merchantProductFormPrice"_s)->text(), u"4500"_s);
        QCOMPARE(app.field(app.screen, u"merchantProductFormColorCode"_s)->text(), u"C0392B"_s);
        QCOMPARE(app.screen->selectedCollectionId(), std::optional<QString>(u"fc-1"_s));
        QCOMPARE(testsupport::findChild<SegmentedControl>(app.screen.data(), u"merchantProductFormCurrency"_s)
                     ->value(),
                 std::optional<QString>(u"USD"_s));
        QCOMPARE(
            testsupport::findChild<PrimaryButton>(app.screen.data(), u"merchantProductFormSubmit"_s)->label(),
            u"Save changes"_s);

        app.fill(u"Price"_s, u"5000"_s);
        app.submit();
        const QJsonObject body = app.sent(u"PATCH"_s, path);
        QCOMPARE(body.value(u"base_price_minor"_s).toInteger(), 5000);
        // The English title and description are not touched by the test. They have to come from
        // the stored product, so that an edit does not blank them.
        QCOMPARE(body.value(u"title_en"_s).toString(), u"Silk fabric"_s);
        QCOMPARE(body.value(u"description_en"_s).toString(), u"Soft silk"_s);
        QCOMPARE(body.value(u"delivery_profile"_s).toString(), QString());
        QCOMPARE(body.value(u"currency"_s).toString(), u"USD"_s);
        QCOMPARE(body.value(u"color_code"_s).toString(), u"C0392B"_s);
        QCOMPARE(body.value(u"collection_id"_s).toString(), u"fc-1"_s);
        QVERIFY(!body.contains(u"category_id"_s));
        QVERIFY(!body.contains(u"product_type"_s));
        QVERIFY(waitUntil([&] { return app.screen.isNull(); }));
        QCOMPARE(app.merchant().products().first().basePriceMinor, 5000);
    }

    // Opens the form without loadCatalogue(), so it has to fetch the product itself. Holding that
    // request makes the loading state last long enough to be checked.
    void editLoadsARecordNotYetLoaded()
    {
        Form app;
        app.setProducts({ productJson(
            u"p-1"_s,
            { { "product_type", "sponge" },
              { "sponge_details", QJsonObject { { "default_length_cm", 0 }, { "grade", "short" } } } }) });
        // Set before open(), so the first product request is caught. Categories and collections
        // are not held, and open() can therefore still return.
        app.backend().hold(u"GET"_s, u"merchant/products/"_s);
        app.start();
        app.open(u"p-1"_s);
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"merchant/products/"_s, 1));
        app.harness.settle();
        // Nothing to save until the record is there.
        auto *states = app.screen->findChild<PageStates *>();
        QCOMPARE(states->state(), PageStates::State::loading);
        auto *save = testsupport::findChild<PrimaryButton>(app.screen.data(), u"merchantProductFormSubmit"_s);
        QVERIFY(!save->isEnabled());
        app.backend().stopHolding(u"GET"_s, u"merchant/products/"_s);
        QVERIFY(waitUntil([&] { return states->state() == PageStates::State::content; }));
        app.harness.settle();
        QVERIFY(save->isEnabled());
        QCOMPARE(app.field(app.screen, u"merchantProductFormTitleAr"_s)->text(), u"قماش حرير"_s);
        // A length of 0 reads as the default 200; the grade chip is chosen.
        QCOMPARE(app.field(app.screen, u"merchantProductFormLength"_s)->text(), u"200"_s);
        QVERIFY(qobject_cast<Chip *>(app.part(u"merchantProductFormGrade_short"_s))->isChecked());
        QVERIFY(app.shows(u"merchantProductFormLength"_s));
    }

    // The load itself works but does not contain the id, which has to end in the failed state and
    // not in an empty form that could be saved.
    void editOfAProductNotInTheCatalogue()
    {
        Form app;
        app.setProducts({ productJson(u"p-1"_s) });
        app.start();
        app.open(u"p-404"_s);
        auto *states = app.screen->findChild<PageStates *>();
        QVERIFY(waitUntil([&] { return states->state() == PageStates::State::failed; }));
        auto *error
            = testsupport::findChild<NetworkErrorWidget>(app.screen.data(), u"merchantProductFormError"_s);
        QCOMPARE(error->messageLabel()->text(), u"This product is not in your catalogue."_s);
        // The retry loads again and finds it.
        app.setProducts({ productJson(u"p-1"_s), productJson(u"p-404"_s, { { "title_ar", "وجدته" } }) });
        // The backend's list is changed before the press, so the new load has something to find.
        // The same PageStates object is watched from failed to content.
        click(error->retryButton());
        QVERIFY(waitUntil([&] { return states->state() == PageStates::State::content; }));
        QCOMPARE(app.field(app.screen, u"merchantProductFormTitleAr"_s)->text(), u"وجدته"_s);
    }

    // The entries pass the form's own checks, so the refusal comes from the server. Its keys have
    // to be matched to fields: title_ku to TitleKu and base_price_minor to Price, each showing the
    // first text of its list.
    void serverFieldErrorsLandOnTheirFields()
    {
        Form app;
        app.backend().on(u"POST"_s, createPath,
                         Reply::jsonText(R"({"detail":"Check the product.","title_ku":["Too long."],)"
                                         R"("base_price_minor":["Too high for this category."]})",
                                         400));
        app.start();
        app.open();
        app.pickCategory(u"Fabrics"_s);
        app.fill(u"TitleAr"_s, u"قماش"_s);
        app.fill(u"TitleKu"_s, u"قوماش"_s);
        app.fill(u"Price"_s, u"900000"_s);
        app.submit();
        QVERIFY(app.backend().waitForRequests(u"POST"_s, createPath, 1));
        // The request being logged does not mean that its reply has been handled, so the test
        // waits for the error to appear before reading the texts.
        QVERIFY(waitUntil([&] { return app.field(app.screen, u"merchantProductFormPrice"_s)->hasError(); }));
        QCOMPARE(app.field(app.screen, u"merchantProductFormPrice"_s)->error(),
                 u"Too high for this category."_s);
        QCOMPARE(app.field(app.screen, u"merchantProductFormTitleKu"_s)->error(), u"Too long."_s);
        QVERIFY(MessageBar::of(app.screen).isError());
        // Everything typed stays; the page stays open.
        QCOMPARE(app.field(app.screen, u"merchantProductFormTitleKu"_s)->text(), u"قوماش"_s);
        QCOMPARE(app.harness.currentPage<MerchantProductFormScreen>(), app.screen.data());
        // A refused product must not enter the provider. The catalogue was not loaded in this
        // test, so it is expected to be empty.
        QVERIFY(app.merchant().products().isEmpty());
    }

    // Presses save twice while the first request is still open and expects a single product.
    void oneProductPerPress()
    {
        Form app;
        app.backend().on(u"POST"_s, createPath, Reply::json(productJson(u"p-new"_s), 201));
        // Without the hold the reply could close the page before the second press, and submit()
        // would then have no button to click.
        app.backend().hold(u"POST"_s, createPath);
        app.start();
        app.open();
        app.pickCategory(u"Fabrics"_s);
        app.fill(u"TitleAr"_s, u"قماش"_s);
        app.fill(u"Price"_s, u"1000"_s);
        app.submit();
        QVERIFY(app.backend().waitForRequests(u"POST"_s, createPath, 1));
        auto *save = testsupport::findChild<PrimaryButton>(app.screen.data(), u"merchantProductFormSubmit"_s);
        QVERIFY(!save->isEnabled());
        QVERIFY(save->isLoading());
        app.submit();
        app.backend().stopHolding(u"POST"_s, createPath);
        QVERIFY(waitUntil([&] { return app.screen.isNull(); }));
        // Counted after the page has closed, so a request caused by the second press while the
        // first was waiting would be in the log by now.
        QCOMPARE(app.backend().requestCount(u"POST"_s, createPath), 1);
        QCOMPARE(app.merchant().products().size(), 1);
    }

    // The limit is on adding, not on editing: the create form shows a notice and a disabled
    // button, while the edit form of the same store can be saved.
    void storeThatMayNotAddProducts()
    {
        Form app;
        app.setCanAddProduct(false);
        app.setProducts({ productJson(u"p-1"_s) });
        app.start();
        app.loadCatalogue();
        app.open();
        QVERIFY(app.shows(u"merchantProductFormNotice"_s));
        QVERIFY(!testsupport::findChild<PrimaryButton>(app.screen.data(), u"merchantProductFormSubmit"_s)
                     ->isEnabled());
        // Takes the create page away first, because open() points screen at the new page and the
        // checks after it look there.
        app.harness.navigator().pop();
        app.harness.settle();
        app.open(u"p-1"_s);
        QVERIFY(!app.shows(u"merchantProductFormNotice"_s));
        QVERIFY(testsupport::findChild<PrimaryButton>(app.screen.data(), u"merchantProductFormSubmit"_s)
                    ->isEnabled());
    }

    // Three types, three languages and two themes give 18 rows, named like "fabric ar dark".
    void screenshots_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("type");
        for (const QString &type : { u"fabric"_s, u"balloon_press"_s, u"sponge"_s }) {
            for (const QString &locale : { u"ar"_s, u"ckb"_s, u"en"_s }) {
                QTest::newRow(qPrintable(type + u' ' + locale + u" dark"_s)) << locale << true << type;
                QTest::newRow(qPrintable(type + u' ' + locale + u" light"_s)) << locale << false << type;
            }
        }
    }

    // Takes the pictures with grabLook and compares no values of its own; steps inside the helpers
    // can still fail it.
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        QFETCH(QString, type);
        Form app(locale);
        app.setDark(dark);
        app.start();
        app.harness.window()->resize(1280, 1400);
        app.open();
        // choose() looks for the visible text, so the category has to be named in the row's
        // language. A label from another language would not be found.
        app.pickCategory(locale == u"en"_s ? u"Fabrics"_s : locale == u"ar"_s ? u"أقمشة"_s : u"قوماش"_s);
        app.pickType(type);
        // Both codes are filled for each type. The field that does not belong to the type is
        // hidden but still takes text, so no branch is needed.
        app.fill(u"ColorCode"_s, u"C0392B"_s);
        app.fill(u"PatternCode"_s, u"SR001"_s);
        app.fill(u"TitleAr"_s, u"قماش حرير أحمر"_s);
        app.fill(u"Price"_s, u"25000"_s);
        app.harness.settle();
        testsupport::grabLook(app.harness.window(), u"merchant_product_form_"_s + type, locale, dark);
    }
};

// Stays inside the namespace because it names the class without a qualifier. The .moc include
// after it is needed since a class with Q_OBJECT is defined in this .cpp, and it has to follow the
// class definition.
KESTOVA_TEST(MerchantProductFormScreenTest)

} // namespace merchantproductformscreentest
#include "merchant_product_form_screen_test.moc"
