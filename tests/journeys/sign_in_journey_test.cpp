#include "journey_harness.h"
#include "support/test_registry.h"

#include <QTest>

using namespace journeys;

// Every demo account signs in through the welcome screen and reaches its own workspace;
// a wrong password keeps the user on the welcome screen with the server's refusal.
class SignInJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyDemoAccountReachesItsWorkspace_data()
    {
        QTest::addColumn<int>("account");
        QTest::newRow("customer") << 0;
        QTest::newRow("merchant") << 1;
        QTest::newRow("order company") << 2;
        QTest::newRow("driver") << 3;
        QTest::newRow("admin") << 4;
    }

    void everyDemoAccountReachesItsWorkspace()
    {
        QFETCH(int, account);
        static const demoaccounts::Account accounts[]
            = { demoaccounts::customer, demoaccounts::merchant, demoaccounts::orderCompany,
                demoaccounts::driver, demoaccounts::admin };
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        QVERIFY(app.signIn(accounts[account]));
        // The welcome screen is gone: the root view shows the workspace of the role.
        QVERIFY(testsupport::waitUntil([&] {
            return !testsupport::hasChild<QWidget>(app.harness().window(), QStringLiteral("welcomeScreen"));
        }));
    }

    void aWrongPasswordStaysOnTheWelcomeScreen()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        demoaccounts::Account wrong = demoaccounts::customer;
        wrong.password = "not-the-password";
        QVERIFY(!app.signIn(wrong));
        QVERIFY(testsupport::hasChild<QWidget>(app.harness().window(), QStringLiteral("welcomeScreen")));
        QVERIFY(!app.harness().read<AuthProvider>().user().has_value());
    }
};

KESTOVA_TEST(SignInJourneyTest)
#include "sign_in_journey_test.moc"
