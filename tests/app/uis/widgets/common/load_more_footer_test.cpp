/*
 * Checks the footer below a paged list, first alone and then joined to a real PagedList. The table
 * test hands setState one paging state per row and reads back which of the named parts are in
 * sight. The retry test wires list and footer in a loop: a press asks the list for more, the
 * list's change signal makes the footer follow it, and a small fake server decides which call
 * fails. The last test draws three states into one picture per language and look. Dark mode and
 * the theme are global, so that test puts them back at its end.
 */
#include "services/network/api_exception.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/paged_list.h"
#include "toolkit/pending_result.h"
#include "uis/theme/app_theme.h"
#include "uis/widgets/common/load_more_footer.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::findChild;
using testsupport::runSync;

namespace {

// The footer under a stand-in list, in a window of the language given.
struct LoadMoreFooterFixture
{
    QWidget window;
    // Made without a parent; addWidget below hands it to the window, which then deletes it.
    LoadMoreFooter *footer = new LoadMoreFooter;

    explicit LoadMoreFooterFixture(const QString &language)
    {
        // The footer was built before the window had its language, and the Arabic and Kurdish rows
        // still expect their own words on its button.
        AppLocalizations::provide(&window, language);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(footer);
        layout->addStretch(1);
        window.resize(360, 300);
        window.show();
    }

    // isVisible is true only when every ancestor is visible too, so the window has to be shown
    // first, and a hidden footer makes each of its parts read as out of sight.
    bool shows(const char *part) const
    {
        return findChild<QWidget>(footer, QString::fromLatin1(part))->isVisible();
    }
};

} // namespace

class LoadMoreFooterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::apply(u"en"_s); }

    void showsWhatThePagingStateCallsFor_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("loadingMore");
        QTest::addColumn<QString>("error"); // empty: none
        QTest::addColumn<QString>("shown"); // the parts in sight, in order
        QTest::addColumn<QString>("buttonText");

        QTest::newRow("more to load")
            << u"en"_s << true << false << QString() << u"button"_s << u"Load more"_s;
        QTest::newRow("more to load, Arabic")
            << u"ar"_s << true << false << QString() << u"button"_s << u"تحميل المزيد"_s;
        QTest::newRow("more to load, Kurdish")
            << u"ckb"_s << true << false << QString() << u"button"_s << u"زیاتر باربکە"_s;
        // The button is hidden here, but its text is read all the same, so the row still names it.
        QTest::newRow("loading more")
            << u"en"_s << true << true << QString() << u"spinner"_s << u"Load more"_s;
        QTest::newRow("further page failed")
            << u"en"_s << true << false << u"Server error"_s << u"button error retry"_s << u"Load more"_s;
        QTest::newRow("retrying after a failure")
            << u"en"_s << true << true << QString() << u"spinner"_s << u"Load more"_s;
        QTest::newRow("the end of the list")
            << u"en"_s << false << false << QString() << QString() << u"Load more"_s;
    }

    void showsWhatThePagingStateCallsFor()
    {
        QFETCH(QString, language);
        QFETCH(bool, hasMore);
        QFETCH(bool, loadingMore);
        QFETCH(QString, error);
        QFETCH(QString, shown);
        QFETCH(QString, buttonText);
        LoadMoreFooterFixture f(language);
        // The table writes "no error" as an empty string, while setState takes an empty optional
        // for it.
        f.footer->setState(hasMore, loadingMore,
                           error.isEmpty() ? std::nullopt : std::optional<QString>(error));
        // The order of these checks fixes the order of the words in the "shown" column: a failed
        // page reads "button error retry". It says nothing about where the parts stand on screen.
        QStringList parts;
        if (f.shows("loadMoreButton"))
            parts << u"button"_s;
        if (f.shows("loadMoreSpinner"))
            parts << u"spinner"_s;
        if (f.shows("loadMoreError"))
            parts << u"error"_s;
        if (f.shows("loadMoreRetry"))
            parts << u"retry"_s;
        QCOMPARE(parts.join(u' '), shown);
        QCOMPARE(f.footer->isVisible(), !shown.isEmpty());
        QCOMPARE(testsupport::findChild<QPushButton>(f.footer, u"loadMoreButton"_s)->text(), buttonText);
        if (!error.isEmpty())
            QCOMPARE(testsupport::findChild<QLabel>(f.footer, u"loadMoreError"_s)->text(), error);
    }

    void retryAsksForTheFailedPageAgain()
    {
        // A list whose server answers page 1, fails page 2 once, then answers it.
        struct Server
        {
            int calls = 0;
            QList<int> pages;
        };
        Server server;
        PagedList<QString> list;
        LoadMoreFooterFixture f(u"en"_s);
        // The footer is the context object here and the list is the one below, so each connection
        // ends when either side is destroyed.
        QObject::connect(&list, &ChangeNotifier::changed, f.footer, [&] { f.footer->follow(list); });
        QObject::connect(f.footer, &LoadMoreFooter::loadMoreRequested, &list, [&list] { list.loadMore(); });

        // This lambda is not a coroutine itself: it notes the page and counts the call at once,
        // then returns the task made by answer(). The second call overall fails, which is the
        // first request for page 2; the third succeeds.
        const auto fetch = [&server](int page) -> QCoro::Task<ListPage<QString>> {
            server.pages << page;
            return answer(page, ++server.calls == 2);
        };
        runSync(list.load(fetch));
        QVERIFY(f.shows("loadMoreButton"));

        testsupport::click(f.footer, u"loadMoreButton"_s);
        // The answer comes through the event loop after the press, so the check is repeated until
        // it holds.
        QTRY_VERIFY(f.shows("loadMoreRetry"));
        QCOMPARE(testsupport::findChild<QLabel>(f.footer, u"loadMoreError"_s)->text(),
                 u"Page 2 could not be read"_s);
        // The failed page leaves the two entries of page 1 in place.
        QCOMPARE(list.items().size(), 2);

        testsupport::click(f.footer, u"loadMoreRetry"_s);
        QTRY_COMPARE(list.items().size(), 4);
        // Page 2 stands twice because the retry asks for the failed page again and does not move
        // on to page 3.
        QCOMPARE(server.pages, (QList<int> { 1, 2, 2 }));
        QVERIFY(!f.shows("loadMoreRetry"));
        QVERIFY(!f.shows("loadMoreError"));
        QVERIFY(f.shows("loadMoreButton"));
    }

    void screenshotsInEveryLanguageAndTheme_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("dark");
        for (const QString &language : { u"ar"_s, u"ckb"_s, u"en"_s }) {
            QTest::addRow("%s dark", qPrintable(language)) << language << true;
            QTest::addRow("%s light", qPrintable(language)) << language << false;
        }
    }

    void screenshotsInEveryLanguageAndTheme()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // Set before the theme is applied and the footers are made, so that both meet the look of
        // this row.
        darkModeActive = dark;
        AppTheme::apply(language);
        QWidget page;
        AppLocalizations::provide(&page, language);
        page.setLayoutDirection(AppLocalizations::isRtl(language) ? Qt::RightToLeft : Qt::LeftToRight);
        page.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&page);
        // Each footer gets its parent from the layout, so the page deletes all three. They all
        // have more to load: one idle, one loading, one failed.
        const auto addFooter = [layout](bool loading, std::optional<QString> error) {
            auto *footer = new LoadMoreFooter;
            layout->addWidget(footer);
            footer->setState(true, loading, error);
        };
        addFooter(false, std::nullopt);
        addFooter(true, std::nullopt);
        addFooter(false, AppLocalizations(language).t(u"connection_failed"_s));
        page.resize(360, 320);
        const QString path = testsupport::grabToPng(
            &page, u"load_more_footer_%1_%2"_s.arg(language, dark ? u"dark"_s : u"light"_s));
        QVERIFY(QFileInfo(path).size() > 0);
        darkModeActive = true;
        AppTheme::apply(u"en"_s);
    }

private:
    // Two entries per page, always with a further page; a failure when asked.
    static QCoro::Task<ListPage<QString>> answer(int page, bool fail)
    {
        // Suspends until a timer fires, so a load cannot end inside the call that starts it.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (fail)
            throw ApiException(u"Page %1 could not be read"_s.arg(page));
        co_return ListPage<QString> { { u"p%1 a"_s.arg(page), u"p%1 b"_s.arg(page) }, true };
    }
};

KESTOVA_TEST(LoadMoreFooterTest)
#include "load_more_footer_test.moc"
