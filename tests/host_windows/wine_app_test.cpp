// The real application in its Windows folder (kestova.exe, the engine and plugin
// libraries, data\app.so, Qt) under wine on a virtual display, against the demo
// backend on loopback. A test driver inside the process (a Qt plugin of the tests,
// not part of the folder) finds the screens' widgets and works them with the real
// mouse and keyboard; the run signs in as the demo customer, the next run of the
// same Windows user comes back signed in from the Windows credential store.

#include "support/test_registry.h"
#include "wine_session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

constexpr int appRunTimeoutMs = 240000;

const QString customerPhone = QStringLiteral("+9647701000001");
const QString customerPassword = QStringLiteral("demo-customer");
// The name the form asks for, in the language's own script (typed as Unicode
// keystrokes in Arabic).
QString customerName(const QString &language)
{
    return language == QLatin1String("ar") ? QStringLiteral("زينب علي") : QStringLiteral("Zainab Ali");
}
// Screens that only a device without a signed-in user shows.
const QStringList signedOutScreens { QStringLiteral("languageSelectionScreen"),
                                     QStringLiteral("onboardingCarouselScreen"),
                                     QStringLiteral("welcomeScreen") };

struct AppRun
{
    winetest::ProgramRun program;
    QStringList report;

    QString describe() const
    {
        return QStringLiteral("finished=%1 exit=%2\nreport:\n%3\nstderr: %4")
            .arg(program.finished)
            .arg(program.exitCode)
            .arg(report.join(QLatin1Char('\n')), QString::fromUtf8(program.standardError.right(3000)));
    }

    QStringList screens() const
    {
        for (const QString &line : report) {
            if (line.startsWith(QLatin1String("screens ")))
                return line.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts);
        }
        return {};
    }
};

// A screenshot that shows a drawn window: the client area's size and more than a
// handful of colours (an empty or black window has one or two).
QString screenshotProblem(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return QStringLiteral("no image at ") + path;
    if (image.width() < 1000 || image.height() < 600)
        return QStringLiteral("%1 is %2x%3").arg(path).arg(image.width()).arg(image.height());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    if (colours.size() < 16)
        return QStringLiteral("%1 has only %2 colours").arg(path).arg(colours.size());
    return {};
}

} // namespace

class WineAppTest : public QObject
{
    Q_OBJECT

private:
    QString _folder = QStringLiteral(KESTOVA_WINDOWS_APP_OUT);
    QString _driverPlugins = QStringLiteral(KESTOVA_WINDOWS_TEST_PLUGINS);
    QString _work = QStringLiteral(KESTOVA_WINDOWS_WORK);
    int _port = KESTOVA_WINDOWS_APP_PORT;
    std::unique_ptr<winetest::WineSession> _wine;
    std::unique_ptr<QProcess> _backend;
    std::unique_ptr<QTemporaryDir> _runs;
    QString _shots = QStringLiteral(KESTOVA_TEST_OUTPUT_DIR) + QStringLiteral("/windows-app");

    static QString windowsPath(const QString &path)
    {
        return QStringLiteral("Z:")
            + QDir::toNativeSeparators(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }

    // One run of the folder's kestova.exe with the driver working `script`.
    AppRun runApp(const QString &prefix, const QStringList &script)
    {
        AppRun run;
        QString error;
        if (!_wine->usePrefix(prefix, &error)) {
            run.report << QStringLiteral("no wine server: ") + error;
            return run;
        }
        const QString folder = _runs->filePath(QString::number(QDateTime::currentMSecsSinceEpoch()));
        QDir().mkpath(folder);
        const QString scriptPath = folder + QStringLiteral("/script.txt");
        const QString reportPath = folder + QStringLiteral("/report.txt");
        QFile scriptFile(scriptPath);
        if (!scriptFile.open(QIODevice::WriteOnly)
            || scriptFile.write(script.join(QLatin1Char('\n')).toUtf8()) < 0)
            return run;
        scriptFile.close();

        QProcessEnvironment extra;
        extra.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kestovatestdriver"));
        extra.insert(QStringLiteral("QT_PLUGIN_PATH"), windowsPath(_driverPlugins));
        extra.insert(QStringLiteral("KESTOVA_TEST_DRIVER_SCRIPT"), windowsPath(scriptPath));
        extra.insert(QStringLiteral("KESTOVA_TEST_DRIVER_REPORT"), windowsPath(reportPath));
        extra.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        // Started from another folder: the program finds data\ beside itself.
        run.program
            = _wine->run({ _folder + QStringLiteral("/kestova.exe") }, folder, appRunTimeoutMs, extra);
        QFile report(reportPath);
        if (report.open(QIODevice::ReadOnly))
            run.report = QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

    // A Windows user of its own: a copy of the prepared prefix.
    QString freshPrefix(const QString &name)
    {
        const QString prefix = _runs->filePath(QStringLiteral("prefix-") + name);
        QProcess copy;
        copy.start(QStringLiteral("cp"),
                   { QStringLiteral("-a"), _work + QStringLiteral("/wineprefix-app"), prefix });
        if (!copy.waitForFinished(120000) || copy.exitCode() != 0)
            return {};
        return prefix;
    }

    QString credentials()
    {
        QProcess query;
        query.setProcessEnvironment(_wine->environment());
        query.start(_wine->wine(),
                    { QStringLiteral("reg"), QStringLiteral("query"),
                      QStringLiteral("HKCU\\Software\\Wine\\Credential Manager"), QStringLiteral("/s") });
        query.waitForFinished(60000);
        return QString::fromUtf8(query.readAllStandardOutput());
    }

    static void verifyCompleted(const AppRun &run)
    {
        QVERIFY2(run.program.finished, qPrintable(run.describe()));
        QVERIFY2(!run.report.isEmpty() && run.report.first().startsWith(QLatin1String("started")),
                 qPrintable(run.describe()));
        QVERIFY2(run.report.contains(QStringLiteral("done")), qPrintable(run.describe()));
        // Closed like a user closes it: the engine ended with the window, exit code 0.
        QCOMPARE(run.program.exitCode, 0);
    }

private slots:
    void initTestCase()
    {
        // Decided by the configuration, not by what an earlier build left behind.
        if (!KESTOVA_WINDOWS_APP_TEST_ON)
            QSKIP("SKIPPED: configured with -DKESTOVA_WINDOWS_APP_TEST=OFF, so the Windows application was "
                  "not built and is not checked under wine");
        if (!KESTOVA_WINDOWS_SDK_FOUND)
            QSKIP("SKIPPED: the Windows SDK is not built on this machine (./scripts/setup-windows), so the "
                  "Windows application was not built and is not checked under wine");
        QVERIFY2(QFileInfo::exists(_folder + QStringLiteral("/kestova.exe")),
                 qPrintable(QStringLiteral("kestova.exe is missing from ") + _folder));
        const QString wine = QStringLiteral(KESTOVA_WINE);
        const QString wineserver = QStringLiteral(KESTOVA_WINESERVER);
        const QString xvfbRun = QStringLiteral(KESTOVA_XVFB_RUN);
        if (wine.isEmpty() || wineserver.isEmpty() || xvfbRun.isEmpty())
            QSKIP("SKIPPED: wine or xvfb-run is not installed");

        // Nothing else may answer where the application looks for its backend.
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(_port));
        QVERIFY2(!probe.waitForConnected(1000),
                 qPrintable(QStringLiteral("something already listens on 127.0.0.1:%1").arg(_port)));

        _backend = std::make_unique<QProcess>();
        _backend->setProcessChannelMode(QProcess::MergedChannels);
        _backend->start(QStringLiteral(KESTOVA_DEMO_BACKEND),
                        { QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                          QString::number(_port) });
        QByteArray announced;
        QElapsedTimer waited;
        waited.start();
        while (!announced.contains("listening") && waited.elapsed() < 30000
               && _backend->state() != QProcess::NotRunning) {
            _backend->waitForReadyRead(500);
            announced += _backend->readAll();
        }
        QVERIFY2(announced.contains("listening"), announced.constData());

        _wine = std::make_unique<winetest::WineSession>(wine, wineserver, xvfbRun);
        QString error;
        QVERIFY2(_wine->startDisplay(QStringLiteral("1600x1000x24"), &error), qPrintable(error));
        QVERIFY2(_wine->preparePrefix(_work + QStringLiteral("/wineprefix-app"), &error), qPrintable(error));
        _runs = std::make_unique<QTemporaryDir>();
        QVERIFY(_runs->isValid());
        QDir(_shots).removeRecursively();
        QVERIFY(QDir().mkpath(_shots));
    }

    void cleanupTestCase()
    {
        _wine.reset();
        if (_backend) {
            _backend->terminate();
            if (!_backend->waitForFinished(10000))
                _backend->kill();
        }
    }

    void signsInThenComesBackSignedIn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("arabic") << QStringLiteral("ar");
        QTest::newRow("english") << QStringLiteral("en");
    }

    // A new Windows user: language, introduction, sign-in with the demo customer's
    // phone and password. The tokens land in the Windows credential store; the
    // next start reads them back and opens signed in.
    void signsInThenComesBackSignedIn()
    {
        QFETCH(QString, language);
        const QString prefix = freshPrefix(language);
        QVERIFY(!prefix.isEmpty());
        const QString shot = _shots + QLatin1Char('/') + language;

        const AppRun first = runApp(
            prefix,
            {
                QStringLiteral("wait languageSelectionScreen 120"),
                QStringLiteral("click languageOption_") + language,
                QStringLiteral("pause 500"),
                QStringLiteral("screenshot ") + windowsPath(shot + QStringLiteral("-1-language.png")),
                QStringLiteral("click languageContinue"),
                QStringLiteral("wait onboardingCarouselScreen"),
                QStringLiteral("click onboardingSkip"),
                QStringLiteral("wait welcomeScreen"),
                QStringLiteral("click welcomeFullName"),
                QStringLiteral("type ") + customerName(language),
                QStringLiteral("click welcomePhone"),
                QStringLiteral("type ") + customerPhone,
                QStringLiteral("click welcomePassword"),
                QStringLiteral("type ") + customerPassword,
                QStringLiteral("click welcomeTerms"),
                QStringLiteral("pause 300"),
                QStringLiteral("screenshot ") + windowsPath(shot + QStringLiteral("-2-sign-in.png")),
                QStringLiteral("click welcomeLogin"),
                QStringLiteral("gone welcomeScreen 60"),
                QStringLiteral("pause 2000"),
                QStringLiteral("screens"),
                QStringLiteral("screenshot ") + windowsPath(shot + QStringLiteral("-3-signed-in.png")),
                QStringLiteral("close"),
            });
        verifyCompleted(first);
        for (const QString &screen : signedOutScreens)
            QVERIFY2(!first.screens().contains(screen), qPrintable(first.describe()));
        for (const char *name : { "-1-language.png", "-2-sign-in.png", "-3-signed-in.png" }) {
            const QString problem = screenshotProblem(shot + QLatin1String(name));
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }

        // The tokens sit in the credential store under the program's name, encrypted
        // by the store; nothing was written beside it in the clear.
        const QString store = credentials();
        QVERIFY2(store.contains(QStringLiteral("Generic: kestova/access_token")), qPrintable(store));
        QVERIFY2(store.contains(QStringLiteral("Generic: kestova/refresh_token")), qPrintable(store));

        const AppRun second = runApp(
            prefix,
            {
                QStringLiteral("landed 120"),
                QStringLiteral("pause 2000"),
                QStringLiteral("screens"),
                QStringLiteral("screenshot ") + windowsPath(shot + QStringLiteral("-4-restored.png")),
                QStringLiteral("close"),
            });
        verifyCompleted(second);
        QVERIFY2(!second.screens().isEmpty(), qPrintable(second.describe()));
        for (const QString &screen : signedOutScreens)
            QVERIFY2(!second.screens().contains(screen), qPrintable(second.describe()));
        const QString problem = screenshotProblem(shot + QStringLiteral("-4-restored.png"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

KESTOVA_TEST(WineAppTest)
#include "wine_app_test.moc"
