#pragma once

#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <memory>

class QTcpServer;

namespace bench {

// A TCP proxy on loopback that makes a local server feel far away: every byte waits
// half a round trip in each direction before it is passed on, and a new connection
// waits one round trip before its first bytes go out (the handshake a real network
// would cost). The order of the bytes in each direction is kept. It runs in a thread
// of its own, so the work of the program under test never delays it.
//
//     bench::LatencyProxy proxy(backendOrigin, 60ms);
//     ApiClient client(proxy.rewrite(baseUrl), ...);   // every request now costs 60 ms more
class LatencyProxy
{
public:
    // Forwards to `target`'s host and port (http only); `roundTrip` is what one request
    // and its answer gain together.
    LatencyProxy(const QUrl &target, std::chrono::milliseconds roundTrip);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy &) = delete;
    LatencyProxy &operator=(const LatencyProxy &) = delete;

    quint16 port() const { return _port; }
    // `url` with the proxy's host and port in place of the target's.
    QUrl rewrite(const QUrl &url) const;
    // Connections accepted so far.
    int connectionCount() const;

private:
    class Server;

    QThread _thread;
    Server *_server = nullptr;
    quint16 _port = 0;
};

} // namespace bench
