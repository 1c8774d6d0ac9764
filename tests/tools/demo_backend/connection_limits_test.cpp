// The demo backend under a flood of idle connections, with the usual limit of 1,024 open
// files: it keeps answering, new clients and the connections it kept alike, instead of
// running out of files and answering no one.

#include "support/test_registry.h"
#include "support/wait_until.h"
#include "tools/demo_backend/demo_backend_process.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A plain blocking connection to 127.0.0.1:port; -1 when it could not be made.
int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server has closed its end (end of file or a reset), without waiting.
bool closedByServer(int fd)
{
    pollfd polled { fd, POLLIN, 0 };
    if (::poll(&polled, 1, 0) <= 0)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// One request on an open connection; the status line of its answer, empty when none came
// within 10 s.
QByteArray statusOn(int fd, const QByteArray &path)
{
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return {};
    pollfd polled { fd, POLLIN, 0 };
    if (::poll(&polled, 1, 10000) <= 0)
        return {};
    char buffer[256] = {};
    const ssize_t got = ::recv(fd, buffer, sizeof buffer - 1, 0);
    return got > 0 ? QByteArray(buffer, got).left(QByteArray(buffer, got).indexOf("\r\n")) : QByteArray();
}

// The process's soft limit of open files set to `files` while it lives, and back after.
class OpenFileLimit
{
public:
    explicit OpenFileLimit(rlim_t files)
    {
        ::getrlimit(RLIMIT_NOFILE, &_saved);
        rlimit wanted = _saved;
        wanted.rlim_cur = files;
        _set = files <= _saved.rlim_max && ::setrlimit(RLIMIT_NOFILE, &wanted) == 0;
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &_saved); }
    bool isSet() const { return _set; }

private:
    rlimit _saved {};
    bool _set = false;
};

} // namespace

class ConnectionLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void manyIdleConnectionsLeaveItAnswering()
    {
        constexpr int idleCount = 1020;
        std::optional<DemoBackendProcess> backend;
        {
            // The backend starts with the usual limit; this process needs room for the flood.
            const OpenFileLimit usual(1024);
            if (!usual.isSet())
                QSKIP("the open-file limit cannot be set to 1,024");
            backend.emplace();
        }
        QVERIFY2(backend->isRunning(), qPrintable(backend->error()));
        const OpenFileLimit roomy(4 * idleCount);
        if (!roomy.isSet())
            QSKIP("this process cannot open enough files for the flood");
        const quint16 port = quint16(backend->baseUrl().port());

        std::vector<int> idle;
        const auto closeAll = qScopeGuard([&] {
            for (int fd : idle)
                ::close(fd);
        });
        for (int i = 0; i < idleCount; ++i) {
            const int fd = connectTo(port);
            QVERIFY2(fd >= 0, qPrintable(u"connection %1 could not be made"_s.arg(i)));
            idle.push_back(fd);
        }
        // A new client is answered...
        QNetworkAccessManager network;
        QNetworkReply *reply
            = network.get(QNetworkRequest(backend->baseUrl().resolved(QUrl(u"categories/"_s))));
        QVERIFY2(testsupport::waitUntil([&] { return reply->isFinished(); }, 15s),
                 "no answer to a new client");
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();

        // ...because the server kept what it can hold and closed the rest, the oldest first;
        // the connections it kept are answered too.
        std::vector<int> kept;
        for (int fd : idle)
            if (!closedByServer(fd))
                kept.push_back(fd);
        QVERIFY2(kept.size() <= 1024 - 64, qPrintable(u"%1 connections kept"_s.arg(kept.size())));
        QVERIFY(!kept.empty());
        QVERIFY(closedByServer(idle.front()));
        QCOMPARE(statusOn(kept.back(), "/api/v1/categories/"), QByteArray("HTTP/1.1 200 OK"));
        QVERIFY(backend->isRunning());
    }
};

KESTOVA_TEST(ConnectionLimitsTest)
#include "connection_limits_test.moc"
