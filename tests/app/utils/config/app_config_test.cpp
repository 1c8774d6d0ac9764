/*
 * Checks the address of the backend and what is derived from it: the origin, the media origin and
 * full media addresses made from stored paths. The address is state shared by the whole run, which
 * a Scope object replaces while it lives. Scopes must therefore end in the reverse of the order
 * they began, as C++ blocks ensure, and the tests outside a scope expect the built-in address.
 */
#include "build_config.h"
#include "support/test_registry.h"
#include "utils/config/app_config.h"

#include <QTest>

class AppConfigTest : public QObject
{
    Q_OBJECT

private slots:
    void baseAndOrigin()
    {
        // The closing slash matters when a relative path is resolved against the address: without
        // it, "v1" would be replaced instead of extended.
        QVERIFY(AppConfig::apiBaseUrl().endsWith(QLatin1String("/api/v1/")));
        const QUrl origin = AppConfig::apiOriginUri();
        QCOMPARE(origin.path(), QString());
        QVERIFY(!origin.hasQuery());
        QCOMPARE(origin.host(), AppConfig::apiBaseUri().host());
        // port() is -1 when the address names none, so this holds with and without a port.
        QCOMPARE(origin.port(), AppConfig::apiBaseUri().port());
    }

    void resolveMediaUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // No text and blanks both give an empty address, not the bare origin.
        QTest::newRow("none") << QString() << "";
        QTest::newRow("blanks") << "   "
                                << "";
        QTest::newRow("full address") << "https://cdn.example.com/a/b.png?x=1"
                                      << "https://cdn.example.com/a/b.png?x=1";
        QTest::newRow("full address with blanks") << "  http://x.io/p.jpg "
                                                  << "http://x.io/p.jpg";
        // With or without a leading slash, the path is joined to the origin by exactly one.
        QTest::newRow("bare path") << "uploads/x.png"
                                   << "http://media.test:8000/uploads/x.png";
        QTest::newRow("rooted path") << "/uploads/x.png"
                                     << "http://media.test:8000/uploads/x.png";
        QTest::newRow("blank in the path") << "media/a b.png"
                                           << "http://media.test:8000/media/a%20b.png";
        // The question mark still starts the query; it is not encoded as part of the path, as the
        // blank above is.
        QTest::newRow("path with query") << "media/x.png?v=2"
                                         << "http://media.test:8000/media/x.png?v=2";
    }

    void resolveMediaUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Passing the origin keeps these rows independent of the address built in.
        QCOMPARE(AppConfig::resolveMediaUrl(text, QUrl(QStringLiteral("http://media.test:8000"))), expected);
    }

    void resolvesAgainstTheBuiltInOrigin()
    {
        const QString origin = AppConfig::apiOriginUri().toString();
        QCOMPARE(AppConfig::resolveMediaUrl(QStringLiteral("uploads/x.png")),
                 origin + QStringLiteral("/uploads/x.png"));
    }

    // The address a scope puts in place is the one every reader gets, until the scope
    // ends; scopes nest, and an empty address means the built-in one.
    void scopesSetTheRunsBackend()
    {
        const QUrl builtIn(QString::fromUtf8(buildconfig::apiBaseUrl));
        QCOMPARE(AppConfig::apiBaseUri(), builtIn);
        // Kept to see that the number differs once a scope is in place, which lets a reader notice
        // that the address has changed.
        const int generation = AppConfig::generation();
        {
            // QUrl lower-cases the host, so "Shop.Example" is read back as "shop.example"; the
            // port stays in every address derived from it.
            const AppConfig::Scope shop { QUrl(QStringLiteral("https://Shop.Example:8443/api/v1/")) };
            QCOMPARE(AppConfig::apiBaseUrl(), QStringLiteral("https://shop.example:8443/api/v1/"));
            QCOMPARE(AppConfig::apiOriginUri(), QUrl(QStringLiteral("https://shop.example:8443")));
            QCOMPARE(AppConfig::mediaOrigin(), QStringLiteral("https://shop.example:8443"));
            QCOMPARE(AppConfig::resolveMediaUrl(QStringLiteral("uploads/x.png")),
                     QStringLiteral("https://shop.example:8443/uploads/x.png"));
            QVERIFY(AppConfig::generation() != generation);
            {
                const AppConfig::Scope local { QUrl(QStringLiteral("http://127.0.0.1:9/api/v1/")) };
                QCOMPARE(AppConfig::mediaOrigin(), QStringLiteral("http://127.0.0.1:9"));
                // The empty address leads back to the built-in one, not to that of the scope
                // around it.
                const AppConfig::Scope none { QUrl() };
                QCOMPARE(AppConfig::apiBaseUri(), builtIn);
            }
            // Two scopes ended at the brace, `none` first and then `local`, which leaves the outer
            // address in place again.
            QCOMPARE(AppConfig::mediaOrigin(), QStringLiteral("https://shop.example:8443"));
        }
        QCOMPARE(AppConfig::apiBaseUri(), builtIn);
        QCOMPARE(AppConfig::mediaOrigin() + QStringLiteral("/uploads/x.png"),
                 AppConfig::resolveMediaUrl(QStringLiteral("uploads/x.png")));
    }
};

KESTOVA_TEST(AppConfigTest)
#include "app_config_test.moc"
