/*
 * Checks the merchant's home page: which of its faces it shows, the order figures and balances,
 * the unread badge and the tiles that lead on. The onboarding answer decides most of it, since it
 * selects between loading, error, registration card and store content. Tests therefore script that
 * answer, the orders and the chat rooms before the app starts, and then wait for the content to be
 * visible. Dashboard finds the page again on each call instead of keeping a pointer, and its other
 * helpers go through that lookup.
 */
#include "support/test_registry.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "uis/screens/chat/chat_inbox_screen.h"
#include "uis/screens/merchant/merchant_dashboard_screen.h"
#include "uis/screens/merchant/merchant_fixture.h"
#include "uis/screens/merchant/merchant_registration_screen.h"
#include "uis/screens/shared/unavailable_screen.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/stat_tile.h"

#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantdashboardscreentest {

using namespace merchanttest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

struct Dashboard : MerchantApp
{
    using MerchantApp::MerchantApp;

    // Null until the app has root content with a dashboard in it. state(), value() and visible()
    // use the result directly, so a test that may run ahead of the page checks screen() first.
    MerchantDashboardScreen *screen()
    {
        QWidget *root = harness.rootContent();
        return root ? root->findChild<MerchantDashboardScreen *>() : nullptr;
    }
    PageStates::State state() { return screen()->findChild<PageStates *>()->state(); }
    QString value(const QString &tile) { return testsupport::findChild<StatTile>(screen(), tile)->value(); }
    bool visible(const QString &name) { return shown(screen(), name); }
};

// The message list is empty while unread_count is set, so a badge in these tests comes from the
// server's count and not from counting messages.
QJsonObject unreadRoom(const QString &id, int unread)
{
    return QJsonObject { { "id", id },
                         { "status", "open" },
                         { "merchant_name", "Baghdad Silk" },
                         { "unread_count", unread },
                         { "messages", QJsonArray {} },
                         { "created_at", "2026-12-01T10:00:00Z" } };
}

} // namespace

class MerchantDashboardScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsThenShowsTheStore()
    {
        Dashboard app;
        // The hold is set before the start, because the status is requested while the app starts.
        // Without it the answer could arrive before the loading state is read.
        app.backend().hold(u"GET"_s, u"**merchant/onboarding/status/"_s);
        app.harness.start();
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"**merchant/onboarding/status/"_s, 1));
        app.harness.settle();
        QCOMPARE(app.state(), PageStates::State::loading);
        app.backend().stopHolding(u"GET"_s, u"**merchant/onboarding/status/"_s);
        QVERIFY(waitUntil([&] { return app.state() == PageStates::State::content; }));
        // The page can show its content while other loads still run, so a second wait lets those
        // finish before labels and request counts are read.
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        QCOMPARE(testsupport::findChild<QLabel>(app.screen(), u"merchantDashboardStoreName"_s)->text(),
                 u"حرير بغداد"_s);
        QCOMPARE(testsupport::findChild<QLabel>(app.screen(), u"merchantDashboardStatus"_s)->text(),
                 app.t(u"approved"_s));
        // The chat rooms are read for the unread count, as a merchant's (not all rooms).
        QVERIFY(app.backend().requestCount(u"GET"_s, u"chat/rooms/"_s) >= 1);
        QCOMPARE(app.backend().requestCount(u"GET"_s, u"admin/chat/rooms/"_s), 0);
    }

    // A failed first load shows the error and a retry, never the registration card.
    void failedFirstLoadRetries()
    {
        Dashboard app;
        // Just the first request fails; the retry gets the fixture's normal status, and the page
        // then moves from failed to content.
        app.backend().once(u"GET"_s, u"**merchant/onboarding/status/"_s,
                           Reply::error(503, u"Store service is resting."_s));
        app.harness.start();
        // screen() is tested first in the condition, since the page may not exist in the first
        // rounds of the wait.
        QVERIFY(waitUntil([&] { return app.screen() && app.state() == PageStates::State::failed; }));
        QVERIFY(!app.visible(u"merchantDashboardRegister"_s));
        auto *error = testsupport::findChild<NetworkErrorWidget>(app.screen(), u"merchantDashboardError"_s);
        QCOMPARE(error->messageLabel()->text(), u"Store service is resting."_s);
        click(error->retryButton());
        QVERIFY(waitUntil([&] { return app.state() == PageStates::State::content; }));
        QVERIFY(waitUntil([&] { return app.visible(u"merchantDashboardContent"_s); }));
    }

    void registrationCardForAStoreNotRegistered_data()
    {
        QTest::addColumn<QJsonObject>("status");
        // Both rows lead to the registration card. In the second the server says that a merchant
        // exists but sends no "merchant" object, and without that record there is no store to
        // show.
        QTest::newRow("no store") << QJsonObject { { "merchant_exists", false } };
        QTest::newRow("store record missing")
            << QJsonObject { { "merchant_exists", true }, { "merchant_status", "pending" } };
    }
    void registrationCardForAStoreNotRegistered()
    {
        QFETCH(QJsonObject, status);
        Dashboard app;
        // The status is sent as the row has it, without onboarding(), whose defaults would fill in
        // the missing parts.
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(status));
        app.start();
        QVERIFY(waitUntil([&] { return app.visible(u"merchantDashboardRegister"_s); }));
        QVERIFY(!app.visible(u"merchantDashboardContent"_s));
        auto *create = testsupport::findChild<QPushButton>(app.screen(), u"merchantDashboardCreateProfile"_s);
        QCOMPARE(create->text(), app.t(u"create_merchant_profile"_s));
        click(create);
        app.harness.settle();
        // The registration form opens.
        QVERIFY(qobject_cast<MerchantRegistrationScreen *>(app.harness.navigator().currentPage()));
    }

    void onboardingStates_data()
    {
        // `extra` is what the server adds to an approved status; the other six columns are what
        // the page should show for it.
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("kycPill");
        QTest::addColumn<QString>("payoutPill");
        QTest::addColumn<bool>("debtPill");
        QTest::addColumn<bool>("kycTask");
        QTest::addColumn<bool>("payoutTask");
        QTest::addColumn<bool>("review");
        QTest::newRow("all done") << QJsonObject {} << u"kyc_submitted"_s << u"payout_ready"_s << false
                                  << false << false << false;
        QTest::newRow("documents missing") << QJsonObject { { "kyc_submitted", false } } << u"kyc_needed"_s
                                           << u"payout_ready"_s << false << true << false << false;
        // Documents are submitted but payout is not set up, so one task shows and the other does
        // not. The review notes bring up the review card and can_sell_on_debt the debt pill, each
        // independent of the tasks.
        QTest::newRow("payout missing, notes, debt")
            << QJsonObject { { "payout_configured", false },
                             { "kyc", QJsonObject { { "review_notes", "The ID photo is blurred." } } },
                             { "merchant",
                               QJsonObject { { "store_name_ar", "حرير بغداد" },
                                             { "can_sell_on_debt", true } } } }
            << u"kyc_submitted"_s << u"payout_setup_needed"_s << true << false << true << true;
    }
    void onboardingStates()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, kycPill);
        QFETCH(QString, payoutPill);
        QFETCH(bool, debtPill);
        QFETCH(bool, kycTask);
        QFETCH(bool, payoutTask);
        QFETCH(bool, review);
        Dashboard app;
        // The status is "approved" in each row, so the differences between rows come from `extra`
        // alone.
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s,
                         Reply::json(onboarding(u"approved"_s, extra)));
        app.start();
        QVERIFY(waitUntil([&] { return app.visible(u"merchantDashboardContent"_s); }));
        QCOMPARE(testsupport::findChild<Pill>(app.screen(), u"merchantDashboardKycPill"_s)->text(),
                 app.t(kycPill));
        QCOMPARE(testsupport::findChild<Pill>(app.screen(), u"merchantDashboardPayoutPill"_s)->text(),
                 app.t(payoutPill));
        QCOMPARE(app.visible(u"merchantDashboardDebtPill"_s), debtPill);
        // The task box shows when at least one task is open: false and false hide it in the first
        // row, while a single true in the other rows is enough.
        QCOMPARE(app.visible(u"merchantDashboardTasks"_s), kycTask || payoutTask);
        QCOMPARE(app.visible(u"merchantDashboardKycTask"_s), kycTask);
        QCOMPARE(app.visible(u"merchantDashboardPayoutTask"_s), payoutTask);
        QCOMPARE(app.visible(u"merchantDashboardReview"_s), review);
        if (review)
            QCOMPARE(testsupport::findChild<QLabel>(app.screen(), u"merchantDashboardReviewNotes"_s)->text(),
                     u"The ID photo is blurred."_s);
    }

    void figuresCountTheOrders()
    {
        Dashboard app;
        // Seven orders, one per status. Placed and confirmed make 2 waiting, ready_for_pickup and
        // handover_pending make 2 delivering, delivered and completed make 2 finished. The
        // canceled order belongs to no figure.
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s), storeOrder(u"o-2"_s, u"confirmed"_s),
                        storeOrder(u"o-3"_s, u"ready_for_pickup"_s),
                        storeOrder(u"o-4"_s, u"handover_pending"_s), storeOrder(u"o-5"_s, u"delivered"_s),
                        storeOrder(u"o-6"_s, u"completed"_s), storeOrder(u"o-7"_s, u"canceled"_s) });
        app.start();
        QVERIFY(waitUntil([&] { return app.value(u"merchantDashboardWaiting"_s) == u"2"_s; }));
        QCOMPARE(app.value(u"merchantDashboardDelivering"_s), u"2"_s);
        QCOMPARE(app.value(u"merchantDashboardFinished"_s), u"2"_s);
        // The balances are not worked out from the orders above; they come from answers the base
        // fixture has scripted.
        QCOMPARE(app.value(u"merchantDashboardAvailable"_s), u"IQD 125,000"_s);
        QCOMPARE(app.value(u"merchantDashboardPending"_s), u"IQD 40,000"_s);
    }

    // A server that pages the orders counts them all: the figures are its counts, also of
    // the orders whose pages were not read.
    void figuresCountOrdersNotRead()
    {
        Dashboard app;
        // Two pages with one order each, next to counts that are far larger. Waiting is 4800 + 200
        // = 5000 and finished is 12000 + 33000 = 45000. Delivering is 31, as handover_pending is
        // absent and adds nothing, and the 900 canceled ones are left out again.
        app.setOrderPages({ { storeOrder(u"o-1"_s, u"placed"_s) }, { storeOrder(u"o-2"_s, u"delivered"_s) } },
                          QJsonObject { { "placed", 4800 },
                                        { "confirmed", 200 },
                                        { "ready_for_pickup", 31 },
                                        { "delivered", 12000 },
                                        { "completed", 33000 },
                                        { "canceled", 900 } });
        app.start();
        QVERIFY(waitUntil([&] { return app.value(u"merchantDashboardWaiting"_s) == u"5000"_s; }));
        QCOMPARE(app.value(u"merchantDashboardDelivering"_s), u"31"_s);
        QCOMPARE(app.value(u"merchantDashboardFinished"_s), u"45000"_s);
        // Only the first page's order is in memory, so the figures above cannot have come from
        // counting loaded orders.
        QCOMPARE(app.merchant().orders().size(), 1);
    }

    // A store not approved yet has no orders or balances to show.
    void pendingStoreShowsZeroes()
    {
        Dashboard app;
        // An order is ready on the server on purpose: a zero on the page then means that it was
        // not asked for, not that there was none.
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s) });
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(onboarding(u"pending"_s)));
        app.start();
        QVERIFY(waitUntil([&] { return app.visible(u"merchantDashboardContent"_s); }));
        QCOMPARE(app.value(u"merchantDashboardWaiting"_s), u"0"_s);
        QCOMPARE(app.value(u"merchantDashboardAvailable"_s), u"IQD 0"_s);
        QVERIFY(!app.visible(u"merchantDashboardTasks"_s));
        // The page leaves out the orders request altogether for a pending store instead of hiding
        // its result.
        QCOMPARE(app.backend().requestCount(u"GET"_s, u"merchant/orders/"_s), 0);
    }

    void unreadBadge_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<QString>("text");
        // The rows sit on both sides of the limit: 0 hides the badge, 99 is written in full, and
        // 100 is cut to "99+".
        QTest::newRow("none") << 0 << false << QString();
        QTest::newRow("99") << 99 << true << u"99"_s;
        QTest::newRow("100") << 100 << true << u"99+"_s;
    }
    void unreadBadge()
    {
        QFETCH(int, unread);
        QFETCH(bool, badge);
        QFETCH(QString, text);
        Dashboard app;
        app.backend().on(u"GET"_s, u"**chat/rooms/"_s,
                         Reply::json(QJsonArray { unreadRoom(u"r-1"_s, unread) }));
        app.start();
        QVERIFY(waitUntil([&] { return app.visible(u"merchantDashboardContent"_s); }));
        auto *icon = testsupport::findChild<BadgedIcon>(app.screen(), u"merchantDashboardChatIcon"_s);
        // isVisibleTo() asks whether the badge would show if its icon did, so the answer does not
        // depend on the window. The wait is there because the rooms can be answered after the
        // content is up.
        QVERIFY(waitUntil([&] { return icon->countBadge()->isVisibleTo(icon) == badge; }));
        // A hidden badge has no text worth comparing, so the row with 0 unread skips this.
        if (badge)
            QCOMPARE(icon->countBadge()->text(), text);
        // The messages button must open the chat inbox with and without unread messages, so this
        // runs for each row.
        click(app.screen(), u"merchantDashboardMessages"_s);
        app.harness.settle();
        QVERIFY(qobject_cast<ChatInboxScreen *>(app.harness.navigator().currentPage()));
    }

    void toolTilesOpenTheirPages()
    {
        Dashboard app;
        app.start();
        QVERIFY(waitUntil([&] { return app.visible(u"merchantDashboardContent"_s); }));
        // Each tile has to push exactly one page. The depth is read anew in each round, and pop()
        // with settle() brings the dashboard back before the next tile is clicked.
        for (int i = 0; i < 5; ++i) {
            const int depth = app.harness.navigator().depth();
            click(app.screen(), u"merchantDashboardTool%1"_s.arg(i));
            app.harness.settle();
            QCOMPARE(app.harness.navigator().depth(), depth + 1);
            app.harness.navigator().pop();
            app.harness.settle();
        }
        // The last tile's text is compared with an Arabic literal instead of a translation key. A
        // tile can hold several labels, so one match among them is enough.
        auto labels
            = app.screen()->findChild<QWidget *>(u"merchantDashboardTool4"_s)->findChildren<QLabel *>();
        bool fixed = false;
        for (QLabel *label : labels)
            fixed = fixed || label->text() == u"طلبات عروض الأسعار"_s;
        QVERIFY(fixed);
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Dashboard app(locale);
        // One order for each of the three figures, so that waiting, delivering and finished each
        // show 1 in the picture.
        app.setOrders({ storeOrder(u"o-1"_s, u"placed"_s), storeOrder(u"o-3"_s, u"ready_for_pickup"_s),
                        storeOrder(u"o-5"_s, u"delivered"_s) });
        // The missing payout and the review notes bring up the task box and the review card, which
        // an approved store with everything done would not show.
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s,
                         Reply::json(onboarding(
                             u"approved"_s,
                             { { "payout_configured", false },
                               { "kyc", QJsonObject { { "review_notes", "صورة الهوية غير واضحة" } } } })));
        // Three unread messages make the badge on the chat icon part of the picture.
        app.backend().on(u"GET"_s, u"**chat/rooms/"_s, Reply::json(QJsonArray { unreadRoom(u"r-1"_s, 3) }));
        // The theme is chosen before the start, so the page is built in it from the beginning.
        app.setDark(dark);
        app.start();
        QVERIFY(waitUntil([&] { return app.visible(u"merchantDashboardContent"_s); }));
        app.harness.settle();
        testsupport::grabLook(app.harness.window(), u"merchant_dashboard"_s, locale, dark);
    }
};

// Makes the class known to the test runner, after its definition and ahead of the .moc include
// that completes it.
KESTOVA_TEST(MerchantDashboardScreenTest)

} // namespace merchantdashboardscreentest
#include "merchant_dashboard_screen_test.moc"
