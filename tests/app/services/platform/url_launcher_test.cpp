/*
 * Checks which addresses the app hands to the platform to open: web pages with a host and plain
 * phone numbers pass, while other schemes, relative addresses and dialler codes do not. Each test
 * builds fresh channel fakes, puts a launcher on their messenger and compares its answers with
 * what is expected. The second test makes the fake refuse, to show that an allowed address still
 * depends on the platform's answer.
 */
#include "services/platform/url_launcher.h"
#include "support/channel_fakes.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QTest>

using namespace Qt::StringLiterals;

class UrlLauncherTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyWebAndPhoneAddressesLeave_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("launched");
        QTest::newRow("https page") << u"https://example.iq/privacy.html"_s << true;
        QTest::newRow("http page") << u"http://example.iq/"_s << true;
        QTest::newRow("phone") << u"tel:+9647701234567"_s << true;
        QTest::newRow("local phone") << u"tel:07701234567"_s << true;
        // %23 is an encoded #, so this number carries * and #, which a plain number does not.
        QTest::newRow("phone with a service code") << u"tel:*123%23"_s << false;
        QTest::newRow("phone with letters") << u"tel:0770CALLME"_s << false;
        QTest::newRow("phone with a plus further on") << u"tel:964+770123"_s << false;
        QTest::newRow("phone with a pause") << u"tel:07701234567,1"_s << false;
        QTest::newRow("empty phone") << u"tel:"_s << false;
        // QUrl lower-cases the scheme while parsing, so HTTPS counts as https.
        QTest::newRow("scheme in capitals") << u"HTTPS://example.iq/"_s << true;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("web address without host") << u"https:///x"_s << false;
        QTest::newRow("relative") << u"privacy.html"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void onlyWebAndPhoneAddressesLeave()
    {
        QFETCH(QString, address);
        QFETCH(bool, launched);
        testsupport::ChannelFakes fakes;
        UrlLauncher launcher(fakes.messenger);
        const QUrl url(address);
        QCOMPARE(UrlLauncher::isAllowed(url), launched);
        QCOMPARE(testsupport::runSync(launcher.canLaunch(url)), launched);
        // canLaunch came first and must leave no launch behind: the count below is exactly 1 for
        // an allowed address.
        QCOMPARE(testsupport::runSync(launcher.launch(url)), launched);
        // A refused address never reaches the platform.
        QCOMPARE(fakes.urlLauncher.launched().size(), launched ? 1 : 0);
    }

    void platformAnswerPassesThrough()
    {
        testsupport::ChannelFakes fakes;
        fakes.urlLauncher.setCanLaunch(false);
        fakes.urlLauncher.setLaunchResult(false);
        UrlLauncher launcher(fakes.messenger);
        QVERIFY(!testsupport::runSync(launcher.canLaunch(QUrl(u"https://example.iq/"_s))));
        QVERIFY(!testsupport::runSync(launcher.launch(QUrl(u"https://example.iq/"_s))));
    }
};

KESTOVA_TEST(UrlLauncherTest)
#include "url_launcher_test.moc"
