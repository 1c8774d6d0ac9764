/*
 * Runs the backend as a child process and learns its address from its output. The constructor
 * starts it and blocks until it prints a line or stops, or 20 seconds pass; it then leaves either
 * a base URL or an error text behind. The destructor asks the process to terminate and kills it
 * after five seconds.
 */
#include "demo_backend_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <csignal>
#include <sys/prctl.h>

namespace bench {

DemoBackendProcess::DemoBackendProcess()
{
    _process.setProgram(QStringLiteral(KESTOVA_DEMO_BACKEND));
    _process.setArguments({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--size"),
                            QString::fromStdString(seedSize()) });
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child before the program is loaded, so it must be set before start(). The kernel
    // ties this signal to the thread that started the child: when that thread ends, the backend is
    // killed.
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    _process.start();
    if (!_process.waitForStarted(10000)) {
        _error = QStringLiteral("demo_backend did not start: ") + _process.errorString();
        return;
    }
    // The one line it prints when it listens.
    static const QRegularExpression ready(QStringLiteral("listening on (http://\\S+)"));
    QByteArray output;
    const QDeadlineTimer deadline(20000);
    while (!output.contains('\n') && !deadline.hasExpired() && _process.state() == QProcess::Running) {
        // Output may come in fragments, so they are gathered until a newline. The wait stays at
        // least 1 ms even if the deadline passes just after the loop's check.
        _process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += _process.readAllStandardOutput();
    }
    const QRegularExpressionMatch match = ready.match(QString::fromUtf8(output));
    if (!match.hasMatch()) {
        _error = QStringLiteral("demo_backend did not get ready: ") + QString::fromUtf8(output);
        return;
    }
    _baseUrl = QUrl(match.captured(1));
}

DemoBackendProcess::~DemoBackendProcess()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

std::string DemoBackendProcess::seedSize()
{
    const QByteArray size = qgetenv("KESTOVA_BENCH_SEED_SIZE");
    return size.isEmpty() ? std::string("demo") : size.toStdString();
}

QUrl DemoBackendProcess::origin() const
{
    QUrl origin = _baseUrl;
    origin.setPath(QString());
    return origin;
}

} // namespace bench
