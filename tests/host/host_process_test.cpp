/*
 * Runs the built host as a separate process and judges it by its exit code, standard error and
 * standard output. Each test row first lays out a folder of its own through install(), then hands
 * that folder to start(), which runs the program to its end and packs the results into a Run for
 * the assertions. The failing rows expect a one-line reason and nothing on standard output; the
 * normal rows expect two JSON reports, one per line. The rows share one temporary root, so their
 * folder names must differ.
 */
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    // This value and CrashExit below are what start() returns when the program did not finish, so
    // a hung run fails the NormalExit check.
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    // One entry per non-empty output line. A line that is no JSON object becomes an empty object
    // and still counts, so stray output upsets the expected count.
    QList<QJsonObject> reports;
    QStringList errorLines;
    QString rawOutput;
};

} // namespace

// The host as a program: a copy of kestova in a folder of its own, with the
// stand-in application library (or none) as data/app.so.
class HostProcessTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _root;

    // Lays out <folder>/kestova and, unless `library` is empty, <folder>/data/app.so.
    QString install(const QString &name, const QString &library)
    {
        // An empty return means the setup failed; callers check for it before they start anything.
        const QString folder = _root.filePath(name);
        if (!QDir().mkpath(folder + QStringLiteral("/data")))
            return {};
        // QFile::copy does not overwrite, so a name used twice fails here.
        if (!QFile::copy(QStringLiteral(KESTOVA_HOST_EXECUTABLE), folder + QStringLiteral("/kestova")))
            return {};
        // "TEXT" is a marker, not a path: app.so then exists but holds plain text.
        if (library == QLatin1String("TEXT")) {
            QFile file(folder + QStringLiteral("/data/app.so"));
            if (!file.open(QIODevice::WriteOnly) || file.write("not a library") < 0)
                return {};
        } else if (!library.isEmpty() && !QFile::copy(library, folder + QStringLiteral("/data/app.so"))) {
            return {};
        }
        // With an empty library the data folder is still there, just without app.so.
        return folder;
    }

    Run start(const QString &folder, const QByteArray &entryMode, const QStringList &arguments,
              const QString &workingFolder = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KESTOVA_TEST_ENTRY"), QString::fromLatin1(entryMode));
        const QString runtime = _root.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        // Qt warns on standard error when the runtime folder is open to others, and failedStart()
        // accepts exactly one line there.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingFolder.isEmpty() ? folder : workingFolder);
        // The arguments go over as a list with no shell between, so spaces and an empty argument
        // survive.
        process.start(folder + QStringLiteral("/kestova"), arguments);

        Run run;
        // A guard against a hung host, not a measure of speed.
        if (!process.waitForFinished(120000)) {
            // Also reached when the program could not be started at all; the Run then keeps its
            // defaults.
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitCode();
        run.exitStatus = process.exitStatus();
        run.rawOutput = QString::fromUtf8(process.readAllStandardOutput());
        // Skipping empty parts drops the piece after the last line feed: "a\nb\n" gives two
        // reports, not three.
        for (const QString &line : run.rawOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            run.reports.append(QJsonDocument::fromJson(line.toUtf8()).object());
        run.errorLines
            = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

private slots:
    void initTestCase() { QVERIFY(_root.isValid()); }

    void failedStart_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("entryMode");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("no data/app.so") << "" << QByteArray("report") << "data/app.so does not exist";
        QTest::newRow("data/app.so is no library") << "TEXT" << QByteArray("report") << "could not be loaded";
        QTest::newRow("entry gives no view")
            << KESTOVA_TEST_ENTRY_LIBRARY << QByteArray("null") << "the application's entry gave no view";
        QTest::newRow("entry throws")
            << KESTOVA_TEST_ENTRY_LIBRARY << QByteArray("throw") << "the test entry was told to fail";
    }

    // Exit code 1, one line on standard error saying why, and no window shown.
    void failedStart()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, entryMode);
        QFETCH(QString, reasonPart);
        // The tag may hold a slash, which makes nested folders: "no data/app.so" becomes
        // no_data/app.so, with the program at no_data/app.so/kestova. mkpath creates the levels
        // between.
        const QString folder
            = install(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'), library);
        QVERIFY(!folder.isEmpty());
        const Run run = start(folder, entryMode, {});
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        // Must come before the checks below, as constFirst() needs a non-empty list.
        QVERIFY2(run.errorLines.size() == 1, qPrintable(run.errorLines.join('\n')));
        QVERIFY2(run.errorLines.constFirst().startsWith(QStringLiteral("kestova: ")),
                 qPrintable(run.errorLines.constFirst()));
        QVERIFY2(run.errorLines.constFirst().contains(reasonPart), qPrintable(run.errorLines.constFirst()));
        QVERIFY2(run.rawOutput.isEmpty(), qPrintable(run.rawOutput));
    }

    void normalStart_data()
    {
        QTest::addColumn<bool>("fromElsewhere");
        QTest::newRow("started in its own folder") << false;
        QTest::newRow("started from another folder") << true;
    }

    // The application gets the arguments; the window appears once the first frame is
    // ready (polished and laid out, not painted off screen: it is painted once, in the
    // shown window), titled "kestova" at (10, 10) with 1280 x 720; closing it
    // ends the program with exit code 0. The origin is the frame's, the size the
    // client area's.
    void normalStart()
    {
        QFETCH(bool, fromElsewhere);
        const QString folder = install(fromElsewhere ? QStringLiteral("elsewhere") : QStringLiteral("normal"),
                                       QStringLiteral(KESTOVA_TEST_ENTRY_LIBRARY));
        QVERIFY(!folder.isEmpty());
        // A space, non-Latin scripts and an empty last argument: each must arrive unchanged and in
        // order.
        const QStringList arguments { QStringLiteral("hello world"), QStringLiteral("مرحبا"),
                                      QStringLiteral("سڵاو بۆ هەمووان"), QString() };
        // In the second row the working folder is the root, so the library has to be found without
        // relying on the current folder.
        const Run run = start(folder, "report", arguments, fromElsewhere ? _root.path() : QString());
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errorLines.join('\n')));
        QCOMPARE(run.reports.size(), 2);

        const QJsonObject started = run.reports.at(0);
        QCOMPARE(started.value("event").toString(), QStringLiteral("started"));
        QCOMPARE(started.value("arguments").toArray().toVariantList(), QVariant(arguments).toList());

        const QJsonObject shown = run.reports.at(1);
        QCOMPARE(shown.value("event").toString(), QStringLiteral("shown"));
        QCOMPARE(shown.value("title").toString(), QStringLiteral("kestova"));
        // A missing key reads as 0, so it fails here too.
        QCOMPARE(shown.value("x").toInt(), 10);
        QCOMPARE(shown.value("y").toInt(), 10);
        QCOMPARE(shown.value("width").toInt(), 1280);
        QCOMPARE(shown.value("height").toInt(), 720);
        QVERIFY(shown.value("containsContent").toBool());
        QVERIFY(shown.value("polishedBeforeShown").toBool());
        QVERIFY(!shown.value("paintedBeforeShown").toBool());
        QVERIFY(shown.value("visibleAtFirstPaint").toBool());
    }
};

KESTOVA_TEST(HostProcessTest)
#include "host_process_test.moc"
