#pragma once

// The demo_backend executable on a free port, and the accounts its seed holds. A test
// target that includes this depends on the demo_backend target, and its tests find the
// executable's path in the environment variable KESTOVA_DEMO_BACKEND.

#include "support/wait_until.h"

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <csignal>
#include <sys/prctl.h>

namespace demoaccounts {

struct Account
{
    const char *phone;
    const char *password;
    const char *role;
};

inline constexpr Account customer { "+9647701000001", "demo-customer", "customer" };
inline constexpr Account merchant { "+9647701000002", "demo-merchant", "merchant" };
inline constexpr Account orderCompany { "+9647701000003", "demo-company", "order_company" };
inline constexpr Account driver { "+9647701000004", "demo-driver", "driver" };
inline constexpr Account admin { "+9647701000005", "demo-admin", "admin" };

} // namespace demoaccounts

// The demo_backend executable, started with --port 0 and stopped on destruction.
class DemoBackendProcess
{
public:
    // Starts the backend and, unless told not to wait, waits until it is ready; one not
    // waited for (a spare started ahead of need) is made ready by waitUntilReady().
    explicit DemoBackendProcess(const QStringList &extraArguments = {}, bool waitReady = true)
    {
        const QString program = qEnvironmentVariable("KESTOVA_DEMO_BACKEND");
        if (program.isEmpty()) {
            _error = QStringLiteral("KESTOVA_DEMO_BACKEND does not name the demo_backend executable");
            return;
        }
        _process.setProgram(program);
        _process.setArguments(QStringList { QStringLiteral("--port"), QStringLiteral("0") } + extraArguments);
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        // The backend goes with the test process, also when the test crashes.
        _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        _process.start();
        if (!_process.waitForStarted(10000)) {
            _error = QStringLiteral("demo_backend did not start: ") + _process.errorString();
            return;
        }
        if (waitReady)
            waitUntilReady();
    }

    // Waits for the line the backend prints when it is ready (at once when it was read
    // already); false when it did not get ready, with error() saying why.
    bool waitUntilReady()
    {
        if (_baseUrl.isValid() || !_error.isEmpty())
            return _baseUrl.isValid();
        // The one line it prints when ready.
        static const QRegularExpression ready(QStringLiteral("listening on (http://\\S+)"));
        QByteArray output;
        const bool answered = testsupport::waitUntil(
            [&] {
                output += _process.readAllStandardOutput();
                return output.contains('\n') || _process.state() != QProcess::Running;
            },
            std::chrono::seconds(20));
        if (!answered) {
            _error = QStringLiteral("demo_backend said nothing within 20 s: ")
                + QString::fromUtf8(_process.readAllStandardError());
            return false;
        }
        const QRegularExpressionMatch match = ready.match(QString::fromUtf8(output));
        if (!match.hasMatch()) {
            _error = QStringLiteral("demo_backend did not get ready: ") + QString::fromUtf8(output)
                + QString::fromUtf8(_process.readAllStandardError());
            return false;
        }
        _baseUrl = QUrl(match.captured(1));
        return true;
    }

    // Puts the backend back to its seed on the same address (state, tokens, sockets,
    // uploads), much cheaper than starting another process; for a backend started with
    // resettable(). False, with error() saying why, when it did not answer in time.
    bool reset(std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        if (!isRunning())
            return false;
        _process.write("reset\n");
        QByteArray output;
        const bool answered = testsupport::waitUntil(
            [&] {
                output += _process.readAllStandardOutput();
                return output.contains("demo_backend reset\n") || _process.state() != QProcess::Running;
            },
            timeout);
        if (answered && _process.state() == QProcess::Running)
            return true;
        _error = QStringLiteral("demo_backend did not go back to its seed: ") + QString::fromUtf8(output)
            + QString::fromUtf8(_process.readAllStandardError());
        _baseUrl = QUrl();
        return false;
    }

    // The arguments that let reset() work.
    static QStringList resettable() { return { QStringLiteral("--reset-from-stdin") }; }

    ~DemoBackendProcess()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.terminate();
            if (!_process.waitForFinished(5000)) {
                _process.kill();
                _process.waitForFinished(5000);
            }
        }
    }

    DemoBackendProcess(const DemoBackendProcess &) = delete;
    DemoBackendProcess &operator=(const DemoBackendProcess &) = delete;

    bool isRunning() const { return _baseUrl.isValid() && _process.state() == QProcess::Running; }
    const QString &error() const { return _error; }
    QUrl baseUrl() const { return _baseUrl; } // http://127.0.0.1:PORT/api/v1/
    QString standardError() { return QString::fromUtf8(_process.readAllStandardError()); }

private:
    QProcess _process;
    QUrl _baseUrl;
    QString _error;
};
