/*
 * Checks what a PagedList holds and reports while pages are on their way, arrive out of order,
 * fail or are no longer wanted. HeldPages supplies the fetch function and keeps its coroutines
 * suspended, so a test decides when and in which order they finish. The usual course is to start a
 * load, look at the state in between, call answer() or fail() and then let runSync finish the
 * task; running it before the request is released would leave it waiting. Requests are numbered
 * from 0 in the order they were made, across all queries of one server.
 */
#include "services/network/api_exception.h"
#include "support/run_sync.h"
#include "support/signal_counter.h"
#include "support/test_registry.h"
#include "toolkit/paged_list.h"
#include "toolkit/pending_result.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::runSync;

namespace {

// A server that keeps every page request open until the test answers it.
class HeldPages
{
public:
    // Shared by the list of requests and the coroutine that waits on it, so neither depends on the
    // other's lifetime. Either answer or failure is set, and set before released completes.
    struct Request
    {
        QString query;
        int page = 0;
        std::optional<ListPage<QString>> answer;
        std::optional<QString> failure;
        PendingResult released;
    };

    // The fetch function of one query; each call is recorded and held.
    PagedList<QString>::Fetch fetchFor(const QString &query)
    {
        // The query is captured by value because the list keeps this function for later pages and
        // reloads. The server is captured by pointer and has to outlive those calls. A request is
        // recorded before anything waits, so tests can read it as soon as load() returns.
        return [this, query](int page) {
            auto request = std::make_shared<Request>();
            request->query = query;
            request->page = page;
            requests.push_back(request);
            return _held(request);
        };
    }

    // Answers request `index` with `count` entries named after its query and page.
    void answer(std::size_t index, int count, bool hasMore)
    {
        Request &request = *requests.at(index);
        ListPage<QString> page;
        for (int i = 0; i < count; ++i)
            page.items << u"%1 p%2 #%3"_s.arg(request.query).arg(request.page).arg(i);
        page.hasMore = hasMore;
        // Stored before the release, since completing may resume _held() at once and that reads
        // the answer. The empty QVariant carries nothing; it just opens the gate.
        request.answer = page;
        request.released.complete(QVariant());
    }

    void fail(std::size_t index, const QString &message)
    {
        requests.at(index)->failure = message;
        requests.at(index)->released.complete(QVariant());
    }

    std::vector<std::shared_ptr<Request>> requests;

private:
    // A static function with its request by value, because a coroutine copies its parameters into
    // its own frame. A coroutine lambda would keep its captures in the lambda object, which can go
    // with the list while the request is still held.
    static QCoro::Task<ListPage<QString>> _held(std::shared_ptr<Request> request)
    {
        co_await request->released;
        if (request->failure)
            throw ApiException(*request->failure);
        co_return *request->answer;
    }
};

} // namespace

class PagedListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAppendUntilTheServerHasNoMore()
    {
        HeldPages server;
        PagedList<QString> list;
        testsupport::SignalCounter changes(&list, &ChangeNotifier::changed);
        QCoro::Task<> first = list.load(server.fetchFor(u"sofa"_s));
        QVERIFY(list.isLoading());
        QVERIFY(!list.canLoadMore());
        // One change for the start of the load; its end brings the count to 2.
        QCOMPARE(changes.count(), 1);
        server.answer(0, 3, true);
        runSync(std::move(first));
        QCOMPARE(list.items().size(), 3);
        QCOMPARE(list.page(), 1);
        QVERIFY(list.hasMore());
        QVERIFY(!list.isLoading());
        QCOMPARE(changes.count(), 2);

        QCoro::Task<> second = list.loadMore();
        QVERIFY(list.isLoadingMore());
        QCOMPARE(server.requests.back()->page, 2);
        server.answer(1, 2, false);
        runSync(std::move(second));
        QCOMPARE(list.items(),
                 (QList<QString> { u"sofa p1 #0"_s, u"sofa p1 #1"_s, u"sofa p1 #2"_s, u"sofa p2 #0"_s,
                                   u"sofa p2 #1"_s }));
        QCOMPARE(list.page(), 2);
        QVERIFY(!list.hasMore());

        // Nothing further to ask for.
        runSync(list.loadMore());
        QCOMPARE(server.requests.size(), std::size_t(2));
    }

    void aPageForAnOlderQueryIsDropped_data()
    {
        QTest::addColumn<bool>("olderAnswersFirst");
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("older answer arrives first") << true << false;
        QTest::newRow("older answer arrives last") << false << false;
        QTest::newRow("older failure arrives last") << false << true;
    }

    void aPageForAnOlderQueryIsDropped()
    {
        QFETCH(bool, olderAnswersFirst);
        QFETCH(bool, olderFails);
        HeldPages server;
        PagedList<QString> list;
        QCoro::Task<> older = list.load(server.fetchFor(u"sof"_s));
        // Both loads now wait, the older as request 0 and the newer as request 1, and either can
        // be answered first.
        QCoro::Task<> newer = list.load(server.fetchFor(u"sofa"_s));
        QVERIFY(list.isLoading());

        const auto answerOlder = [&] {
            if (olderFails)
                server.fail(0, u"Server error"_s);
            else
                server.answer(0, 5, true);
        };
        if (olderAnswersFirst) {
            answerOlder();
            runSync(std::move(older));
            QVERIFY(list.items().isEmpty());
            QVERIFY(list.isLoading()); // the newer query is still on its way
            server.answer(1, 2, false);
            runSync(std::move(newer));
        } else {
            server.answer(1, 2, false);
            runSync(std::move(newer));
            answerOlder();
            runSync(std::move(older));
        }
        QCOMPARE(list.items(), (QList<QString> { u"sofa p1 #0"_s, u"sofa p1 #1"_s }));
        // The older answer said there was more and the newer one that there was not, so true here
        // would mean the dropped page had still left its mark.
        QVERIFY(!list.hasMore());
        QVERIFY(!list.isLoading());
        QVERIFY(!list.error());
    }

    void aFurtherPageOfAnOlderQueryIsDropped()
    {
        HeldPages server;
        PagedList<QString> list;
        QCoro::Task<> first = list.load(server.fetchFor(u"men"_s));
        server.answer(0, 2, true);
        runSync(std::move(first));
        QCoro::Task<> more = list.loadMore();
        QVERIFY(list.isLoadingMore());

        // Another category while page 2 of the first is on its way.
        QCoro::Task<> other = list.load(server.fetchFor(u"women"_s));
        // Starting the new query clears the old entries and flags at once, not when its first page
        // arrives. Requests 0 and 1 are the men pages, request 2 the women page.
        QVERIFY(!list.isLoadingMore());
        QVERIFY(list.items().isEmpty());
        server.answer(1, 2, true);
        runSync(std::move(more));
        QVERIFY(list.items().isEmpty());
        QCOMPARE(list.page(), 0);
        server.answer(2, 1, false);
        runSync(std::move(other));
        QCOMPARE(list.items(), QList<QString> { u"women p1 #0"_s });
        QCOMPARE(list.page(), 1);
    }

    void aFailedFurtherPageLeavesTheListAsItWasAndIsAskedForAgain()
    {
        HeldPages server;
        PagedList<QString> list;
        QCoro::Task<> first = list.load(server.fetchFor(u"tea"_s));
        server.answer(0, 2, true);
        runSync(std::move(first));

        QCoro::Task<> more = list.loadMore();
        server.fail(1, u"Too many requests"_s);
        // Ends normally although the fetch threw: the list catches the ApiException and keeps its
        // message. It goes to loadMoreError(), apart from error(), which is for a failed first
        // page.
        runSync(std::move(more));
        QCOMPARE(list.items().size(), 2);
        QCOMPARE(list.page(), 1);
        QVERIFY(list.hasMore());
        QCOMPARE(list.loadMoreError(), std::optional<QString>(u"Too many requests"_s));
        QVERIFY(!list.error());
        QVERIFY(!list.isLoadingMore());

        QCoro::Task<> retry = list.loadMore();
        QCOMPARE(server.requests.back()->page, 2); // the same page again
        QVERIFY(!list.loadMoreError());
        server.answer(2, 1, false);
        runSync(std::move(retry));
        QCOMPARE(list.items().size(), 3);
        QCOMPARE(list.page(), 2);
    }

    void aFailedFirstPageKeepsItsErrorUntilTheNextStart()
    {
        HeldPages server;
        PagedList<QString> list;
        QCoro::Task<> first = list.load(server.fetchFor(u"x"_s));
        server.fail(0, u"No connection"_s);
        runSync(std::move(first));
        QCOMPARE(list.error(), std::optional<QString>(u"No connection"_s));
        QVERIFY(list.items().isEmpty());
        QVERIFY(!list.canLoadMore());
        runSync(list.loadMore()); // nothing to continue
        QCOMPARE(server.requests.size(), std::size_t(1));

        // Takes no fetch function: the list still has the one from load(), even though that load
        // failed.
        QCoro::Task<> again = list.reload();
        QVERIFY(!list.error());
        QCOMPARE(server.requests.back()->query, u"x"_s);
        server.answer(1, 1, false);
        runSync(std::move(again));
        QCOMPARE(list.items().size(), 1);
    }

    void noFurtherPageWhileTheFirstIsLoading()
    {
        HeldPages server;
        PagedList<QString> list;
        QCoro::Task<> first = list.load(server.fetchFor(u"a"_s));
        server.answer(0, 2, true);
        runSync(std::move(first));
        QCoro::Task<> refresh = list.reload();
        // The first answer promised more, so it is the running reload alone that holds this back.
        // The two requests are the load and the reload, both for page 1.
        runSync(list.loadMore());
        QCOMPARE(server.requests.size(), std::size_t(2));
        server.answer(1, 2, true);
        runSync(std::move(refresh));
        QCOMPARE(list.page(), 1);
    }

    void clearingDropsWhatIsOnItsWay()
    {
        HeldPages server;
        PagedList<QString> list;
        QCoro::Task<> first = list.load(server.fetchFor(u"a"_s));
        list.clear();
        QVERIFY(!list.isLoading());
        // Answers a request the list has given up, with entries and a promise of more; neither may
        // show up after clear().
        server.answer(0, 2, true);
        runSync(std::move(first));
        QVERIFY(list.items().isEmpty());
        QVERIFY(!list.hasMore());
        // With no query left, a refresh asks for nothing.
        runSync(list.reload());
        QCOMPARE(server.requests.size(), std::size_t(1));
        QVERIFY(!list.isLoading());
        QVERIFY(!list.error());
    }

    void aListGoneBeforeItsPageArrivesIsLeftAlone()
    {
        HeldPages server;
        auto *list = new PagedList<QString>;
        QCoro::Task<> first = list->load(server.fetchFor(u"a"_s));
        // Deleted while its load is suspended. The held request lives on in the server and in its
        // coroutine, so it can still be answered and the task can run to its end.
        delete list;
        server.answer(0, 2, true);
        runSync(std::move(first)); // nothing touched the deleted list (the sanitizer watches)
        QCOMPARE(server.requests.size(), std::size_t(1));
    }
};

KESTOVA_TEST(PagedListTest)
#include "paged_list_test.moc"
