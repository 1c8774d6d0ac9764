/*
 * Runs the fake server's WebSocket side against real client sockets: echo and recording, pushes,
 * closing from either end, aborts, refused upgrades and destruction with connections open. A test
 * builds its own FakeBackend and its clients, and the clients make progress only while a wait
 * turns the event loop. A client that is connected does not prove that the server has recorded it,
 * so the tests wait on the backend before they read its records. Sockets are addressed by index in
 * the order of their attempts, and an index stays valid after its socket has closed.
 */
#include "support/fake_backend.h"
#include "support/test_registry.h"

#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using namespace std::chrono_literals;
using testsupport::FakeBackend;
using testsupport::waitUntil;

namespace {

// A client socket that keeps what it received.
struct Client
{
    QWebSocket socket;
    QStringList received;

    // The lambda keeps `this`, which stays valid because the QWebSocket member makes Client
    // neither copyable nor movable.
    Client()
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString &m) { received << m; });
    }

    // Returns true only for a completed handshake. The wait also ends at UnconnectedState, so a
    // refused upgrade gives false at once instead of using up the time-out. As waitUntil tests its
    // condition before it turns the loop, this relies on socket.open() having left
    // UnconnectedState by then.
    bool open(const QUrl &url, const QByteArray &authorization = {})
    {
        QNetworkRequest request(url);
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        socket.open(request);
        return waitUntil([&] {
                   return socket.state() == QAbstractSocket::ConnectedState
                       || socket.state() == QAbstractSocket::UnconnectedState;
               })
            && socket.state() == QAbstractSocket::ConnectedState;
    }
};

} // namespace

class FakeBackendWebSocketTest : public QObject
{
    Q_OBJECT
private slots:
    void echoesAndRecordsTheUpgrade()
    {
        FakeBackend backend;
        backend.setWebSocketEcho(true);
        // The spy must exist before the client connects, or it would miss the signal.
        QSignalSpy connected(&backend, &FakeBackend::webSocketConnected);
        Client client;
        QVERIFY(
            client.open(QUrl(backend.webSocketUrl("ws/users/me/").toString() + "?token=a%2Bb"), "Bearer t"));
        QVERIFY(backend.waitForWebSockets(1));
        QCOMPARE(connected.size(), 1);

        client.socket.sendTextMessage(QStringLiteral("hello سلام"));
        QVERIFY(waitUntil([&] { return client.received.size() == 1; }));
        QCOMPARE(client.received.first(), QStringLiteral("hello سلام"));
        QVERIFY(backend.waitForWebSocketMessages(0, 1));

        // Taken after the message wait, so that the record already holds the message.
        const auto record = backend.webSockets().first();
        QVERIFY(record.accepted);
        QVERIFY(record.open);
        QCOMPARE(record.request.path, QStringLiteral("/ws/users/me/"));
        // The escaped plus tells the two accessors apart: rawQuery keeps a%2Bb as sent, while
        // queryItem decodes it to a+b.
        QCOMPARE(record.request.rawQuery, QByteArray("token=a%2Bb"));
        QCOMPARE(record.request.queryItem("token"), QStringLiteral("a+b"));
        // Found by a lower-case name although the client sent "Authorization".
        QCOMPARE(record.request.header("authorization"), QByteArray("Bearer t"));
        QCOMPARE(record.messages, QStringList { QStringLiteral("hello سلام") });
        // Upgrades are not counted as HTTP requests.
        QCOMPARE(backend.requestCount(), 0);
    }

    void pushesToClientsAndClosesThem()
    {
        FakeBackend backend;
        Client first;
        Client second;
        // The second client opens only after the first is connected, which fixes the indexes used
        // below: 0 is orders/1 and 1 is orders/2.
        QVERIFY(first.open(backend.webSocketUrl("ws/orders/1/")));
        QVERIFY(second.open(backend.webSocketUrl("ws/orders/2/")));
        QVERIFY(backend.waitForWebSockets(2));
        QCOMPARE(backend.webSockets()[1].request.path, QStringLiteral("/ws/orders/2/"));

        // Without an index the message goes to both open sockets, and the result is the number
        // reached. The next call names index 1 and reaches one, so the first client ends with one
        // message and the second with two.
        QCOMPARE(backend.sendJson(QJsonObject { { "type", "order_status_changed" } }), 2);
        QCOMPARE(backend.sendText(QStringLiteral("only-second"), 1), 1);
        QVERIFY(waitUntil([&] { return first.received.size() == 1 && second.received.size() == 2; }));
        QCOMPARE(first.received.first(), QStringLiteral(R"({"type":"order_status_changed"})"));
        QCOMPARE(second.received.last(), QStringLiteral("only-second"));

        // Created after both connections are up, so its count of 1 below comes from closing socket
        // 0 alone.
        QSignalSpy disconnected(&backend, &FakeBackend::webSocketDisconnected);
        // 4001 is a code for private use that the enum has no name for, hence the cast.
        backend.closeWebSocket(0, QWebSocketProtocol::CloseCode(4001), QStringLiteral("bye"));
        QVERIFY(waitUntil([&] { return first.socket.state() == QAbstractSocket::UnconnectedState; }));
        QCOMPARE(int(first.socket.closeCode()), 4001);
        QVERIFY(backend.waitForWebSocketClosed(0));
        QCOMPARE(disconnected.size(), 1);
        QCOMPARE(backend.openWebSocketCount(), 1);
        // Sending to a closed socket reaches nobody and returns 0; it is not an error.
        QCOMPARE(backend.sendText(QStringLiteral("to a closed one"), 0), 0);

        // A client that goes away is recorded as closed too.
        second.socket.close();
        QVERIFY(backend.waitForWebSocketClosed(1));
        QCOMPARE(backend.openWebSocketCount(), 0);
    }

    // Neither end gets a close code to compare here; the test only asks that both notice the end
    // of the connection.
    void abortedSockets()
    {
        FakeBackend backend;
        Client client;
        QVERIFY(client.open(backend.webSocketUrl("ws/users/me/")));
        QVERIFY(backend.waitForWebSockets(1));
        backend.abortWebSocket(0);
        QVERIFY(waitUntil([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }));
        QVERIFY(backend.waitForWebSocketClosed(0));
    }

    void refusedUpgradesThenAccepted()
    {
        FakeBackend backend;
        // The second argument limits the refusal to one upgrade, so the next client gets through
        // without a call to acceptWebSocketUpgrades.
        backend.refuseWebSocketUpgrades(403, 1);
        Client refused;
        QVERIFY(!refused.open(backend.webSocketUrl("ws/users/me/")));
        // A refused upgrade counts as an attempt but not as an accepted socket, so this waits for
        // attempts.
        QVERIFY(backend.waitForWebSocketAttempts(1));
        QVERIFY(!backend.webSockets().first().accepted);
        QCOMPARE(backend.acceptedWebSocketCount(), 0);

        Client accepted;
        QVERIFY(accepted.open(backend.webSocketUrl("ws/users/me/")));
        QVERIFY(backend.waitForWebSockets(1));
        // The refused attempt keeps its record at index 0, which puts the accepted one at index 1.
        QCOMPARE(backend.webSockets().size(), 2);
        QVERIFY(backend.webSockets()[1].accepted);

        // Without a count the refusal lasts until acceptWebSocketUpgrades; two clients in a row
        // show that it does not wear off after one.
        backend.refuseWebSocketUpgrades(401);
        for (int i = 0; i < 2; ++i) {
            Client again;
            QVERIFY(!again.open(backend.webSocketUrl("ws/users/me/")));
        }
        QCOMPARE(backend.acceptedWebSocketCount(), 1);
        backend.acceptWebSocketUpgrades();
        Client last;
        QVERIFY(last.open(backend.webSocketUrl("ws/users/me/")));
    }

    void destroyedWithOpenWebSockets()
    {
        // Held by pointer so that the test can destroy it while the clients still live.
        auto backend = std::make_unique<FakeBackend>();
        Client open;
        QVERIFY(open.open(backend->webSocketUrl("ws/a/")));
        Client closing;
        QVERIFY(closing.open(backend->webSocketUrl("ws/b/")));
        QVERIFY(backend->waitForWebSockets(2));
        closing.socket.close();
        // A handshake that never completes.
        QTcpSocket pending;
        pending.connectToHost(QHostAddress::LocalHost, backend->port());
        QVERIFY(pending.waitForConnected(5000));
        // The request has no Sec-WebSocket-Key, so no handshake can come of it, yet it must count
        // as the third attempt.
        pending.write("GET /ws/c/ HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n");
        QVERIFY(backend->waitForWebSocketAttempts(3));

        backend.reset();
        // The server's destruction must reach both the open WebSocket and the raw TCP connection;
        // neither client closes by itself.
        QVERIFY(waitUntil([&] {
            return open.socket.state() == QAbstractSocket::UnconnectedState
                && pending.state() == QAbstractSocket::UnconnectedState;
        }));
    }
};

// Registers the class under this file's base name, fake_backend_websocket_test. The moc include
// has to follow because a Q_OBJECT class is defined in a .cpp file.
KESTOVA_TEST(FakeBackendWebSocketTest)
#include "fake_backend_websocket_test.moc"
