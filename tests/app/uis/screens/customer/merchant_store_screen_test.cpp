/*
 * Checks a merchant's store page against a fake backend: paging and its failures, the chat, call
 * and debt buttons, the collapsing header and the choice of description. Most tests go through
 * Store, which starts the app when needed, pushes the page with a merchant as its argument and
 * keeps a pointer to it. The home page behind asks the same products path, so the store's own
 * requests are told apart by their merchant item. Answers are set before the page that needs them
 * opens, and results are awaited because they arrive later.
 */
#include "customer_fixture.h"
#include "providers/auth_provider.h"
#include "providers/catalog_provider.h"
#include "support/channel_fakes.h"
#include "support/test_registry.h"
#include "toolkit/collapsing_header.h"
#include "toolkit/pill.h"
#include "toolkit/record_grid.h"
#include "uis/screens/customer/merchant_store_screen.h"
#include "uis/screens/shared/unavailable_screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/load_retry.h"
#include "utils/constants/route_names.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantstorescreentest {

using namespace std::chrono_literals;

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Shared by the home page and the store page. An answer set for it serves both, and a plain
// request count covers both.
const QString productsPath = u"products/"_s;

// Keeps the requests that name a merchant, in the order the backend lists them. The tests lean on
// that order when they take the first or the last one.
QList<testsupport::RecordedRequest> storeRequests(CustomerApp &app)
{
    QList<testsupport::RecordedRequest> found;
    for (const auto &request : app.backend().requests(u"GET"_s, productsPath))
        if (request.hasQueryItem(u"merchant"_s))
            found.append(request);
    return found;
}

// The app fixture with a store page on top. open() has to run before grid() or visible(), as both
// go through the page pointer.
struct Store : CustomerApp
{
    // Null until open() has run, and also after it when no store page came up. Opening a second
    // store overwrites it, so a test that needs the first page must keep its own pointer.
    MerchantStoreScreen *screen = nullptr;

    using CustomerApp::CustomerApp;

    // Pushes the page by its route name with the merchant parsed from JSON, as navigation in the
    // app would pass it.
    void open(const QJsonObject &merchant = store())
    {
        // Starting is skipped when the test has done it already, which lets a test act between
        // start and open, or open two stores in one app.
        if (!harness.isStarted())
            start();
        harness.navigator().pushNamed(routenames::merchantStore, MerchantSummary::fromJson(merchant));
        harness.settle();
        screen = harness.currentPage<MerchantStoreScreen>();
    }
    RecordGrid *grid() { return screen->findChild<RecordGrid *>(u"storeGrid"_s); }
    // Asks relative to the page, so the answer does not depend on whether another page covers it.
    // A widget that does not exist counts as not visible.
    bool visible(const QString &name)
    {
        auto *widget = screen->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(screen);
    }
};

} // namespace

// Tests with a page create their own Store, so the answers and the recorded requests begin anew in
// each, and in each row of a table.
class MerchantStoreScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two pages of 4 products: the first says that more follow, the second that none do. The grid
    // must grow from 4 to 8, which shows that a further page is added to the first and does not
    // replace it.
    void productsPageByPage()
    {
        Store f;
        f.backend().on(u"GET"_s, productsPath, [](const testsupport::RecordedRequest &request) {
            // Names the products after their page, s1 and s2, so that the two pages do not bring
            // the same records.
            const int number = request.queryItem(u"page"_s).toInt();
            return page(products(u"s%1"_s.arg(number), 4), number < 2);
        });
        f.open();
        QVERIFY(f.screen);
        QVERIFY(waitUntil([&] { return f.grid()->count() == 4; }));
        // The first store request has to ask for page 1 of this merchant and leave sorting and
        // page size out, so that the server's own defaults apply.
        const auto first = storeRequests(f).constFirst();
        QCOMPARE(first.queryItem(u"merchant"_s), u"baghdad-silk"_s);
        QCOMPARE(first.queryItem(u"page"_s), u"1"_s);
        QVERIFY(!first.hasQueryItem(u"sort"_s));
        QVERIFY(!first.hasQueryItem(u"page_size"_s));
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreButton"_s); }));
        click(f.screen->findChild<QPushButton *>(u"loadMoreButton"_s));
        QVERIFY(waitUntil([&] { return f.grid()->count() == 8; }));
        f.harness.settle();
        // The button goes away because page 2 was answered with no more to come.
        QVERIFY(!f.visible(u"loadMoreButton"_s));
    }

    // Opens one store that has more pages, then another on top that has none. With has-more kept
    // in one shared place, the second answer would take the button away from the first page.
    void storePagingIsItsOwn()
    {
        // Another list paging at once (the same store opened twice) never borrows this
        // page's has-more.
        Store f;
        f.backend().on(u"GET"_s, productsPath, [](const testsupport::RecordedRequest &request) {
            const bool first = request.queryItem(u"merchant"_s) == u"baghdad-silk"_s;
            // The slug also names the products, so the two stores hold different records. More
            // pages are promised to baghdad-silk alone.
            return page(products(request.queryItem(u"merchant"_s), 2), first);
        });
        f.open();
        QVERIFY(waitUntil([&] { return f.grid()->count() == 2; }));
        // Kept before the next open() overwrites screen. The first page stays alive beneath the
        // second.
        MerchantStoreScreen *silk = f.screen;
        f.open(store(u"erbil-textiles"_s));
        QVERIFY(waitUntil([&] { return f.grid()->count() == 2; }));
        f.harness.settle();
        QVERIFY(!f.visible(u"loadMoreButton"_s));
        // Asked relative to the first page itself, since that page is covered now and plain
        // isVisible() would not do.
        QVERIFY(silk->findChild<QPushButton *>(u"loadMoreButton"_s)->isVisibleTo(silk));
    }

    // A first page the server did not answer says so, and comes with the retry button or,
    // without a press, by itself.
    void failedFirstPageRetries_data()
    {
        QTest::addColumn<bool>("byItself");
        QTest::newRow("the retry button") << false;
        QTest::newRow("by itself") << true;
    }

    void failedFirstPageRetries()
    {
        QFETCH(bool, byItself);
        // The waits are one setting for the whole process. The guard puts them back on each way
        // out, including the early return of a failed QVERIFY, so that later tests do not run with
        // these.
        const BackOff::Options waits = LoadRetry::waits();
        // In the button row the automatic retry is 30 seconds off, so the click has to be what
        // fills the grid. In the other row it comes after 100 ms, and no jitter keeps that exact.
        LoadRetry::setWaits({ .first = byItself ? 100ms : 30s, .longest = 30s, .jitter = 0 });
        const auto restore = qScopeGuard([&] { LoadRetry::setWaits(waits); });
        Store f;
        f.backend().on(u"GET"_s, productsPath, page(products(u"s"_s, 2), false));
        // The home page behind asks for its products first; the store's own request fails.
        f.start();
        // The error below is used up by the next products request. The home page's request must be
        // sent and finished first, or it would take the error in the store's place.
        QVERIFY(waitUntil([&] { return f.backend().requestCount(u"GET"_s, productsPath) > 0; }));
        QVERIFY(waitUntil([&] { return !f.harness.read<CatalogProvider>().isLoading(); }));
        f.backend().once(u"GET"_s, productsPath, Reply::error(503, u"Store resting."_s));
        f.open();
        QVERIFY(waitUntil([&] { return f.visible(u"storeProductsError"_s); }));
        QCOMPARE(f.screen->findChild<QLabel *>(u"storeProductsErrorText"_s)->text(), u"Store resting."_s);
        // Expected in both rows: the note stands for the automatic retry, which is also pending
        // while the button is on offer.
        QVERIFY(f.visible(u"storeProductsRetrying"_s));
        if (!byItself)
            click(f.screen->findChild<QPushButton *>(u"storeProductsRetry"_s));
        QVERIFY(waitUntil([&] { return f.grid()->count() == 2; }));
        QVERIFY(!f.visible(u"storeProductsError"_s));
    }

    // A failed further page leaves the 2 products and the button as they were, with no error
    // shown, and a new press asks again.
    void failedFurtherPageKeepsTheButton()
    {
        Store f;
        f.backend().on(u"GET"_s, productsPath, [](const testsupport::RecordedRequest &request) {
            if (request.queryItem(u"page"_s) == u"2"_s)
                return Reply::error(500, u"Lost."_s);
            return page(products(u"s"_s, 2), true);
        });
        f.open();
        QVERIFY(waitUntil([&] { return f.visible(u"loadMoreButton"_s); }));
        click(f.screen->findChild<QPushButton *>(u"loadMoreButton"_s));
        QVERIFY(waitUntil([&] { return storeRequests(f).size() == 2; }));
        // Two requests sent does not yet mean two answered. The spinner going away marks the end
        // of the failed one, after which the button can be judged.
        QVERIFY(waitUntil(
            [&] { return !f.screen->findChild<QWidget *>(u"loadMoreSpinner"_s)->isVisibleTo(f.screen); }));
        f.harness.settle();
        QVERIFY(f.visible(u"loadMoreButton"_s));
        QVERIFY(!f.visible(u"loadMoreError"_s));
        QCOMPARE(f.grid()->count(), 2);
        click(f.screen->findChild<QPushButton *>(u"loadMoreButton"_s));
        QVERIFY(waitUntil([&] { return storeRequests(f).size() == 3; }));
        // The failure must not move the page count on: the requests ask for pages 1, 2 and 2
        // again, not 3, or the lost page would be skipped for good.
        QCOMPARE(storeRequests(f).constLast().queryItem(u"page"_s), u"2"_s);
    }

    // Sets no products answer and relies on the fixture's own, which leaves the store empty.
    void noProducts()
    {
        Store f;
        f.open();
        QVERIFY(waitUntil([&] { return f.visible(u"storeNoProducts"_s); }));
        QCOMPARE(f.screen->findChild<QLabel *>(u"storeNoProducts"_s)->text(), f.t(u"no_products"_s));
    }

    // Chat and call depend on the store's data, the debt pill on the viewer as well. A merchant
    // who browses gets none of the three, even from a store that offers them all.
    void buttonsByViewer_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QJsonObject>("merchant");
        QTest::addColumn<bool>("chat");
        QTest::addColumn<bool>("call");
        QTest::addColumn<bool>("debt");

        const QJsonObject debt = store(u"baghdad-silk"_s, { { "can_sell_on_debt", true } });
        QTest::newRow("customer") << "customer" << debt << true << true << true;
        QTest::newRow("guest: no debt pill") << "guest" << debt << true << true << false;
        QTest::newRow("merchant browsing: nothing") << "merchant" << debt << false << false << false;
        // A support phone of two blanks counts as no phone, so the call button is hidden. This
        // store does not sell on debt either.
        QTest::newRow("no chat, no phone")
            << "customer"
            << store(u"quiet"_s, { { "can_chat_with_customer", false }, { "support_phone", "  " } }) << false
            << false << false;
        // Chat needs the id because the room request sends it. The phone does not depend on it, so
        // the call button stays.
        QTest::newRow("a store without its id offers no chat")
            << "customer" << store(u"nameless"_s, { { "id", "" } }) << false << true << false;
    }

    void buttonsByViewer()
    {
        QFETCH(QString, role);
        QFETCH(QJsonObject, merchant);
        QFETCH(bool, chat);
        QFETCH(bool, call);
        QFETCH(bool, debt);
        Store f(role);
        f.start();
        // A merchant has to switch to the customer side first. This falls between start() and
        // open(), which is why the test starts the app itself.
        if (role == u"merchant"_s)
            f.harness.read<AuthProvider>().openCustomerMarketplace();
        f.open(merchant);
        QVERIFY(f.screen);
        f.harness.settle();
        QCOMPARE(f.visible(u"storeChat"_s), chat);
        QCOMPARE(f.visible(u"storeCall"_s), call);
        QCOMPARE(f.visible(u"storeDebt"_s), debt);
    }

    // An empty slug leaves nothing to ask the server for, so no store page comes up and no store
    // request is sent.
    void storeWithoutSlugIsNotFound()
    {
        Store f;
        f.open(store(u""_s));
        QVERIFY(!f.screen);
        QCOMPARE(storeRequests(f).size(), 0);
    }

    // The button is there for a guest, but a tap brings up the sign-in dialog and sends no room
    // request.
    void guestChatAsksForSignIn()
    {
        Store f(u"guest"_s);
        f.open();
        click(f.screen->findChild<QPushButton *>(u"storeChat"_s));
        f.harness.settle();
        auto *dialog = f.harness.window()->findChild<QWidget *>(u"loginRequiredDialog"_s);
        QVERIFY(dialog);
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"chat/rooms/"_s), 0);
        // Found by its translated text, so the test follows the app's language and does not depend
        // on the order of the buttons.
        QPushButton *loginNow = nullptr;
        for (auto *button : dialog->findChildren<QPushButton *>())
            if (button->text() == f.t(u"login_now"_s))
                loginNow = button;
        QVERIFY(loginNow);
        // "Log in now" leaves guest mode and goes back to the first page: the sign-in.
        click(loginNow);
        QVERIFY(waitUntil([&] { return !f.harness.read<AuthProvider>().isGuest(); }));
        f.harness.settle();
        QVERIFY(!f.harness.currentPage<MerchantStoreScreen>());
    }

    void chatOpensTheRoom()
    {
        Store f;
        f.backend().on(u"POST"_s, u"chat/rooms/"_s,
                       Reply::json(QJsonObject { { "id", "room-7" }, { "status", "open" } }));
        f.open();
        // Holding the answer keeps the request under way, which gives the test time to see the
        // spinner and to tap again.
        f.backend().hold(u"POST"_s, u"chat/rooms/"_s);
        click(f.screen->findChild<QPushButton *>(u"storeChat"_s));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"chat/rooms/"_s, 1));
        f.harness.settle();
        QVERIFY(f.visible(u"storeChatSpinner"_s));
        // A second tap while the room opens does nothing.
        click(f.screen->findChild<QPushButton *>(u"storeChat"_s));
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"chat/rooms/"_s), 1);
        // The room is asked for with the merchant's id, s-baghdad-silk, and not with the slug
        // baghdad-silk that the products request uses.
        QCOMPARE(f.backend()
                     .requests(u"POST"_s, u"chat/rooms/"_s)
                     .constFirst()
                     .json.toObject()
                     .value("merchant_id"),
                 QJsonValue(u"s-baghdad-silk"_s));
        f.backend().stopHolding(u"POST"_s, u"chat/rooms/"_s);
        // Checks that another page has come on top, without saying which one.
        QVERIFY(waitUntil([&] { return f.harness.navigator().currentPage() != f.screen; }));
    }

    void refusedChatSaysWhy()
    {
        Store f;
        f.backend().on(u"POST"_s, u"chat/rooms/"_s, Reply::error(403, u"Chat is closed for this store."_s));
        f.open();
        click(f.screen->findChild<QPushButton *>(u"storeChat"_s));
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"chat/rooms/"_s, 1));
        // The message bar may not exist yet when the request arrives, so each try looks it up and
        // checks for null before reading its text.
        QVERIFY(waitUntil([&] {
            return f.harness.window()->findChild<QLabel *>(u"messageBarText"_s)
                && f.harness.window()->findChild<QLabel *>(u"messageBarText"_s)->text()
                == u"Chat is closed for this store."_s;
        }));
        // Compares with the pointer from open(), so it is the same page that remains and not a new
        // one.
        QCOMPARE(f.harness.currentPage<MerchantStoreScreen>(), f.screen);
    }

    // A phone is dialled when, with its blanks removed, it is digits with at most a plus in front.
    // Other text is copied as it stands, and nothing is handed to the launcher.
    void phoneIsDialledOrCopied_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("dialled");
        QTest::addColumn<QString>("copied");
        // Blanks at both ends are dropped and the leading plus is kept, which gives
        // tel:+9647701234567.
        QTest::newRow("with blanks around") << "  +9647701234567 "
                                            << "tel:+9647701234567"
                                            << "";
        QTest::newRow("spaced digits") << "0770 123 4567"
                                       << "tel:07701234567"
                                       << "";
        QTest::newRow("words") << "call us"
                               << ""
                               << "call us";
        // Digits and a plus, but the plus is not at the start, so this is no number to dial.
        QTest::newRow("a plus inside") << "964+770"
                                       << ""
                                       << "964+770";
        QTest::newRow("a script") << "javascript:alert(1)"
                                  << ""
                                  << "javascript:alert(1)";
    }

    void phoneIsDialledOrCopied()
    {
        QFETCH(QString, phone);
        QFETCH(QString, dialled);
        QFETCH(QString, copied);
        Store f;
        f.open(store(u"baghdad-silk"_s, { { "support_phone", phone } }));
        // The clipboard outlives a row, so text left from an earlier one could pass for this row's
        // copy.
        QGuiApplication::clipboard()->clear();
        auto &launcher = f.harness.channels().urlLauncher;
        // Counted before the click, so that only launches made by it are judged: a dialled phone
        // must raise the count and a copied one must leave it alone.
        const int before = int(launcher.launched().size());
        click(f.screen->findChild<QPushButton *>(u"storeCall"_s));
        f.harness.settle(6);
        if (!dialled.isEmpty()) {
            QVERIFY(waitUntil([&] { return launcher.launched().size() > before; }));
            QCOMPARE(launcher.launched().constLast(), dialled);
        } else {
            QVERIFY(waitUntil([&] { return QGuiApplication::clipboard()->text() == copied; }));
            QCOMPARE(int(launcher.launched().size()), before);
        }
    }

    // The header shrinks from 180 to 56 pixels, with progress running from 0 to 1, and grows back
    // when the list returns to the top.
    void headerCollapsesOnScroll()
    {
        Store f;
        f.backend().on(u"GET"_s, productsPath, page(products(u"s"_s, 12), false));
        f.open();
        // A scroll bar cuts a value off at its range, so the list must be long enough before it is
        // moved. The 400 lies well past the 124 pixels between the two heights.
        QVERIFY(waitUntil([&] { return f.grid()->count() == 12; }));
        QCOMPARE(f.screen->header()->progress(), 0.0);
        QCOMPARE(f.screen->header()->height(), 180);
        f.grid()->verticalScrollBar()->setValue(400);
        f.harness.settle();
        QCOMPARE(f.screen->header()->progress(), 1.0);
        QCOMPARE(f.screen->header()->height(), 56);
        f.grid()->verticalScrollBar()->setValue(0);
        f.harness.settle();
        QCOMPARE(f.screen->header()->height(), 180);
    }

    // The description in the viewer's language wins, and an empty one gives way to a language that
    // has text. With ckb the Kurdish text is taken although all three are filled, and with none
    // filled the result is empty.
    void descriptionByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("ku");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en without English") << "en"
                                            << "عربي"
                                            << ""
                                            << ""
                                            << "عربي";
        QTest::newRow("only Kurdish, in Arabic") << "ar"
                                                 << ""
                                                 << "کوردی"
                                                 << ""
                                                 << "کوردی";
        QTest::newRow("only Kurdish, in English") << "en"
                                                  << ""
                                                  << "کوردی"
                                                  << ""
                                                  << "کوردی";
        QTest::newRow("ckb") << "ckb"
                             << "عربي"
                             << "کوردی"
                             << "English"
                             << "کوردی";
        QTest::newRow("none") << "en"
                              << ""
                              << ""
                              << ""
                              << "";
    }

    // Sets just the three descriptions on a plain MerchantSummary and calls the static function,
    // so neither an app nor a page is needed.
    void descriptionByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, ar);
        QFETCH(QString, ku);
        QFETCH(QString, en);
        QFETCH(QString, expected);
        MerchantSummary merchant;
        merchant.descriptionAr = ar;
        merchant.descriptionKu = ku;
        merchant.descriptionEn = en;
        QCOMPARE(MerchantStoreScreen::description(merchant, language), expected);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Store f(u"customer"_s, locale);
        f.backend().on(u"GET"_s, productsPath, page(products(u"s"_s, 6), true));
        f.setDark(dark);
        f.start();
        // Selling on debt is switched on so that the customer's picture includes the debt pill, as
        // the table of buttons above expects for this role.
        f.open(store(u"baghdad-silk"_s, { { "can_sell_on_debt", true } }));
        // All 6 products must be in the grid before the grab, or the picture could show a page
        // that is still loading.
        QVERIFY(waitUntil([&] { return f.grid()->count() == 6; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_store"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(MerchantStoreScreenTest)

} // namespace merchantstorescreentest
#include "merchant_store_screen_test.moc"
