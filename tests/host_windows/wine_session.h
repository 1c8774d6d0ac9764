#pragma once

// What the wine tests share: a virtual display, wine prefixes made once and kept in
// the build folder, one wine server for a test class's runs, and running a Windows
// program to its end.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

namespace winetest {

struct ProgramRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

class WineSession
{
public:
    WineSession(QString wine, QString wineserver, QString xvfbRun)
        : _wine(std::move(wine))
        , _wineserver(std::move(wineserver))
        , _xvfbRun(std::move(xvfbRun))
    {
        _environment = QProcessEnvironment::systemEnvironment();
        _environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // No downloads of wine's .NET and HTML engines.
        _environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    }

    ~WineSession() { stop(); }

    QProcessEnvironment &environment() { return _environment; }
    const QString &wine() const { return _wine; }

    // A display of its own, announced by xvfb-run.
    bool startDisplay(const QString &screen, QString *error)
    {
        _display = std::make_unique<QProcess>();
        _display->start(_xvfbRun,
                        { QStringLiteral("-a"), QStringLiteral("-s"),
                          QStringLiteral("-screen 0 %1").arg(screen), QStringLiteral("sh"),
                          QStringLiteral("-c"),
                          QStringLiteral("echo \"$DISPLAY\"; echo \"$XAUTHORITY\"; exec cat >/dev/null") });
        QByteArray announced;
        QElapsedTimer waited;
        waited.start();
        while (announced.count('\n') < 2 && waited.elapsed() < 30000) {
            _display->waitForReadyRead(1000);
            announced += _display->readAllStandardOutput();
            if (_display->state() == QProcess::NotRunning)
                break;
        }
        const QList<QByteArray> lines = announced.split('\n');
        if (lines.size() < 2 || !lines.at(0).startsWith(':')) {
            *error = QStringLiteral("xvfb-run did not start a display: ")
                + QString::fromLocal8Bit(announced + _display->readAllStandardError());
            return false;
        }
        _environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(lines.at(0).trimmed()));
        _environment.insert(QStringLiteral("XAUTHORITY"), QString::fromLocal8Bit(lines.at(1).trimmed()));
        return true;
    }

    // The prefix `prefix`, made on first use and kept (making one takes a good ten
    // seconds), with windows left unmanaged: with no window manager on the display,
    // wine would otherwise wait two seconds for each closed window to be withdrawn.
    bool preparePrefix(const QString &prefix, QString *error)
    {
        const QString ready = prefix + QStringLiteral(".ready");
        if (!QFileInfo::exists(ready)) {
            QDir(prefix).removeRecursively();
            QDir().mkpath(QFileInfo(prefix).absolutePath());
            QProcessEnvironment environment = _environment;
            environment.insert(QStringLiteral("WINEPREFIX"), prefix);
            if (!runTool(environment, _wine, { QStringLiteral("wineboot"), QStringLiteral("--init") }, 180000,
                         error)
                || !runTool(environment, _wine,
                            { QStringLiteral("reg"), QStringLiteral("add"),
                              QStringLiteral("HKCU\\Software\\Wine\\X11 Driver"), QStringLiteral("/v"),
                              QStringLiteral("Managed"), QStringLiteral("/d"), QStringLiteral("N"),
                              QStringLiteral("/f") },
                            60000, error))
                return false;
            QString ignored;
            runTool(environment, _wineserver, { QStringLiteral("-w") }, 60000, &ignored);
            QFile stamp(ready);
            if (!stamp.open(QIODevice::WriteOnly)) {
                *error = QStringLiteral("cannot mark the prefix ready: ") + ready;
                return false;
            }
        }
        return true;
    }

    // Runs the following programs in `prefix`, with one wine server for all of them
    // (each run would otherwise start its own and the wine desktop with it); it ends
    // a minute after the last run at the latest.
    bool usePrefix(const QString &prefix, QString *error)
    {
        if (_environment.value(QStringLiteral("WINEPREFIX")) == prefix)
            return true;
        stopServer();
        _environment.insert(QStringLiteral("WINEPREFIX"), prefix);
        return runTool(_environment, _wineserver, { QStringLiteral("-p60") }, 20000, error);
    }

    // `extra` is the Windows program's own environment. Wine hands the program no
    // variable of this process whose name begins with QT_ (they would be the Linux
    // Qt's), only those given as WINEQT_..., without the WINE; so an extra QT_
    // variable goes by that name.
    ProgramRun run(const QStringList &arguments, const QString &folder, int timeoutMs,
                   const QProcessEnvironment &extra = {})
    {
        ProgramRun run;
        QProcess process;
        QProcessEnvironment environment = _environment;
        for (const QString &key : extra.keys()) {
            const bool hiddenByWine = key.startsWith(QLatin1String("QT_"));
            environment.insert(hiddenByWine ? QStringLiteral("WINE") + key : key, extra.value(key));
        }
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(_wine, arguments);
        if (!process.waitForStarted(10000))
            return run;
        run.finished = process.waitForFinished(timeoutMs);
        if (!run.finished) {
            process.kill();
            process.waitForFinished(5000);
            // The Windows side of a stuck run lives in the wine server: end it there too.
            stopServer();
        } else if (process.exitStatus() == QProcess::NormalExit) {
            run.exitCode = process.exitCode();
        }
        run.standardOutput = process.readAllStandardOutput();
        run.standardError = process.readAllStandardError();
        return run;
    }

    void stopServer()
    {
        if (!_environment.contains(QStringLiteral("WINEPREFIX")))
            return;
        QString ignored;
        runTool(_environment, _wineserver, { QStringLiteral("-k") }, 20000, &ignored);
        _environment.remove(QStringLiteral("WINEPREFIX"));
    }

    void stop()
    {
        stopServer();
        if (_display) {
            _display->closeWriteChannel();
            if (!_display->waitForFinished(15000))
                _display->kill();
            _display.reset();
        }
    }

    static bool runTool(const QProcessEnvironment &environment, const QString &program,
                        const QStringList &arguments, int timeoutMs, QString *error)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit
            || tool.exitCode() != 0) {
            tool.kill();
            tool.waitForFinished(5000);
            *error = QStringLiteral("%1 %2 failed: %3")
                         .arg(program, arguments.join(QLatin1Char(' ')),
                              QString::fromLocal8Bit(tool.readAllStandardError().right(2000)));
            return false;
        }
        return true;
    }

private:
    QString _wine;
    QString _wineserver;
    QString _xvfbRun;
    QProcessEnvironment _environment;
    std::unique_ptr<QProcess> _display;
};

} // namespace winetest
