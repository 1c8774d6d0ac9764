/*
 * Starts the admin app on scripted replies and checks its dashboard: the figures, the lists, the
 * chat badge, the banner card and the sheet that edits the banner. Replies are registered on the
 * backend before start(); the tests then wait for the page and for idle before reading widgets by
 * object name. The fixture turns the rows of a list into plain text lines, so that whole lists can
 * be compared at once. Several tests replace a reply midway to see how the page treats a failure
 * before and after it holds data. The page is built in two steps, the upper part first and the
 * rest after the first frame, which is why waiting for the whole page is a helper of its own.
 */
#include "providers/cms_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/refreshable_scroll_page.h"
#include "uis/screens/admin/admin_cms_sheet.h"
#include "uis/screens/admin/admin_dashboard_screen.h"
#include "uis/screens/admin/admin_fixture.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/plural_forms.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace admindashboardscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Makes one open room for each number given, with ids counted from room-1; only the unread counts
// differ in meaning between tests.
QJsonArray rooms(const QList<int> &unread)
{
    QJsonArray list;
    int i = 0;
    for (int count : unread)
        list.append(QJsonObject { { "id", u"room-%1"_s.arg(++i) },
                                  { "status", "open" },
                                  { "unread_count", count },
                                  { "created_at", "2026-12-01T10:00:00Z" } });
    return list;
}

struct Dashboard : AdminApp
{
    using AdminApp::AdminApp;

    // Waits for the screen to be made and gives null if it does not appear in time. The assignment
    // inside the condition keeps the pointer found by the last try.
    AdminDashboardScreen *screen()
    {
        AdminDashboardScreen *found = nullptr;
        return waitUntil([&] { return (found = window()->findChild<AdminDashboardScreen *>()) != nullptr; })
            ? found
            : nullptr;
    }
    // The page shown whole: its part below the first screenful is made after the first
    // frame.
    bool showsPage()
    {
        // The banner belongs to the part made later, so asking for it as well as for the page
        // means that both parts are there.
        return waitUntil([&] { return shows(u"adminDashboardPage"_s) && shows(u"adminDashboardBanner"_s); });
    }
    // The key is the translation key of the tile's label, so the same text finds the tile and its
    // caption.
    QString metric(const QString &key) { return find<StatTile>(u"adminMetric_"_s + key)->value(); }
    QString text(const QString &name) { return testsupport::readText(find<QLabel>(name)->text()); }
    // The shown lines of a list, as "title | subtitle | count | value".
    QStringList lines(const QString &list)
    {
        // Rows are named by list and index, such as adminOrderStatusMixRow0, and the walk ends at
        // the first index without a widget. An unbroken numbering from 0 is therefore needed, or
        // later rows would be missed.
        QStringList shown;
        for (int i = 0;; ++i) {
            const QString row = list + u"Row"_s + QString::number(i);
            auto *widget = window()->findChild<QWidget *>(row);
            if (!widget)
                break;
            // A hidden row is passed over and does not end the walk: lists keep rows made ahead,
            // which stay hidden until they are filled.
            if (widget->isHidden())
                continue;
            // A missing or hidden label gives an empty part, so each line keeps its four places
            // and a value cannot slide into the place of a count.
            const auto part = [&](const QString &name) {
                auto *label = widget->findChild<QLabel *>(row + name);
                return label && !label->isHidden() ? testsupport::readText(label->text()) : QString();
            };
            QString count;
            // The text is read as a Qt property, which spares the helper from knowing the widget's
            // type.
            if (auto *pill = widget->findChild<QWidget *>(row + u"Count"_s); pill && !pill->isHidden())
                count = pill->property("text").toString();
            // Empty parts still get their separators: a status line without a subtitle reads
            // "title |  | 900 | amount".
            shown.append(QStringList { part(u"Title"_s), part(u"Subtitle"_s), count, part(u"Value"_s) }.join(
                u" | "_s));
        }
        return shown;
    }
    // Asks for the label's own hidden flag, so the answer does not depend on whether the page is
    // scrolled to the list.
    bool emptyShown(const QString &list) { return !find<QLabel>(list + u"Empty"_s)->isHidden(); }
    // Null while no editor is open, which the tests use to see that it has closed.
    QWidget *sheet() { return window()->findChild<AdminCmsSheet *>(); }
    // The banner card is at the foot of the page: scrolled to, then its button pressed.
    void editBanner()
    {
        // Settling after the scroll and again after the click lets the page come to rest before
        // the next step. The sheet may still be reading the stored settings then, so editorReady()
        // has to follow before its fields are used.
        auto *button = find<QPushButton>(u"adminBannerEdit"_s);
        screen()->page()->ensureWidgetVisible(button);
        harness.settle();
        button->click();
        harness.settle();
    }
    QString field(const QString &name)
    {
        return testsupport::readText(testsupport::findChild<AppTextField>(sheet(), name)->text());
    }
    // The editor has read the stored settings and takes typing and a save.
    bool editorReady()
    {
        // Save becoming enabled is the sign that the read is done. The sheet is checked first
        // because it may not exist yet on the early tries.
        return waitUntil([&] {
            return sheet() && sheet()->isVisible()
                && testsupport::findChild<QAbstractButton>(sheet(), u"adminCmsSave"_s)->isEnabled();
        });
    }
};

} // namespace

// Each test builds its own Dashboard, so replies, held requests and loaded data start afresh in
// each data row too.
class AdminDashboardScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figuresAsTheServerSends_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("ar") << u"ar"_s;
        QTest::newRow("ckb") << u"ckb"_s;
    }

    void figuresAsTheServerSends()
    {
        QFETCH(QString, locale);
        Dashboard f(locale);
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"approved"_s) }));
        f.start();
        QVERIFY(f.screen());
        QVERIFY(f.showsPage());
        // The checks below read once and do not wait, so the loads have to be finished by here.
        QVERIFY(f.idle());

        // The heading reads in the interface's language.
        QCOMPARE(f.text(u"adminDashboardMetricsHeading"_s), AppLocalizations(locale).t(u"key_metrics"_s));
        // Money is compared through the app's own formatter because its form may differ by locale,
        // whereas the plain counts are expected in the same digits in all three languages.
        QCOMPARE(f.metric(u"admin_total_gmv"_s), MoneyFormatter::formatIqd(48250000, locale));
        QCOMPARE(f.metric(u"admin_total_orders"_s), u"1284"_s);
        QCOMPARE(f.metric(u"admin_orders_today"_s), u"17"_s);
        QCOMPARE(f.metric(u"admin_pending_merchants"_s), u"3"_s);
        QCOMPARE(f.metric(u"admin_open_refunds"_s), u"2"_s);
        QCOMPARE(f.metric(u"admin_open_support"_s), u"5"_s);
        QCOMPARE(f.metric(u"admin_total_paid_out"_s), MoneyFormatter::formatIqd(12000000, locale));
        QCOMPARE(f.metric(u"admin_total_available"_s), MoneyFormatter::formatIqd(3400000, locale));
        QCOMPARE(f.find<StatTile>(u"adminMetric_admin_total_gmv"_s)->label(), f.t(u"admin_total_gmv"_s));

        const AppLocalizations texts(locale);
        // The lines stand in the server's order, with the number of orders in the count place and
        // their sum in the value place. The figures expected here are those of the fixture's
        // standing dashboard reply.
        QCOMPARE(f.lines(u"adminOrderStatusMix"_s),
                 QStringList({ texts.orderStatusLabel(u"delivered"_s) + u" |  | 900 | "_s
                                   + MoneyFormatter::formatIqd(30000000, locale),
                               texts.orderStatusLabel(u"confirmed"_s) + u" |  | 40 | "_s
                                   + MoneyFormatter::formatIqd(1200000, locale) }));
        // Only the title is compared, cut off at the first separator. value(0) gives an empty
        // string for an empty list, so a missing row fails the comparison instead of an index
        // check.
        QCOMPARE(f.lines(u"adminPaymentMethodMix"_s).value(0).section(u" | "_s, 0, 0),
                 texts.paymentMethodLabel(u"cash_on_delivery"_s));
        QCOMPARE(f.lines(u"adminPayoutStatusMix"_s).value(0).section(u" | "_s, 0, 0),
                 texts.payoutStatusLabel(u"paid"_s));
        // The seven days as the server sent them, in its order.
        QCOMPARE(f.lines(u"adminSevenDays"_s),
                 QStringList({ u"2026-12-14 | "_s + countText(texts, u"orders_count"_s, 17) + u" |  | "_s
                                   + MoneyFormatter::formatIqd(640000, locale),
                               u"2026-12-13 | "_s + countText(texts, u"orders_count"_s, 21) + u" |  | "_s
                                   + MoneyFormatter::formatIqd(720000, locale) }));
        // Checked before at(3), which requires that the index exists.
        QCOMPARE(f.lines(u"adminBalances"_s).size(), 5);
        QCOMPARE(f.lines(u"adminBalances"_s).at(3),
                 texts.t(u"admin_on_hold_balance"_s) + u" |  |  | "_s
                     + MoneyFormatter::formatIqd(90000, locale));
        // Counts and money share the value place here; no count pill is used, so the third place
        // stays empty.
        QCOMPARE(f.lines(u"adminCodLines"_s),
                 QStringList({ texts.t(u"admin_cod_open_orders"_s) + u" |  |  | 6"_s,
                               texts.t(u"admin_cod_awaiting_confirmations"_s) + u" |  |  | 4"_s,
                               texts.t(u"admin_cod_cash_collected_open"_s) + u" |  |  | 2"_s,
                               texts.t(u"admin_cod_open_amount"_s) + u" |  |  | "_s
                                   + MoneyFormatter::formatIqd(180000, locale) }));
    }

    // A record without any figures: zeros, "Nothing to show yet" under each mix, nothing
    // under the seven days, and both lists empty.
    void emptyBlocks()
    {
        Dashboard f;
        // An empty object is a successful answer, and so gives zeros. A failed load is treated
        // differently, as figuresThatFailedAreNeverZeros() shows.
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::json(QJsonObject {}));
        // The single merchant is approved, which gives the console a record to hold without
        // putting a row in the review queue.
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"approved"_s) }));
        f.start();
        QVERIFY(f.showsPage());
        QVERIFY(f.idle());
        QCOMPARE(f.metric(u"admin_total_orders"_s), u"0"_s);
        QCOMPARE(f.metric(u"admin_total_gmv"_s), MoneyFormatter::formatIqd(0, u"en"_s));
        // These five lists have a line for the empty case. The list's name is passed as the
        // failure message, since the loop would otherwise not tell which one failed.
        for (const QString &list :
             { u"adminOrderStatusMix"_s, u"adminPaymentMethodMix"_s, u"adminPayoutStatusMix"_s,
               u"adminReviewQueue"_s, u"adminRecentOrders"_s }) {
            QVERIFY2(f.lines(list).isEmpty(), qPrintable(list));
            QVERIFY2(f.emptyShown(list), qPrintable(list));
            QCOMPARE(f.text(list + u"Empty"_s), u"Nothing to show yet"_s);
        }
        QVERIFY(f.lines(u"adminSevenDays"_s).isEmpty());
        QVERIFY(!f.emptyShown(u"adminSevenDays"_s));
    }

    // While nothing is held: loading, then the error with a retry; once data is held a
    // failed refresh keeps it on screen.
    void loadingFailureAndRetry()
    {
        Dashboard f;
        // The 503 is meant for the first request only; the retry below then meets the standing
        // figures.
        f.backend().once(u"GET"_s, "admin/dashboard/", Reply::error(503, u"Console is resting."_s));
        f.backend().on(u"GET"_s, "admin/orders/",
                       Reply::json(QJsonArray { orderJson(u"o1"_s, u"2026-12-10T10:00:00Z"_s) }));
        // Holding the answer back keeps the page in its loading state long enough to be seen.
        // Without it the failure could arrive before the check.
        f.backend().hold(u"GET"_s, "admin/dashboard/");
        f.start();
        QVERIFY(f.screen());
        QVERIFY(waitUntil([&] { return f.shows(u"adminDashboardLoading"_s); }));
        f.backend().stopHolding(u"GET"_s, "admin/dashboard/");
        QVERIFY(waitUntil([&] { return f.shows(u"adminDashboardError"_s); }));
        auto *error = f.find<NetworkErrorWidget>(u"adminDashboardError"_s);
        QCOMPARE(error->messageLabel()->text(), u"Console is resting."_s);

        // With the 503 used up, this load succeeds: 17 orders today from the standing reply and
        // the one order scripted above.
        click(error->retryButton());
        QVERIFY(f.showsPage());
        QVERIFY(f.idle());
        QCOMPARE(f.metric(u"admin_orders_today"_s), u"17"_s);
        QCOMPARE(f.lines(u"adminRecentOrders"_s).size(), 1);

        // F5 reloads; a failure then keeps the figures and the orders, and says why.
        f.backend().once(u"GET"_s, "admin/dashboard/", Reply::error(500, u"Down."_s));
        // Counted before the refresh is triggered, so that waiting for one more request means this
        // refresh and not an earlier load.
        const int before = f.backend().requestCount(u"GET"_s, "admin/dashboard/");
        f.screen()->page()->refreshAction()->trigger();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, "admin/dashboard/", before + 1));
        QVERIFY(f.idle());
        // With data held, the failure goes to a passing message and the error view stays away; the
        // figures are the same 17 as before.
        QVERIFY(f.shows(u"adminDashboardPage"_s));
        QVERIFY(!f.shows(u"adminDashboardError"_s));
        QCOMPARE(f.metric(u"admin_orders_today"_s), u"17"_s);
        QVERIFY(waitUntil([&] { return message(f.screen()) == u"Down."_s; }));
    }

    // The first four merchants whose status is exactly "pending", in the server's order;
    // the five newest dated orders, newest first.
    void reviewQueueAndRecentOrders()
    {
        Dashboard f;
        // The capital letter in m0's status is deliberate test data: the comparison is exact, so
        // m0 must stay out of the queue.
        QJsonArray merchants { merchant(u"m0"_s, u"Pending"_s), merchant(u"m1"_s, u"pending"_s),
                               merchant(u"m2"_s, u"approved"_s) };
        // Adds m3 to m7, since the id is i + 1. With m1 that makes six pending merchants, of which
        // the queue takes m1, m3, m4 and m5.
        for (int i = 2; i <= 6; ++i)
            merchants.append(merchant(u"m%1"_s.arg(i + 1), u"pending"_s));
        // Gives m1 a name in both languages. The Arabic one is expected in the queue below
        // although the interface is English.
        merchants[1]
            = merchant(u"m1"_s, u"pending"_s, { { "store_name_ar", "متجر" }, { "store_name_en", "Shop" } });
        f.backend().on(u"GET"_s, "admin/merchants/", Reply::json(merchants));
        // Seven orders, of which b has no time and e an unreadable one; both are left out. The
        // other five sort by date to f, g, c, d, a, which differs from the order sent.
        f.backend().on(
            u"GET"_s, "admin/orders/",
            Reply::json(QJsonArray {
                orderJson(u"a"_s, u"2026-12-01T10:00:00Z"_s), orderJson(u"b"_s, QJsonValue::Null),
                orderJson(u"c"_s, u"2026-12-05T10:00:00Z"_s), orderJson(u"d"_s, u"2026-12-03T10:00:00Z"_s),
                orderJson(u"e"_s, u"not a time"_s), orderJson(u"f"_s, u"2026-12-09T10:00:00Z"_s),
                orderJson(u"g"_s, u"2026-12-07T10:00:00Z"_s, 990000) }));
        f.start();
        QVERIFY(f.showsPage());
        QVERIFY(f.idle());

        const QStringList queue = f.lines(u"adminReviewQueue"_s);
        QCOMPARE(queue.size(), 4);
        QCOMPARE(queue.at(0),
                 u"متجر | Owner m1 • "_s + themedlabel::isolatedLtr(u"+9647701234567"_s) + u" |  | "_s
                     + AppLocalizations(u"en"_s).merchantStatusLabel(u"pending"_s));
        // m2 is approved, so m3 follows m1 directly; the fourth and last place goes to m5.
        QVERIFY(queue.at(1).startsWith(u"Store m3 |"_s));
        QVERIFY(queue.at(3).startsWith(u"Store m5 |"_s));
        QVERIFY(!queue.join(u'\n').contains(u"Store m0"_s));
        QVERIFY(!f.emptyShown(u"adminReviewQueue"_s));

        const QStringList recent = f.lines(u"adminRecentOrders"_s);
        QStringList merchantsShown;
        // The title is enough to tell the orders apart, so the order of the list is checked apart
        // from the wording of a line.
        for (const QString &line : recent)
            merchantsShown.append(line.section(u" | "_s, 0, 0));
        QCOMPARE(merchantsShown,
                 QStringList({ u"Shop f"_s, u"Shop g"_s, u"Shop c"_s, u"Shop d"_s, u"Shop a"_s }));
        const AppLocalizations texts(u"en"_s);
        // The line of order g is compared whole: buyer, order status and payment status share the
        // subtitle, and the count place stays empty.
        QCOMPARE(recent.at(1),
                 u"Shop g | Buyer g • "_s + texts.orderStatusLabel(u"confirmed"_s) + u" • "_s
                     + texts.paymentStatusLabel(u"pending"_s) + u" |  | "_s
                     + MoneyFormatter::formatIqd(990000, u"en"_s));
        // The provider's own list keeps the server's order.
        QCOMPARE(f.harness.read<AdminProvider>().orders().first().id, u"a"_s);
    }

    // The part of the page made after its first frame keeps the page's Tab order: its
    // controls follow those above them, top to bottom, before anything after the page.
    void thePartMadeLaterTabsInPageOrder()
    {
        Dashboard f;
        f.backend().on(u"GET"_s, "admin/chat/rooms/", Reply::json(rooms({ 2 })));
        f.start();
        QVERIFY(f.showsPage());
        QVERIFY(f.idle());
        QWidget *content = f.screen()->page()->content();
        QWidget *window = f.window();
        QList<QWidget *> stops;
        bool leftThePage = false;
        // The focus chain is a ring, so the walk ends when it comes back to the window it began
        // from.
        for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            // Keeps only what the Tab key can reach. isVisibleTo(window) leaves out hidden widgets
            // but not those merely scrolled out of view.
            if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window))
                continue;
            // Once a stop outside the page has followed stops inside it, leftThePage is set, and a
            // further stop inside the page fails the test by name. Outside stops before the page
            // are allowed.
            if (content->isAncestorOf(w)) {
                QVERIFY2(!leftThePage || stops.isEmpty(),
                         qPrintable(w->objectName() + u" comes after the Tab order left the page"_s));
                stops.append(w);
            } else if (!stops.isEmpty()) {
                leftThePage = true;
            }
        }
        QStringList names;
        for (QWidget *w : std::as_const(stops))
            names.append(w->objectName());
        // The chat tile and the banner button must both be among the stops, so that the comparison
        // of positions below really reaches down to the part made later.
        QVERIFY2(names.contains(u"adminDashboardChat"_s), qPrintable(names.join(u", "_s)));
        QVERIFY2(names.contains(u"adminBannerEdit"_s), qPrintable(names.join(u", "_s)));
        for (qsizetype i = 1; i < stops.size(); ++i) {
            // Positions are taken relative to the page's content, which makes them independent of
            // scrolling. Equal heights pass, since controls may stand side by side in a row.
            const int above = stops.at(i - 1)->mapTo(content, QPoint(0, 0)).y();
            const int here = stops.at(i)->mapTo(content, QPoint(0, 0)).y();
            QVERIFY2(above <= here, qPrintable(names.join(u", "_s)));
        }
    }

    // The page appears with its lists filled: shown first and filled after, every row
    // shown on it laid the whole page out again, a visible pause on a large console.
    // The rows the lists show at most are made and polished with the page while it
    // loads, out of sight: made on the answer, each was made and polished in the frame
    // the data arrive in. Rows made ahead and left unfilled never show.
    void contentAppearsFilled()
    {
        Dashboard f;
        f.backend().on(u"GET"_s, "admin/orders/",
                       Reply::json(QJsonArray { orderJson(u"a"_s, u"2026-12-01T10:00:00Z"_s),
                                                orderJson(u"b"_s, u"2026-12-03T10:00:00Z"_s) }));
        // Holding the orders back keeps the page loading, which gives the test time to look at the
        // rows made ahead.
        f.backend().hold(u"GET"_s, "admin/orders/");
        f.start();
        auto *states = f.screen()->findChild<PageStates *>();
        QVERIFY(states);
        // One held request means that the load has begun and is now waiting on the orders.
        QVERIFY(waitUntil([&] { return f.backend().heldCount() == 1; }));
        QCOMPARE(states->state(), PageStates::State::loading);
        // The part below the first screenful follows the first frame, while the load waits.
        QVERIFY(waitUntil([&] { return f.screen()->findChild<QWidget *>(u"adminCodLinesRow3"_s); }));
        // Still loading after the lower part was made, so its rows were built without waiting for
        // the data.
        QCOMPARE(states->state(), PageStates::State::loading);
        // The last row of each list is enough to ask for. Indices start at 0, so these stand for 4
        // merchants, 5 orders, 7 days, 5 balances and 4 cash lines.
        for (const QString &last :
             { u"adminReviewQueueRow3"_s, u"adminRecentOrdersRow4"_s, u"adminSevenDaysRow6"_s,
               u"adminBalancesRow4"_s, u"adminCodLinesRow3"_s }) {
            auto *row = f.screen()->findChild<QWidget *>(last);
            QVERIFY2(row, qPrintable(last));
            // Qt sets this attribute once a widget has been polished, so the styling work is
            // already behind the row while it is still hidden.
            QVERIFY2(row->testAttribute(Qt::WA_WState_Polished), qPrintable(last));
            QVERIFY2(row->isHidden(), qPrintable(last));
        }
        // Optional, so that a page which did not reach content can be told from one which reached
        // it with an empty list.
        std::optional<QStringList> recentWhenShown;
        // Reads the list inside the signal, at the very moment the state turns to content, and
        // keeps the first reading only. Reading after showsPage() would also pass for rows filled
        // in late.
        QObject::connect(states, &PageStates::stateChanged, f.screen(), [&](PageStates::State state) {
            if (state == PageStates::State::content && !recentWhenShown)
                recentWhenShown = f.lines(u"adminRecentOrders"_s);
        });
        f.backend().stopHolding(u"GET"_s, "admin/orders/");
        QVERIFY(f.showsPage());
        QVERIFY(recentWhenShown);
        QCOMPARE(recentWhenShown->size(), 2);
        // The two orders seen at the switch are the same as those shown afterwards, so the list
        // was not filled or sorted anew once visible.
        QCOMPARE(*recentWhenShown, f.lines(u"adminRecentOrders"_s));
    }

    // The badge shows the sum over the rooms and stops at 99: 90 + 9 gives 99, while 60 + 40 = 100
    // gives 99+.
    void chatBadgeAndTile_data()
    {
        QTest::addColumn<QList<int>>("unread");
        QTest::addColumn<QString>("badge"); // empty: none shown
        QTest::newRow("none") << QList<int> { 0, 0 } << QString();
        QTest::newRow("ninety-nine") << QList<int> { 90, 9 } << u"99"_s;
        QTest::newRow("a hundred") << QList<int> { 60, 40 } << u"99+"_s;
    }

    void chatBadgeAndTile()
    {
        QFETCH(QList<int>, unread);
        QFETCH(QString, badge);
        Dashboard f;
        f.backend().on(u"GET"_s, "admin/chat/rooms/", Reply::json(rooms(unread)));
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"approved"_s) }));
        f.start();
        QVERIFY(f.showsPage());
        auto *icon = f.find<BadgedIcon>(u"adminChatBadge"_s);
        // Works in both directions: the badge must be visible when a text is expected and hidden
        // when the sum is 0.
        QVERIFY(waitUntil([&] { return icon->countBadge()->isVisible() == !badge.isEmpty(); }));
        if (!badge.isEmpty())
            QVERIFY(waitUntil([&] { return icon->countBadge()->text() == badge; }));
        QCOMPARE(f.text(u"adminChatTitle"_s), u"Chat rooms"_s);

        click(f.window(), u"adminDashboardChat"_s);
        QVERIFY(waitUntil(
            [&] { return f.harness.navigator().currentPage()->objectName() == u"chatInboxScreen"_s; }));
    }

    // The rows cover each reason for a fallback: blank texts, a blank announcement that is
    // enabled, and a written one that is not.
    void banner_data()
    {
        QTest::addColumn<QJsonObject>("settings");
        QTest::addColumn<QStringList>("shown"); // tag, title, body, announcement line ("" when none)
        // A tag of two spaces counts as blank just like an empty string, so the default is shown
        // for it.
        QTest::newRow("blank: the defaults")
            << QJsonObject { { "banner_tag", "  " }, { "banner_title", "" }, { "banner_body", "" } }
            << QStringList { u"Platform update"_s, u"Dunmerel"_s,
                             u"Trusted Iraqi commerce for customers, merchants, and delivery teams."_s,
                             QString() };
        // The announcement is shown as stored, outer spaces included, hence the two spaces after
        // the colon.
        QTest::newRow("stored texts and an announcement")
            << QJsonObject { { "banner_tag", "Eid" },
                             { "banner_title", "Eid sale" },
                             { "banner_body", "Half off" },
                             { "announcement", " Closed Friday " },
                             { "is_announcement_enabled", true } }
            << QStringList { u"Eid"_s, u"Eid sale"_s, u"Half off"_s, u"Announcement:  Closed Friday "_s };
        // The switch alone is not enough: with nothing but spaces in the text no announcement line
        // is shown. The title and body are left out of the reply and fall back as well.
        QTest::newRow("announcement of blanks")
            << QJsonObject { { "banner_tag", "Eid" },
                             { "announcement", "   " },
                             { "is_announcement_enabled", true } }
            << QStringList { u"Eid"_s, u"Dunmerel"_s,
                             u"Trusted Iraqi commerce for customers, merchants, and delivery teams."_s,
                             QString() };
        QTest::newRow("announcement not enabled")
            << QJsonObject { { "announcement", "Closed" }, { "is_announcement_enabled", false } }
            << QStringList { u"Platform update"_s, u"Dunmerel"_s,
                             u"Trusted Iraqi commerce for customers, merchants, and delivery teams."_s,
                             QString() };
    }

    void banner()
    {
        QFETCH(QJsonObject, settings);
        QFETCH(QStringList, shown);
        Dashboard f;
        f.backend().on(u"GET"_s, "cms/settings/", Reply::json(settings));
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"approved"_s) }));
        f.start();
        QVERIFY(f.showsPage());
        // The settings may arrive after the page is shown, so the tag is waited for; the title and
        // body are read directly after it.
        QVERIFY(waitUntil([&] { return f.text(u"adminBannerTag"_s) == shown.at(0); }));
        QCOMPARE(f.text(u"adminBannerTitle"_s), shown.at(1));
        QCOMPARE(f.text(u"adminBannerBody"_s), shown.at(2));
        auto *line = f.find<QLabel>(u"adminBannerAnnouncement"_s);
        // Compares the two conditions as equals, so a line shown without an announcement fails as
        // surely as one that is missing.
        QCOMPARE(!line->isHidden(), !shown.at(3).isEmpty());
        if (!shown.at(3).isEmpty())
            QCOMPARE(testsupport::readText(line->text()), shown.at(3));
    }

    // The editor shows what is stored; a default is only a hint, so saving blank settings
    // untouched stores them blank.
    void editorNeverStoresADefaultByAccident()
    {
        Dashboard f;
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"approved"_s) }));
        // Answers with the body it was sent, as a server would that stored the settings unchanged.
        f.backend().on(u"PATCH"_s, "admin/cms/settings/", [](const testsupport::RecordedRequest &request) {
            return Reply::json(request.json.toObject());
        });
        f.start();
        QVERIFY(f.showsPage());
        f.editBanner();
        // Needed before reading the fields: until the read is done, an empty field would say
        // nothing about what is stored.
        QVERIFY(f.editorReady());
        QCOMPARE(f.field(u"adminCmsTag"_s), QString());
        QCOMPARE(f.field(u"adminCmsBannerTitle"_s), QString());
        auto *tag = testsupport::findChild<AppTextField>(f.sheet(), u"adminCmsTag"_s);
        // The first field has the keyboard once the read is done (the fields were disabled
        // during it), and with it the default shows as the hint.
        QVERIFY(tag->lineEdit()->hasFocus());
        // The default lives in the placeholder and not in the field's text, which is what keeps it
        // out of the saved settings.
        QCOMPARE(tag->lineEdit()->placeholderText(), u"Platform update"_s);

        click(f.sheet(), u"adminCmsSave"_s);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, "admin/cms/settings/", 1));
        const QJsonObject sent
            = f.backend().requests(u"PATCH"_s, "admin/cms/settings/").first().json.toObject();
        // The whole object is compared, so a default slipping into one text, a missing key or an
        // extra one would all fail.
        QCOMPARE(sent,
                 QJsonObject({ { "banner_title", "" },
                               { "banner_body", "" },
                               { "banner_tag", "" },
                               { "announcement", "" },
                               { "is_announcement_enabled", false } }));
        // The sheet closes by itself after an accepted save.
        QVERIFY(waitUntil([&] { return !f.sheet(); }));
        // The card still shows the defaults for the blank texts.
        QCOMPARE(f.text(u"adminBannerTag"_s), u"Platform update"_s);
    }

    // Stored texts are prefilled and sent trimmed; a refusal is shown and keeps what was
    // typed, and the card keeps what the server holds.
    void editorSavesTrimmedAndKeepsTextOnRefusal()
    {
        Dashboard f;
        f.backend().on(u"GET"_s, "cms/settings/",
                       Reply::json(QJsonObject { { "banner_tag", "Eid" },
                                                 { "banner_title", "Eid sale" },
                                                 { "banner_body", "Half off" },
                                                 { "announcement", "" } }));
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"approved"_s) }));
        // The first save is refused with this text. The message shown in the sheet must be the
        // server's own.
        f.backend().once(u"PATCH"_s, "admin/cms/settings/",
                         Reply::error(400, u"Banner title is too long."_s));
        f.backend().on(u"PATCH"_s, "admin/cms/settings/", [](const testsupport::RecordedRequest &request) {
            return Reply::json(request.json.toObject());
        });
        f.start();
        QVERIFY(f.showsPage());
        // The stored tag on the card shows that the settings have arrived before the editor is
        // opened.
        QVERIFY(waitUntil([&] { return f.text(u"adminBannerTag"_s) == u"Eid"_s; }));
        f.editBanner();
        QVERIFY(f.editorReady());
        QCOMPARE(f.field(u"adminCmsTag"_s), u"Eid"_s);
        QCOMPARE(f.field(u"adminCmsBannerTitle"_s), u"Eid sale"_s);
        QCOMPARE(f.field(u"adminCmsBody"_s), u"Half off"_s);

        // The spaces around the text are there to be trimmed. The typed text takes the place of
        // the stored title, as the check of the field further down shows.
        testsupport::typeText(
            testsupport::findChild<AppTextField>(f.sheet(), u"adminCmsBannerTitle"_s)->lineEdit(),
            u"  Winter sale  "_s);
        // The announcement is typed into the field's textEdit(), unlike the title, which uses
        // lineEdit().
        testsupport::typeText(
            testsupport::findChild<AppTextField>(f.sheet(), u"adminCmsAnnouncement"_s)->textEdit(),
            u"Open late"_s);
        click(f.sheet(), u"adminCmsAnnouncementEnabled"_s);
        click(f.sheet(), u"adminCmsSave"_s);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, "admin/cms/settings/", 1));
        // The request reaching the backend does not mean that its answer has been handled, so the
        // message is waited for separately.
        QVERIFY(waitUntil([&] { return message(f.sheet()) == u"Banner title is too long."_s; }));
        QVERIFY(f.sheet() && f.sheet()->isVisible());
        // Trimming applies to what is sent, not to the field: after the refusal the typed spaces
        // are still there.
        QCOMPARE(f.field(u"adminCmsBannerTitle"_s), u"  Winter sale  "_s);
        // The provider takes over new settings only from an accepted save, so the card, which
        // shows them, keeps the old title too.
        QCOMPARE(f.harness.read<CmsProvider>().settings().bannerTitle, u"Eid sale"_s);

        // What was sent: every field trimmed, the switch as set.
        const QJsonObject sent
            = f.backend().requests(u"PATCH"_s, "admin/cms/settings/").first().json.toObject();
        QCOMPARE(sent.value("banner_title").toString(), u"Winter sale"_s);
        // The tag was not touched, yet it is sent as well: a save carries the fields as a set and
        // not just the changed ones.
        QCOMPARE(sent.value("banner_tag").toString(), u"Eid"_s);
        QCOMPARE(sent.value("announcement").toString(), u"Open late"_s);
        QCOMPARE(sent.value("is_announcement_enabled").toBool(), true);
        QCOMPARE(f.text(u"adminBannerTitle"_s), u"Eid sale"_s);
    }

    // The editor starts from what the server holds when it opens, not from what was read
    // at start-up; a failed read says so and nothing can be saved over unseen texts
    // until a retry reads them.
    void editorReadsTheStoredBannerAfresh()
    {
        Dashboard f;
        f.backend().on(u"GET"_s, "cms/settings/",
                       Reply::json(QJsonObject { { "banner_title", "Eid sale" } }));
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"approved"_s) }));
        f.start();
        QVERIFY(f.showsPage());
        QVERIFY(waitUntil([&] { return f.text(u"adminBannerTitle"_s) == u"Eid sale"_s; }));

        // Another administrator changed the banner since; then the read fails once.
        f.backend().on(
            u"GET"_s, "cms/settings/",
            Reply::json(QJsonObject { { "banner_title", "Winter sale" }, { "banner_tag", "New" } }));
        // Takes effect ahead of the standing reply for one request, so the editor's first read
        // fails and its retry finds the new texts.
        f.backend().once(u"GET"_s, "cms/settings/", Reply::error(503, u"Settings are resting."_s));
        f.editBanner();
        // editorReady() would not do here, since it waits for Save to be enabled and a failed read
        // keeps it disabled.
        QVERIFY(waitUntil([&] { return f.sheet() && f.sheet()->isVisible(); }));
        auto *error = testsupport::findChild<QWidget>(f.sheet(), u"adminCmsReadError"_s);
        QVERIFY(waitUntil([&] { return error->isVisible(); }));
        QVERIFY(testsupport::findChild<QLabel>(error, u"errorBoxText"_s)
                    ->text()
                    .contains(u"Settings are resting."_s));
        auto *save = testsupport::findChild<QAbstractButton>(f.sheet(), u"adminCmsSave"_s);
        // Saving now would send fields that were not filled from the server, and so overwrite the
        // other administrator's texts.
        QVERIFY(!save->isEnabled());

        click(f.sheet(), u"adminCmsReadRetry"_s);
        QVERIFY(waitUntil([&] { return f.field(u"adminCmsBannerTitle"_s) == u"Winter sale"_s; }));
        QCOMPARE(f.field(u"adminCmsTag"_s), u"New"_s);
        // The successful read both clears the error and frees Save; the same sheet stays open, so
        // the two pointers are still good.
        QVERIFY(waitUntil([&] { return save->isEnabled() && !error->isVisible(); }));
        // Nothing has been saved at this point, so the card's new title can only come from the
        // editor's read.
        f.harness.settle();
        // The card follows what the server holds now.
        QCOMPARE(f.text(u"adminBannerTitle"_s), u"Winter sale"_s);
    }

    // Figures that never loaded are not shown as zeros: a dash, no reports made of them,
    // and the failure with a retry, while the lists held stay. After a good load a
    // failed refresh keeps the figures and says so.
    void figuresThatFailedAreNeverZeros()
    {
        Dashboard f;
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"pending"_s) }));
        // A standing failure, not a single one: further loads of the figures fail as well until
        // the reply is replaced below.
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::error(503, u"Dashboard down"_s));
        f.start();
        QVERIFY(f.screen());
        QVERIFY(f.idle());
        // The merchants arrive by their own load (the merchants section) while the
        // figures stay unloaded.
        testsupport::runSync(f.harness.read<AdminProvider>().loadMerchants());
        QVERIFY(f.showsPage());
        f.harness.settle();
        // Three tiles, one of money and two of counts, must show the dash, because a 0 would read
        // as a real figure.
        for (const QString &key : { u"admin_total_gmv"_s, u"admin_total_orders"_s, u"admin_open_support"_s })
            QCOMPARE(f.metric(key), u"—"_s);
        // This error stands within the page beside the lists that did load, unlike
        // adminDashboardError, which is shown while nothing is held.
        QVERIFY(f.shows(u"adminDashboardFiguresError"_s));
        QVERIFY(f.find<NetworkErrorWidget>(u"adminDashboardFiguresError"_s)
                    ->message()
                    .contains(u"Dashboard down"_s));
        // The sections made up of the missing figures are left out altogether, whereas the review
        // queue keeps its one pending merchant.
        QVERIFY(!f.shows(u"adminDashboardOperations"_s));
        QVERIFY(!f.shows(u"adminDashboardCod"_s));
        QCOMPARE(f.lines(u"adminReviewQueue"_s).size(), 1);

        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::json(dashboard()));
        // This retry button belongs to the figures' own error. Once they arrive, the error goes
        // and the operations section returns.
        click(f.find<NetworkErrorWidget>(u"adminDashboardFiguresError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.metric(u"admin_total_orders"_s) == u"1284"_s; }));
        QVERIFY(!f.shows(u"adminDashboardFiguresError"_s));
        QVERIFY(f.shows(u"adminDashboardOperations"_s));

        // The same failure as at the start, but now with figures held: 1284 stays, and the error
        // is shown along with it.
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::error(503, u"Dashboard down"_s));
        testsupport::runSync(f.harness.read<AdminProvider>().refreshAll());
        f.harness.settle();
        QCOMPARE(f.metric(u"admin_total_orders"_s), u"1284"_s);
        QVERIFY(f.shows(u"adminDashboardFiguresError"_s));
    }

    void looks_data() { testsupport::addLookRows(); }

    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // Taller than the windows of failureLooks(), which needs less height for a page without
        // its figures.
        Dashboard f(locale, { 1280, 1900 });
        f.backend().on(
            u"GET"_s, "admin/merchants/",
            Reply::json(QJsonArray { merchant(u"1"_s, u"pending"_s), merchant(u"2"_s, u"pending"_s) }));
        f.backend().on(u"GET"_s, "admin/orders/",
                       Reply::json(QJsonArray { orderJson(u"a"_s, u"2026-12-01T10:00:00Z"_s),
                                                orderJson(u"b"_s, u"2026-12-02T10:00:00Z"_s) }));
        f.backend().on(u"GET"_s, "admin/chat/rooms/", Reply::json(rooms({ 3 })));
        // The announcement is enabled so that the banner is pictured with its optional line.
        f.backend().on(u"GET"_s, "cms/settings/",
                       Reply::json(QJsonObject { { "announcement", "Closed on Friday" },
                                                 { "is_announcement_enabled", true } }));
        testsupport::setDark(f.harness, dark);
        f.start();
        QVERIFY(f.showsPage());
        QVERIFY(f.idle());
        // The page is pictured before the editor is opened, since the sheet is then part of the
        // window that the second picture shows.
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_dashboard"_s, locale, dark).isEmpty());
        f.editBanner();
        // The second picture needs the fields filled and enabled, which they are only when the
        // stored settings have been read.
        QVERIFY(f.editorReady());
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_cms_sheet"_s, locale, dark).isEmpty());
    }

    // The states this page adds to the figures and the editor: figures never loaded, and
    // a failed read of the stored banner.
    void failureLooks_data() { testsupport::addLookRows(); }
    void failureLooks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Dashboard f(locale, { 1280, 1000 });
        f.backend().on(u"GET"_s, "admin/merchants/",
                       Reply::json(QJsonArray { merchant(u"1"_s, u"pending"_s) }));
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::error(503, u"503"_s));
        testsupport::setDark(f.harness, dark);
        f.start();
        QVERIFY(f.idle());
        // The merchants are loaded on their own so that the page has something to show while the
        // figures stay unloaded; without held data it would show the full error instead.
        testsupport::runSync(f.harness.read<AdminProvider>().loadMerchants());
        QVERIFY(f.showsPage());
        f.harness.settle();
        QVERIFY(
            !testsupport::grabLook(f.window(), u"admin_dashboard_figures_failed"_s, locale, dark).isEmpty());
        // Scripted only after the first picture, so that the failed read belongs to the editor and
        // not to the start of the app.
        f.backend().on(u"GET"_s, "cms/settings/", Reply::error(503, u"503"_s));
        f.editBanner();
        QVERIFY(waitUntil([&] { return f.sheet() && f.sheet()->isVisible(); }));
        // The error is the state to be pictured, so it is waited for; the visible sheet may still
        // be reading.
        QVERIFY(waitUntil([&] { return f.shows(u"adminCmsReadError"_s); }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_cms_sheet_read_failed"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminDashboardScreenTest)

} // namespace admindashboardscreentest
#include "admin_dashboard_screen_test.moc"
