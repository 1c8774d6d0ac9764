#include "utils/config/app_config.h"
#include "support/test_registry.h"

#include <QTest>

class AppConfigTest : public QObject
{
    Q_OBJECT

private slots:
    void baseAndOrigin()
    {
        QVERIFY(AppConfig::apiBaseUrl().endsWith(QLatin1String("/api/v1/")));
        const QUrl origin = AppConfig::apiOriginUri();
        QCOMPARE(origin.path(), QString());
        QVERIFY(!origin.hasQuery());
        QCOMPARE(origin.host(), AppConfig::apiBaseUri().host());
        QCOMPARE(origin.port(), AppConfig::apiBaseUri().port());
    }

    void resolveMediaUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QString() << "";
        QTest::newRow("blanks") << "   "
                                << "";
        QTest::newRow("full address") << "https://cdn.example.com/a/b.png?x=1"
                                      << "https://cdn.example.com/a/b.png?x=1";
        QTest::newRow("full address with blanks") << "  http://x.io/p.jpg "
                                                  << "http://x.io/p.jpg";
        QTest::newRow("bare path") << "uploads/x.png"
                                   << "http://media.test:8000/uploads/x.png";
        QTest::newRow("rooted path") << "/uploads/x.png"
                                     << "http://media.test:8000/uploads/x.png";
        QTest::newRow("blank in the path") << "media/a b.png"
                                           << "http://media.test:8000/media/a%20b.png";
        QTest::newRow("path with query") << "media/x.png?v=2"
                                         << "http://media.test:8000/media/x.png?v=2";
    }

    void resolveMediaUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(AppConfig::resolveMediaUrl(text, QUrl(QStringLiteral("http://media.test:8000"))), expected);
    }

    void resolvesAgainstTheBuiltInOrigin()
    {
        const QString origin = AppConfig::apiOriginUri().toString();
        QCOMPARE(AppConfig::resolveMediaUrl(QStringLiteral("uploads/x.png")),
                 origin + QStringLiteral("/uploads/x.png"));
    }
};

KESTOVA_TEST(AppConfigTest)
#include "app_config_test.moc"
