/*
 * Checks the page that lists a store's categories: names by language, the empty and failed states,
 * and a reload over categories already in memory. Categories adds the steps the tests share, and
 * they have an order: script the answer, start the app, open() the page, then waitForLoad() before
 * reading state or rows. open() clears the recorded requests, so request counts are those made
 * since the page was opened. Most checks read the PageStates value first, and rowText() then reads
 * single labels out of the list.
 */
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "uis/screens/merchant/catalogue_fixture.h"
#include "uis/screens/merchant/merchant_categories_screen.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantcategoriesscreentest {

using namespace merchanttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Shared by the scripted replies, the hold and the request counts, so that they all name the same
// request.
const QString categoriesPath = u"merchant/categories/"_s;

struct Categories : CatalogueApp
{
    MerchantCategoriesScreen *screen = nullptr;

    using CatalogueApp::CatalogueApp;

    // Takes the place of the one-category answer CatalogueApp scripted, and has to run before the
    // page loads.
    void setCategories(const QJsonArray &categories)
    {
        backend().on(u"GET"_s, categoriesPath, Reply::json(categories));
    }
    // Opened by its route, as the dashboard's tile opens it.
    void open()
    {
        // Requests made during start-up are dropped here, so that waiting for one request in
        // waitForLoad() means the page's own load.
        backend().clearRequests();
        harness.navigator().pushNamed(routenames::merchantCategories);
        harness.settle();
        // state(), list() and rowText() go through this pointer, so they can be used only after
        // open().
        screen = harness.currentPage<MerchantCategoriesScreen>();
    }
    void waitForLoad()
    {
        // The order matters: the provider is also idle before the load begins, so waiting for
        // !isBusy() alone could pass too early. The request must be seen first.
        QVERIFY(backend().waitForRequests(u"GET"_s, categoriesPath, 1));
        QVERIFY(waitUntil([&] { return !merchant().isBusy(); }));
        harness.settle();
    }
    PageStates::State state() { return screen->findChild<PageStates *>()->state(); }
    RecordList *list() { return testsupport::findChild<RecordList>(screen, u"merchantCategoriesList"_s); }
    QString rowText(int index, const QString &part)
    {
        // A row's widget may not exist yet right after the load, and rowWidget() gives null until
        // then. The wait has to end before the label inside the row is looked up.
        testsupport::expectInTime(waitUntil([&] { return list()->rowWidget(index) != nullptr; }),
                                  "the row to be built");
        return testsupport::readText(testsupport::findChild<QLabel>(list()->rowWidget(index), part)->text());
    }
};

} // namespace

class MerchantCategoriesScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesInTheDisplayLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("en") << "en" << QStringList { u"Fabrics"_s, u"Sponges"_s, u"قوماشی تەنها"_s };
        // An empty Kurdish name gives the Arabic one.
        QTest::newRow("ckb") << "ckb" << QStringList { u"قوماش"_s, u"إسفنج"_s, u"قوماشی تەنها"_s };
        QTest::newRow("ar") << "ar" << QStringList { u"أقمشة"_s, u"إسفنج"_s, u"قوماشی تەنها"_s };
    }

    void namesInTheDisplayLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, names);
        Categories app(locale);
        app.setCategories({ categoryJson(u"c-1"_s, u"أقمشة"_s, u"قوماش"_s, u"Fabrics"_s, u"fabrics"_s),
                            categoryJson(u"c-2"_s, u"إسفنج"_s, u""_s, u"Sponges"_s, u"sponges"_s),
                            // Only a Kurdish name: shown in every language.
                            categoryJson(u"c-3"_s, u""_s, u"قوماشی تەنها"_s, u""_s, u"kurdish-only"_s) });
        app.start();
        app.open();
        QVERIFY(app.screen);
        app.waitForLoad();
        QCOMPARE(app.state(), PageStates::State::content);
        QCOMPARE(app.screen->findChild<QLabel *>(u"appBarTitle"_s)->text(), app.t(u"merchant_categories"_s));
        // Rows are compared by index, so this also checks that the list keeps the order the server
        // sent.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(app.rowText(i, u"merchantCategoryName"_s), names.at(i));
        QCOMPARE(app.rowText(2, u"merchantCategorySlug"_s), u"kurdish-only"_s);
    }

    void emptyList()
    {
        Categories app;
        // An empty list is a successful answer and must lead to the empty state, not to the failed
        // one. The texts below are literals because the app's locale defaults to English.
        app.setCategories({});
        app.start();
        app.open();
        app.waitForLoad();
        QCOMPARE(app.state(), PageStates::State::empty);
        auto *empty = testsupport::findChild<EmptyState>(app.screen, u"merchantCategoriesEmpty"_s);
        QCOMPARE(empty->title(), u"No store categories yet"_s);
        QCOMPARE(empty->message(), u"Create custom categories to organize your own catalog."_s);
    }

    void failedLoadShowsTheErrorWithRetry()
    {
        Categories app;
        // once() fails a single request. The retry then falls back to the answer CatalogueApp
        // scripted, which is why the first row reads "Fabrics" at the end.
        app.backend().once(u"GET"_s, categoriesPath, Reply::error(500, u"Categories are resting."_s));
        app.start();
        app.open();
        app.waitForLoad();
        QCOMPARE(app.state(), PageStates::State::failed);
        auto *error = testsupport::findChild<NetworkErrorWidget>(app.screen, u"merchantCategoriesError"_s);
        QCOMPARE(error->messageLabel()->text(), u"Categories are resting."_s);
        click(error->retryButton());
        // The count includes the failed load, so 2 means that the retry button sent exactly one
        // more request so far or at least that a second one arrived.
        QVERIFY(app.backend().waitForRequests(u"GET"_s, categoriesPath, 2));
        QVERIFY(waitUntil([&] { return app.state() == PageStates::State::content; }));
        QCOMPARE(app.rowText(0, u"merchantCategoryName"_s), u"Fabrics"_s);
    }

    void loadedCategoriesShowAtOnceAndSurviveAFailedReload()
    {
        Categories app;
        app.start();
        // Loading the products brings the categories into memory too. It has to finish before the
        // 503 is scripted, or there would be nothing to keep.
        testsupport::runSync(app.merchant().loadProducts());
        app.backend().on(u"GET"_s, categoriesPath, Reply::error(503, u"Later."_s));
        // Holding the answer freezes the page in the middle of its reload, so that state can be
        // looked at without a race.
        app.backend().hold(u"GET"_s, categoriesPath);
        app.open();
        QVERIFY(app.backend().waitForRequests(u"GET"_s, categoriesPath, 1));
        app.harness.settle();
        // No loading block while the reload runs: the catalogue's categories show.
        QCOMPARE(app.state(), PageStates::State::content);
        QCOMPARE(app.rowText(0, u"merchantCategoryName"_s), u"Fabrics"_s);
        // Lets the 503 through. Once the provider is idle the failure has been handled, and the
        // old rows must still be there instead of the error page.
        app.backend().stopHolding(u"GET"_s, categoriesPath);
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        QCOMPARE(app.state(), PageStates::State::content);
        QCOMPARE(app.rowText(0, u"merchantCategoryName"_s), u"Fabrics"_s);
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Categories app(locale);
        // Each category has a name in all three languages, so no picture shows a fallback name.
        app.setCategories({ categoryJson(u"c-1"_s, u"أقمشة"_s, u"قوماش"_s, u"Fabrics"_s, u"fabrics"_s),
                            categoryJson(u"c-2"_s, u"إسفنج"_s, u"سفنج"_s, u"Sponges"_s, u"sponges"_s),
                            categoryJson(u"c-3"_s, u"بالون پرس"_s, u"باڵۆن پرێس"_s, u"Balloon press"_s,
                                         u"balloon-press"_s) });
        app.setDark(dark);
        app.start();
        app.open();
        app.waitForLoad();
        // The slug is the merchant's own Latin code for the category, shown as typed.
        const testsupport::AllowShownTexts slugs { { u"fabrics"_s, u"sponges"_s } };
        testsupport::grabLook(app.harness.window(), u"merchant_categories"_s, locale, dark);
    }
};

// Registers the class for the shared test runner; the .moc include below has to follow the class
// definition.
KESTOVA_TEST(MerchantCategoriesScreenTest)

} // namespace merchantcategoriesscreentest
#include "merchant_categories_screen_test.moc"
