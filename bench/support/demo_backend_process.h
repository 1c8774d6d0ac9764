#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>
#include <string>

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

    // The size of the seed it starts with: KESTOVA_BENCH_SEED_SIZE ("demo" when unset;
    // "large" for a marketplace of 10,000 orders, see demo_backend --help).
    static std::string seedSize();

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
