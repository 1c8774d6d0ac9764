/*
 * Checks the driver's account page: the identity card, the operational lines and the work status
 * switch. A test scripts the overview, starts the app and goes to the page through the shell's
 * navigation, then reads labels by object name. The switch test also holds back the PATCH, so that
 * it can look at the page before, during and after the answer.
 */
#include "driver_fixture.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/message_bar.h"
#include "toolkit/pill.h"
#include "uis/screens/driver/driver_account_screen.h"
#include "uis/widgets/common/tap_row.h"
#include "utils/helpers/money_formatter.h"

#include <QAbstractButton>
#include <QLabel>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace driveraccountscreentest {

using namespace drivertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// A test must call script() and start() before openAccount(), since the page shows the overview's
// data.
struct Account : DriverApp
{
    // The user can be replaced, so that fallbacks() can sign in a driver without a name.
    explicit Account(const QJsonObject &user = AppHarness::user(u"driver"_s))
        : DriverApp(u"en"_s, user)
    { }

    void openAccount()
    {
        // Destinations are numbered from zero, so this is the third one.
        click(window(), u"shellDestination2"_s);
        harness.settle();
        // The page may be built after the click has been handled, so it is waited for before
        // anything reads it.
        testsupport::expectInTime(
            waitUntil([&] { return window()->findChild<DriverAccountScreen *>() != nullptr; }),
            "the account page");
        harness.settle();
    }
    QString text(const QString &name) { return testsupport::readText(find<QLabel>(name)->text()); }
    // The key completes the object name, so "vehicle" reads the label "driverLine_vehicle".
    QString line(const QString &key) { return text(u"driverLine_"_s + key); }
    SwitchRow *workStatus() { return find<SwitchRow>(u"driverWorkStatus"_s); }
};

} // namespace

// Each slot builds its own Account, so a status changed by one test is not seen by the next.
class DriverAccountScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cards()
    {
        Account f;
        f.script(overview(), QJsonArray {});
        f.start();
        f.openAccount();
        QCOMPARE(f.text(u"driverIdentityName"_s), u"Zainab Kareem"_s);
        // The isolate marks keep the plus sign in front of the digits when the text around them
        // runs right to left.
        QCOMPARE(f.text(u"driverIdentityPhone"_s), u"\u2066+9647701234567\u2069"_s);
        QCOMPARE(f.find<Pill>(u"driverIdentityStatus"_s)->text(), u"Available for dispatch"_s);
        QCOMPARE(f.text(u"driverOperationalCardTitle"_s), f.t(u"driver_account"_s));
        QCOMPARE(f.line(u"vehicle"_s), f.t(u"vehicle"_s) + u": motorcycle"_s);
        // This number differs from the identity phone above, so the test would notice if the page
        // mixed up the two.
        QCOMPARE(f.line(u"operational_phone"_s),
                 f.t(u"operational_phone"_s) + u": \u2066+9647705550000\u2069"_s);
        QCOMPARE(f.line(u"service_area"_s), f.t(u"service_area"_s) + u": Karrada, Baghdad"_s);
        // The expected amounts go through the same formatter as the app's money texts, so these
        // lines check the figure and its label, not the number format.
        QCOMPARE(f.line(u"completed_delivery_fees"_s),
                 f.t(u"completed_delivery_fees"_s) + u": "_s + MoneyFormatter::formatIqd(125000));
        QCOMPARE(f.line(u"pending_payout"_s),
                 f.t(u"pending_payout"_s) + u": "_s + MoneyFormatter::formatIqd(40000));
        QCOMPARE(f.line(u"today_earnings"_s),
                 f.t(u"today_earnings"_s) + u": "_s + MoneyFormatter::formatIqd(7500));
        QCOMPARE(f.line(u"weekly_earnings"_s),
                 f.t(u"weekly_earnings"_s) + u": "_s + MoneyFormatter::formatIqd(32500));
        // This is a number of collections and not an amount, so it has no currency format; the
        // total below is the money.
        QCOMPARE(f.line(u"admin_cod_collected"_s), u"Cash collected: 31"_s);
        QCOMPARE(f.line(u"cod_cash_collected_total"_s),
                 f.t(u"cod_cash_collected_total"_s) + u": "_s + MoneyFormatter::formatIqd(1850000));
        QCOMPARE(f.workStatus()->titleLabel()->text(), u"Work status"_s);
        QCOMPARE(f.workStatus()->subtitleLabel()->text(), u"Online"_s);
        QVERIFY(f.workStatus()->isChecked());
        // The shared account page is around the cards.
        QVERIFY(testsupport::hasChild(f.window(), u"settingsCard"_s));
    }

    // The profile has nothing but a status, and the user has a blank name, so each line has to
    // show its replacement.
    void fallbacks()
    {
        QJsonObject user = AppHarness::user(u"driver"_s);
        // The name is present but empty, which must be treated like a missing one: the phone takes
        // its place.
        user.insert(u"full_name"_s, u""_s);
        Account f(user);
        f.script(overview({ { "profile", QJsonObject { { "status", "busy" } } } }), QJsonArray {});
        f.start();
        f.openAccount();
        QCOMPARE(f.text(u"driverIdentityName"_s), u"\u2066+9647701234567\u2069"_s);
        // A busy driver reads as offline in the pill and the subtitle, and the switch is off.
        QCOMPARE(f.find<Pill>(u"driverIdentityStatus"_s)->text(), u"Offline"_s);
        QCOMPARE(f.line(u"vehicle"_s), f.t(u"vehicle"_s) + u": "_s + f.t(u"not_assigned"_s));
        // Without an operational phone the line shows the number of the account itself.
        QCOMPARE(f.line(u"operational_phone"_s),
                 f.t(u"operational_phone"_s) + u": \u2066+9647701234567\u2069"_s);
        QCOMPARE(f.line(u"service_area"_s), f.t(u"service_area"_s) + u": "_s + f.t(u"unassigned"_s));
        QCOMPARE(f.workStatus()->subtitleLabel()->text(), u"Offline"_s);
        QVERIFY(!f.workStatus()->isChecked());
    }

    void workStatusSwitch_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("taken") << false;
        QTest::newRow("refused") << true;
    }

    // Both rows take the same steps; only the server's answer and the state expected at the end
    // differ.
    void workStatusSwitch()
    {
        QFETCH(bool, refused);
        Account f;
        // Starting offline makes the click a request for "available".
        f.script(overview({ { "profile", QJsonObject { { "status", "offline" } } } }), QJsonArray {});
        if (refused)
            f.backend().on(u"PATCH"_s, availabilityPath, Reply::error(403, u"Your account is suspended."_s));
        else
            f.backend().on(u"PATCH"_s, availabilityPath,
                           Reply::json(QJsonObject { { "status", "available" } }));
        f.start();
        f.openAccount();
        QVERIFY(!f.workStatus()->isChecked());
        // Held before the click, so the switch can be seen while its request is still out.
        f.backend().hold(u"PATCH"_s, availabilityPath);
        click(f.workStatus());
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, availabilityPath, 1));
        // The request carries the wanted status and nothing else.
        QCOMPARE(f.backend().requests(u"PATCH"_s, availabilityPath).first().jsonObject(),
                 QJsonObject({ { "status", "available" } }));
        f.harness.settle();
        // Disabled until the answer is in, so a second click cannot send an opposite change
        // meanwhile.
        QVERIFY(!f.workStatus()->isEnabled());
        f.backend().stopHolding(u"PATCH"_s, availabilityPath);
        QVERIFY(waitUntil([&] { return !f.logistics().isBusy(); }));
        // The provider is done before the widgets have followed, so the page is settled before it
        // is read.
        f.harness.settle();
        QVERIFY(f.workStatus()->isEnabled());
        // A taken change leaves the switch on; after a refusal it must be off again, as the server
        // kept the old status.
        QCOMPARE(f.workStatus()->isChecked(), !refused);
        // A refusal says why.
        const MessageBar &bar = MessageBar::of(f.workStatus());
        // One comparison covers both rows: an error must show after a refusal, and must not show
        // after success.
        QCOMPARE(bar.isShowing() && bar.isError(), refused);
        if (refused)
            QCOMPARE(bar.text(), u"Your account is suspended."_s);
        QCOMPARE(f.find<Pill>(u"driverIdentityStatus"_s)->text(),
                 refused ? u"Offline"_s : u"Available for dispatch"_s);
        // The figures stay as they were.
        QCOMPARE(f.line(u"admin_cod_collected"_s), u"Cash collected: 31"_s);
    }
};

KESTOVA_TEST(DriverAccountScreenTest)

} // namespace driveraccountscreentest
#include "driver_account_screen_test.moc"
