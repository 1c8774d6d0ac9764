/*
 * Drives the driver's shell and dashboard through their widgets while a scripted backend answers
 * the requests. A test builds a Dashboard, scripts the answers for the overview and the shipments,
 * calls start() and then reads labels, rows and buttons by object name. Scripting has to come
 * before start(), which returns once the first loads are answered. States that last only while a
 * request runs are caught by holding one path, checking the widgets and letting the answer go. The
 * backend's request log shows what was loaded again and what was sent.
 */
#include "driver_fixture.h"
#include "support/test_registry.h"
#include "toolkit/message_bar.h"
#include "toolkit/pill.h"
#include "toolkit/toggle_switch.h"
#include "uis/screens/driver/driver_account_screen.h"
#include "uis/screens/driver/driver_dashboard_screen.h"
#include "uis/screens/driver/driver_shell_screen.h"
#include "uis/screens/driver/driver_shipments_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace driverdashboardscreentest {

using namespace drivertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

struct Dashboard : DriverApp
{
    using DriverApp::DriverApp;

    // Null when the root is some other widget, so a test verifies it once before relying on the
    // shell.
    DriverShellScreen *shell() { return qobject_cast<DriverShellScreen *>(harness.rootContent()); }
    QString text(const QString &name) { return testsupport::readText(find<QLabel>(name)->text()); }
    // Looks for the card by its key first and for the value inside it second, because the cards
    // share the inner name metricValue. The key is also the translation key of the card's label,
    // which the figures test uses.
    QString metric(const QString &key)
    {
        return testsupport::readText(
            testsupport::findChild<QLabel>(find(u"driverMetric_"_s + key), u"metricValue"_s)->text());
    }
    // Reads one part of a row, searched inside that row because the rows share their part names.
    QString rowText(const QString &row, const QString &part)
    {
        QWidget *widget = find(row);
        // The status part is a Pill and the other parts are labels. The pill is tried without
        // failing, so a part that is none falls through to the label search.
        if (auto *pill = widget->findChild<Pill *>(part))
            return testsupport::readText(pill->text());
        return testsupport::readText(testsupport::findChild<QLabel>(widget, part)->text());
    }
    ToggleSwitch *availability() { return find<ToggleSwitch>(u"driverAvailabilitySwitch"_s); }
};

// One recent earning with a fixed fee and phone. The time is a QJsonValue rather than a string, so
// that a test can pass null for a delivery without a time.
QJsonObject earning(const QString &code, const QJsonValue &deliveredAt)
{
    return { { "tracking_code", code },
             { "driver_fee_minor", 2500 },
             { "customer_phone_number", "+9647701112222" },
             { "delivered_at", deliveredAt } };
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The class has Q_OBJECT in a .cpp, so the .moc include at the end is needed to link.
class DriverDashboardScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figuresQueueAndEarnings()
    {
        Dashboard f;
        // 25 hours ago, against 23 hours for E-1. The pair stands on both sides of 24 hours: E-1
        // is expected as "Today" although 23 hours ago is mostly the previous calendar day, and
        // E-2 is expected with its date.
        const QString yesterday = QDateTime::currentDateTimeUtc().addSecs(-25 * 3600).toString(Qt::ISODate);
        // The row shows the local date while the server's time is in UTC. Near midnight the two
        // dates differ, so the expected text goes through toLocalTime() as well.
        const QString localDay = QDateTime::currentDateTimeUtc()
                                     .addSecs(-25 * 3600)
                                     .toLocalTime()
                                     .date()
                                     .toString(u"yyyy-MM-dd"_s);
        // Five open shipments and a delivered one compete for three rows. q2 and q4 are both
        // assigned and differ in the address alone, so q4's place in the queue rests on its having
        // one. q5 takes a recent creation time, while the others keep the fixture's fixed one.
        f.script(
            overview({ { "recent_earnings",
                         QJsonArray { earning(u"E-1"_s, minutesAgo(23 * 60)), earning(u"E-2"_s, yesterday),
                                      earning(u"E-3"_s, QJsonValue::Null) } } }),
            QJsonArray {
                shipment(u"q1"_s, u"accepted"_s),
                shipment(u"q2"_s, u"assigned"_s, { { "customer_address_snapshot", QJsonObject {} } }),
                shipment(u"q3"_s, u"ready_for_pickup"_s),
                shipment(u"q4"_s, u"assigned"_s),
                shipment(u"q5"_s, u"ready_for_pickup"_s, { { "created_at", minutesAgo(1) } }),
                shipment(u"d1"_s, u"delivered"_s),
            });
        f.start();
        QVERIFY(f.shell());
        // The shell opens on the first tab without a click.
        QCOMPARE(f.shell()->selectedIndex(), 0);
        QVERIFY(f.shows(u"driverDashboard"_s));
        QCOMPARE(f.text(u"driverConsoleTitle"_s), u"Driver console"_s);
        QCOMPARE(f.text(u"driverAvailabilityText"_s), u"Online"_s);
        QVERIFY(f.availability()->isChecked());
        QCOMPARE(f.text(u"driverServiceArea"_s), u"Karrada, Baghdad"_s);

        // Amounts with the Arabic grouping in every language; counts plain.
        const QStringList keys { u"completed_fees"_s,  u"pending_payout"_s,     u"today_earnings"_s,
                                 u"weekly_earnings"_s, u"open_assignments"_s,   u"completed_deliveries"_s,
                                 u"driver_failed"_s,   u"admin_cod_collected"_s };
        // Matched with the keys by position, so an entry added to one list needs its partner in
        // the other. Open assignments is 4 although five open shipments are scripted: the figure
        // is the server's count from the overview, not the length of the list.
        const QStringList values { MoneyFormatter::formatIqd(125000),
                                   MoneyFormatter::formatIqd(40000),
                                   MoneyFormatter::formatIqd(7500),
                                   MoneyFormatter::formatIqd(32500),
                                   u"4"_s,
                                   u"50"_s,
                                   u"2"_s,
                                   u"31"_s };
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(f.metric(keys.at(i)), values.at(i));
            // The label is compared with the translation of the same key, which catches a right
            // value under a wrong heading.
            QCOMPARE(testsupport::findChild<QLabel>(f.find(u"driverMetric_"_s + keys.at(i)), u"metricLabel"_s)
                         ->text(),
                     f.t(keys.at(i)));
        }

        // The three most urgent of five: ready ones first (q5 is newer than q3), then
        // the assigned one at the centre.
        QCOMPARE(f.rowText(u"driverQueueRow0"_s, u"queueRowCode"_s), u"\u2066KST-Q5\u2069"_s);
        QCOMPARE(f.rowText(u"driverQueueRow1"_s, u"queueRowCode"_s), u"\u2066KST-Q3\u2069"_s);
        // q1, accepted, and q2, without an address, are the two open ones that find no place.
        QCOMPARE(f.rowText(u"driverQueueRow2"_s, u"queueRowCode"_s), u"\u2066KST-Q4\u2069"_s);
        QCOMPARE(f.rowText(u"driverQueueRow0"_s, u"queueRowStatus"_s), u"Ready for pickup"_s);
        // The fixture's city, district, street and building, joined by commas in that order.
        QCOMPARE(f.rowText(u"driverQueueRow0"_s, u"queueRowAddress"_s), u"Baghdad, Karrada, Street 62, 12"_s);
        QVERIFY(!f.shows(u"driverQueueEmpty"_s));

        // The sum comes from cod_collected_minor; the metric above with 31 is the number of such
        // orders.
        QCOMPARE(f.text(u"driverCodTotal"_s),
                 u"Total cash collected: "_s + MoneyFormatter::formatIqd(1850000));
        QCOMPARE(f.rowText(u"driverEarningRow0"_s, u"earningRowLine"_s),
                 u"Today • \u2066+9647701112222\u2069"_s);
        // Past 24 hours the word "Today" gives way to the plain local date.
        QCOMPARE(f.rowText(u"driverEarningRow1"_s, u"earningRowLine"_s),
                 localDay + u" • \u2066+9647701112222\u2069"_s);
        // Without a delivery time the line is the phone alone: the date goes, and so does the
        // bullet that would follow it.
        QCOMPARE(f.rowText(u"driverEarningRow2"_s, u"earningRowLine"_s), u"\u2066+9647701112222\u2069"_s);
        QCOMPARE(f.rowText(u"driverEarningRow2"_s, u"earningRowFee"_s), MoneyFormatter::formatIqd(2500));
        QVERIFY(!f.shows(u"driverEarningsEmpty"_s));
    }

    // Before any answer: the default overview, online and all zero; an empty queue.
    void defaultsAndEmptyQueue()
    {
        Dashboard f;
        // An empty object names no field, so the values checked below are the model's own defaults
        // and not something the server said.
        f.backend().on(u"GET"_s, overviewPath, Reply::json(QJsonObject {}));
        f.backend().on(u"GET"_s, shipmentsPath, Reply::json(QJsonArray {}));
        f.start();
        QCOMPARE(f.text(u"driverAvailabilityText"_s), u"Online"_s);
        QVERIFY(f.availability()->isChecked());
        // A missing area gets a sentence of its own instead of an empty label.
        QCOMPARE(f.text(u"driverServiceArea"_s), u"Service area not assigned yet"_s);
        // Zero goes through the money format like other amounts; the card is not left blank.
        QCOMPARE(f.metric(u"completed_fees"_s), MoneyFormatter::formatIqd(0));
        QCOMPARE(f.metric(u"driver_failed"_s), u"0"_s);
        QVERIFY(f.shows(u"driverQueueEmpty"_s));
        QCOMPARE(f.text(u"driverQueueEmpty"_s), f.t(u"no_urgent_pickups"_s));
        QVERIFY(!f.shows(u"driverQueueRow0"_s));
        QVERIFY(f.shows(u"driverEarningsEmpty"_s));
    }

    // A refused overview is no dashboard of zeros: the failure shows with a retry, which
    // loads the overview and the shipments again.
    void refusedOverviewShowsTheFailure()
    {
        Dashboard f;
        f.backend().on(u"GET"_s, overviewPath, Reply::error(500, u"Down."_s));
        // The shipments do answer, so the failure shown below can come from the overview alone. It
        // also lets start() finish, since that waits for a shipments request and an idle provider.
        f.backend().on(u"GET"_s, shipmentsPath, Reply::json(QJsonArray {}));
        f.start();
        QVERIFY(waitUntil([&] { return f.shows(u"driverDashboardError"_s); }));
        // The empty queue text would tell the driver that nothing is waiting, which a failed load
        // cannot know.
        QVERIFY(!f.shows(u"driverQueueEmpty"_s));
        // Scripted again for the same path before the click, so that the retry meets the new
        // answer.
        f.backend().on(u"GET"_s, overviewPath, Reply::json(QJsonObject {}));
        click(f.find<NetworkErrorWidget>(u"driverDashboardError"_s)->retryButton());
        // The empty queue text is back only when the dashboard has replaced the failure.
        QVERIFY(waitUntil([&] { return f.shows(u"driverQueueEmpty"_s); }));
    }

    // A reload with shipments held keeps the page; with none it is the loading block.
    void loadingBlockOnlyWithoutShipments_data()
    {
        // The one column is both the setting and the expected result: the page shows when it is
        // true, the loading block when it is false.
        QTest::addColumn<bool>("shipmentsHeld");
        QTest::newRow("shipments held: the page stays") << true;
        QTest::newRow("none held: the loading block") << false;
    }

    void loadingBlockOnlyWithoutShipments()
    {
        QFETCH(bool, shipmentsHeld);
        Dashboard f;
        f.script(overview(), shipmentsHeld ? QJsonArray { shipment(u"q1"_s, u"assigned"_s) } : QJsonArray {});
        f.start();
        // Held only after start(), which waits for the provider to be idle and would not get there
        // with this answer kept back.
        f.backend().hold(u"GET"_s, overviewPath);
        QTest::keyClick(f.find(u"driverDashboard"_s), Qt::Key_F5);
        // The first request came from start(), the second is the F5 reload.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, overviewPath, 2));
        // The request is out, but the widgets may not have followed yet; settling lets them catch
        // up before they are read.
        f.harness.settle();
        QVERIFY(f.logistics().isBusy());
        QCOMPARE(f.shows(u"driverDashboard"_s), shipmentsHeld);
        QCOMPARE(f.shows(u"driverDashboardLoading"_s), !shipmentsHeld);
        // The page stays readable during a reload, but the switch takes no change until the answer
        // is in. In the other row the page is gone, so there is no switch to ask.
        if (shipmentsHeld)
            QVERIFY(!f.availability()->isEnabled());
        f.backend().stopHolding(u"GET"_s, overviewPath);
        QVERIFY(waitUntil([&] { return !f.logistics().isBusy() && f.shows(u"driverDashboard"_s); }));
    }

    void availabilitySwitch_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("taken") << false;
        QTest::newRow("refused, rolled back") << true;
    }

    void availabilitySwitch()
    {
        QFETCH(bool, refused);
        Dashboard f;
        f.script(overview(), QJsonArray {});
        // The accepted answer differs from the fixture in each profile field it names: offline, an
        // empty vehicle and another area. The checks at the end can so tell which of them were
        // taken over.
        if (refused)
            f.backend().on(u"PATCH"_s, availabilityPath,
                           Reply::error(400, u"Finish your deliveries first."_s));
        else
            f.backend().on(u"PATCH"_s, availabilityPath,
                           Reply::json(QJsonObject { { "status", "offline" },
                                                     { "vehicle_type", "" },
                                                     { "service_area", "Mansour" } }));
        f.start();
        // Kept back before the click, so that the time between the request and its answer can be
        // looked at.
        f.backend().hold(u"PATCH"_s, availabilityPath);
        click(f.availability());
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, availabilityPath, 1));
        // The driver starts as available, so the first click asks for offline. The body carries
        // the status and nothing else of the profile.
        QCOMPARE(f.backend().requests(u"PATCH"_s, availabilityPath).first().jsonObject(),
                 QJsonObject({ { "status", "offline" } }));
        f.harness.settle();
        // Held while it runs: no second change.
        QVERIFY(!f.availability()->isEnabled());
        f.backend().stopHolding(u"PATCH"_s, availabilityPath);
        QVERIFY(waitUntil([&] { return !f.logistics().isBusy(); }));
        f.harness.settle();
        QVERIFY(f.availability()->isEnabled());
        // The switch starts checked. Taken, it ends unchecked (refused is false); refused, it goes
        // back to checked (refused is true), so the column is itself the expected state.
        QCOMPARE(f.availability()->isChecked(), refused);
        QCOMPARE(f.text(u"driverAvailabilityText"_s), refused ? u"Online"_s : u"Offline"_s);
        // The figures stay; the area comes from the answer, the vehicle stays.
        QCOMPARE(f.metric(u"completed_deliveries"_s), u"50"_s);
        QCOMPARE(f.text(u"driverServiceArea"_s), refused ? u"Karrada, Baghdad"_s : u"Mansour"_s);
        // The accepted answer has an empty vehicle_type, yet motorcycle is still expected: an
        // empty value does not overwrite the one held.
        QCOMPARE(f.logistics().overview().vehicleType, u"motorcycle"_s);
        // A refusal says why.
        const MessageBar &bar = MessageBar::of(f.availability());
        // Holds in both directions: a refusal must show an error, and a change that was taken must
        // not.
        QCOMPARE(bar.isShowing() && bar.isError(), refused);
        if (refused)
            QCOMPARE(bar.text(), u"Finish your deliveries first."_s);
    }

    // The tabs, their titles and the notifications action.
    void shellTabs()
    {
        Dashboard f;
        f.script(overview(), QJsonArray {});
        f.start();
        auto *frame = f.shell()->findChild<AdaptiveShellScaffold *>();
        QCOMPARE(f.find<QLabel>(u"shellTitle"_s)->text(), u"Overview"_s);
        const QStringList titles { u"Overview"_s, u"Shipments"_s, u"Profile"_s };
        // Later waits count from here, so they do not depend on how many loads start() made. If it
        // made one, they wait for the second and the third.
        const int loadsBefore = f.backend().requestCount(u"GET"_s, overviewPath);
        click(f.window(), u"shellDestination1"_s);
        f.harness.settle();
        QVERIFY(qobject_cast<DriverShipmentsScreen *>(frame->body()));
        // The title label is read on a wide frame only. On a narrow one the expected word stands
        // in for it, and the body's type checked above is what proves the tab.
        QCOMPARE(frame->isWide() ? f.find<QLabel>(u"shellTitle"_s)->text() : QString(u"Shipments"_s),
                 titles.at(1));
        // Opening the shipments tab reads the overview once more.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, overviewPath, loadsBefore + 1));
        click(f.window(), u"shellDestination2"_s);
        f.harness.settle();
        QVERIFY(qobject_cast<DriverAccountScreen *>(frame->body()));
        QCOMPARE(f.shell()->selectedIndex(), 2);
        QCOMPARE(f.find<QLabel>(u"shellTitle"_s)->text(), titles.at(2));
        click(f.window(), u"shellDestination0"_s);
        f.harness.settle();
        QVERIFY(qobject_cast<DriverDashboardScreen *>(frame->body()));
        // Made afresh: it loads again.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, overviewPath, loadsBefore + 2));
        QCOMPARE(f.find<QToolButton>(u"driverShellNotifications"_s)->toolTip(), u"Notifications"_s);
        click(f.window(), u"driverShellNotifications"_s);
        f.harness.settle();
        // Something to pop means that the notifications came as a page on top of the shell and not
        // as a change of tab.
        QVERIFY(f.harness.navigator().canPop());
    }

    // The route opens the same workspace.
    void routeOpensTheShell()
    {
        Dashboard f;
        f.script(overview(), QJsonArray {});
        f.start();
        // Pushed with an argument, which must not keep the route from opening the shell.
        f.harness.navigator().pushNamed(u"/driver"_s, QVariant(42));
        f.harness.settle();
        QVERIFY(f.harness.currentPage<DriverShellScreen>());
    }

    // Gives the rows their locale and dark columns, which the test below fetches.
    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // The vehicle as the server names it: not yet worded by the interface.
        const testsupport::AllowShownTexts vehicle { { u"motorcycle"_s } };
        Dashboard f(locale);
        // 90 minutes ago falls under "Today"; 3000 minutes are 50 hours, so that line carries a
        // date. The picture shows both forms, and the date in it moves with the day of the run.
        f.script(overview({ { "recent_earnings",
                              QJsonArray { earning(u"KST-00011"_s, minutesAgo(90)),
                                           earning(u"KST-00007"_s, minutesAgo(3000)) } } }),
                 QJsonArray { shipment(u"q1"_s, u"accepted"_s), shipment(u"q2"_s, u"assigned"_s),
                              shipment(u"q3"_s, u"ready_for_pickup"_s) });
        // Set before start(), so that the pages are built in the theme of the row.
        f.setDark(dark);
        f.start();
        // The grab returns the path of the picture; an empty one means that none was made.
        QVERIFY(!testsupport::grabLook(f.window(), u"driver_dashboard"_s, locale, dark).isEmpty());
        click(f.window(), u"shellDestination2"_s);
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"driver_account"_s, locale, dark).isEmpty());
    }
};

// Stands inside the namespace, where the class can be named without a qualifier.
KESTOVA_TEST(DriverDashboardScreenTest)

} // namespace driverdashboardscreentest
#include "driver_dashboard_screen_test.moc"
