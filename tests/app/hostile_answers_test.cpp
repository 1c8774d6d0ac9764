// The whole application against a server that answers as a hostile or broken one
// does, at the session restore every start makes: the start ends, and ends as it
// should, whatever comes; no answer signs the user out that a refusal did not, and no
// text freezes the screen that shows it.

#include "providers/auth_provider.h"
#include "providers/network_status_provider.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/app_harness.h"
#include "toolkit/navigator.h"
#include "toolkit/server_text.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "utils/constants/storage_keys.h"

#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::AppHarness;
using testsupport::Reply;

namespace {

QByteArray profileBody(const QString &fullName = u"Zainab Kareem"_s)
{
    QJsonObject user = AppHarness::user(u"merchant"_s, true, u"u-9"_s);
    user.insert(u"full_name"_s, fullName);
    return QJsonDocument(QJsonObject { { u"data"_s, user } }).toJson(QJsonDocument::Compact);
}

QByteArray tokensBody()
{
    return R"({"success":true,"data":{"access_token":"fresh-access","refresh_token":"fresh-refresh"}})";
}

} // namespace

class HostileAnswersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoreAgainstHostileAnswers_data()
    {
        QTest::addColumn<Reply>("profile"); // the answer to "auth/me/"
        QTest::addColumn<Reply>("refresh"); // the answer to "auth/refresh/"
        QTest::addColumn<qint64>("answerLimit"); // the largest answer read
        QTest::addColumn<bool>("signedIn");
        // The restore got no usable answer: the server did not answer, or (a captive
        // portal answering in the server's place) the network is not really there.
        QTest::addColumn<int>("connection"); // a ConnectionState

        const Reply refused = Reply::error(401, u"Given token not valid for any token type"_s);
        const Reply unused = Reply::error(500, u"not asked"_s);
        const qint64 programLimit = HttpLimits {}.maxAnswerBytes;
        const qint64 small = 1024 * 1024;
        const int connected = int(ConnectionState::connected);
        const int notAnswering = int(ConnectionState::serverNotAnswering);
        const int offline = int(ConnectionState::offline);

        // A byte every 100 ms keeps every transfer alive for half a minute; the deadline
        // (4 s here, 60 s in the program) ends it.
        QTest::newRow("dripping answer") << Reply::drip(profileBody(), "application/json", 100ms) << unused
                                         << programLimit << false << notAnswering;
        // Refused as soon as the answer passes the largest one read: the server answered,
        // so not offline.
        QTest::newRow("endless body") << Reply::endless(QByteArray(64 * 1024, ' '), "application/json")
                                      << unused << small << false << connected;
        QTest::newRow("oversize answer")
            << Reply::drip(profileBody(), "application/json", 1s).withHeader("Content-Length", "400000000")
            << unused << programLimit << false << connected;
        // A captive portal answering the refresh: the tokens stay.
        QTest::newRow("non-JSON refresh")
            << refused << Reply::bytes("<html><body>Sign in to the hotel Wi-Fi</body></html>", "text/html")
            << programLimit << false << offline;
        QTest::newRow("truncated refresh")
            << refused << Reply::truncated(tokensBody(), "application/json", 30) << programLimit << false
            << notAnswering;
        QTest::newRow("truncated 200") << Reply::truncated(profileBody(), "application/json", 40) << unused
                                       << programLimit << false << notAnswering;
        // Read in full (it is within the program's limit), shown cut.
        QTest::newRow("5 MB text") << Reply::jsonText(profileBody(u"ز"_s.repeated(5 * 1024 * 1024))) << unused
                                   << programLimit << true << connected;
    }

    void restoreAgainstHostileAnswers()
    {
        QFETCH(Reply, profile);
        QFETCH(Reply, refresh);
        QFETCH(qint64, answerLimit);
        QFETCH(bool, signedIn);
        QFETCH(int, connection);

        AppHarness::Options options;
        options.requestLimits.inactivity = 20s;
        options.requestLimits.deadline = 4s;
        options.requestLimits.maxAnswerBytes = answerLimit;
        AppHarness harness(options);
        harness.signInAs(AppHarness::user());
        harness.backend().on(u"GET"_s, "auth/me/", profile);
        harness.backend().on(u"POST"_s, "auth/refresh/", refresh);
        harness.start(); // fails the test when the restore does not end

        const AuthProvider &auth = harness.read<AuthProvider>();
        QCOMPARE(auth.user().has_value(), signedIn);
        QVERIFY(!auth.sessionExpired());
        // Only a refusal deletes the tokens: none of these is one.
        QCOMPARE(harness.channels().secureStorage.value(storagekeys::accessToken), u"access-token"_s);
        QCOMPARE(harness.channels().secureStorage.value(storagekeys::refreshToken), u"refresh-token"_s);
        QVERIFY(testsupport::waitUntil(
            [&] { return harness.read<NetworkStatusProvider>().state() == ConnectionState(connection); }));

        if (signedIn) {
            // The account page shows the account's name, cut to what a label can hold.
            auto *account = new WorkspaceProfileScreen;
            harness.navigator().push(account);
            harness.settle();
            auto *name = testsupport::findChild<QLabel>(account, u"accountName"_s);
            QCOMPARE(name->text().size(), servertext::lineLength);
            QVERIFY(name->text().startsWith(u"ززز"_s));
            QVERIFY(name->text().endsWith(QChar(0x2026)));
            QVERIFY(name->isVisible());
        }
    }
};

KESTOVA_TEST(HostileAnswersTest)
#include "hostile_answers_test.moc"
