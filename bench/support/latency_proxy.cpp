/*
 * Accepts loopback connections and relays each to the target through two delay queues, one for
 * each direction. Bytes read from one socket get a due time, wait in a queue and are written to
 * the other socket by a timer; the end of the stream queues behind them. The sockets and timers
 * live in the proxy's own thread, so the public object sets them up and tears them down through
 * blocking calls into it. The port and an atomic connection counter are what callers read from
 * outside.
 */
#include "latency_proxy.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// One direction of a connection: what `from` sent, each piece passed on to `to` once
// its time has come; the end of the stream travels the same way.
class Pipe : public QObject
{
public:
    // `earliest` holds back the first bytes of a new connection; the default time point, long
    // past, turns that off. `finished` is called once the end of the stream has been passed on.
    Pipe(QTcpSocket *from, QTcpSocket *to, Clock::duration delay, Clock::time_point earliest,
         std::function<void()> finished, QObject *parent)
        : QObject(parent)
        , _onFinished(std::move(finished))
        , _from(from)
        , _to(to)
        , _delay(delay)
        , _earliest(earliest)
    {
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, &Pipe::_pass);
        connect(from, &QTcpSocket::readyRead, this, &Pipe::_read);
        connect(from, &QTcpSocket::disconnected, this, &Pipe::_ended);
    }

    bool finished() const { return _finished; }

private:
    struct Piece
    {
        Clock::time_point due;
        std::optional<QByteArray> bytes; // none: the end of the stream
    };

    void _read() { _queue(_from->readAll()); }

    void _ended()
    {
        // Takes what is still unread first, so that the last bytes go ahead of the end marker.
        _read();
        _queue(std::nullopt);
    }

    void _queue(std::optional<QByteArray> bytes)
    {
        if (bytes && bytes->isEmpty())
            return;
        // With a round trip of 60 ms, a request read 5 ms after the accept is due at max(5, 60) +
        // 30 = 90 ms. An answer read at 90 ms is due at 120 ms: one round trip for the handshake,
        // one for the exchange. The clock never runs backwards and the delay is fixed, so due
        // times never decrease and the front piece is always the next one.
        const Clock::time_point due = std::max(Clock::now(), _earliest) + _delay;
        _pieces.push_back({ due, std::move(bytes) });
        _schedule();
    }

    void _schedule()
    {
        // A running timer is already set for the front piece, and later pieces are not due before
        // it.
        if (_pieces.empty() || _timer.isActive())
            return;
        // Rounded up, so 29.2 ms becomes 30 and the timer does not aim before the due time. An
        // overdue piece gives a negative wait, which is raised to zero.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(_pieces.front().due - Clock::now());
        _timer.start(std::max<std::chrono::milliseconds>(wait, std::chrono::milliseconds(0)));
    }

    void _pass()
    {
        const Clock::time_point now = Clock::now();
        while (!_pieces.empty() && _pieces.front().due <= now) {
            Piece piece = std::move(_pieces.front());
            _pieces.pop_front();
            if (!piece.bytes) {
                // disconnectFromHost() lets the socket send what was already written before it
                // closes.
                _to->disconnectFromHost();
                _finished = true;
                _onFinished();
                return;
            }
            _to->write(*piece.bytes);
        }
        // Pieces not yet due, or a timer that fired early, get a new wait here.
        _schedule();
    }

    std::function<void()> _onFinished;
    QTcpSocket *_from;
    QTcpSocket *_to;
    Clock::duration _delay;
    Clock::time_point _earliest;
    std::deque<Piece> _pieces;
    QTimer _timer;
    bool _finished = false;
};

} // namespace

// The part that lives in the proxy's thread. It has no parent, since moveToThread() refuses an
// object with one, and its listener is created in listen(), after the move.
class LatencyProxy::Server : public QObject
{
public:
    Server(QHostAddress host, quint16 port, Clock::duration roundTrip)
        : _host(std::move(host))
        , _targetPort(port)
        , _roundTrip(roundTrip)
    { }

    quint16 listen()
    {
        _listener = new QTcpServer(this);
        connect(_listener, &QTcpServer::newConnection, this, &Server::_accept);
        if (!_listener->listen(QHostAddress::LocalHost, 0))
            return 0;
        return _listener->serverPort();
    }

    void stop()
    {
        // Sockets and pipes are children of this object; they go with it.
        delete _listener;
        _listener = nullptr;
        const auto children = findChildren<QTcpSocket *>();
        for (QTcpSocket *socket : children)
            socket->abort();
    }

    std::atomic<int> connections { 0 };

private:
    void _accept()
    {
        while (QTcpSocket *client = _listener->nextPendingConnection()) {
            ++connections;
            auto *upstream = new QTcpSocket;
            // The proxy adds its delay and nothing else: a piece written behind another
            // must not wait for an acknowledgement (Nagle's algorithm).
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // The option needs an open socket, so it is set once the connection stands.
            connect(upstream, &QTcpSocket::connected, upstream,
                    [upstream] { upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
            const Clock::duration oneWay = _roundTrip / 2;
            // The handshake: the first bytes leave one round trip after the connection began.
            const Clock::time_point firstBytes = Clock::now() + _roundTrip;
            // Both directions ended: the connection's objects go.
            auto *link = new QObject(this);
            client->setParent(link);
            upstream->setParent(link);
            // Shared by the two copies of the callback, one in each pipe. The second to end
            // deletes the link, and with it both sockets and both pipes; deleteLater() is needed
            // because the call comes from inside a pipe that is about to go.
            auto ended = std::make_shared<int>(0);
            const auto finished = [link, ended] {
                if (++*ended == 2)
                    link->deleteLater();
            };
            new Pipe(client, upstream, oneWay, firstBytes, finished, link);
            new Pipe(upstream, client, oneWay, Clock::time_point(), finished, link);
            connect(upstream, &QTcpSocket::errorOccurred, client,
                    [client, upstream](QAbstractSocket::SocketError) {
                        // When the target cannot be reached, the client is disconnected instead of
                        // being left to wait for an answer.
                        if (upstream->state() != QAbstractSocket::ConnectedState)
                            client->disconnectFromHost();
                    });
            upstream->connectToHost(_host, _targetPort);
        }
    }

    QHostAddress _host;
    quint16 _targetPort;
    Clock::duration _roundTrip;
    QTcpServer *_listener = nullptr;
};

LatencyProxy::LatencyProxy(const QUrl &target, std::chrono::milliseconds roundTrip)
{
    QHostAddress host(target.host());
    // QHostAddress reads numeric addresses only, so a name such as localhost gives a null address
    // and becomes loopback.
    if (host.isNull())
        host = QHostAddress::LocalHost;
    _server = new Server(host, quint16(target.port(80)), roundTrip);
    _server->moveToThread(&_thread);
    _thread.setObjectName(QStringLiteral("latency proxy"));
    _thread.start();
    // The thread must be running by now, or this blocking call would never return. Once it does,
    // _port is set for rewrite(), or is 0 if listening failed.
    QMetaObject::invokeMethod(
        _server, [this] { _port = _server->listen(); }, Qt::BlockingQueuedConnection);
}

LatencyProxy::~LatencyProxy()
{
    // Sockets and timers must be destroyed in the thread they belong to, while its event loop
    // still runs; only then is the thread told to quit.
    QMetaObject::invokeMethod(
        _server,
        [this] {
            _server->stop();
            delete _server;
        },
        Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

QUrl LatencyProxy::rewrite(const QUrl &url) const
{
    QUrl through = url;
    through.setHost(QStringLiteral("127.0.0.1"));
    through.setPort(_port);
    return through;
}

int LatencyProxy::connectionCount() const
{
    return _server->connections.load();
}

} // namespace bench
