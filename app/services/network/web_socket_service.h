#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class AsyncEvent;
class QWebSocket;

// One live connection to the backend's WebSocket for a screen that shows orders. The
// screen owns it (as a QObject child), reads the stored access token, calls connect()
// with the path ("ws/users/me/", or "ws/orders/" + the order's id as one path segment
// + "/") and its reload operation, and gets every JSON object the server pushes.
//
// While connected it sends the text frame "ping" every 25 s, with a WebSocket ping
// beside it: a connection that then brings nothing whole within 10 s, neither the
// ping's answer nor a message (a server gone silent, a frame trickling in a byte at a
// time), is taken for broken. When the server closes the connection, or it breaks or
// goes silent, it connects again 5 s later; a connection that keeps dropping soon after
// it opened waits twice as long each time (up to a minute), so a failing server is not
// hammered, and one that stayed up a minute starts again at 5 s. Every connection after
// the first calls the screen's reload once, for the events missed while it was down.
// When an attempt fails (no connection within 10 s, refused, or broken before it
// opened) it calls the screen's reload every 15 s and keeps trying to connect with the
// same back-off (5 s, doubling up to a minute); once a connection opens the reloads
// stop. A screen with nothing left to follow (a missing order) calls dispose().
//
// Nothing here raises to the caller. The address carries the token, so it is never
// logged.
class WebSocketService : public QObject
{
    Q_OBJECT

public:
    // Receives every pushed object. A failure inside it is dropped.
    using MessageHandler = std::function<void(const QJsonObject &)>;
    // The screen's reload; started on each fallback tick without being waited for.
    using ReloadOperation = std::function<QCoro::Task<>()>;

    struct Options
    {
        // The API base address ("https://host/api/v1/"); empty takes the run's (AppConfig).
        QString apiBaseUrl;
        std::chrono::milliseconds connectTimeout { 10000 };
        std::chrono::milliseconds pingInterval { 25000 };
        // How long after a ping something whole must arrive before the connection counts
        // as broken.
        std::chrono::milliseconds pongTimeout { 10000 };
        std::chrono::milliseconds reconnectDelay { 5000 };
        std::chrono::milliseconds reloadInterval { 15000 };
        // The longest wait before connecting again after repeated drops.
        std::chrono::milliseconds maxReconnectDelay { 60000 };
        // How long a connection must stay up for the next drop to wait the first delay.
        std::chrono::milliseconds stableConnection { 60000 };
        // The largest message (and frame) taken from the server; a larger one closes
        // the connection, which is then made again like any that ends.
        qint64 maxMessageBytes = 1024 * 1024;
    };

    // The options of a service made without its own (tests shorten the times).
    static Options defaultOptions();
    static void setDefaultOptions(const Options &options);

    explicit WebSocketService(MessageHandler onMessage, QObject *parent = nullptr);
    WebSocketService(MessageHandler onMessage, Options options, QObject *parent = nullptr);
    ~WebSocketService() override;

    // Keeps the token and the path for every later attempt, then makes the first
    // connection attempt; completes when that attempt has succeeded or failed (or the
    // service was disposed meanwhile), never with an error. With an empty token or path
    // nothing connects.
    QCoro::Task<> connect(ReloadOperation reload, QString token, QString path);

    // Stops everything for good: timers, the socket, any pending reconnect. After it no
    // handler call, no reload and no connection attempt happens.
    void dispose();

    // The connection address: the API base with "http" turned into "ws" ("https" into
    // "wss") and a trailing "/api/v1/" dropped, then "/" and the path, and the single
    // query parameter "token" with every reserved character percent-encoded.
    static QUrl connectionUrl(const QString &apiBaseUrl, const QString &path, const QString &token);

    // The wait before the next reconnection (the first delay until a connection drops).
    std::chrono::milliseconds nextReconnectDelay() const { return _nextReconnectDelay; }

private:
    void _openSocket();
    void _onConnected(QWebSocket *socket);
    void _onSocketEnded(QWebSocket *socket);
    void _onConnectTimeout();
    void _failAttempt();
    void _scheduleReconnect();
    void _onData(const QString &frame);
    void _sendPing();
    // Something whole arrived: the connection is alive.
    void _heard();
    void _onHeartbeatMissed();
    void _reloadTick();
    // Forgets the socket; `graceful` sends a close frame when it is still open.
    void _dropSocket(bool graceful = false);
    void _finishAttempt();

    MessageHandler _onMessage;
    Options _options;
    ReloadOperation _reload;
    QString _token;
    QString _path;

    QWebSocket *_socket = nullptr;
    bool _socketOpen = false;
    std::chrono::milliseconds _nextReconnectDelay { 0 };
    QElapsedTimer _openSince;
    bool _disposed = false;
    // Set once a connection or an attempt of this connect() has ended: the next connection
    // that opens reloads the screen once.
    bool _returning = false;
    // Set when the attempt that connect() waits for ends.
    std::shared_ptr<AsyncEvent> _pendingAttempt;

    QTimer _connectTimer;
    QTimer _pingTimer;
    QTimer _pongTimer;
    QTimer _reconnectTimer;
    QTimer _reloadTimer;
};
