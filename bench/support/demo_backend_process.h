#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

namespace bench {

// The demo_backend program on a free port of loopback, in a process of its own (its
// work does not weigh on the thread under test); stopped on destruction, and also when
// the benchmark dies.
class DemoBackendProcess
{
public:
    DemoBackendProcess();
    ~DemoBackendProcess();
    DemoBackendProcess(const DemoBackendProcess &) = delete;
    DemoBackendProcess &operator=(const DemoBackendProcess &) = delete;

    // Empty when it did not start; error() says why.
    QUrl baseUrl() const { return _baseUrl; } // http://127.0.0.1:PORT/api/v1/
    QUrl origin() const; // http://127.0.0.1:PORT
    const QString &error() const { return _error; }

private:
    QProcess _process;
    QUrl _baseUrl;
    QString _error;
};

} // namespace bench
