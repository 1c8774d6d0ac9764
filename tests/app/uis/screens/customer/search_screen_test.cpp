/*
 * Drives the customer search page inside the shell against scripted replies, from typing through
 * paging to failures and coming back. A test scripts the search path, calls open to start the app
 * and switch to the page, then types into the real editor and waits for the grid or a message.
 * Searches go out after a pause in typing, so results are awaited, and a check that no request was
 * made first gives a late one time to appear. The helpers look the page up anew on each call,
 * because the shell drops it when another destination is shown.
 */
#include "customer_fixture.h"
#include "providers/catalog_provider.h"
#include "support/test_registry.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/customer/search_screen.h"
#include "uis/screens/shared/unavailable_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/product/product_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace searchscreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString searchPath = u"search/"_s;

struct Search : CustomerApp
{
    // Set by open, which has to run before the page helpers, since they all reach the page through
    // the shell.
    CustomerShellScreen *shell = nullptr;

    using CustomerApp::CustomerApp;

    void open()
    {
        start();
        shell = qobject_cast<CustomerShellScreen *>(harness.rootContent());
        QVERIFY(shell);
        click(shell->findChild<QWidget *>(u"shellDestination2"_s));
        QVERIFY(waitUntil([&] { return screen() != nullptr; }));
        harness.settle();
        // Forgets whatever the app requested while starting and switching, so that searches begins
        // at 0.
        backend().clearRequests();
    }
    // Null while the shell shows another destination, which resultsStayWhenComingBack uses to see
    // that the page has gone. The helpers below use the result unchecked, so call them only while
    // the search page is shown.
    SearchScreen *screen() { return qobject_cast<SearchScreen *>(shell->scaffold()->body()); }
    QLineEdit *editor()
    {
        return screen()->findChild<AppTextField *>(u"searchField"_s)->findChild<QLineEdit *>();
    }
    RecordGrid *grid() { return screen()->findChild<RecordGrid *>(u"searchGrid"_s); }
    bool visible(const QString &name)
    {
        auto *widget = screen()->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(screen());
    }
    // The keys add to the text already there: typing x and later y searches for xy.
    void type(const QString &text)
    {
        editor()->setFocus();
        QTest::keyClicks(editor(), text);
    }
    // Further pages use the same path, so they count here as well as new searches.
    int searches() { return backend().requestCount(u"GET"_s, searchPath); }
    // The button shows with the results; it acts once the provider is idle again.
    void loadMore(const QString &button = u"loadMoreButton"_s)
    {
        QVERIFY(waitUntil([&] { return !harness.read<CatalogProvider>().isLoading() && visible(button); }));
        // A click lands where the button is on screen: the end of the grid in sight first.
        grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
        harness.settle();
        click(screen()->findChild<QPushButton *>(button));
    }
};

} // namespace

class SearchScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingSearchesOnceAfterThePause()
    {
        Search f;
        f.backend().on(u"GET"_s, searchPath, page(products(u"silk"_s, 3), false));
        f.open();
        QCOMPARE(f.searches(), 0); // nothing before the field changes
        f.type(u"silk"_s);
        // Read straight after the last key, before the pause has passed. Four keys must end in one
        // request, not four.
        QCOMPARE(f.searches(), 0);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 3; }));
        QCOMPARE(f.searches(), 1);
        const auto request = f.backend().requests(u"GET"_s, searchPath).constLast();
        QCOMPARE(request.queryItem(u"q"_s), u"silk"_s);
        QCOMPARE(request.queryItem(u"page"_s), u"1"_s);
        // The page leaves its size to the server, so the parameter must be absent, not just empty.
        QVERIFY(!request.hasQueryItem(u"page_size"_s));

        // Clearing the text clears the results without a request.
        f.editor()->selectAll();
        // With everything selected, one key press empties the field in a single change, so no
        // shorter text such as "sil" is ever there to be searched.
        QTest::keyClick(f.editor(), Qt::Key_Backspace);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 0; }));
        f.harness.settle();
        QCOMPARE(f.searches(), 1);
        // An emptied field shows no empty state here, unlike a field of blanks, which shows the
        // hint in blanksAreNoSearch.
        QVERIFY(!f.visible(u"searchEmpty"_s));
    }

    void blanksAreNoSearch()
    {
        Search f;
        f.open();
        f.type(u"   "_s);
        QVERIFY(waitUntil([&] { return f.visible(u"searchEmpty"_s); }));
        // Gives a delayed search another 150 ms to go out, so that the count of 0 means more than
        // that it was read early.
        QTest::qWait(150);
        QCOMPARE(f.searches(), 0);
        QCOMPARE(f.screen()->findChild<EmptyState *>(u"searchEmpty"_s)->message(), f.t(u"search_hint"_s));
    }

    void emptyAndFailedResults()
    {
        Search f;
        f.backend().on(u"GET"_s, searchPath, page({}, false));
        // The single failure is used up by the first search; the second falls back to the empty
        // page registered above. That is why x ends in the error and xy in the empty state.
        f.backend().once(u"GET"_s, searchPath, Reply::error(503, u"Search is resting."_s));
        f.open();
        f.type(u"x"_s);
        QVERIFY(waitUntil([&] { return f.visible(u"searchError"_s); }));
        auto *error = f.screen()->findChild<EmptyState *>(u"searchError"_s);
        QCOMPARE(error->message(), u"Search is resting."_s);
        QCOMPARE(error->title(), f.t(u"retry"_s));
        // Typing again searches again.
        f.type(u"y"_s);
        QVERIFY(waitUntil([&] { return f.visible(u"searchEmpty"_s); }));
        QCOMPARE(f.searches(), 2);
        QCOMPARE(f.backend().requests(u"GET"_s, searchPath).constLast().queryItem(u"q"_s), u"xy"_s);
    }

    void pagingAndAFailedFurtherPage()
    {
        Search f;
        f.backend().on(u"GET"_s, searchPath, [](const testsupport::RecordedRequest &request) {
            const int number = request.queryItem(u"page"_s).toInt();
            if (number == 2)
                return Reply::error(500, u"Page two is lost."_s);
            // Each page holds 4 products named after its number, and the last argument says
            // whether another follows: true for pages 1 and 2, false for page 3.
            return page(products(u"r%1"_s.arg(number), 4), number < 3);
        });
        f.open();
        f.type(u"red"_s);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 4; }));
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreButton"_s); }));
        f.loadMore();
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreError"_s); }));
        QCOMPARE(f.screen()->findChild<QLabel *>(u"loadMoreError"_s)->text(), u"Page two is lost."_s);
        // A failed further page must leave the 4 products of page 1 in place.
        QCOMPARE(f.grid()->count(), 4);

        // The retry asks for page 2 again, of the search shown.
        f.backend().on(u"GET"_s, searchPath, [](const testsupport::RecordedRequest &request) {
            const int number = request.queryItem(u"page"_s).toInt();
            return page(products(u"r%1"_s.arg(number), 4), number < 3);
        });
        f.loadMore(u"loadMoreRetry"_s);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 8; }));
        const auto request = f.backend().requests(u"GET"_s, searchPath).constLast();
        // The failure must not move the paging on: the retry asks for 2, not 3, and adds its
        // products to the first page instead of starting over.
        QCOMPARE(request.queryItem(u"page"_s), u"2"_s);
        QCOMPARE(request.queryItem(u"q"_s), u"red"_s);
        f.loadMore();
        // Three pages of 4 make 12, and page 3 reported no further page, so the button has to go.
        QVERIFY(waitUntil([&] { return f.grid()->count() == 12; }));
        f.harness.settle();
        QVERIFY(!f.visible(u"loadMoreButton"_s));
    }

    void typingClearsTheFurtherPageError()
    {
        Search f;
        f.backend().on(u"GET"_s, searchPath, [](const testsupport::RecordedRequest &request) {
            if (request.queryItem(u"page"_s) == u"2"_s)
                return Reply::error(500, u"Lost."_s);
            // Always reports a further page, so that the button appears and page 2 can be asked
            // for and fail.
            return page(products(u"r"_s, 2), true);
        });
        f.open();
        f.type(u"red"_s);
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreButton"_s); }));
        f.loadMore();
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreError"_s); }));
        // The field now reads "reds", so the failed page belongs to a search that is no longer the
        // one typed, and its message has to go.
        f.type(u"s"_s);
        f.harness.settle();
        QVERIFY(!f.visible(u"loadMoreError"_s));
    }

    void resultsStayWhenComingBack()
    {
        Search f;
        f.backend().on(u"GET"_s, searchPath, page(products(u"silk"_s, 2), true));
        f.open();
        f.type(u"silk"_s);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 2; }));
        click(f.shell->findChild<QWidget *>(u"shellDestination0"_s));
        QVERIFY(waitUntil([&] { return f.screen() == nullptr; }));
        click(f.shell->findChild<QWidget *>(u"shellDestination2"_s));
        QVERIFY(waitUntil([&] { return f.screen() != nullptr; }));
        // The results outlive the page but the typed text does not: the grid has its 2 products
        // again while the new field is empty. The button must return as well, since the reply said
        // that more pages follow.
        QVERIFY(waitUntil([&] { return f.grid()->count() == 2; }));
        QVERIFY(f.editor()->text().isEmpty());
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreButton"_s); }));
        // A tile opens the product's page.
        QVERIFY(waitUntil([&] { return f.grid()->rowWidget(0) != nullptr; }));
        // Taken before the click, while the tile is still at hand, to compare with the page that
        // opens.
        const QString slug = static_cast<ProductCard *>(f.grid()->rowWidget(0))->product().slug;
        click(f.grid()->rowWidget(0)->findChild<AppCard *>(u"productCard"_s));
        f.harness.settle();
        auto *product = f.harness.currentPage<ProductDetailScreen>();
        QVERIFY(product);
        QCOMPARE(product->slug(), slug);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Search f(u"customer"_s, locale);
        // The second page fails, as a lost connection does.
        f.backend().on(u"GET"_s, searchPath,
                       [failed = AppLocalizations(locale).t(u"connection_failed"_s)](const auto &request) {
                           if (request.queryItem(u"page"_s) == u"2"_s)
                               return Reply::error(503, failed);
                           return page(products(u"silk"_s, 4), true);
                       });
        // Has to come before open, which also starts the app, so the page is built in the wanted
        // theme.
        f.setDark(dark);
        f.open();
        f.type(u"silk"_s);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 4; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_search"_s, locale, dark).isEmpty());

        // The list's end with the failure and its retry.
        f.loadMore();
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreRetry"_s); }));
        f.harness.settle();
        // loadMore scrolled before the failure was there. Scrolling again once it is laid out
        // brings the message and the retry button into the picture.
        f.grid()->verticalScrollBar()->setValue(f.grid()->verticalScrollBar()->maximum());
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_search_page_failed"_s, locale, dark)
                     .isEmpty());
    }
};

KESTOVA_TEST(SearchScreenTest)

} // namespace searchscreentest
#include "search_screen_test.moc"
