#pragma once

#include "wait_until.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocketProtocol>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace testsupport {

// Header fields in the order they were sent or are to be sent.
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart body (multipart/form-data as QHttpMultiPart sends it).
struct MultipartPart
{
    QString name; // the Content-Disposition "name"
    QString fileName; // the Content-Disposition "filename" (or "filename*"), when given
    bool hasFileName = false;
    QByteArray contentType; // empty when the part names none
    HeaderList headers;
    QByteArray data;

    QByteArray header(QByteArrayView name) const; // case-insensitive; empty when absent
    QString text() const { return QString::fromUtf8(data); }
};

// A request as the fake server received it.
struct RecordedRequest
{
    int index = -1; // arrival order, from 0, over the server's whole life
    int connectionId = -1; // which TCP connection carried it (keep-alive shows as equal ids)
    QString peerAddress; // the client's address ("127.0.0.1")
    QString method; // as sent ("GET", "POST", ...)
    QByteArray target; // the request target exactly as sent: path and query
    QString path; // the path exactly as sent (still percent-encoded), no query
    QByteArray rawQuery; // the query exactly as sent, without '?'
    QUrlQuery query; // the same, parsed
    QByteArray version; // "HTTP/1.1"
    HeaderList headers; // in the order sent
    QByteArray body; // with any chunked transfer coding removed
    QJsonValue json {
        QJsonValue::Undefined
    }; // the body when the content type says JSON and it parses; undefined otherwise
    QList<MultipartPart> parts; // parsed from a multipart body

    QByteArray header(QByteArrayView name) const; // first value, case-insensitive; empty when absent
    bool hasHeader(QByteArrayView name) const;
    QList<QByteArray> headerValues(QByteArrayView name) const;

    QString decodedPath() const; // the path percent-decoded
    QString queryItem(const QString &key) const; // fully decoded; empty when absent
    bool hasQueryItem(const QString &key) const;

    bool isJson() const { return !json.isUndefined(); }
    QJsonObject jsonObject() const { return json.toObject(); }
    QJsonArray jsonArray() const { return json.toArray(); }
    QUrlQuery form() const; // an application/x-www-form-urlencoded body

    const MultipartPart *part(const QString &name) const; // the first part of that name, or nullptr
    QStringList partNames() const;
};

// What the fake server answers.
struct Reply
{
    // How the body leaves after the head. Every way but `whole` ends the connection
    // when it is done (or, for `endless`, when the client gives up).
    enum class Delivery {
        whole, // at once
        drip, // `dripBytes` every `dripInterval`, the head declaring the whole length
        endless, // chunked transfer coding, `body` as one chunk after another, for ever
        truncated, // the head declares the whole body, `truncatedAt` bytes of it follow, then the
                   // connection closes
    };

    int status = 200;
    HeaderList headers;
    QByteArray body;
    std::chrono::milliseconds delay { 0 }; // waited before the answer is sent
    bool dropConnection = false; // close the connection instead of answering
    Delivery delivery = Delivery::whole;
    std::chrono::milliseconds dripInterval { 0 };
    int dripBytes = 1;
    qsizetype truncatedAt = 0;
    bool declaresLength = true; // false: no Content-Length, the body ends with the connection

    static Reply json(const QJsonObject &object, int status = 200);
    static Reply json(const QJsonArray &array, int status = 200);
    // JSON text as given: key order kept, or deliberately broken JSON.
    static Reply jsonText(const QByteArray &text, int status = 200);
    static Reply bytes(const QByteArray &body, const QByteArray &contentType, int status = 200);
    static Reply empty(int status = 204);
    // An error body {"detail": message}.
    static Reply error(int status, const QString &message);
    static Reply drop();
    // A server that trickles: the head at once, then `bytes` of the body every `interval`.
    static Reply drip(const QByteArray &body, const QByteArray &contentType,
                      std::chrono::milliseconds interval, int bytes = 1);
    // An answer without end: `chunk` again and again, as fast as the client reads.
    static Reply endless(const QByteArray &chunk, const QByteArray &contentType);
    // An answer cut short: the head promises the whole body, `sentBytes` of it arrive.
    static Reply truncated(const QByteArray &body, const QByteArray &contentType, qsizetype sentBytes);

    Reply &withHeader(const QByteArray &name, const QByteArray &value);
    Reply &withDelay(std::chrono::milliseconds wait);
    // The head names no length: the body is read until the connection closes (for the
    // deliveries that close it when done: drip, truncated).
    Reply &withoutLength();
};

// Computes an answer from the request.
using Handler = std::function<Reply(const RecordedRequest &)>;

// Which paths a route, a hold or a query covers. Built from:
// - a text: relative to FakeBackend::apiPrefix unless it starts with '/'; '*' stands for any
//   characters within one path segment, "**" for any characters including '/'; without '*'
//   the path must be equal;
// - a regular expression: must match the whole path (from '/').
// Paths are compared as sent, percent-encoding included, without the query.
class PathPattern
{
public:
    PathPattern(const char *text);
    PathPattern(const QString &text);
    PathPattern(const QRegularExpression &expression);

    bool matches(const QString &path) const;
    bool isExact() const { return _exact; }
    const QString &key() const { return _key; }

private:
    QString _key;
    QString _exactPath;
    QRegularExpression _expression;
    bool _exact = false;
};

// A WebSocket upgrade the fake server received.
struct RecordedWebSocket
{
    int id = -1;
    RecordedRequest request; // the upgrade request: path, query and headers exactly as sent
    bool accepted = false; // false while the handshake runs, or when it was refused
    bool open = false;
    QStringList messages; // text frames received
    QList<QByteArray> binaryMessages; // binary frames received
};

// A loopback HTTP/1.1 server with WebSocket upgrades on the same origin, for tests.
// Everything runs on the test thread's event loop.
//
// Answers are chosen per request at arrival: among the routes whose method ("*" for
// any) and path pattern match and which still have an answer, exact paths beat patterns
// and the latest registered route wins. A route's one-time answers are used first, in
// the order given, then its standing answer; unmatched requests get the default reply
// (404 {"detail": "Not found."}).
class FakeBackend : public QObject
{
    Q_OBJECT
public:
    static inline const QString apiPrefix = QStringLiteral("/api/v1/");

    // Listens on 127.0.0.1 at a port the OS picks; throws std::runtime_error when it cannot.
    explicit FakeBackend(QObject *parent = nullptr);
    // Listens on the given address and port (0: the OS picks); throws std::runtime_error
    // when it cannot.
    FakeBackend(const QString &host, quint16 port, QObject *parent = nullptr);
    ~FakeBackend() override;

    // Recording of requests and WebSocket frames (on by default). A long-running server
    // turns it off so that nothing piles up in memory.
    void setRecording(bool record) { _recording = record; }
    // Decides on every WebSocket upgrade: the status to refuse it with, or 0 to accept it.
    // Refusals set by refuseWebSocketUpgrades come first.
    using UpgradeFilter = std::function<int(const RecordedRequest &)>;
    void setUpgradeFilter(UpgradeFilter filter) { _upgradeFilter = std::move(filter); }
    // The largest request body read (256 MB unless told); a larger one is answered 413
    // as soon as its length is known, and the connection closed.
    void setMaxRequestBodySize(qint64 bytes) { _maxRequestBody = bytes; }
    // The most bytes of requests still arriving held over all connections together (no
    // bound unless told): a connection whose bytes would go past it is answered 503 and
    // closed. A closed connection gives its bytes back at once.
    void setMaxBufferedRequestBytes(qint64 bytes) { _maxBufferedRequestBytes = bytes; }
    qint64 bufferedRequestBytes() const { return _bufferedRequestBytes; }
    // The most connections held open at once, HTTP and WebSocket together (no bound unless
    // told). A connection arriving at the bound makes room by closing the HTTP connection
    // idle longest; when every one is busy, the newcomer is answered 503 and closed.
    void setMaxConnections(int count) { _maxConnections = count; }
    // An HTTP connection through which nothing has passed this long, with no answer of its
    // own still to come, is closed (never, unless told). A request that stops halfway
    // counts as nothing passing.
    void setIdleConnectionTimeout(std::chrono::milliseconds timeout);

    quint16 port() const;
    QUrl origin() const; // http://127.0.0.1:PORT
    QUrl baseUrl() const; // http://127.0.0.1:PORT/api/v1/
    QUrl url(const QString &path) const; // relative to baseUrl unless it starts with '/'
    QUrl webSocketUrl(const QString &path) const; // ws://127.0.0.1:PORT/ + path (relative to '/')

    // Scripted answers.
    void on(const QString &method, const PathPattern &path, const Reply &reply);
    void on(const QString &method, const PathPattern &path, Handler handler);
    void once(const QString &method, const PathPattern &path, const Reply &reply);
    void once(const QString &method, const PathPattern &path, Handler handler);
    void setDefaultReply(const Reply &reply);
    void clearRoutes();

    // Held replies: matching requests are recorded and their answers chosen, but sent
    // only when released. A hold stays until stopHolding.
    void hold(const QString &method, const PathPattern &path);
    // Sends the answers of the requests held now that match; returns how many.
    int release(const QString &method, const PathPattern &path);
    int releaseAll();
    void stopHolding(const QString &method, const PathPattern &path); // also releases them
    int heldCount() const;

    // Recorded requests (WebSocket upgrades are recorded under webSockets()).
    const QList<RecordedRequest> &requests() const { return _requests; }
    QList<RecordedRequest> requests(const QString &method, const PathPattern &path) const;
    int requestCount() const { return int(_requests.size()); }
    int requestCount(const QString &method, const PathPattern &path) const;
    RecordedRequest lastRequest() const; // a default one (index -1) when none arrived
    void clearRequests();
    // Turns the event loop until `count` requests (in all, or matching) are recorded.
    bool waitForRequests(int count, std::chrono::milliseconds timeout = 5s);
    bool waitForRequests(const QString &method, const PathPattern &path, int count,
                         std::chrono::milliseconds timeout = 5s);

    int connectionCount() const { return _connectionSerial; } // TCP connections accepted so far
    int openConnectionCount() const;
    void closeAllConnections(); // aborts every HTTP and WebSocket connection

    // WebSockets.
    const QList<RecordedWebSocket> &webSockets() const { return _webSockets; }
    int acceptedWebSocketCount() const;
    int openWebSocketCount() const;
    bool waitForWebSockets(int acceptedCount, std::chrono::milliseconds timeout = 5s);
    bool waitForWebSocketAttempts(int count, std::chrono::milliseconds timeout = 5s);
    bool waitForWebSocketMessages(int id, int count, std::chrono::milliseconds timeout = 5s);
    bool waitForWebSocketClosed(int id, std::chrono::milliseconds timeout = 5s);
    // Sends to one open socket, or to all open ones when id is -1; returns how many got it.
    int sendText(const QString &text, int id = -1);
    int sendJson(const QJsonObject &object, int id = -1);
    int sendBinary(const QByteArray &data, int id = -1);
    void closeWebSocket(int id, QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
                        const QString &reason = {});
    void closeAllWebSockets(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal);
    void abortWebSocket(int id); // drops the TCP connection without a close frame
    // Answers upgrades with `status` instead: the next `count` ones, or all when -1.
    void refuseWebSocketUpgrades(int status = 403, int count = -1);
    void acceptWebSocketUpgrades();
    void setWebSocketEcho(bool echo) { _echo = echo; }

signals:
    void requestReceived(const QString &method, const QString &path);
    void webSocketConnected(int id);
    void webSocketMessageReceived(int id, const QString &message);
    void webSocketDisconnected(int id);

private:
    class Connection;
    friend class Connection;

    struct Route
    {
        QString method;
        PathPattern pattern;
        std::deque<Handler> once;
        Handler standing;
        quint64 order = 0;
    };

    struct Hold
    {
        QString method;
        PathPattern pattern;
    };

    struct HeldReply
    {
        QPointer<Connection> connection;
        quint64 serial = 0;
        QString method;
        QString path;
        std::chrono::milliseconds delay { 0 };
    };

    static bool methodMatches(const QString &wanted, const QString &method);
    Route &_route(const QString &method, const PathPattern &path);
    Reply _answer(const RecordedRequest &request);
    bool _isHeld(const RecordedRequest &request) const;
    void _onNewConnection();
    void _requestArrived(Connection *connection, RecordedRequest request, bool wantsClose);
    // Records an upgrade; returns the refusal status, or 0 when it is to be accepted.
    int _upgradeArrived(Connection *connection, RecordedRequest request);
    void _handOver(Connection *connection);
    void _connectionClosed(Connection *connection);
    // HTTP connections and open WebSockets.
    int _heldConnectionCount() const;
    // Closes the HTTP connection idle longest; false when none is idle.
    bool _closeLongestIdle();
    void _closeIdleConnections();
    void _onWebSocketConnected();
    int _releaseWhere(const std::function<bool(const HeldReply &)> &which);
    QWebSocket *_openSocket(int id) const;
    template<typename Send> int _sendTo(int id, Send send);

    QTcpServer *_server = nullptr;
    QWebSocketServer *_webSocketServer = nullptr;
    std::vector<Route> _routes;
    quint64 _routeOrder = 0;
    Reply _defaultReply;
    std::vector<Hold> _holds;
    std::vector<HeldReply> _held;
    QList<RecordedRequest> _requests;
    int _requestSerial = 0;
    int _connectionSerial = 0;
    QList<QPointer<Connection>> _connections;

    QList<RecordedWebSocket> _webSockets;
    std::vector<QPointer<QWebSocket>> _sockets; // by id; null until accepted and after closing
    std::map<quint16, int> _handshakesByPeerPort;
    int _refuseStatus = 0;
    int _refuseCount = 0;
    bool _echo = false;
    bool _recording = true;
    qint64 _maxRequestBody = 256ll * 1024 * 1024;
    qint64 _maxBufferedRequestBytes = 0;
    qint64 _bufferedRequestBytes = 0;
    int _maxConnections = 0;
    std::chrono::milliseconds _idleConnectionTimeout { 0 };
    QTimer *_idleSweep = nullptr;
    UpgradeFilter _upgradeFilter;
};

} // namespace testsupport

// Declared once here, so that test files in one unity batch can all use it as test data.
Q_DECLARE_METATYPE(testsupport::Reply)
