/*
 * Runs WebSocketService against local servers and checks when it connects, hands on objects,
 * pings, reconnects, reloads and stops. A FakeBackend plays the server that answers, and the two
 * server classes here play ones that stall before or after the handshake. SocketFixture keeps the
 * objects the service hands over and counts its reload calls, so a test acts on the server side
 * and then waits on those records. Waits for an event poll up to a generous limit, while checks
 * that nothing happens turn the event loop for a fixed time. The servers defined here have no
 * thread of their own and answer only while a test turns that loop.
 */
#include "services/network/web_socket_service.h"
#include "support/fake_backend.h"
#include "support/run_sync.h"
#include "support/test_registry.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The reload callback as a coroutine that never suspends, so the count is up as soon as the
// service calls it. The counter comes in as a parameter, which the coroutine frame keeps, and must
// outlive the service that holds the callback.
QCoro::Task<> countReload(int *count)
{
    ++*count;
    co_return;
}

// Turns the event loop for a while; for checks that something does NOT happen. The
// intervals under test are a tenth of it or less.
void settle(std::chrono::milliseconds time = 600ms)
{
    QTest::qWait(int(time.count()));
}

// Accepts connections and never says a word.
class SilentServer
{
public:
    SilentServer()
    {
        // With no port given the system picks a free one, so tests running side by side don't
        // collide; baseUrl() reads it back and is useful only after this call.
        if (!_server.listen(QHostAddress::LocalHost))
            throw std::runtime_error("cannot listen");
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            // Takes connections until the queue is empty, so that several arriving together are
            // all counted.
            while (QTcpSocket *socket = _server.nextPendingConnection())
                _accepted.append(socket);
        });
    }
    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(_server.serverPort());
    }
    // Counts TCP connections accepted so far, including those the client has given up since.
    int connectionCount() const { return int(_accepted.size()); }

private:
    QTcpServer _server;
    QList<QTcpSocket *> _accepted; // children of the server
};

// Takes the WebSocket handshake, then says nothing more (answers no ping), or starts a
// text frame and sends it a byte at a time, too slowly ever to end it.
class StallingWebSocketServer
{
public:
    enum class Mode { silent, trickling };

    explicit StallingWebSocketServer(Mode mode)
        : _mode(mode)
    {
        if (!_server.listen(QHostAddress::LocalHost))
            throw std::runtime_error("cannot listen");
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                ++_connections;
                // Each socket is the context of its own connection, so the handler goes away with
                // the socket.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { _read(socket); });
            }
        });
        // One byte every 100 ms would need about 410 seconds for the 4,096-byte frame, far longer
        // than the 10-second waits in the tests.
        _drip.setInterval(100);
        QObject::connect(&_drip, &QTimer::timeout, &_server, [this] {
            if (_mode != Mode::trickling)
                return;
            // Accepted sockets are children of the server and stay so after they disconnect, hence
            // the state check before writing.
            for (QTcpSocket *socket : _server.findChildren<QTcpSocket *>()) {
                // A byte sent before the handshake reply would spoil that reply, so only upgraded
                // sockets get one.
                if (socket->property("upgraded").toBool()
                    && socket->state() == QAbstractSocket::ConnectedState)
                    socket->write("x", 1);
            }
        });
        _drip.start();
    }
    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(_server.serverPort());
    }
    int connectionCount() const { return _connections; }

private:
    // Handles a socket in two phases, told apart by its "upgraded" property: first it gathers the
    // HTTP request head and answers it, then it discards whatever comes.
    void _read(QTcpSocket *socket)
    {
        if (socket->property("upgraded").toBool()) {
            socket->readAll(); // pings, heard and ignored
            return;
        }
        // Peeking leaves the bytes in the buffer, so a head that arrives in pieces is looked at
        // again from its start on the next readyRead. Until the blank line is there, nothing is
        // consumed. The whole head has to fit in 8,192 bytes.
        const QByteArray head = socket->peek(8192);
        if (!head.contains("\r\n\r\n"))
            return;
        socket->readAll();
        QByteArray key;
        for (const QByteArray &line : head.split('\n')) {
            // Header names are case-insensitive, so the line is lowered for the comparison only;
            // the key itself is case-sensitive and is cut from the untouched line. Trimming also
            // removes the carriage return that splitting at '\n' leaves behind.
            if (line.toLower().startsWith("sec-websocket-key:"))
                key = line.mid(line.indexOf(':') + 1).trimmed();
        }
        // The WebSocket standard has the server prove it understood the request: SHA-1 over the
        // client's key and this fixed text, in Base64. A client refuses the handshake if the value
        // differs.
        const QByteArray accept
            = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                  .toBase64();
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: "
                      + accept + "\r\n\r\n");
        // From here on _read() discards input and the drip timer may write to this socket.
        socket->setProperty("upgraded", true);
        // 0x81 is a final text frame, 0x7e says that a 16-bit length follows, and 0x10 0x00 is
        // that length: 16 * 256 = 4,096. The count of 4 has to be given because the last byte is
        // zero and would end a plain C string early.
        if (_mode == Mode::trickling)
            socket->write("\x81\x7e\x10\x00", 4); // a text frame of 4,096 bytes begins
    }

    Mode _mode;
    QTcpServer _server;
    QTimer _drip;
    int _connections = 0;
};

// A service with short intervals, its received objects and its reload count.
struct SocketFixture
{
    // A short connection time-out only for servers that never answer: a loaded machine
    // may take a while to open a real one.
    explicit SocketFixture(const QString &baseUrl, std::chrono::milliseconds connectTimeout = 10s,
                           std::chrono::milliseconds reconnectDelay = 50ms)
        : service(
            [this](const QJsonObject &object) {
                // The object is recorded before the throw, so a test still sees the one whose
                // handling failed.
                received.append(object);
                // Cleared before throwing, so exactly one call fails and the next object is
                // handled normally.
                if (throwOnNext) {
                    throwOnNext = false;
                    throw std::runtime_error("the screen could not use it");
                }
            },
            WebSocketService::Options {
                .apiBaseUrl = baseUrl,
                .connectTimeout = connectTimeout,
                .pingInterval = 10min,
                .reconnectDelay = reconnectDelay,
                .reloadInterval = 40ms,
            })
    { }

    // Returns when the service's connect task ends, which means the first attempt is over, not
    // that it succeeded. Tests that need an open connection wait for the backend to report it.
    void connect(const QString &token = QStringLiteral("tok"),
                 const QString &path = QStringLiteral("ws/users/me/"))
    {
        runSync(service.connect([this] { return countReload(&reloads); }, token, path), 20s);
    }

    QList<QJsonObject> received;
    bool throwOnNext = false;
    int reloads = 0;
    // Declared last on purpose: its callbacks use the members above, so these must exist before it
    // is built and outlive it when the fixture is destroyed.
    WebSocketService service;
};

} // namespace

// Declares the enum to Qt's metatype system, through which test data columns store their values.
// The macro specialises a template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(StallingWebSocketServer::Mode)

class WebSocketServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("url");
        // The trailing api/v1 of the base is dropped, the socket path takes its place, and http
        // becomes ws; host and port stay.
        QTest::newRow("http") << "http://10.0.2.2:8000/api/v1/"
                              << "ws/orders/42/"
                              << "abc" << QByteArray("ws://10.0.2.2:8000/ws/orders/42/?token=abc");
        QTest::newRow("https") << "https://api.example.iq/api/v1/"
                               << "ws/users/me/"
                               << "abc" << QByteArray("wss://api.example.iq/ws/users/me/?token=abc");
        QTest::newRow("no trailing slash")
            << "https://api.example.iq/api/v1"
            << "ws/users/me/"
            << "abc" << QByteArray("wss://api.example.iq/ws/users/me/?token=abc");
        // Only the API part at the end is taken off; a folder in front of it belongs to the
        // deployment and stays.
        QTest::newRow("under a folder")
            << "https://example.iq/shop/api/v1/"
            << "ws/users/me/"
            << "abc" << QByteArray("wss://example.iq/shop/ws/users/me/?token=abc");
        // A base without api/v1 is taken too, and a slash at the start of the path doesn't add a
        // second one.
        QTest::newRow("no doubled slash") << "http://h/"
                                          << "/ws/users/me/"
                                          << "abc" << QByteArray("ws://h/ws/users/me/?token=abc");
        // Left bare, '&' or '#' would end the token early, and many servers read '+' as a space,
        // so each reserved character has to be percent-encoded.
        QTest::newRow("token fully encoded")
            << "http://h/api/v1/"
            << "ws/users/me/"
            << "a+b/c=d&e f%?#" << QByteArray("ws://h/ws/users/me/?token=a%2Bb%2Fc%3Dd%26e%20f%25%3F%23");
        // The path comes already encoded: %2F must neither turn into a real slash, which would
        // change the route, nor be encoded again to %252F. The token's characters here are
        // unreserved and stay as they are.
        QTest::newRow("encoded order id kept")
            << "http://h/api/v1/"
            << "ws/orders/a%2Fb/"
            << "t.k-_~" << QByteArray("ws://h/ws/orders/a%2Fb/?token=t.k-_~");
    }

    void connectionUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, token);
        QFETCH(QByteArray, url);
        // Compares the encoded bytes, since QUrl's readable forms may decode some of the escapes
        // under test.
        QCOMPARE(WebSocketService::connectionUrl(base, path, token).toEncoded(), url);
    }

    void connectsWithPathAndToken()
    {
        FakeBackend backend;
        SocketFixture f(backend.baseUrl().toString());
        f.connect(QStringLiteral("a+b=="), QStringLiteral("ws/orders/42/"));
        QVERIFY(backend.waitForWebSockets(1));
        const RecordedRequest upgrade = backend.webSockets()[0].request;
        QCOMPARE(upgrade.path, QStringLiteral("/ws/orders/42/"));
        // The raw query shows what went over the wire; the decoded item below shows that the
        // server gets the original token back.
        QCOMPARE(upgrade.rawQuery, QByteArray("token=a%2Bb%3D%3D"));
        QCOMPARE(upgrade.queryItem(QStringLiteral("token")), QStringLiteral("a+b=="));
        // A first connection has missed nothing, so it asks for no reload; only connections made
        // again do.
        QCOMPARE(f.reloads, 0);
    }

    void noTokenNoConnection()
    {
        FakeBackend backend;
        SocketFixture f(backend.baseUrl().toString());
        f.connect(QString());
        // Five reload intervals of 40 ms, enough for polling to show if a missing token had
        // started it.
        settle(200ms);
        QCOMPARE(backend.webSockets().size(), 0);
        QCOMPARE(f.reloads, 0);
    }

    void objectsReachTheHandlerAndTheRestIsDropped()
    {
        FakeBackend backend;
        SocketFixture f(backend.baseUrl().toString());
        f.connect();
        QVERIFY(backend.waitForWebSockets(1));

        const QJsonObject event { { "type", "order_status_changed" },
                                  { "order_id", 42 },
                                  { "status", "shipped" } };
        backend.sendText(QStringLiteral("not json"));
        backend.sendText(QStringLiteral("[1, 2]"));
        backend.sendText(QStringLiteral("\"text\""));
        // The content is a valid event, so this would reach the handler if binary frames were
        // treated like text.
        backend.sendBinary(QJsonDocument(event).toJson());
        // Nothing sent above reaches the handler, so the flag hits the next JSON object,
        // "something_else". The event after it shows that an exception from the handler doesn't
        // stop delivery.
        f.throwOnNext = true;
        backend.sendJson(QJsonObject { { "type", "something_else" } });
        backend.sendJson(event);
        // Messages on one connection arrive in order, so once the last event is in, the earlier
        // ones have been dealt with and can no longer add to the list.
        QVERIFY(waitUntil([&] { return f.received.size() == 2; }, 10s));
        QCOMPARE(f.received[0].value("type"), QJsonValue("something_else"));
        QCOMPARE(f.received[1], event);
        // None of it closed the connection.
        QCOMPARE(backend.openWebSocketCount(), 1);
        QCOMPARE(backend.webSockets().size(), 1);
    }

    // A message beyond the limit (1 MB) is never held in full: the connection closes,
    // is made again as after any close, and the next events arrive as before.
    void oversizedMessageEndsTheConnection()
    {
        FakeBackend backend;
        SocketFixture f(backend.baseUrl().toString());
        f.connect();
        QVERIFY(backend.waitForWebSockets(1));

        // 700 * 1,024 = 716,800 characters, below the limit: large messages as such are delivered
        // whole.
        const QJsonObject large { { "type", "catalogue" }, { "note", QString(700 * 1024, u'a') } };
        backend.sendJson(large);
        QVERIFY(waitUntil([&] { return f.received.size() == 1; }, 10s));
        QCOMPARE(f.received[0], large);

        // 2,097,152 characters, about twice the limit.
        backend.sendJson(QJsonObject { { "type", "flood" }, { "note", QString(2 * 1024 * 1024, u'b') } });
        QVERIFY(backend.waitForWebSocketClosed(0, 10s));
        QVERIFY(backend.waitForWebSockets(2, 10s));
        // Index 1 is the connection made again; the first one is closed by now.
        backend.sendJson(QJsonObject { { "type", "order_status_changed" } }, 1);
        // Two objects in all: the large one and this event. The flood never reached the handler.
        QVERIFY(waitUntil([&] { return f.received.size() == 2; }, 10s));
        QCOMPARE(f.received[1].value("type"), QJsonValue("order_status_changed"));
        QVERIFY(waitUntil([&] { return f.reloads == 1; }, 10s)); // once, for what the dropped message said
    }

    void pingsWhileConnected()
    {
        FakeBackend backend;
        WebSocketService service([](const QJsonObject &) {},
                                 { .apiBaseUrl = backend.baseUrl().toString(), .pingInterval = 30ms });
        runSync(service.connect({}, QStringLiteral("tok"), QStringLiteral("ws/users/me/")), 20s);
        QVERIFY(backend.waitForWebSocketMessages(0, 2, 10s));
        // The pings arrive as text messages with the content "ping", so the backend lists them
        // among the connection's messages.
        QCOMPARE(backend.webSockets()[0].messages.mid(0, 2), (QStringList { "ping", "ping" }));
    }

    // A connection that goes silent, or whose frame trickles in without end, is taken
    // for broken a ping's wait later: it is made again, and the screen reloads once.
    void aSilentOrStalledConnectionIsMadeAgain_data()
    {
        QTest::addColumn<StallingWebSocketServer::Mode>("mode");
        QTest::newRow("silent") << StallingWebSocketServer::Mode::silent;
        QTest::newRow("a frame a byte at a time") << StallingWebSocketServer::Mode::trickling;
    }

    void aSilentOrStalledConnectionIsMadeAgain()
    {
        QFETCH(StallingWebSocketServer::Mode, mode);
        StallingWebSocketServer server(mode);
        int reloads = 0;
        WebSocketService service([](const QJsonObject &) {},
                                 { .apiBaseUrl = server.baseUrl(),
                                   .pingInterval = 100ms,
                                   .pongTimeout = 200ms,
                                   .reconnectDelay = 50ms });
        runSync(service.connect([&reloads] { return countReload(&reloads); }, QStringLiteral("tok"),
                                QStringLiteral("ws/users/me/")),
                20s);
        // Checked right after connect() returns, before a ping has had time to go unanswered.
        QCOMPARE(server.connectionCount(), 1);
        QCOMPARE(reloads, 0);
        QVERIFY(waitUntil([&] { return server.connectionCount() >= 2; }, 10s));
        // Back: the screen reloads what it missed, once for the connection made again.
        QVERIFY(waitUntil([&] { return reloads >= 1; }, 10s));
        // The server keeps stalling, so connections go on being replaced and no exact count can be
        // expected. What must hold is at most one reload for each connection after the first:
        // three connections allow two.
        QVERIFY(reloads <= server.connectionCount() - 1);
    }

    // A server that answers its pings keeps its connection, however often it is pinged.
    void aLiveConnectionIsKept()
    {
        FakeBackend backend;
        WebSocketService service([](const QJsonObject &) {},
                                 { .apiBaseUrl = backend.baseUrl().toString(),
                                   .pingInterval = 30ms,
                                   .pongTimeout = 200ms,
                                   .reconnectDelay = 50ms });
        runSync(service.connect({}, QStringLiteral("tok"), QStringLiteral("ws/users/me/")), 20s);
        // Ten pings 30 ms apart take about 300 ms, longer than the 200 ms allowed for an answer,
        // so a service that overlooked the answers would have dropped the connection by now.
        QVERIFY(backend.waitForWebSocketMessages(0, 10, 10s));
        QCOMPARE(backend.webSockets().size(), 1);
        QCOMPARE(backend.openWebSocketCount(), 1);
    }

    void serverCloseReconnectsOnce_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("close frame") << false;
        QTest::newRow("dropped connection") << true; // an error, then a disconnect
    }

    void serverCloseReconnectsOnce()
    {
        QFETCH(bool, abort);
        FakeBackend backend;
        SocketFixture f(backend.baseUrl().toString());
        f.connect(QStringLiteral("tok"), QStringLiteral("ws/orders/7/"));
        QVERIFY(backend.waitForWebSockets(1));
        if (abort)
            backend.abortWebSocket(0);
        else
            backend.closeWebSocket(0, QWebSocketProtocol::CloseCodeGoingAway);
        QVERIFY(backend.waitForWebSockets(2, 10s));
        // The target holds path and query, so the new connection uses the same route and the same
        // token.
        QCOMPARE(backend.webSockets()[1].request.target, backend.webSockets()[0].request.target);

        // Long enough for a surplus attempt to show, as would happen if the error and the
        // disconnect of a dropped connection each started one.
        settle();
        QCOMPARE(backend.webSockets().size(), 2);
        QCOMPARE(backend.openWebSocketCount(), 1);
        // What changed while it was down came as no event: the screen reloads once.
        QCOMPARE(f.reloads, 1);
        backend.sendJson(QJsonObject { { "type", "order_status_changed" } });
        // The connection made again still delivers to the same handler.
        QVERIFY(waitUntil([&] { return f.received.size() == 1; }, 10s));
    }

    void repeatedDropsBackOff()
    {
        FakeBackend backend;
        // A base delay of 200 ms, instead of the fixture's 50 ms, makes the growing waits large
        // enough to measure.
        SocketFixture f(backend.baseUrl().toString(), 10s, 200ms);
        f.connect();
        QVERIFY(backend.waitForWebSockets(1));
        QCOMPARE(f.service.nextReconnectDelay(), 200ms);
        // Each drop soon after opening doubles the wait before the next attempt.
        QElapsedTimer clock;
        clock.start();
        backend.closeWebSocket(0);
        QVERIFY(backend.waitForWebSockets(2, 10s));
        // Reads the time since the first close and starts counting anew for the second.
        const qint64 first = clock.restart();
        QCOMPARE(f.service.nextReconnectDelay(), 400ms);
        backend.closeWebSocket(1);
        QVERIFY(backend.waitForWebSockets(3, 10s));
        const qint64 second = clock.elapsed();
        QCOMPARE(f.service.nextReconnectDelay(), 800ms);
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(first >= 180, qPrintable(QString::number(first)));
        // Only lower bounds are checked, 10 % under the nominal 200 and 400 ms: a busy machine can
        // make a wait longer, never shorter.
        QVERIFY2(second >= 360, qPrintable(QString::number(second)));
        // Once for each connection made again.
        QVERIFY(waitUntil([&] { return f.reloads == 2; }, 10s));

        // Closing the owner's page stops reconnecting for good.
        f.service.dispose();
        backend.closeWebSocket(2);
        // Outlasts the 800 ms that the next attempt would have waited.
        QTest::qWait(1000);
        QCOMPARE(backend.webSockets().size(), 3);
    }

    void failedReconnectPollsAndKeepsTrying()
    {
        FakeBackend backend;
        SocketFixture f(backend.baseUrl().toString());
        f.connect();
        QVERIFY(backend.waitForWebSockets(1));
        // Two refused attempts, then the server takes the connection again.
        backend.refuseWebSocketUpgrades(403, 2);
        // The refusals are arranged before the close, so the very first attempt to reconnect meets
        // them.
        backend.closeWebSocket(0);
        QVERIFY(waitUntil(
            [&] { return backend.webSockets().size() >= 4 && backend.webSockets()[3].accepted; }, 10s));
        QVERIFY(!backend.webSockets()[1].accepted);
        QVERIFY(!backend.webSockets()[2].accepted);
        QVERIFY(backend.webSockets()[3].accepted);
        // Reloads stood in while it was down; the wait doubled after each failure.
        QVERIFY(f.reloads >= 1);
        // Traced from 50 ms: the close leaves 100 as the next wait, the first refusal 200, the
        // second 400. The connection just made doesn't set it back at once.
        QCOMPARE(f.service.nextReconnectDelay(), 400ms);
        // Back: one reload catches up with what was missed, then no more reloads and
        // no more attempts.
        settle(100ms);
        // The catch-up reload has landed by now, so the count must stand still for the next 400
        // ms, ten reload intervals.
        const int reloads = f.reloads;
        settle(400ms);
        QCOMPARE(f.reloads, reloads);
        QCOMPARE(backend.webSockets().size(), 4);
    }

    void silentServerLeadsToReloads()
    {
        SilentServer server;
        SocketFixture f(server.baseUrl(), 300ms);
        f.connect(); // ends when the attempt has timed out
        QVERIFY(waitUntil([&] { return f.reloads >= 3; }, 10s));
        // And it keeps trying to connect meanwhile.
        QVERIFY(waitUntil([&] { return server.connectionCount() >= 2; }, 10s));
    }

    void refusedConnectionLeadsToReloads()
    {
        quint16 port = 0;
        {
            // Borrows a free port and gives it up at the end of the block, so the address is valid
            // but nobody listens there and the attempt is refused at once, without waiting for the
            // time-out.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        SocketFixture f(QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(port));
        f.connect();
        QVERIFY(waitUntil([&] { return f.reloads >= 2; }, 10s));
    }

    void disposeCancelsAPendingReconnect()
    {
        FakeBackend backend;
        // Long enough that the reconnect is surely still pending when dispose comes.
        constexpr auto delay = 2s;
        SocketFixture f(backend.baseUrl().toString(), 10s, delay);
        f.connect();
        QVERIFY(backend.waitForWebSockets(1));
        backend.closeWebSocket(0);
        QVERIFY(backend.waitForWebSocketClosed(0)); // the client has answered the close
        f.service.dispose();
        // Half a second past the pending delay: a reconnect that survived dispose() would have
        // connected and reloaded by now.
        settle(delay + 500ms);
        QCOMPARE(backend.webSockets().size(), 1);
        QCOMPARE(f.reloads, 0);
    }

    void disposeStopsPollingAndMessages()
    {
        SilentServer server;
        SocketFixture f(server.baseUrl(), 300ms);
        f.connect();
        QVERIFY(waitUntil([&] { return f.reloads >= 1; }, 10s));
        f.service.dispose();
        const int reloads = f.reloads;
        // More than seven reload intervals of 40 ms, so polling that went on would raise the
        // count.
        settle(300ms);
        QCOMPARE(f.reloads, reloads);

        // The second half covers the other state: dispose() on an open connection closes it, and
        // nothing sent afterwards reaches the handler.
        FakeBackend backend;
        SocketFixture open(backend.baseUrl().toString());
        open.connect();
        QVERIFY(backend.waitForWebSockets(1));
        open.service.dispose();
        QVERIFY(backend.waitForWebSocketClosed(0));
        backend.sendJson(QJsonObject { { "type", "order_status_changed" } });
        settle(200ms);
        QVERIFY(open.received.isEmpty());
        // A connect after dispose does nothing.
        open.connect();
        settle(200ms);
        QCOMPARE(backend.webSockets().size(), 1);
    }

    void disposeWhileConnectingEndsTheWait()
    {
        SilentServer server;
        // Held by pointer so that the test can destroy the service while its connect task is still
        // running.
        auto service = std::make_unique<WebSocketService>(
            [](const QJsonObject &) {},
            WebSocketService::Options { .apiBaseUrl = server.baseUrl(), .connectTimeout = 10min });
        // QCoro tasks start running when called, so the attempt is under way without being
        // awaited. The 10-minute time-out keeps it from ending by itself within the test.
        QCoro::Task<> pending = service->connect({}, QStringLiteral("tok"), QStringLiteral("ws/users/me/"));
        QVERIFY(waitUntil([&] { return server.connectionCount() == 1; }, 10s));
        service.reset(); // the screen goes away mid-attempt
        // The waiting coroutine has to finish although its service is gone; if destruction didn't
        // wake it, this would run into the 10-second limit.
        runSync(std::move(pending), 10s);
    }
};

KESTOVA_TEST(WebSocketServiceTest)
#include "web_socket_service_test.moc"
