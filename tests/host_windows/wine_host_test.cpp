// The cross-built Windows host (kestova.exe with the stand-in engine and plugins)
// run under wine on a virtual display. The stand-in engine logs what the host asks
// of it; host_checks.exe reads the resources and probes the window base.

#include "support/test_registry.h"
#include "wine_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The close request travels as an ordinary host argument, so it also shows up among the entry
// arguments that the tests compare. It lets a run end by itself after the first frame.
const QString closeAfterFirstFrame = QStringLiteral("--standin-after-frame=close");
// Upper limit for one program run, one minute, unless the caller of runWine passes another.
constexpr int runTimeoutMs = 60000;

struct Run
{
    // The defaults read as a run that did not finish, and -1 matches neither of the exit codes the
    // tests expect, 0 and 1.
    bool finished = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    // Stays empty when the log file could not be opened, so a check that a line is absent proves
    // something only beside a check that another line is present.
    QStringList log;

    QString describe() const
    {
        // Only the last 2000 bytes of the error output are kept. That output and the log go in
        // through one two-argument arg() call, which fills %3 and %4 in a single pass; in separate
        // calls, a percent sequence inside the error text could be taken for the next placeholder.
        return QStringLiteral("finished=%1 exit=%2\nstderr: %3\nlog:\n%4")
            .arg(finished)
            .arg(exitCode)
            .arg(QString::fromUtf8(standardError.right(2000)), log.join(QLatin1Char('\n')));
    }
};

// Index of the first line at or after `from` that starts with `prefix`, or -1. The search includes
// `from` itself, and the callers use the -1 in order comparisons, where a missing line then fails
// the check.
int indexOfLine(const QStringList &log, const QString &prefix, int from = 0)
{
    for (int i = from; i < log.size(); ++i) {
        if (log.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

// "key=value" words of the first line that starts with `prefix`.
QMap<QString, QString> fieldsOf(const QStringList &log, const QString &prefix)
{
    // For "window when=resized rect=100,50,900,600" the map holds when=resized and
    // rect=100,50,900,600. No matching line gives an empty map, and looking up a missing key then
    // gives an empty string.
    QMap<QString, QString> fields;
    const int index = indexOfLine(log, prefix);
    if (index < 0)
        return fields;
    for (const QString &word : log.at(index).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        // Words without an equals sign, or starting with one, are no fields. The split is at the
        // first equals sign, so a value may hold more of them, but never a blank.
        if (equals > 0)
            fields.insert(word.left(equals), word.mid(equals + 1));
    }
    return fields;
}

// The entry arguments the stand-in engine received, decoded from their UTF-8 bytes.
QStringList entryArguments(const QStringList &log)
{
    // The bytes are logged as hexadecimal digits, so blanks and non-Latin text survive the log:
    // 6669727374 reads back as "first". A lone "-" stands for an empty argument. The index is
    // matched but not compared; the result follows the order of the log lines.
    static const QRegularExpression pattern(QStringLiteral("^argument index=(\\d+) utf8=(\\S+)$"));
    QStringList arguments;
    for (const QString &line : log) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch()) {
            const QString hex = match.captured(2);
            arguments << (hex == QLatin1String("-") ? QString()
                                                    : QString::fromUtf8(QByteArray::fromHex(hex.toLatin1())));
        }
    }
    return arguments;
}

// Drops the first two of the comma-separated numbers, the position, and keeps the size:
// "12,12,1600,900" gives "1600,900".
QString sizeOf(const QString &rect)
{
    return rect.section(QLatin1Char(','), 2);
}

} // namespace

// One wine session is started in initTestCase and shared by the tests. Each test runs a program in
// a folder of its own through runHost or runChecks, then compares the returned Run with what it
// expects. No state passes from test to test except the session, the folder counter and the window
// facts cached for windowBase.
class WineHostTest : public QObject
{
    Q_OBJECT

private:
    QString _windowsOut = QStringLiteral(KESTOVA_WINDOWS_OUT);
    QString _work = QStringLiteral(KESTOVA_WINDOWS_WORK);
    // Null until initTestCase gets past its skips, so runWine may be called only after that.
    std::unique_ptr<winetest::WineSession> _wine;
    // Parent of the run folders. It is deleted with the test object, after cleanupTestCase has
    // already ended the wine session.
    std::unique_ptr<QTemporaryDir> _runs;
    int _runCount = 0;
    // Filled by the first windowBase row that runs and read by the rows after it.
    QMap<QString, QString> _windowFacts;

    QString program(const QString &name) const { return _windowsOut + QLatin1Char('/') + name; }

    // Runs the program to its end or to the timeout and then reads the log from the same folder.
    // The folder must be new for each run, since the log has a fixed name and an older one would
    // be read as this run's.
    Run runWine(const QStringList &arguments, const QString &folder, int timeoutMs = runTimeoutMs)
    {
        const winetest::ProgramRun program = _wine->run(arguments, folder, timeoutMs);
        Run run;
        run.finished = program.finished;
        run.exitCode = program.exitCode;
        run.standardOutput = program.standardOutput;
        run.standardError = program.standardError;
        QFile log(folder + QStringLiteral("/kestova-standin.log"));
        if (log.open(QIODevice::ReadOnly))
            run.log = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

    QString newRunFolder()
    {
        // The counter is raised before use, so the folders are named 1, 2, 3 and so on, and no
        // name comes back within one test program.
        const QString folder = _runs->filePath(QString::number(++_runCount));
        QDir().mkpath(folder);
        return folder;
    }

    Run runHost(const QStringList &arguments)
    {
        // The first list entry is the program to run and the rest are its arguments. The program's
        // path is therefore not among the arguments that the tests expect the engine to receive.
        return runWine(QStringList { program(QStringLiteral("kestova.exe")) } + arguments, newRunFolder());
    }

    Run runChecks(const QStringList &arguments)
    {
        // The log is read here too, because host_checks.exe can launch the host itself, and the
        // host's log is then looked for in this same folder.
        return runWine(QStringList { program(QStringLiteral("host_checks.exe")) } + arguments,
                       newRunFolder());
    }

    // A window that went away with the user's close: the engine ended inside the
    // window's destruction, then the program ended with 0.
    static void verifyClosedNormally(const Run &run)
    {
        // The check macros return from this helper alone, not from the test that called it.
        // Callers therefore put the call last, where nothing after it relies on its success.
        QVERIFY2(run.finished, qPrintable(run.describe()));
        QCOMPARE(run.exitCode, 0);
        // The prefix stops before the handled= field, so the message counts whether or not the
        // engine claimed it.
        const int destruction = indexOfLine(run.log, QStringLiteral("offer message=0x0002"));
        QVERIFY2(destruction >= 0, qPrintable(run.describe()));
        // The search starts at the destruction line, so a controller that went away earlier is not
        // found and the result is -1, which fails the comparison.
        QVERIFY2(indexOfLine(run.log, QStringLiteral("controller destroyed"), destruction) > destruction,
                 qPrintable(run.describe()));
        // The log cannot be empty here, since the checks above found lines in it. As the last
        // line, it also shows that no controller outlived the window.
        QCOMPARE(run.log.last(), QStringLiteral("process detach live-controllers=0"));
    }

private slots:
    void initTestCase()
    {
        // A missing program is a skip only where the build had no cross compiler. With a compiler
        // present it means the build went wrong, and that must fail. A skip in this function skips
        // the whole class.
        if (!QFileInfo::exists(program(QStringLiteral("kestova.exe")))) {
            if (!KESTOVA_CROSS_COMPILER_FOUND)
                QSKIP("mingw-w64 (x86_64-w64-mingw32-g++-posix and windres) is not installed, so the Windows "
                      "host was not cross-built");
            QFAIL(qPrintable(QStringLiteral("kestova.exe is missing from ") + _windowsOut));
        }
        const QString wine = QStringLiteral(KESTOVA_WINE);
        const QString wineserver = QStringLiteral(KESTOVA_WINESERVER);
        const QString xvfbRun = QStringLiteral(KESTOVA_XVFB_RUN);
        // An empty path means the build did not find the tool.
        if (wine.isEmpty() || wineserver.isEmpty())
            QSKIP("wine is not installed");
        if (xvfbRun.isEmpty())
            QSKIP("xvfb-run (xvfb) is not installed");

        _wine = std::make_unique<winetest::WineSession>(wine, wineserver, xvfbRun);
        // Takes out a value inherited from the calling shell before the first program starts,
        // because runWine looks for the log in the run's folder alone.
        _wine->environment().remove(QStringLiteral("KESTOVA_STANDIN_LOG"));
        QString error;
        // The display has room for the largest rectangle the tests expect, 1920 by 1080 at 15,15.
        QVERIFY2(_wine->startDisplay(QStringLiteral("2560x1600x24"), &error), qPrintable(error));
        // The prefix lies in the build's work folder, not under _runs, so it is not deleted with
        // the run folders.
        const QString prefix = _work + QStringLiteral("/wineprefix");
        QVERIFY2(_wine->preparePrefix(prefix, &error), qPrintable(error));
        QVERIFY2(_wine->usePrefix(prefix, &error), qPrintable(error));
        _runs = std::make_unique<QTemporaryDir>();
        QVERIFY(_runs->isValid());
    }

    // Ends the session while the run folders still exist. After a skip the pointer is still null,
    // and reset() then does nothing.
    void cleanupTestCase() { _wine.reset(); }

    // The rows cover what can go wrong on the way through a Windows command line: a blank that
    // needs quotes, text outside ASCII, and an empty argument that must not move its neighbours.
    void argumentsReachTheEngineAsUtf8_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("second quoted with a blank")
            << QStringList { QStringLiteral("first"), QStringLiteral("two words") };
        QTest::newRow("arabic and kurdish")
            << QStringList { QStringLiteral("مرحبا"), QStringLiteral("سڵاو کوردستان") };
        QTest::newRow("empty argument in its place")
            << QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") };
    }

    void argumentsReachTheEngineAsUtf8()
    {
        QFETCH(QStringList, arguments);
        const QStringList all = arguments + QStringList { closeAfterFirstFrame };
        const Run run = runHost(all);
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        // Compares number, order and text together, and includes the close option because the host
        // hands that on as well.
        QCOMPARE(entryArguments(run.log), all);
        // The whole map is compared, so an additional field in the settings line fails the test
        // just as a changed one does.
        QCOMPARE(fieldsOf(run.log, QStringLiteral("settings ")),
                 (QMap<QString, QString> { { QStringLiteral("assets"), QStringLiteral("data\\assets") },
                                           { QStringLiteral("icu"), QStringLiteral("data\\icudtl.dat") },
                                           { QStringLiteral("library"), QStringLiteral("data\\app.so") },
                                           { QStringLiteral("entrypoint"), QStringLiteral("(default)") } }));
    }

    // Only another Windows program can hand over a command line holding an unpaired surrogate.
    void invalidUtf16ArgumentBecomesEmptyInItsPlace()
    {
        const Run run = runChecks({ QStringLiteral("launch"), program(QStringLiteral("kestova.exe")),
                                    QStringLiteral("a\\uD800b \"two words\" ") + closeAfterFirstFrame });
        // The exit code in Run belongs to host_checks.exe. How the launched host ended stands in
        // this printed line.
        QVERIFY2(run.standardOutput.contains("launched=1 finished=1 exit=0"), qPrintable(run.describe()));
        // The whole first argument becomes empty, including its valid letters a and b, and the two
        // after it keep their places.
        QCOMPARE(entryArguments(run.log),
                 (QStringList { QString(), QStringLiteral("two words"), closeAfterFirstFrame }));
    }

    void pluginsRegisterInOrderEachWithItsOwnRegistrar()
    {
        const Run run = runHost({ closeAfterFirstFrame });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        QStringList registration;
        // Other log lines may stand between these two kinds; their order among themselves is kept.
        for (const QString &line : run.log) {
            if (line.startsWith(QLatin1String("registrar requested"))
                || line.startsWith(QLatin1String("plugin registered")))
                registration << line;
        }
        QStringList expected;
        for (const char *plugin : { "file_selector", "firebase_core", "secure_storage", "geolocation",
                                    "printing", "url_launcher" }) {
            // Both %1 in the second line are replaced by the same name, which demands that each
            // plugin was given the registrar requested for it. Six plugins give twelve expected
            // lines.
            expected << QStringLiteral("registrar requested plugin=%1").arg(QLatin1String(plugin))
                     << QStringLiteral("plugin registered plugin=%1 registrar=%1").arg(QLatin1String(plugin));
        }
        QCOMPARE(registration, expected);
        // Registered before the engine draws anything.
        QVERIFY(run.log.indexOf(expected.last()) < indexOfLine(run.log, QStringLiteral("redraw forced")));
    }

    void windowStaysHiddenUntilTheFirstFrameThenShowsAtTheScaledRectangle_data()
    {
        // The rectangle is x, y, width, height, scaled by dpi / 96 with the fraction dropped. At
        // 120 DPI the factor is 1.25: 10 becomes 12 (from 12.5), 1280 becomes 1600 and 720 becomes
        // 900. At 144 DPI the factor is 1.5.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("dpi");
        QTest::addColumn<QString>("rect");
        QTest::newRow("96 DPI") << QStringList {} << QStringLiteral("96") << QStringLiteral("10,10,1280,720");
        QTest::newRow("120 DPI") << QStringList { QStringLiteral("--standin-dpi=120") }
                                 << QStringLiteral("120") << QStringLiteral("12,12,1600,900");
        QTest::newRow("144 DPI") << QStringList { QStringLiteral("--standin-dpi=144") }
                                 << QStringLiteral("144") << QStringLiteral("15,15,1920,1080");
    }

    void windowStaysHiddenUntilTheFirstFrameThenShowsAtTheScaledRectangle()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, dpi);
        QFETCH(QString, rect);
        const Run run = runHost(arguments + QStringList { closeAfterFirstFrame });
        QVERIFY2(run.finished, qPrintable(run.describe()));
        QCOMPARE(fieldsOf(run.log, QStringLiteral("monitor dpi=")).value(QStringLiteral("dpi")), dpi);
        // The entire line must match, so a frame drawn while the window was already visible is not
        // found and fails the next check.
        const int frame = run.log.indexOf(QStringLiteral("frame drawn window-visible-before-callback=0"));
        QVERIFY2(frame >= 0, qPrintable(run.describe()));
        // Shown once, and only by the first frame.
        const int shownAt = run.log.indexOf(QStringLiteral("offer message=0x0018 handled=0 shown=1"));
        QVERIFY2(shownAt > frame, qPrintable(run.describe()));
        // count() compares whole lines. A second show, even a harmless-looking one, would fail
        // here.
        QCOMPARE(run.log.count(QStringLiteral("offer message=0x0018 handled=0 shown=1")), 1);

        const QMap<QString, QString> shown
            = fieldsOf(run.log, QStringLiteral("window when=after-first-frame"));
        QCOMPARE(shown.value(QStringLiteral("visible")), QStringLiteral("1"));
        QCOMPARE(shown.value(QStringLiteral("rect")), rect);
        // The view fills the client area, is the window's child and has the focus.
        QCOMPARE(shown.value(QStringLiteral("view")), shown.value(QStringLiteral("client")));
        QCOMPARE(shown.value(QStringLiteral("view-parent-is-window")), QStringLiteral("1"));
        QCOMPARE(shown.value(QStringLiteral("focus-on-view")), QStringLiteral("1"));
        // The engine was made for the client area in physical pixels.
        const QMap<QString, QString> created = fieldsOf(run.log, QStringLiteral("controller created"));
        // Width and height are joined with a comma to take the form that sizeOf returns.
        QCOMPARE(created.value(QStringLiteral("width")) + QLatin1Char(',')
                     + created.value(QStringLiteral("height")),
                 sizeOf(shown.value(QStringLiteral("client"))));
        verifyClosedNormally(run);
    }

    void engineThatCannotStartEndsWithExitCodeOneAndNoWindow_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no engine") << QStringLiteral("--standin-fail=engine")
                                   << QStringLiteral(
                                          "kestova could not start: the engine could not be started");
        QTest::newRow("no view") << QStringLiteral("--standin-fail=view")
                                 << QStringLiteral(
                                        "kestova could not start: the engine's view could not be made");
    }

    // The close option is passed along so that the run would still end by itself if a window did
    // come up, rather than wait for the timeout.
    void engineThatCannotStartEndsWithExitCodeOneAndNoWindow()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        const Run run = runHost({ failure, closeAfterFirstFrame });
        QVERIFY2(run.finished, qPrintable(run.describe()));
        QCOMPARE(run.exitCode, 1);
        // Nothing was registered, nothing drawn, nothing shown.
        QCOMPARE(indexOfLine(run.log, QStringLiteral("registrar requested")), -1);
        // These absences would also hold for an empty log; the later check for the destroyed
        // controller rules that out.
        QCOMPARE(indexOfLine(run.log, QStringLiteral("redraw forced")), -1);
        QCOMPARE(indexOfLine(run.log, QStringLiteral("window when=")), -1);
        QVERIFY2(!run.log.contains(QStringLiteral("offer message=0x0018 handled=0 shown=1")),
                 qPrintable(run.describe()));
        // The controller that was made goes with the window object.
        QVERIFY(run.log.contains(QStringLiteral("controller destroyed")));
        // The cause is told, not left to guess.
        QVERIFY2(QString::fromUtf8(run.standardError).contains(reason), run.standardError.constData());
    }

    // The host must act on its own destruction whatever the engine answers, while the claimed size
    // message really is withheld from it. The two claimed messages therefore have opposite
    // expected results.
    void engineCannotSwallowTheWindowsDestruction()
    {
        // The engine claims WM_DESTROY and WM_SIZE. A claimed WM_SIZE never reaches
        // the window (the view keeps its size), but the destruction must, or the
        // program would run on without a window.
        const Run run = runHost({ QStringLiteral("--standin-handle=0x0002,0x0005"),
                                  QStringLiteral("--standin-after-frame=resize,close") });
        QVERIFY2(run.finished, qPrintable(run.describe()));
        QCOMPARE(run.exitCode, 0);
        // Proves that the engine did claim the message, without which the normal exit above would
        // show nothing.
        QVERIFY(run.log.contains(QStringLiteral("offer message=0x0002 handled=1")));
        QVERIFY(indexOfLine(run.log, QStringLiteral("controller destroyed"))
                > run.log.indexOf(QStringLiteral("offer message=0x0002 handled=1")));

        const QMap<QString, QString> resized = fieldsOf(run.log, QStringLiteral("window when=resized"));
        // The outer window takes the new size even though the host never handled the size message.
        QCOMPARE(sizeOf(resized.value(QStringLiteral("rect"))), QStringLiteral("900,600"));
        const QMap<QString, QString> created = fieldsOf(run.log, QStringLiteral("controller created"));
        // The view still has the size the controller was created with, because nothing told it to
        // follow.
        QCOMPARE(sizeOf(resized.value(QStringLiteral("view"))),
                 created.value(QStringLiteral("width")) + QLatin1Char(',')
                     + created.value(QStringLiteral("height")));
        QVERIFY(resized.value(QStringLiteral("view")) != resized.value(QStringLiteral("client")));
    }

    void windowFollowsFontDpiAndSizeChanges()
    {
        // The actions are given in one run and build on each other: the resize starts from the
        // rectangle that the DPI change left.
        const Run run
            = runHost({ QStringLiteral("--standin-after-frame=fontchange,dpichanged,resize,close") });
        QVERIFY2(run.finished, qPrintable(run.describe()));
        // A font change reaches the engine as a reload.
        const int offered = run.log.indexOf(QStringLiteral("offer message=0x001D handled=0"));
        QVERIFY2(offered >= 0, qPrintable(run.describe()));
        // The reload must be the very next line after the offer. value() gives an empty string
        // past the end of the log, so a log that stops there fails the comparison and does not
        // assert.
        QCOMPARE(run.log.value(offered + 1), QStringLiteral("fonts reloaded"));
        // A DPI change takes exactly the suggested rectangle; the view follows.
        const QMap<QString, QString> dpiChanged = fieldsOf(run.log, QStringLiteral("window when=dpichanged"));
        QCOMPARE(dpiChanged.value(QStringLiteral("rect")), QStringLiteral("100,50,1600,900"));
        QCOMPARE(dpiChanged.value(QStringLiteral("view")), dpiChanged.value(QStringLiteral("client")));
        const QMap<QString, QString> resized = fieldsOf(run.log, QStringLiteral("window when=resized"));
        // The resize changes the size alone; the position 100,50 is still the one taken with the
        // DPI change.
        QCOMPARE(resized.value(QStringLiteral("rect")), QStringLiteral("100,50,900,600"));
        QCOMPARE(resized.value(QStringLiteral("view")), resized.value(QStringLiteral("client")));
        verifyClosedNormally(run);
    }

    void versionBlockIconAndManifestReadBack()
    {
        const Run run = runChecks({ QStringLiteral("version"), program(QStringLiteral("kestova.exe")) });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        const QStringList lines
            = QString::fromUtf8(run.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The equals sign is part of the search, so a key cannot match a longer key that begins
        // with it. An absent key gives "(missing)", which keeps it apart from an empty value, and
        // trimming removes a carriage return left by Windows line ends.
        const auto value = [&](const QString &key) {
            const int index = indexOfLine(lines, key + QLatin1Char('='));
            return index < 0 ? QStringLiteral("(missing)") : lines.at(index).mid(key.size() + 1).trimmed();
        };
        // The fixed fields hold four plain numbers, so the build number follows a dot here, while
        // the version strings below write the same version as 1.2.9+15.
        QCOMPARE(value(QStringLiteral("fixed-file-version")), QStringLiteral("1.2.9.15"));
        QCOMPARE(value(QStringLiteral("fixed-product-version")), QStringLiteral("1.2.9.15"));
        QCOMPARE(value(QStringLiteral("translation")), QStringLiteral("0409-04e4"));
        const QList<std::pair<QString, QString>> strings {
            { QStringLiteral("CompanyName"), QStringLiteral("com.tavomerrow") },
            { QStringLiteral("FileDescription"), QStringLiteral("kestova") },
            { QStringLiteral("FileVersion"), QStringLiteral("1.2.9+15") },
            { QStringLiteral("InternalName"), QStringLiteral("kestova") },
            { QStringLiteral("OriginalFilename"), QStringLiteral("kestova.exe") },
            { QStringLiteral("ProductName"), QStringLiteral("kestova") },
            { QStringLiteral("ProductVersion"), QStringLiteral("1.2.9+15") },
        };
        for (const auto &[name, expected] : strings)
            QCOMPARE(value(QStringLiteral("string ") + name), expected);
        QVERIFY(!value(QStringLiteral("string LegalCopyright")).isEmpty());
        QVERIFY(value(QStringLiteral("string LegalCopyright")) != QStringLiteral("(missing)"));

        QStringList icons;
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("icon ")))
                icons << line.trimmed();
        }
        // The list is compared in the order printed, so an image that is missing, added or moved
        // fails, as does one that is present but does not load.
        QCOMPARE(
            icons,
            (QStringList {
                QStringLiteral("icon 256x256 bits=32 loads=1"), QStringLiteral("icon 48x48 bits=4 loads=1"),
                QStringLiteral("icon 48x48 bits=8 loads=1"), QStringLiteral("icon 48x48 bits=32 loads=1"),
                QStringLiteral("icon 32x32 bits=4 loads=1"), QStringLiteral("icon 32x32 bits=8 loads=1"),
                QStringLiteral("icon 32x32 bits=32 loads=1"), QStringLiteral("icon 16x16 bits=4 loads=1"),
                QStringLiteral("icon 16x16 bits=8 loads=1"), QStringLiteral("icon 16x16 bits=32 loads=1") }));

        // The lookup returns a single line, so the manifest has to be printed on one line to be
        // checked here.
        const QString manifest = value(QStringLiteral("manifest"));
        QVERIFY2(manifest.contains(QLatin1String("level=\"asInvoker\" uiAccess=\"false\"")),
                 qPrintable(manifest));
        QVERIFY(manifest.contains(QLatin1String(">PerMonitorV2</dpiAwareness>")));
        // Exactly one entry, and the next check names it, so no other system can be listed beside
        // it.
        QCOMPARE(manifest.count(QLatin1String("<supportedOS ")), 1);
        QVERIFY(manifest.contains(QLatin1String("Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"")));
    }

    // The host's own strict conversion gives what the system's strict conversion gives.
    void conversionMatchesTheSystemsStrictRule()
    {
        const Run run = runChecks({ QStringLiteral("utf16") });
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
        static const QRegularExpression pattern(
            QStringLiteral("^utf16 case=(\\S+) core=(\\S+) system=(\\S+)$"));
        // Counted so that output in another format, whose lines are all passed over, cannot
        // succeed without a comparison.
        int cases = 0;
        for (const QString &line :
             QString::fromUtf8(run.standardOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The pattern is anchored at the end, and a carriage return left on the line would
            // keep it from matching.
            const QRegularExpressionMatch match = pattern.match(line.trimmed());
            if (!match.hasMatch())
                continue;
            ++cases;
            QVERIFY2(match.captured(2) == match.captured(3), qPrintable(line));
            // Agreement alone would also hold if both conversions let a lone surrogate through in
            // the same way. As the two results are equal at this point, checking one for "-" is
            // enough.
            if (match.captured(1).startsWith(QLatin1String("lone")))
                QCOMPARE(match.captured(2), QStringLiteral("-"));
        }
        QCOMPARE(cases, 9);
    }

    void windowBase_data()
    {
        QTest::addColumn<QString>("fact");
        QTest::addColumn<QString>("expected");
        // Takes the row's title, the key looked up in the printed facts, and the expected value,
        // in that order.
        const auto row = [](const char *name, const char *fact, const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(fact) << QString::fromLatin1(expected);
        };
        // The same rectangle as in the 120 DPI row of the host test, here from the window base
        // without the engine.
        row("created at 120 DPI", "rect", "12,12,1600,900");
        row("hidden after creation", "hidden-after-create", "1");
        row("created hook ran", "created-hooks", "1");
        // The show call reports the state before it, hence 0 the first time and 1 the second.
        row("first show: was hidden", "show-returns-first", "0");
        row("second show: was visible", "second", "1");
        row("WM_SIZE without a child", "size-result-without-child", "0");
        row("WM_ACTIVATE without a child", "activate-result-without-child", "0");
        row("second create succeeds", "recreated", "1");
        row("second create destroys the first window", "first-window-gone", "1");
        row("second create runs the destroyed hook", "destroyed-hook-ran", "1");
        // In the quit facts -1 means that no quit was posted. It must differ from 0, which is the
        // exit code expected below for a close that does quit.
        row("second create does not quit", "recreate-quit", "-1");
        row("class stays registered across the re-create", "class-registered-after-recreate", "1");
        row("child is reparented", "child-parent-is-window", "1");
        row("DPI change takes the suggested rectangle", "dpi-changed-rect", "40,30,1000,700");
        row("two window objects alive", "live-window-count", "2");
        row("close without the quit flag does not quit", "close-without-flag-quit", "-1");
        // Registration follows the number of live window objects: the class stays while one
        // remains and goes with the last, as the final row checks.
        row("class stays while an object lives", "class-registered-while-one-object-lives", "1");
        row("user close destroys the window", "user-close-window-gone", "1");
        row("user close clears the handle", "handle-cleared", "1");
        row("user close with the quit flag quits with 0", "user-close-quit", "0");
        row("no window objects at the end", "live-window-count-at-end", "0");
        row("class unregistered with the last object", "class-registered-after-last-object", "0");
    }

    void windowBase()
    {
        QFETCH(QString, fact);
        QFETCH(QString, expected);
        // The first row to run starts the program and the others read its facts, so a single row
        // can also be run alone. If that run fails, the map stays empty and the next row tries
        // again.
        if (_windowFacts.isEmpty()) {
            const Run run = runChecks({ QStringLiteral("window"), QStringLiteral("--standin-dpi=120") });
            QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.describe()));
            // Line ends count as blanks here, so the keys share one space over the whole output,
            // and a repeated key would keep its last value.
            for (const QString &word :
                 QString::fromUtf8(run.standardOutput)
                     .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                const qsizetype equals = word.indexOf(QLatin1Char('='));
                if (equals > 0)
                    _windowFacts.insert(word.left(equals), word.mid(equals + 1));
            }
            QCOMPARE(_windowFacts.value(QStringLiteral("child")),
                     _windowFacts.value(QStringLiteral("client")));
        }
        // No row expects "(missing)", so a fact that was not printed fails and is told apart from
        // a wrong value.
        QCOMPARE(_windowFacts.value(fact, QStringLiteral("(missing)")), expected);
    }
};

// The class with Q_OBJECT is defined in this source file, so the code moc generates is included
// after it, where the class is complete.
KESTOVA_TEST(WineHostTest)
#include "wine_host_test.moc"
