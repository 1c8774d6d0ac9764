/*
 * Drives the categories screen in the running app against a stubbed backend and checks which
 * product requests its chips, search field, filter sheet and footer cause. A test usually opens
 * the screen through Categories, chooses a category by index, and then waits for the number of
 * category requests or grid items to grow before it reads the latest request. Because that number
 * keeps running within a test, an added step that loads products shifts the expected counts after
 * it. Paging, failures, retries and late answers are set up through answers that depend on the
 * request's query.
 */
#include "customer_fixture.h"
#include "providers/catalog_provider.h"
#include "support/test_registry.h"
#include "toolkit/chip.h"
#include "toolkit/drop_down.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/categories_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/product/product_card.h"
#include "utils/constants/route_names.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace categoriesscreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The home page's popular list asks under the same path, so a count of all requests to it would be
// too high; use categoryRequests() for that.
const QString productsPath = u"products/"_s;

// The category products' requests (the home page's popular list left out).
QList<testsupport::RecordedRequest> categoryRequests(CustomerApp &app)
{
    QList<testsupport::RecordedRequest> found;
    // The list is built anew at each call and keeps the order of the requests, so the last element
    // is the latest one.
    for (const auto &request : app.backend().requests(u"GET"_s, productsPath))
        if (request.hasQueryItem(u"category"_s))
            found.append(request);
    return found;
}

// The app with two categories stubbed. Products have no answer registered here, so tests that
// depend on their content add one before open().
struct Categories : CustomerApp
{
    CategoriesScreen *screen = nullptr;

    Categories()
    {
        backend().on(u"GET"_s, u"categories/"_s,
                     Reply::json(QJsonArray { category(u"fabrics"_s, u"Fabrics"_s),
                                              category(u"sponge"_s, u"Sponge"_s) }));
    }

    void open()
    {
        start();
        harness.navigator().pushNamed(routenames::allCategories);
        harness.settle();
        screen = harness.currentPage<CategoriesScreen>();
        QVERIFY(screen);
        // choose() indexes the chips without a range check, so both must be there first. A test in
        // which the categories fail to load cannot use open(), as this wait would never end well.
        QVERIFY(waitUntil([&] { return chips().size() == 2; }));
    }

    QList<Chip *> chips() { return screen->findChildren<Chip *>(u"categoriesChip"_s); }
    RecordGrid *grid() { return screen->findChild<RecordGrid *>(u"categoriesGrid"_s); }
    // Typing has to reach the line edit inside the text field widget, which is what receives the
    // key events.
    QLineEdit *queryEditor()
    {
        return screen->findChild<AppTextField *>(u"categoriesQuery"_s)->findChild<QLineEdit *>();
    }
    QString count()
    {
        return testsupport::readText(screen->findChild<QLabel *>(u"categoriesCount"_s)->text());
    }
    // A widget that does not exist counts as not visible, so a negated check passes for both a
    // hidden and an absent one. Visibility is judged relative to the screen, whatever the state of
    // the window around it.
    bool visible(const QString &name)
    {
        auto *widget = screen->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(screen);
    }
    // Index 0 is fabrics and 1 is sponge, in the order of the stubbed list.
    void choose(int index)
    {
        click(chips().at(index));
        harness.settle();
    }
    // Scrolls to the end of the grid, where its footer is, and taps the footer's button.
    void tapFooter(const QString &name)
    {
        grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
        // The footer reaches its final place only after the scroll has been worked through; the
        // click comes after that.
        harness.settle();
        click(screen->findChild<QPushButton *>(name));
    }
};

} // namespace

// Every test slot builds its own Categories, so answers and request counts never carry over from
// one test to the next.
class CategoriesScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingChosenAtFirst()
    {
        Categories f;
        f.open();
        QVERIFY(f.visible(u"categoriesPrompt"_s));
        QCOMPARE(f.chips().at(0)->text(), u"Fabrics"_s);
        // Opening the screen alone must not load products; the first request waits for a chosen
        // category.
        QVERIFY(categoryRequests(f).isEmpty());
        QCOMPARE(f.screen->findChild<QLabel *>(u"categoriesTitle"_s)->text(), f.t(u"all_categories"_s));
    }

    // Follows one screen through seven requests. Each wait names the next number, so a step that
    // asks twice or not at all shows up at that step or the one after.
    void filtersAreSentAsChosen()
    {
        Categories f;
        f.open();
        f.choose(0);
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 1; }));
        // A function and not a stored value, so each call reads the request that is newest at that
        // time.
        auto last = [&] { return categoryRequests(f).constLast(); };
        QCOMPARE(last().queryItem(u"category"_s), u"fabrics"_s);
        QCOMPARE(last().queryItem(u"sort"_s), u"popular"_s);
        QCOMPARE(last().queryItem(u"page"_s), u"1"_s);
        // A filter that is off is left out of the query and is not sent as false or as a blank.
        QVERIFY(!last().hasQueryItem(u"in_stock"_s));
        QVERIFY(!last().hasQueryItem(u"search"_s));
        QVERIFY(!last().hasQueryItem(u"page_size"_s));

        // "Newest", then the in-stock chip: each asks at once.
        click(f.screen->findChild<Chip *>(u"categoriesNewest"_s));
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 2; }));
        QCOMPARE(last().queryItem(u"sort"_s), u"-created_at"_s);
        click(f.screen->findChild<Chip *>(u"categoriesInStock"_s));
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 3; }));
        QCOMPARE(last().queryItem(u"in_stock"_s), u"true"_s);
        // Filters add up: switching on the stock filter keeps the sort chosen before it.
        QCOMPARE(last().queryItem(u"sort"_s), u"-created_at"_s);

        // Typed letter by letter with blanks around: one request after the pause, trimmed.
        f.queryEditor()->setFocus();
        // Six separate key presses, blanks included, which must end in a single request.
        QTest::keyClicks(f.queryEditor(), u" sofa "_s);
        // The clear button belongs to the applied text and not to the typed one, so it is still
        // hidden right after the typing.
        QVERIFY(!f.visible(u"categoriesQueryClear"_s)); // not applied yet
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 4; }));
        f.harness.settle();
        // The wait ends as soon as the count reaches 4. Checking again after settling catches a
        // further request that comes late.
        QCOMPARE(categoryRequests(f).size(), 4);
        QCOMPARE(last().queryItem(u"search"_s), u"sofa"_s);
        QCOMPARE(last().queryItem(u"in_stock"_s), u"true"_s);
        QVERIFY(waitUntil([&] { return f.visible(u"categoriesQueryClear"_s); }));

        // The clear button asks at once, without "search".
        click(f.screen->findChild<QToolButton *>(u"categoriesQueryClear"_s));
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 5; }));
        QVERIFY(!last().hasQueryItem(u"search"_s));
        QVERIFY(f.queryEditor()->text().isEmpty());

        // Another category starts over: popular, no filter, no text.
        click(f.screen->findChild<Chip *>(u"categoriesNewest"_s));
        // Newest is already the chosen sort here, and pressing its chip still loads again, which
        // gives the sixth request.
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 6; }));
        f.choose(1);
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 7; }));
        QCOMPARE(last().queryItem(u"category"_s), u"sponge"_s);
        QCOMPARE(last().queryItem(u"sort"_s), u"popular"_s);
        QVERIFY(!last().hasQueryItem(u"in_stock"_s));
        // The query was checked above; this checks the screen's own state, which would otherwise
        // bring the filter back with the next request.
        QVERIFY(!f.screen->inStockOnly());
        QVERIFY(f.screen->findChild<Chip *>(u"categoriesPopular"_s)->isChecked());
    }

    // The choice is the index in the sheet's drop-down and the sort is the value expected in the
    // query. A leading minus means descending, as in "-price" for high to low.
    void filterSheet_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("sort");
        QTest::newRow("popular") << 0 << "popular";
        QTest::newRow("newest") << 1 << "-created_at";
        QTest::newRow("price low to high") << 2 << "price";
        QTest::newRow("price high to low") << 3 << "-price";
    }

    void filterSheet()
    {
        QFETCH(int, choice);
        QFETCH(QString, sort);
        Categories f;
        f.open();
        f.choose(0);
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 1; }));
        click(f.screen->findChild<QPushButton *>(u"categoriesFilter"_s));
        f.harness.settle();
        // The sheet is looked up from the window, since it is not searched for among the screen's
        // own children.
        auto *sheetSwitch = f.harness.window()->findChild<SwitchRow *>(u"categoriesSheetInStock"_s);
        QVERIFY(sheetSwitch);
        // The switch reloads at once and the sheet stays.
        click(sheetSwitch);
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 2; }));
        QCOMPARE(categoryRequests(f).constLast().queryItem(u"in_stock"_s), u"true"_s);
        f.harness.settle();
        // Finding the drop-down still visible after the reload is the proof that the switch left
        // the sheet open.
        auto *dropDown = f.harness.window()->findChild<DropDown *>(u"categoriesSheetSort"_s);
        QVERIFY(dropDown && dropDown->isVisible());
        // A sort reloads and closes the sheet.
        QComboBox *box = dropDown->box();
        // Matches the four data rows; a further sort in the sheet needs a row of its own.
        QCOMPARE(box->count(), 4);
        box->setCurrentIndex(choice);
        // QComboBox emits activated only when the user picks an entry, not when setCurrentIndex()
        // is called, so the test emits it. The first row picks the sort already in use, and that
        // must load again too.
        Q_EMIT box->activated(choice);
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 3; }));
        QCOMPARE(categoryRequests(f).constLast().queryItem(u"sort"_s), sort);
        // The sort from the sheet must not drop the stock filter that was switched on just before.
        QCOMPARE(categoryRequests(f).constLast().queryItem(u"in_stock"_s), u"true"_s);
        QVERIFY(
            waitUntil([&] { return !f.harness.window()->findChild<DropDown *>(u"categoriesSheetSort"_s); }));
        // Only the first two sorts have a chip on the screen. With a price sort, choices 2 and 3,
        // both chips have to be off.
        const bool chipSort = choice < 2;
        QCOMPARE(f.screen->findChild<Chip *>(u"categoriesPopular"_s)->isChecked(), choice == 0);
        QCOMPARE(f.screen->findChild<Chip *>(u"categoriesNewest"_s)->isChecked(), chipSort && choice == 1);
    }

    void pagingToTheEnd()
    {
        Categories f;
        // The answer is worked out from the requested page: four products each, with more to come
        // while the number is below 3. The home page's request has no category and gets an empty
        // page.
        f.backend().on(u"GET"_s, productsPath, [](const testsupport::RecordedRequest &request) {
            if (!request.hasQueryItem(u"category"_s))
                return page({}, false);
            const int number = request.queryItem(u"page"_s).toInt();
            return page(products(u"p%1"_s.arg(number), 4), number < 3);
        });
        f.open();
        f.choose(0);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 4; }));
        QCOMPARE(f.count(), u"4 Products"_s);
        for (int pageNumber = 2; pageNumber <= 3; ++pageNumber) {
            QPushButton *more = nullptr;
            QVERIFY(waitUntil([&] {
                // Looked up again at each poll, so the wait does not depend on a pointer from an
                // earlier state of the footer.
                more = f.screen->findChild<QPushButton *>(u"loadMoreButton"_s);
                return more && more->isVisible();
            }));
            f.tapFooter(u"loadMoreButton"_s);
            // Pages are appended and do not replace each other: 4 * 2 = 8 items after page two and
            // 4 * 3 = 12 after page three.
            QVERIFY(waitUntil([&] { return f.grid()->count() == 4 * pageNumber; }));
            QCOMPARE(categoryRequests(f).constLast().queryItem(u"page"_s), QString::number(pageNumber));
        }
        f.harness.settle();
        QCOMPARE(f.count(), u"12 Products"_s);
        // The last page says that nothing follows, so the button is hidden. It is still found by
        // name, which is why its visibility is tested.
        QVERIFY(!f.screen->findChild<QPushButton *>(u"loadMoreButton"_s)->isVisible());
        // Index 4 is the first product of page two and 11 the last of page three, which shows that
        // pages join in order with none lost or repeated.
        QCOMPARE(f.screen->products().items().at(4).slug, u"p2-1"_s);
        QCOMPARE(f.screen->products().items().at(11).slug, u"p3-4"_s);
    }

    void failedFurtherPageRetriesTheSamePage()
    {
        Categories f;
        f.backend().on(u"GET"_s, productsPath, [](const testsupport::RecordedRequest &request) {
            if (!request.hasQueryItem(u"category"_s))
                return page({}, false);
            // Only page two fails, so the first page loads normally and the error can come only
            // from the footer's request.
            if (request.queryItem(u"page"_s) == u"2"_s)
                return Reply::error(500, u"Page two is lost."_s);
            return page(products(u"p"_s, 4), true);
        });
        f.open();
        f.choose(0);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 4; }));
        f.tapFooter(u"loadMoreButton"_s);
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreError"_s); }));
        QCOMPARE(f.screen->findChild<QLabel *>(u"loadMoreError"_s)->text(), u"Page two is lost."_s);
        // A failed further page leaves the products already loaded in the grid.
        QCOMPARE(f.grid()->count(), 4);
        f.tapFooter(u"loadMoreRetry"_s);
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 3; }));
        // The requests were page 1, page 2 and page 2 again. Had the failure moved the page number
        // on, the retry would ask for 3 and a page of products would be missing.
        QCOMPARE(categoryRequests(f).constLast().queryItem(u"page"_s), u"2"_s);
    }

    void firstPageStates()
    {
        Categories f;
        f.backend().on(u"GET"_s, productsPath, [](const testsupport::RecordedRequest &request) {
            // One category fails and the other is empty, so both states are reached on one screen
            // without changing the stub.
            if (request.queryItem(u"category"_s) == u"fabrics"_s)
                return Reply::error(503, u"Fabrics are resting."_s);
            return page({}, false);
        });
        f.open();
        f.choose(0);
        QVERIFY(waitUntil([&] { return f.visible(u"categoriesResultsError"_s); }));
        auto *error = f.screen->findChild<EmptyState *>(u"categoriesResultsError"_s);
        QCOMPARE(error->message(), u"Fabrics are resting."_s);
        QCOMPARE(error->title(), f.t(u"error"_s));
        // Without this, a title that is only the raw key could pass the comparison above if the
        // lookup returned the key as well.
        QVERIFY(error->title() != u"error"_s);
        f.choose(1);
        // The empty state must take the place of the error; a failure in one category may not stay
        // on show for the next.
        QVERIFY(waitUntil([&] { return f.visible(u"categoriesResultsEmpty"_s); }));
        QCOMPARE(f.screen->findChild<EmptyState *>(u"categoriesResultsEmpty"_s)->message(),
                 f.t(u"no_products_match_filters"_s));
        QCOMPARE(f.grid()->count(), 0);
    }

    void failedCategoryLoadShowsTheErrorWithRetry()
    {
        Categories f;
        // Replaces the answer registered by the constructor. The screen is then opened step by
        // step, because open() waits for two chips that cannot appear here.
        f.backend().on(u"GET"_s, u"categories/"_s, Reply::error(503, u"Categories are resting."_s));
        f.start();
        f.harness.navigator().pushNamed(routenames::allCategories);
        f.harness.settle();
        f.screen = f.harness.currentPage<CategoriesScreen>();
        QVERIFY(f.screen);
        auto *states = f.screen->findChild<PageStates *>();
        QVERIFY(waitUntil([&] { return states->state() == PageStates::State::failed; }));
        // The prompt asks for a choice among chips, which makes no sense while there are none.
        QVERIFY(!f.visible(u"categoriesPrompt"_s));
        auto *error = testsupport::findChild<NetworkErrorWidget>(f.screen, u"categoriesError"_s);
        // The good answer has to be in place before the retry is pressed, or the second load would
        // fail like the first.
        f.backend().on(u"GET"_s, u"categories/"_s,
                       Reply::json(QJsonArray { category(u"fabrics"_s, u"Fabrics"_s),
                                                category(u"sponge"_s, u"Sponge"_s) }));
        click(error->retryButton());
        QVERIFY(waitUntil([&] { return f.chips().size() == 2; }));
        QCOMPARE(states->state(), PageStates::State::content);
        QVERIFY(f.visible(u"categoriesPrompt"_s));
    }

    void staleAnswerIsDropped()
    {
        Categories f;
        // The first category's page comes late, after the second category's.
        f.backend().on(u"GET"_s, productsPath, [](const testsupport::RecordedRequest &request) {
            const QString slug = request.queryItem(u"category"_s);
            if (slug == u"fabrics"_s)
                return page(products(slug, 3), true).withDelay(std::chrono::milliseconds(700));
            return page(products(slug, 2), false);
        });
        f.open();
        f.choose(0);
        // The first request must already be on its way when the second category is chosen;
        // otherwise no late answer would exist to be dropped.
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 1; }));
        f.choose(1);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 2; }));
        // Longer than the delay of 700 ms, so the late answer has had time to arrive before the
        // checks.
        QTest::qWait(900);
        f.harness.settle();
        QCOMPARE(f.screen->products().items().size(), 2);
        QCOMPARE(f.screen->products().items().first().slug, u"sponge-1"_s);
        // The late page has three products and says that more follow. Two items and no further
        // page therefore show that neither its content nor its paging state was taken over.
        QVERIFY(!f.screen->products().hasMore());
        QCOMPARE(f.grid()->count(), 2);
    }

    void loadMoreWhileTheFirstPageLoadsDoesNothing()
    {
        Categories f;
        // The first page says that more follow, so the end of the list cannot be what stops
        // loadMore() below; only the running load can.
        f.backend().on(u"GET"_s, productsPath, page(products(u"p"_s, 4), true));
        f.open();
        f.choose(0);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 4; }));
        f.backend().hold(u"GET"_s, productsPath);
        // Popular is already the sort, and its chip still starts a new first page, which the hold
        // keeps unanswered.
        click(f.screen->findChild<Chip *>(u"categoriesPopular"_s));
        QVERIFY(waitUntil([&] { return categoryRequests(f).size() == 2; }));
        // Calls the list directly and not through the footer, so the list's own guard is tested.
        // The screen hands the list out as const, hence the cast.
        runSync(const_cast<PagedList<ProductSummary> &>(f.screen->products()).loadMore());
        QCOMPARE(categoryRequests(f).size(), 2);
        // Releases the waiting first page, so the test does not end with a request on hold.
        f.backend().stopHolding(u"GET"_s, productsPath);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Categories f;
        // Categories takes no locale, so it is written to the preferences. This has to come before
        // open(), which starts the app.
        f.harness.preferences().setValue(u"selected_locale"_s, locale);
        f.backend().on(u"GET"_s, productsPath, page(products(u"silk"_s, 6), true));
        f.setDark(dark);
        f.open();
        f.choose(0);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 6; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_categories"_s, locale, dark).isEmpty());
        // The second picture is taken over the same loaded grid, so it shows the sheet with the
        // products behind it.
        click(f.screen->findChild<QPushButton *>(u"categoriesFilter"_s));
        f.harness.settle(6);
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_categories_sheet"_s, locale, dark)
                     .isEmpty());
    }
};

KESTOVA_TEST(CategoriesScreenTest)

} // namespace categoriesscreentest
#include "categories_screen_test.moc"
