#include "services/network/web_socket_service.h"

#include "utils/config/app_config.h"
#include "utils/helpers/async_event.h"
#include "utils/helpers/detach.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkRequest>
#include <QWebSocket>

using namespace Qt::StringLiterals;

namespace {

WebSocketService::Options &defaults()
{
    static WebSocketService::Options options;
    return options;
}

} // namespace

WebSocketService::Options WebSocketService::defaultOptions()
{
    return defaults();
}

void WebSocketService::setDefaultOptions(const Options &options)
{
    defaults() = options;
}

WebSocketService::WebSocketService(MessageHandler onMessage, QObject *parent)
    : WebSocketService(std::move(onMessage), defaults(), parent)
{ }

WebSocketService::WebSocketService(MessageHandler onMessage, Options options, QObject *parent)
    : QObject(parent)
    , _onMessage(std::move(onMessage))
    , _options(std::move(options))
{
    if (_options.apiBaseUrl.isEmpty())
        _options.apiBaseUrl = AppConfig::apiBaseUrl();
    _nextReconnectDelay = _options.reconnectDelay;

    _connectTimer.setSingleShot(true);
    _reconnectTimer.setSingleShot(true);
    _pongTimer.setSingleShot(true);
    QObject::connect(&_pongTimer, &QTimer::timeout, this, &WebSocketService::_onHeartbeatMissed);
    QObject::connect(&_connectTimer, &QTimer::timeout, this, &WebSocketService::_onConnectTimeout);
    QObject::connect(&_pingTimer, &QTimer::timeout, this, &WebSocketService::_sendPing);
    QObject::connect(&_reconnectTimer, &QTimer::timeout, this, &WebSocketService::_openSocket);
    QObject::connect(&_reloadTimer, &QTimer::timeout, this, &WebSocketService::_reloadTick);
}

WebSocketService::~WebSocketService()
{
    dispose();
}

QUrl WebSocketService::connectionUrl(const QString &apiBaseUrl, const QString &path, const QString &token)
{
    QString base = apiBaseUrl.trimmed();
    if (base.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        base = u"ws"_s + base.mid(4);
    if (base.endsWith(QLatin1String("/api/v1/")))
        base.chop(8);
    else if (base.endsWith(QLatin1String("/api/v1")))
        base.chop(7);
    // "/" joins origin and path exactly once, whatever either side brings.
    while (base.endsWith(u'/'))
        base.chop(1);
    QString relative = path;
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);

    // The token is encoded by hand: QUrlQuery leaves "+", "&" and "=" as they are, and a
    // "+" reads as a blank on many servers.
    const QByteArray text
        = base.toUtf8() + '/' + relative.toUtf8() + "?token=" + QUrl::toPercentEncoding(token);
    return QUrl::fromEncoded(text);
}

QCoro::Task<> WebSocketService::connect(ReloadOperation reload, QString token, QString path)
{
    if (_disposed)
        co_return;
    _reload = std::move(reload);
    _token = std::move(token);
    _path = std::move(path);

    // A second connect replaces the first connection, and its attempt counts as ended.
    _connectTimer.stop();
    _reconnectTimer.stop();
    _pingTimer.stop();
    _dropSocket(true);
    _finishAttempt();
    _returning = false;

    auto attempt = std::make_shared<AsyncEvent>();
    _pendingAttempt = attempt;
    _openSocket();
    // Only the event is touched after this: the service may be gone by then.
    co_await attempt->wait();
}

void WebSocketService::dispose()
{
    _disposed = true;
    _connectTimer.stop();
    _pingTimer.stop();
    _pongTimer.stop();
    _reconnectTimer.stop();
    _reloadTimer.stop();
    _dropSocket(true);
    _finishAttempt();
}

void WebSocketService::_openSocket()
{
    if (_disposed || _path.isEmpty() || _token.isEmpty()) {
        _finishAttempt();
        return;
    }
    _dropSocket();

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Events are small objects: a server cannot make the app hold a message of any size.
    socket->setMaxAllowedIncomingMessageSize(quint64(_options.maxMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(_options.maxMessageBytes));
    _socket = socket;
    _socketOpen = false;
    QObject::connect(socket, &QWebSocket::connected, this, [this, socket] { _onConnected(socket); });
    // Qt reports a broken connection as an error followed by a disconnect; the first of
    // the two ends this socket and forgets it, so the second finds nothing to do.
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, socket] { _onSocketEnded(socket); });
    QObject::connect(socket, &QWebSocket::disconnected, this, [this, socket] { _onSocketEnded(socket); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, &WebSocketService::_onData);
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, &WebSocketService::_heard);
    QObject::connect(socket, &QWebSocket::pong, this, &WebSocketService::_heard);

    _connectTimer.start(_options.connectTimeout);
    socket->open(QNetworkRequest(connectionUrl(_options.apiBaseUrl, _path, _token)));
}

void WebSocketService::_onConnected(QWebSocket *socket)
{
    if (socket != _socket || _disposed)
        return;
    _connectTimer.stop();
    _socketOpen = true;
    _openSince.start();
    _pingTimer.start(_options.pingInterval);
    _reloadTimer.stop();
    _finishAttempt();
    // Back after a drop or a failed attempt: what changed meanwhile came as no event.
    if (_returning && _reload) {
        const ReloadOperation reload = _reload;
        detach(reload(), "reloading after the live connection came back");
    }
}

void WebSocketService::_onSocketEnded(QWebSocket *socket)
{
    if (socket != _socket || _disposed)
        return;
    if (_socketOpen)
        _scheduleReconnect();
    else
        _failAttempt();
}

void WebSocketService::_onConnectTimeout()
{
    if (_socket && !_socketOpen)
        _failAttempt();
}

void WebSocketService::_failAttempt()
{
    _connectTimer.stop();
    _dropSocket();
    _returning = true;
    if (!_disposed) {
        // Reloads keep the screen current meanwhile; the connection is tried again,
        // waiting longer after each failure, and the reloads stop once it is back.
        if (!_reloadTimer.isActive())
            _reloadTimer.start(_options.reloadInterval);
        _reconnectTimer.start(_nextReconnectDelay);
        _nextReconnectDelay = std::min(_nextReconnectDelay * 2,
                                       std::max(_options.maxReconnectDelay, _options.reconnectDelay));
    }
    _finishAttempt();
}

void WebSocketService::_scheduleReconnect()
{
    if (_disposed)
        return;
    _pingTimer.stop();
    _returning = true;
    // A connection that stayed up a while was a good one: start the back-off afresh.
    if (_openSince.isValid() && _openSince.elapsed() >= _options.stableConnection.count())
        _nextReconnectDelay = _options.reconnectDelay;
    _dropSocket();
    _reconnectTimer.start(_nextReconnectDelay);
    _nextReconnectDelay
        = std::min(_nextReconnectDelay * 2, std::max(_options.maxReconnectDelay, _options.reconnectDelay));
}

void WebSocketService::_onData(const QString &frame)
{
    if (_disposed)
        return;
    _heard();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    // A copy: the handler may dispose of this service (its screen closing).
    const MessageHandler handler = _onMessage;
    if (!handler)
        return;
    try {
        handler(document.object());
    } catch (...) {
        // A screen that cannot use one event still wants the next.
    }
}

void WebSocketService::_sendPing()
{
    if (_disposed || !_socket || !_socketOpen)
        return;
    _socket->sendTextMessage(u"ping"_s);
    // The ping's answer comes after any frame the server is sending: a frame that
    // stalls halfway holds it back as surely as a server that went silent.
    _socket->ping();
    if (!_pongTimer.isActive())
        _pongTimer.start(_options.pongTimeout);
}

void WebSocketService::_heard()
{
    _pongTimer.stop();
}

void WebSocketService::_onHeartbeatMissed()
{
    if (_disposed || !_socket || !_socketOpen)
        return;
    // Broken as surely as a closed connection: it is dropped and made again.
    _scheduleReconnect();
}

void WebSocketService::_reloadTick()
{
    if (_disposed || !_reload)
        return;
    const ReloadOperation reload = _reload;
    detach(reload(), "reloading after a failed live connection");
}

void WebSocketService::_dropSocket(bool graceful)
{
    QWebSocket *socket = std::exchange(_socket, nullptr);
    _socketOpen = false;
    _pongTimer.stop();
    if (!socket)
        return;
    // Its remaining signals (the disconnect after an error, the close below) must not
    // reach this service any more.
    socket->disconnect(this);
    // A socket that reported an error may still claim to be connected; a close frame
    // would be written to a dead connection.
    if (graceful && socket->state() == QAbstractSocket::ConnectedState)
        socket->close();
    else if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    socket->deleteLater();
}

void WebSocketService::_finishAttempt()
{
    if (std::shared_ptr<AsyncEvent> attempt = std::move(_pendingAttempt))
        attempt->set();
}
