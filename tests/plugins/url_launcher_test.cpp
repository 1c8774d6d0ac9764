/*
 * Sends calls to the URL launcher plugin through handle(), the way a channel would, with a lambda
 * in place of the step that opens an address on the system. The lambda either records the address
 * or answers with a fixed result, so the cases can tell what got past the plugin's own checks. The
 * cases keep three outcomes apart: true for an address that was opened, false for one that was
 * refused or that the system could not open, and a ChannelError for arguments that do not hold a
 * text under "url".
 */
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QTest>
#include <chrono>

using namespace std::chrono_literals;

class UrlLauncherTest : public QObject
{
    Q_OBJECT

private slots:
    void schemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // empty: refused, nothing opened
        QTest::newRow("https") << "https://example.com/path?q=1"
                               << "https://example.com/path?q=1";
        QTest::newRow("http") << "http://example.com"
                              << "http://example.com";
        // QUrl lowers the scheme while parsing, so what is handed over differs from what was sent.
        // This is why the expected address has a column of its own.
        QTest::newRow("scheme in capitals") << "HTTPS://example.com/"
                                            << "https://example.com/";
        QTest::newRow("map search") << "https://www.google.com/maps/search/?api=1&query=33.31,44.36"
                                    << "https://www.google.com/maps/search/?api=1&query=33.31,44.36";
        QTest::newRow("tel with plus") << "tel:+9647701234567"
                                       << "tel:+9647701234567";
        QTest::newRow("tel digits only") << "tel:07701234567"
                                         << "tel:07701234567";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("custom scheme") << "kestova://open/orders"
                                       << "";
        QTest::newRow("mailto") << "mailto:someone@example.com"
                                << "";
        QTest::newRow("data") << "data:text/html,<b>x</b>"
                              << "";
        QTest::newRow("ftp") << "ftp://example.com/file"
                             << "";
        // The scheme alone is not enough: this row has an accepted one and is refused for its
        // missing host.
        QTest::newRow("no host") << "https://"
                                 << "";
        QTest::newRow("no scheme") << "example.com"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        // These rows mark the edge of the tel form. "+9647701234567" and "07701234567" pass above,
        // while a blank, a parameter, a plus without digits and a plus after the first digit do
        // not.
        QTest::newRow("tel with blanks") << "tel:+964 770 123"
                                         << "";
        QTest::newRow("tel with a parameter") << "tel:+964770;ext=1"
                                              << "";
        QTest::newRow("tel plus only") << "tel:+"
                                       << "";
        QTest::newRow("tel plus inside") << "tel:964+770"
                                         << "";
        QTest::newRow("tel empty") << "tel:"
                                   << "";
    }

    // canLaunch tells what launch would do; only accepted addresses reach the system.
    void schemes()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        QList<QUrl> handedOver;
        plugins::UrlLauncherPlugin plugin([&](const QUrl &target) {
            handedOver.append(target);
            return true;
        });
        const QVariantMap arguments { { QStringLiteral("url"), url } };
        const bool accepted = !opened.isEmpty();
        QCOMPARE(runSync(plugin.handle(QStringLiteral("canLaunch"), arguments), 5s), QVariant(accepted));
        // Checked between the two calls, since after launch an address opened by canLaunch could
        // no longer be told from the right one.
        QVERIFY(handedOver.isEmpty());
        QCOMPARE(runSync(plugin.handle(QStringLiteral("launch"), arguments), 5s), QVariant(accepted));
        if (accepted) {
            // QCOMPARE leaves the function when it fails, so constFirst() below is not reached
            // with an empty list.
            QCOMPARE(handedOver.size(), 1);
            QCOMPARE(handedOver.constFirst().toString(), opened);
        } else {
            QVERIFY(handedOver.isEmpty());
        }
    }

    // The system could not open it: launch says so.
    void systemRefuses()
    {
        plugins::UrlLauncherPlugin plugin([](const QUrl &) { return false; });
        QCOMPARE(
            runSync(plugin.handle(QStringLiteral("launch"), QVariantMap { { "url", "https://example.com" } }),
                    5s),
            QVariant(false));
    }

    void badArguments_data()
    {
        // The column holds a QVariant and not a map, because the last row passes a bare text as
        // the whole argument.
        QTest::addColumn<QVariant>("arguments");
        QTest::newRow("none") << QVariant();
        QTest::newRow("url missing") << QVariant(QVariantMap { { "link", "https://example.com" } });
        // QVariant could turn 42 into the text "42"; the row demands an error instead of that
        // conversion.
        QTest::newRow("url not a text") << QVariant(QVariantMap { { "url", 42 } });
        QTest::newRow("not a map") << QVariant(QStringLiteral("https://example.com"));
    }

    void badArguments()
    {
        QFETCH(QVariant, arguments);
        // This opener agrees to everything, so an error can only come from the check of the
        // arguments.
        plugins::UrlLauncherPlugin plugin([](const QUrl &) { return true; });
        try {
            runSync(plugin.handle(QStringLiteral("launch"), arguments), 5s);
            QFAIL("should have failed");
        } catch (const engine::ChannelError &error) {
            QCOMPARE(error.code(), engine::ChannelError::invalidArguments);
        }
    }
};

KESTOVA_TEST(UrlLauncherTest)
#include "url_launcher_test.moc"
