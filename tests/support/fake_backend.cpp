/*
 * Serves scripted HTTP answers and WebSocket sessions from one listening TCP port. Each kept
 * socket gets a Connection, which parses its bytes and hands complete requests to _requestArrived;
 * that records the request, picks a reply from the routes and queues it under a serial number. The
 * serial becomes ready at once, after a delay, or when a held reply is released, and the
 * connection writes ready replies strictly in request order. A WebSocket upgrade leaves this path
 * early: its head is only peeked at, and the socket moves on to a QWebSocketServer. Sessions are
 * addressed by id, the index shared by _webSockets (records) and _sockets (live sockets), so these
 * two lists must grow together.
 */
#include "fake_backend.h"

#include "http_parsing.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <stdexcept>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace testsupport {

// ---------------------------------------------------------------- records

QByteArray MultipartPart::header(QByteArrayView name) const
{
    return http::findHeader(headers, name);
}

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    return http::findHeader(headers, name);
}

// Tells a header sent with an empty value from one not sent, since only the name is compared,
// without regard to case.
bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A header sent several times gives one entry for each line, in the order of `headers`; one not
// sent gives an empty list.
QList<QByteArray> RecordedRequest::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    return values;
}

// Routes, holds and request filters match the undecoded `path`, not this form. Here `/a%20b` reads
// `/a b`, and an encoded slash can no longer be told from a separator.
QString RecordedRequest::decodedPath() const
{
    return QUrl::fromPercentEncoding(path.toUtf8());
}

// Gives the first value when the key is repeated and an empty string when it is missing;
// hasQueryItem tells a missing key from an empty one.
QString RecordedRequest::queryItem(const QString &key) const
{
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

bool RecordedRequest::hasQueryItem(const QString &key) const
{
    return query.hasQueryItem(key);
}

QUrlQuery RecordedRequest::form() const
{
    // '+' stands for a space in form bodies; QUrlQuery leaves it alone.
    QByteArray text = body;
    // A real plus arrives as %2B, which this leaves alone: the body `a+b%2Bc` becomes `a%20b%2Bc`
    // and decodes to `a b+c`.
    text.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(text));
}

// Returns the first part of that name, or null. The pointer leads into this record's own `parts`,
// so it lasts only as long as the record and its list stay unchanged.
const MultipartPart *RecordedRequest::part(const QString &name) const
{
    for (const MultipartPart &candidate : parts)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

QStringList RecordedRequest::partNames() const
{
    QStringList names;
    for (const MultipartPart &candidate : parts)
        names.append(candidate.name);
    return names;
}

// ---------------------------------------------------------------- replies

Reply Reply::json(const QJsonObject &object, int status)
{
    return jsonText(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

Reply Reply::json(const QJsonArray &array, int status)
{
    return jsonText(QJsonDocument(array).toJson(QJsonDocument::Compact), status);
}

Reply Reply::jsonText(const QByteArray &text, int status)
{
    return bytes(text, "application/json", status);
}

Reply Reply::bytes(const QByteArray &body, const QByteArray &contentType, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    // An empty type leaves the header out altogether instead of sending one without a value.
    if (!contentType.isEmpty())
        reply.headers.append({ "Content-Type", contentType });
    return reply;
}

Reply Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    return reply;
}

// The body is `{"detail": message}`, the shape shared by the server's own answers such as 404, 413
// and 503.
Reply Reply::error(int status, const QString &message)
{
    return json(QJsonObject { { QStringLiteral("detail"), message } }, status);
}

// Nothing is written for this reply. When its turn in the queue comes the socket is aborted, which
// also discards bytes of earlier answers still in the socket's buffer.
Reply Reply::drop()
{
    Reply reply;
    reply.dropConnection = true;
    return reply;
}

Reply Reply::drip(const QByteArray &body, const QByteArray &contentType, std::chrono::milliseconds interval,
                  int bytes)
{
    Reply reply = Reply::bytes(body, contentType);
    reply.delivery = Delivery::drip;
    reply.dripInterval = interval;
    // At least one byte must leave with each tick: with none the rest would never become empty,
    // and the timer and connection would never end.
    reply.dripBytes = qMax(1, bytes);
    return reply;
}

Reply Reply::endless(const QByteArray &chunk, const QByteArray &contentType)
{
    // In chunked encoding a chunk of size zero marks the end of the body, so an empty one is
    // replaced by a single space.
    Reply reply = Reply::bytes(chunk.isEmpty() ? QByteArray(" ") : chunk, contentType);
    reply.delivery = Delivery::endless;
    return reply;
}

Reply Reply::truncated(const QByteArray &body, const QByteArray &contentType, qsizetype sentBytes)
{
    Reply reply = Reply::bytes(body, contentType);
    reply.delivery = Delivery::truncated;
    // Kept within the body, so a negative count sends nothing and a large one sends it all. The
    // declared length is still that of the full body: 100 bytes cut at 40 announce 100, send 40
    // and then close.
    reply.truncatedAt = qBound<qsizetype>(0, sentBytes, body.size());
    return reply;
}

// Adds a line even when the name is already there; it does not replace the earlier value.
Reply &Reply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({ name, value });
    return *this;
}

// The wait starts when the request has been answered by its handler or, for a held reply, at its
// release: a 200 ms delay on a reply released after a second ends 200 ms after the release.
Reply &Reply::withDelay(std::chrono::milliseconds wait)
{
    delay = wait;
    return *this;
}

// Suppresses only the Content-Length that buildResponse would add; one given through withHeader
// still goes out.
Reply &Reply::withoutLength()
{
    declaresLength = false;
    return *this;
}

// ---------------------------------------------------------------- path patterns

PathPattern::PathPattern(const char *text)
    : PathPattern(QString::fromUtf8(text))
{ }

PathPattern::PathPattern(const QString &text)
{
    _key = text.startsWith(u'/') ? text : FakeBackend::apiPrefix + text;
    if (!_key.contains(u'*')) {
        _exact = true;
        _exactPath = _key;
        return;
    }
    QString pattern;
    for (qsizetype i = 0; i < _key.size(); ++i) {
        if (_key[i] != u'*') {
            // Escaped so that characters with a meaning in regular expressions, such as the dot in
            // `/a.json`, match only themselves.
            pattern += QRegularExpression::escape(QString(_key[i]));
        } else if (i + 1 < _key.size() && _key[i + 1] == u'*') {
            pattern += QStringLiteral(".*");
            ++i;
        } else {
            pattern += QStringLiteral("[^/]*");
        }
    }
    // Anchored at both ends, so a pattern has to cover the whole path and not just a piece of it.
    _expression = QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// The expression gets no apiPrefix and is anchored, so it has to describe the full path. The key
// is what _route and stopHolding compare to find an earlier registration again.
PathPattern::PathPattern(const QRegularExpression &expression)
    : _key(QStringLiteral("regex:") + expression.pattern())
    , _expression(QRegularExpression::anchoredPattern(expression.pattern()), expression.patternOptions())
{ }

bool PathPattern::matches(const QString &path) const
{
    if (_exact)
        return path == _exactPath;
    return _expression.match(path).hasMatch();
}

// ---------------------------------------------------------------- one HTTP connection

// Reads requests from one TCP connection and writes the answers back in request
// order, whatever order they become ready in (delays, holds, pipelining).
class FakeBackend::Connection : public QObject
{
public:
    Connection(FakeBackend &backend, QTcpSocket *socket, int id)
        : QObject(&backend)
        , _backend(backend)
        , _socket(socket)
        , _id(id)
    {
        // The socket is deleted along with this object unless takeSocket gives it away first.
        _socket->setParent(this);
        _lastActivity.start();
        connect(_socket, &QTcpSocket::readyRead, this, &Connection::_onReadyRead);
        // Outgoing bytes count as activity too, so a client slowly reading a long answer does not
        // make the connection look idle.
        connect(_socket, &QTcpSocket::bytesWritten, this, [this] { _lastActivity.start(); });
        connect(_socket, &QTcpSocket::disconnected, this, [this] {
            // Given back now and not in the destructor: deletion waits for a later event-loop
            // turn, and until then these bytes would still count against the bound shared by all
            // connections.
            _releaseBuffer();
            _backend._connectionClosed(this);
        });
    }

    ~Connection() override
    {
        _releaseBuffer();
        if (_socket) {
            // abort() emits `disconnected`, which would call back into the backend from a
            // half-destroyed connection, so the handlers go first.
            disconnect(_socket, nullptr, this, nullptr);
            _socket->abort();
        }
    }

    int id() const { return _id; }
    QString peerAddress() const { return _socket ? _socket->peerAddress().toString() : QString(); }
    bool isOpen() const { return _socket && _socket->state() == QAbstractSocket::ConnectedState; }

    // The socket leaves this connection (for the WebSocket server).
    QTcpSocket *takeSocket()
    {
        QTcpSocket *socket = _socket;
        // Must come before the socket changes hands: otherwise this object would go on reading
        // bytes meant for the WebSocket and would react to its close.
        disconnect(socket, nullptr, this, nullptr);
        _socket = nullptr;
        _closing = true;
        _releaseBuffer();
        return socket;
    }

    void abort()
    {
        if (_socket)
            _socket->abort();
    }

    // How long nothing has passed through this connection while it owes no answer; none
    // while an answer is still to come (held, delayed or being written).
    std::optional<qint64> idleFor() const
    {
        // A request that has only partly arrived has no entry in _pending, so a client that stops
        // in the middle of one counts as idle from its last byte on.
        if (!_socket || !_pending.empty() || _socket->bytesToWrite() > 0)
            return std::nullopt;
        return _lastActivity.elapsed();
    }

    // `data` goes out in its parts' order. `stream`, when given, is the reply whose body goes
    // out after `data` (its head) in its own way; the connection ends with it.
    quint64 queue(QByteArrayList data, bool closeAfter, bool drop, std::optional<Reply> stream = std::nullopt)
    {
        // The position in _pending fixes the place in the output, so this has to be called in
        // request order. Nothing is written until markReady is called with the returned serial.
        const quint64 serial = _nextSerial++;
        closeAfter = closeAfter || stream.has_value();
        _pending.push_back(Pending { serial, std::move(data), false, closeAfter, drop, std::move(stream) });
        // No request may be answered after a reply that ends the connection, so parsing stops
        // here, even if that reply goes out much later.
        if (closeAfter || drop)
            _stopReading();
        return serial;
    }

    // Marks one answer and writes what is then due. If serial 2 becomes ready while 1 is held,
    // nothing goes out; once 1 is ready, both do. A serial already gone from the queue is ignored.
    void markReady(quint64 serial)
    {
        for (Pending &pending : _pending)
            if (pending.serial == serial)
                pending.ready = true;
        _flush();
    }

    void schedule(quint64 serial, std::chrono::milliseconds delay)
    {
        // Without a delay the answer is written within this call, not on a later event-loop turn.
        if (delay.count() <= 0) {
            markReady(serial);
            return;
        }
        // The connection is the timer's context, so a delayed answer is dropped when the
        // connection is deleted first.
        QTimer::singleShot(delay, this, [this, serial] { markReady(serial); });
    }

private:
    // One answer owed to the client. Only `ready` changes while it waits; `data` is empty for a
    // dropped reply, and `stream` is set only when the body goes out separately.
    struct Pending
    {
        quint64 serial;
        QByteArrayList data;
        bool ready;
        bool closeAfter;
        bool drop;
        std::optional<Reply> stream;
    };

    // The body of a reply that does not go out whole; see Reply::Delivery.
    void _stream(const Reply &reply)
    {
        // Runs after the head has been written. The cases that break have nothing more to write
        // and close at the end; drip and endless return early, since they keep writing from
        // signals.
        switch (reply.delivery) {
        case Reply::Delivery::whole:
            break;
        case Reply::Delivery::truncated:
            _socket->write(reply.body.left(reply.truncatedAt));
            break;
        case Reply::Delivery::drip: {
            auto *timer = new QTimer(this);
            // Shared because it has to survive from tick to tick. The first piece leaves after one
            // interval, not at once: 10 bytes in pieces of 4 go out as 4, 4 and 2, and the third
            // tick closes the connection.
            auto rest = std::make_shared<QByteArray>(reply.body);
            const int piece = reply.dripBytes;
            connect(timer, &QTimer::timeout, this, [this, timer, rest, piece] {
                // The client may leave between two ticks, and then the timer has to end itself.
                if (!_socket || _socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    return;
                }
                _socket->write(rest->left(piece));
                rest->remove(0, piece);
                if (rest->isEmpty()) {
                    timer->stop();
                    _socket->disconnectFromHost();
                }
            });
            timer->start(reply.dripInterval);
            return;
        }
        case Reply::Delivery::endless: {
            // Chunk framing: the size in hexadecimal, the bytes, and a line end after each. A body
            // of 16 bytes is announced as `10`.
            const QByteArray chunk = QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n";
            // Kept a little ahead of the client: as much as it reads, never all at once.
            const auto refill = [this, chunk] {
                while (_socket && _socket->state() == QAbstractSocket::ConnectedState
                       && _socket->bytesToWrite() < 256 * 1024)
                    _socket->write(chunk);
            };
            // Each time the socket reports bytes passed on, its buffer is topped up to 256 KiB
            // again. The first call below is needed to get this cycle going.
            connect(_socket, &QTcpSocket::bytesWritten, this, refill);
            refill();
            return;
        }
        }
        _socket->disconnectFromHost();
    }

    void _stopReading()
    {
        // After this, _onReadyRead discards what arrives and _process leaves its loop; answers
        // already queued are still written.
        _closing = true;
        _releaseBuffer();
    }

    // The bytes of unfinished requests held here, counted over all connections.
    void _countBuffer()
    {
        if (_buffer.isEmpty())
            _buffer = QByteArray(); // gives the memory back, not only the size
        // Only the change since the last count is added, so this may be called at any time:
        // growing from 100 to 250 bytes adds 150, and emptying then takes off 250.
        _backend._bufferedRequestBytes += _buffer.size() - _counted;
        _counted = _buffer.size();
    }

    void _releaseBuffer()
    {
        // Read before _countBuffer sets _counted to zero; the size decides below whether trimming
        // the heap is worth a call.
        [[maybe_unused]] const qint64 held = _counted;
        _buffer.clear();
        _countBuffer();
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // A large body's pages go back to the system, not only to the heap. Under a
        // sanitizer the body lay in the sanitizer's heap, which this does not reach, and
        // the C library's own, never used, would be set up by this call while the
        // application's workers may trim it too.
        if (held > 8 * 1024 * 1024)
            malloc_trim(0);
#endif
    }

    void _onReadyRead()
    {
        if (!_socket)
            return;
        _lastActivity.start();
        // Read and thrown away, since unread bytes would pile up in the socket while the last
        // answer is still on its way.
        if (_closing) {
            _socket->readAll();
            return;
        }
        // Only the first request on a connection can turn it into a WebSocket; once a request has
        // been taken, everything goes through _process.
        if (!_sawRequest && _buffer.isEmpty()) {
            // A WebSocket upgrade must reach QWebSocketServer unread: look at the head first.
            const QByteArray head = _socket->peek(http::maxHeadSize + 4);
            // While the blank line that ends the head is missing, the bytes stay in the socket and
            // are peeked at again with the next arrival.
            if (!head.contains("\r\n\r\n") && head.size() <= http::maxHeadSize)
                return;
            http::ParsedRequest parsed;
            const http::ParseStatus status = http::parseRequest(head, parsed);
            if (parsed.headComplete && parsed.isUpgrade && status != http::ParseStatus::Malformed
                && status != http::ParseStatus::HeadTooLarge) {
                _sawRequest = true;
                // Zero means accept; any other value is the HTTP status to refuse with. The
                // attempt is recorded either way.
                const int refusal = _backend._upgradeArrived(this, parsed.request);
                if (refusal == 0) {
                    // After this call the connection has no socket and is due for deletion, so
                    // nothing may follow but the return.
                    _backend._handOver(this);
                    return;
                }
                // Until now the head was only peeked at; an upgrade that is refused is taken out
                // of the socket here, including the four bytes of its blank line.
                _socket->read(head.indexOf("\r\n\r\n") + 4);
                _respond(Reply::error(refusal, QStringLiteral("WebSocket upgrade refused.")), true);
                return;
            }
        }
        const QByteArray incoming = _socket->readAll();
        const qint64 bound = _backend._maxBufferedRequestBytes;
        // The bound covers the unfinished requests of all connections together: with a bound of 10
        // MB and 7 MB held, an arrival of 4 MB is refused, however little this connection holds
        // itself. A bound of zero or less switches the check off.
        if (bound > 0 && _backend._bufferedRequestBytes + incoming.size() > bound) {
            // Many large bodies arriving at once would hold the server's memory: this one
            // is turned away, and may come back when the others are through.
            _respond(Reply::error(503, QStringLiteral("The server is busy; try again shortly."))
                         .withHeader("Retry-After", "5"),
                     true);
            return;
        }
        _buffer += incoming;
        // Counted before _process, so that the sum includes these bytes while handlers run, and
        // again after it, when completed requests have left the buffer.
        _countBuffer();
        _process();
        _countBuffer();
    }

    void _process()
    {
        // One arrival may carry several requests, so parsing goes on until the rest is incomplete,
        // the buffer is empty or an answer has ended the connection.
        while (!_closing && !_buffer.isEmpty()) {
            http::ParsedRequest parsed;
            switch (http::parseRequest(_buffer, parsed, _backend._maxRequestBody)) {
            case http::ParseStatus::Incomplete:
                // The interim reply bypasses the queue, so it may go out only when no earlier
                // answer is owed; the client would otherwise take it for part of that answer. The
                // flag keeps it to once for each request.
                if (parsed.headComplete && parsed.expectsContinue && !_continueSent && _pending.empty()) {
                    _socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                    _continueSent = true;
                }
                return;
            case http::ParseStatus::Malformed:
                // After a malformed request there is no telling where the next one begins, so the
                // connection ends with this answer.
                _respond(Reply::error(400, QStringLiteral("Malformed request.")), true);
                return;
            case http::ParseStatus::HeadTooLarge:
                _respond(Reply::error(431, QStringLiteral("Request head too large.")), true);
                return;
            case http::ParseStatus::BodyTooLarge:
                _respond(Reply::error(413,
                                      QStringLiteral("Request body too large (at most %1 bytes).")
                                          .arg(_backend._maxRequestBody)),
                         true);
                return;
            case http::ParseStatus::Complete:
                break;
            }
            // Taken out before the request is passed on: answering it may clear the whole buffer
            // through _stopReading, and the count of consumed bytes would no longer fit.
            _buffer.remove(0, parsed.consumed);
            _sawRequest = true;
            _continueSent = false;
            // May write, close or abort the socket; _closing tells.
            _backend._requestArrived(this, std::move(parsed.request), parsed.wantsClose);
        }
    }

    // The server's own refusals take a place in the queue as well, so they go out after answers
    // still owed to earlier requests. They do not pass through _requestArrived and so do not show
    // among the recorded requests.
    void _respond(const Reply &reply, bool closeAfter)
    {
        markReady(queue(buildResponse(reply, false, closeAfter), closeAfter, false));
    }

    void _flush()
    {
        // Stops at the first answer that is not ready, whatever is ready behind it; this is what
        // keeps the replies in request order.
        while (_socket && !_pending.empty() && _pending.front().ready) {
            // Moved out of the queue before the socket is touched, because the socket's signals
            // may lead back into this object.
            const Pending pending = std::move(_pending.front());
            _pending.pop_front();
            if (pending.drop) {
                _pending.clear();
                _socket->abort();
                return;
            }
            for (const QByteArray &part : pending.data)
                _socket->write(part);
            if (pending.stream) {
                _pending.clear();
                // `pending` ends with this function, so _stream copies what its timer and slots
                // need later.
                _stream(*pending.stream);
                return;
            }
            if (pending.closeAfter) {
                _pending.clear();
                // Unlike abort(), this lets the socket send what it still has buffered before it
                // closes.
                _socket->disconnectFromHost();
                return;
            }
        }
    }

public:
    // The head, then the body when it goes out with it. The body stays a part of its own:
    // the socket keeps it as it is instead of a copy of the two together (megabytes for a
    // long list).
    static QByteArrayList buildResponse(const Reply &reply, bool headRequest, bool closeAfter)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + http::reasonPhrase(reply.status) + "\r\n";
        // These statuses have no body by definition in HTTP, so neither a body nor a computed
        // length is sent for them.
        const bool bodyless = reply.status == 204 || reply.status == 304 || reply.status < 200;
        const bool endless = reply.delivery == Reply::Delivery::endless;
        bool hasLength = false;
        bool hasConnection = false;
        // Headers set by the reply take precedence: a Content-Length or Connection found here
        // keeps the computed one from being added below.
        for (const auto &[name, value] : reply.headers) {
            hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
            hasConnection = hasConnection || name.compare("Connection", Qt::CaseInsensitive) == 0;
            out += name + ": " + value + "\r\n";
        }
        // An endless body has no length to declare and goes out chunked. Otherwise the length is
        // that of the full body even when the body is not part of the result: a HEAD request for a
        // 20-byte reply gets `Content-Length: 20` and no bytes.
        if (endless)
            out += "Transfer-Encoding: chunked\r\n";
        else if (!hasLength && !bodyless && reply.declaresLength)
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (!hasConnection)
            out += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        out += "\r\n";
        // The other deliveries send their body themselves, after the head.
        if (!headRequest && !bodyless && reply.delivery == Reply::Delivery::whole && !reply.body.isEmpty())
            return { out, reply.body };
        return { out };
    }

private:
    FakeBackend &_backend;
    // Null once takeSocket has given the socket away.
    QTcpSocket *_socket;
    const int _id;
    QByteArray _buffer;
    qint64 _counted = 0; // of _buffer, in the backend's count
    std::deque<Pending> _pending;
    quint64 _nextSerial = 1;
    bool _sawRequest = false;
    bool _closing = false;
    bool _continueSent = false;
    QElapsedTimer _lastActivity;
};

// ---------------------------------------------------------------- the server

FakeBackend::FakeBackend(QObject *parent)
    : FakeBackend(QStringLiteral("127.0.0.1"), 0, parent)
{ }

// The host must be a numeric address, as no name lookup is done, and a bad address or a failed
// listen throws. Port 0 lets the system choose a free one, which port() then reports. The
// WebSocket server does not listen itself; it is fed sockets by _handOver.
FakeBackend::FakeBackend(const QString &host, quint16 port, QObject *parent)
    : QObject(parent)
    , _server(new QTcpServer(this))
    , _webSocketServer(
          new QWebSocketServer(QStringLiteral("FakeBackend"), QWebSocketServer::NonSecureMode, this))
    , _defaultReply(Reply::error(404, QStringLiteral("Not found.")))
{
    const QHostAddress address(host);
    if (address.isNull())
        throw std::runtime_error("FakeBackend cannot listen: not an address: " + host.toStdString());
    if (!_server->listen(address, port))
        throw std::runtime_error("FakeBackend cannot listen: " + _server->errorString().toStdString());
    connect(_server, &QTcpServer::newConnection, this, &FakeBackend::_onNewConnection);
    connect(_webSocketServer, &QWebSocketServer::newConnection, this, &FakeBackend::_onWebSocketConnected);
}

FakeBackend::~FakeBackend()
{
    // Take everything down while this object is whole: no signal may reach a
    // half-destroyed server.
    disconnect(_server, nullptr, this, nullptr);
    _server->close();
    disconnect(_webSocketServer, nullptr, this, nullptr);
    for (const QPointer<QWebSocket> &socket : _sockets) {
        if (!socket)
            continue;
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        delete socket.data();
    }
    _sockets.clear();
    delete _webSocketServer;
    _webSocketServer = nullptr;
    _held.clear();
    // Each connection gives its buffered bytes back to this object's count when it dies, so it has
    // to go while the members still exist and not with QObject's child cleanup. Its destructor
    // disconnects the socket first, so the list does not change under this loop.
    for (const QPointer<Connection> &connection : std::as_const(_connections))
        delete connection.data();
    _connections.clear();
    delete _server;
    _server = nullptr;
}

quint16 FakeBackend::port() const
{
    return _server->serverPort();
}

QUrl FakeBackend::origin() const
{
    QUrl origin;
    origin.setScheme(QStringLiteral("http"));
    origin.setHost(_server->serverAddress().toString());
    origin.setPort(port());
    return origin;
}

QUrl FakeBackend::baseUrl() const
{
    return url(apiPrefix);
}

QUrl FakeBackend::url(const QString &path) const
{
    const QString absolute = path.startsWith(u'/') ? path : apiPrefix + path;
    return QUrl(origin().toString() + absolute);
}

// Unlike in url(), a relative path gets just a leading slash and not apiPrefix: `ws` becomes
// `/ws`.
QUrl FakeBackend::webSocketUrl(const QString &path) const
{
    const QString absolute = path.startsWith(u'/') ? path : u'/' + path;
    return QUrl(QStringLiteral("ws://127.0.0.1:") + QString::number(port()) + absolute);
}

// ---- scripted answers

bool FakeBackend::methodMatches(const QString &wanted, const QString &method)
{
    return wanted == u'*' || wanted.compare(method, Qt::CaseInsensitive) == 0;
}

// Finds the route by method and pattern key or adds it, so one-time and standing answers for the
// same path share a route. Registering again renews its order, which lets it outrank others of its
// kind. The reference should be used right away, as adding another route may move it.
FakeBackend::Route &FakeBackend::_route(const QString &method, const PathPattern &path)
{
    for (Route &route : _routes) {
        if (route.method.compare(method, Qt::CaseInsensitive) == 0 && route.pattern.key() == path.key()) {
            route.order = ++_routeOrder;
            return route;
        }
    }
    _routes.push_back(Route { method, path, {}, {}, ++_routeOrder });
    return _routes.back();
}

void FakeBackend::on(const QString &method, const PathPattern &path, const Reply &reply)
{
    on(method, path, Handler([reply](const RecordedRequest &) { return reply; }));
}

// Replaces the route's standing handler but leaves its queued one-time answers, which are used up
// first.
void FakeBackend::on(const QString &method, const PathPattern &path, Handler handler)
{
    _route(method, path).standing = std::move(handler);
}

void FakeBackend::once(const QString &method, const PathPattern &path, const Reply &reply)
{
    once(method, path, Handler([reply](const RecordedRequest &) { return reply; }));
}

// One-time answers queue up and are served in the order they were registered.
void FakeBackend::once(const QString &method, const PathPattern &path, Handler handler)
{
    _route(method, path).once.push_back(std::move(handler));
}

void FakeBackend::setDefaultReply(const Reply &reply)
{
    _defaultReply = reply;
}

// Drops one-time and standing answers alike; the default reply, the holds and the recorded
// requests stay.
void FakeBackend::clearRoutes()
{
    _routes.clear();
}

Reply FakeBackend::_answer(const RecordedRequest &request)
{
    Route *best = nullptr;
    for (Route &route : _routes) {
        if (!methodMatches(route.method, request.method) || !route.pattern.matches(request.path))
            continue;
        // A route with its one-time answers used up and no standing handler steps aside, so that
        // another matching route or the default reply can serve.
        if (route.once.empty() && !route.standing)
            continue;
        if (!best || (route.pattern.isExact() && !best->pattern.isExact())
            || (route.pattern.isExact() == best->pattern.isExact() && route.order > best->order))
            best = &route;
    }
    if (!best)
        return _defaultReply;
    Handler handler;
    if (!best->once.empty()) {
        // Taken off the queue before it runs, so a one-time answer is used up even if its handler
        // throws.
        handler = std::move(best->once.front());
        best->once.pop_front();
    } else {
        handler = best->standing;
    }
    // The handler may register routes (and so move `best`): it runs on its own copy.
    try {
        return handler(request);
    } catch (const std::exception &error) {
        // An exception must not pass through Qt's signal delivery, so it is turned into a 500 that
        // carries its text.
        return Reply::error(500, QStringLiteral("Handler failed: %1").arg(QString::fromUtf8(error.what())));
    }
}

// ---- holds

void FakeBackend::hold(const QString &method, const PathPattern &path)
{
    // Affects requests that arrive from now on. A held request is still recorded and its handler
    // runs on arrival; only the writing of the answer waits.
    _holds.push_back(Hold { method, path });
}

bool FakeBackend::_isHeld(const RecordedRequest &request) const
{
    for (const Hold &hold : _holds)
        if (methodMatches(hold.method, request.method) && hold.pattern.matches(request.path))
            return true;
    return false;
}

int FakeBackend::_releaseWhere(const std::function<bool(const HeldReply &)> &which)
{
    // Matches are first moved out of _held and scheduled afterwards: scheduling may write at once,
    // and signals caused by that may change the list while it is being walked.
    std::vector<HeldReply> released;
    for (auto it = _held.begin(); it != _held.end();) {
        if (which(*it)) {
            released.push_back(std::move(*it));
            it = _held.erase(it);
        } else {
            ++it;
        }
    }
    // A reply whose connection is gone is skipped here, yet still counted in the result.
    for (const HeldReply &held : released)
        if (held.connection)
            held.connection->schedule(held.serial, held.delay);
    return int(released.size());
}

// Lets out what is held at this moment; the hold itself stays and catches the next matching
// request.
int FakeBackend::release(const QString &method, const PathPattern &path)
{
    return _releaseWhere(
        [&](const HeldReply &held) { return methodMatches(method, held.method) && path.matches(held.path); });
}

int FakeBackend::releaseAll()
{
    return _releaseWhere([](const HeldReply &) { return true; });
}

void FakeBackend::stopHolding(const QString &method, const PathPattern &path)
{
    std::erase_if(_holds, [&](const Hold &hold) {
        return hold.method.compare(method, Qt::CaseInsensitive) == 0 && hold.pattern.key() == path.key();
    });
    release(method, path);
}

int FakeBackend::heldCount() const
{
    return int(_held.size());
}

// ---- requests

QList<RecordedRequest> FakeBackend::requests(const QString &method, const PathPattern &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : _requests)
        if (methodMatches(method, request.method) && path.matches(request.path))
            found.append(request);
    return found;
}

int FakeBackend::requestCount(const QString &method, const PathPattern &path) const
{
    int count = 0;
    for (const RecordedRequest &request : _requests)
        if (methodMatches(method, request.method) && path.matches(request.path))
            ++count;
    return count;
}

// Gives an empty record when nothing has been recorded.
RecordedRequest FakeBackend::lastRequest() const
{
    return _requests.isEmpty() ? RecordedRequest {} : _requests.last();
}

// Resets what requestCount and waitForRequests see. Request indexes continue from where they were,
// and WebSocket records are kept.
void FakeBackend::clearRequests()
{
    _requests.clear();
}

bool FakeBackend::waitForRequests(int count, std::chrono::milliseconds timeout)
{
    // Requests recorded before the call count too, so the wait is over at once if there are enough
    // already.
    return waitUntil([&] { return requestCount() >= count; }, timeout);
}

bool FakeBackend::waitForRequests(const QString &method, const PathPattern &path, int count,
                                  std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return requestCount(method, path) >= count; }, timeout);
}

// Connections handed over to a WebSocket have left this list and are not counted.
int FakeBackend::openConnectionCount() const
{
    int count = 0;
    for (const QPointer<Connection> &connection : _connections)
        if (connection && connection->isOpen())
            ++count;
    return count;
}

void FakeBackend::closeAllConnections()
{
    for (const QPointer<Connection> &connection : std::as_const(_connections))
        if (connection)
            connection->abort();
    for (int id = 0; id < int(_sockets.size()); ++id)
        abortWebSocket(id);
}

void FakeBackend::setIdleConnectionTimeout(std::chrono::milliseconds timeout)
{
    _idleConnectionTimeout = timeout;
    if (!_idleSweep) {
        _idleSweep = new QTimer(this);
        connect(_idleSweep, &QTimer::timeout, this, &FakeBackend::_closeIdleConnections);
    }
    // Zero or less switches the sweep off; the timer is kept for a later call. A timeout of 2000
    // ms is checked every 500 ms.
    if (timeout.count() <= 0) {
        _idleSweep->stop();
        return;
    }
    // Looked at four times a timeout: an idle connection goes within a quarter more.
    _idleSweep->start(std::max<std::chrono::milliseconds>(timeout / 4, std::chrono::milliseconds(10)));
}

void FakeBackend::_closeIdleConnections()
{
    const qint64 longest = _idleConnectionTimeout.count();
    // A closed connection leaves the list at once: walk a copy.
    const QList<QPointer<Connection>> connections = _connections;
    for (const QPointer<Connection> &connection : connections) {
        const std::optional<qint64> idle = connection ? connection->idleFor() : std::nullopt;
        if (idle && *idle >= longest)
            connection->abort();
    }
}

// HTTP connections and live WebSockets both occupy a socket, so both count towards the limit.
// _sockets keeps empty places for refused and closed sessions, which are left out here.
int FakeBackend::_heldConnectionCount() const
{
    const auto webSockets
        = std::count_if(_sockets.cbegin(), _sockets.cend(),
                        [](const QPointer<QWebSocket> &socket) { return !socket.isNull(); });
    return int(_connections.size() + webSockets);
}

bool FakeBackend::_closeLongestIdle()
{
    Connection *longest = nullptr;
    // Starts below zero so that a connection idle for 0 ms can still be chosen. Connections that
    // owe an answer report no idle time and are passed over, and WebSockets are not looked at.
    qint64 longestIdle = -1;
    for (const QPointer<Connection> &connection : std::as_const(_connections)) {
        const std::optional<qint64> idle = connection ? connection->idleFor() : std::nullopt;
        if (idle && *idle > longestIdle) {
            longest = connection;
            longestIdle = *idle;
        }
    }
    if (!longest)
        return false;
    // Gone from the count now, not when its socket reports the close.
    _connections.removeAll(longest);
    // The close may also be reported through _connectionClosed; removing the connection and
    // scheduling its deletion a second time then has no further effect.
    longest->abort();
    longest->deleteLater();
    return true;
}

void FakeBackend::_onNewConnection()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        // A limit of zero or less means none. At the limit an idle connection is closed to make
        // room, and only when all are busy is the newcomer refused: with a limit of 2, one idle
        // and one busy, the idle one goes.
        if (_maxConnections > 0 && _heldConnectionCount() >= _maxConnections && !_closeLongestIdle()) {
            // Every connection kept is busy: this one is turned away rather than the server
            // running out of files and answering no one.
            socket->setParent(this);
            // No Connection is made for this socket, so it has to delete itself once the refusal
            // is out.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            const QByteArrayList busy = Connection::buildResponse(
                Reply::error(503, QStringLiteral("The server is busy; try again shortly."))
                    .withHeader("Retry-After", "5"),
                false, true);
            for (const QByteArray &part : busy)
                socket->write(part);
            socket->disconnectFromHost();
            continue;
        }
        // An answer leaves as two writes (head, body): with Nagle's algorithm the body would
        // wait for the client's delayed acknowledgement of the head, 40 ms on loopback.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *connection = new Connection(*this, socket, _connectionSerial++);
        _connections.append(connection);
        // Bytes may have arrived before the connection was set up.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
    }
}

void FakeBackend::_connectionClosed(Connection *connection)
{
    _connections.removeAll(connection);
    // Deferred because this runs inside a signal handler of that same connection.
    connection->deleteLater();
}

void FakeBackend::_requestArrived(Connection *connection, RecordedRequest request, bool wantsClose)
{
    request.index = _requestSerial++;
    request.connectionId = connection->id();
    request.peerAddress = connection->peerAddress();
    // Recorded before the handler runs, so a handler that looks at the recorded requests finds its
    // own among them.
    if (_recording)
        _requests.append(request);

    const Reply reply = _answer(request);
    bool closeAfter = wantsClose;
    // A reply that announces `Connection: close` itself must also be followed by the close,
    // whatever the client asked for.
    for (const auto &[name, value] : reply.headers)
        if (name.compare("Connection", Qt::CaseInsensitive) == 0 && value.toLower().contains("close"))
            closeAfter = true;
    const bool headRequest = request.method.compare(u"HEAD", Qt::CaseInsensitive) == 0;
    // An answer to HEAD has no body, and a dropped one has nothing to send, so neither is
    // streamed.
    const bool streamed = !headRequest && !reply.dropConnection && reply.delivery != Reply::Delivery::whole;
    closeAfter = closeAfter || streamed;
    const quint64 serial = connection->queue(
        reply.dropConnection ? QByteArrayList() : Connection::buildResponse(reply, headRequest, closeAfter),
        closeAfter, reply.dropConnection, streamed ? std::optional<Reply>(reply) : std::nullopt);
    // The reply is put among the held ones before the signal below, so a slot of requestReceived
    // can already release it.
    const bool held = _isHeld(request);
    if (held)
        _held.push_back(HeldReply { connection, serial, request.method, request.path, reply.delay });

    emit requestReceived(request.method, request.path);
    if (!held)
        connection->schedule(serial, reply.delay);
}

// ---- WebSockets

int FakeBackend::_upgradeArrived(Connection *connection, RecordedRequest request)
{
    // An upgrade is not part of the recorded requests and takes no number from their count.
    request.index = -1;
    request.connectionId = connection->id();
    RecordedWebSocket record;
    record.id = int(_webSockets.size());
    record.request = std::move(request);
    _webSockets.append(record);
    // Every attempt, even one refused next, gets a record and an empty socket place together, so
    // that an id means the same in both lists.
    _sockets.emplace_back();

    // With no refusals left the filter decides, if there is one. A positive count runs down: with
    // 2, two attempts are refused and the third reaches the filter. A negative count refuses until
    // acceptWebSocketUpgrades is called.
    if (_refuseCount == 0)
        return _upgradeFilter ? _upgradeFilter(_webSockets.last().request) : 0;
    if (_refuseCount > 0)
        --_refuseCount;
    return _refuseStatus;
}

void FakeBackend::_handOver(Connection *connection)
{
    QTcpSocket *socket = connection->takeSocket();
    // Kept by this server so that it outlives its QWebSocket, which writes to it when closing.
    socket->setParent(this);
    // The QWebSocket appears only later, in _onWebSocketConnected. The client's port links it to
    // the record _upgradeArrived has just added, which is the last one.
    _handshakesByPeerPort[socket->peerPort()] = int(_webSockets.size()) - 1;
    _connections.removeAll(connection);
    // Deferred because the call comes from the connection's own _onReadyRead.
    connection->deleteLater();
    _webSocketServer->handleConnection(socket);
}

void FakeBackend::_onWebSocketConnected()
{
    while (QWebSocket *socket = _webSocketServer->nextPendingConnection()) {
        socket->setParent(this);
        int id = -1;
        if (const auto it = _handshakesByPeerPort.find(socket->peerPort());
            it != _handshakesByPeerPort.end()) {
            id = it->second;
            // Removed once used, since the system may give the same port to a later client.
            _handshakesByPeerPort.erase(it);
        } else {
            RecordedWebSocket record;
            record.id = id = int(_webSockets.size());
            record.request.method = QStringLiteral("GET");
            record.request.path = socket->requestUrl().path(QUrl::FullyEncoded);
            _webSockets.append(record);
            _sockets.emplace_back();
        }
        _sockets[id] = socket;
        _webSockets[id].accepted = true;
        _webSockets[id].open = true;

        // The handlers capture the id and not a reference to the record, because the lists may
        // move their entries as they grow.
        connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString &message) {
            if (_recording)
                _webSockets[id].messages.append(message);
            // The echo is sent before the signal, so it precedes whatever a listener sends in
            // response.
            if (_echo)
                sendText(message, id);
            emit webSocketMessageReceived(id, message);
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, id](const QByteArray &data) {
            if (_recording)
                _webSockets[id].binaryMessages.append(data);
            if (_echo)
                sendBinary(data, id);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, id] {
            _webSockets[id].open = false;
            if (QWebSocket *closed = _sockets[id]) {
                disconnect(closed, nullptr, this, nullptr);
                closed->deleteLater();
            }
            // The place is emptied and not removed: later sessions keep their ids, and the record
            // with its messages stays readable.
            _sockets[id] = nullptr;
            emit webSocketDisconnected(id);
        });
        emit webSocketConnected(id);
    }
}

// Gives null for an id out of range, a refused attempt, or a session that is closed or still
// closing, so callers need no checks of their own.
QWebSocket *FakeBackend::_openSocket(int id) const
{
    if (id < 0 || id >= int(_sockets.size()))
        return nullptr;
    QWebSocket *socket = _sockets[id];
    return socket && socket->state() == QAbstractSocket::ConnectedState ? socket : nullptr;
}

// An id of -1 addresses every open session. The result is the number of sockets reached, so 0
// means that the one asked for is not open.
template<typename Send> int FakeBackend::_sendTo(int id, Send send)
{
    int sent = 0;
    for (int candidate = 0; candidate < int(_sockets.size()); ++candidate) {
        if (id != -1 && candidate != id)
            continue;
        if (QWebSocket *socket = _openSocket(candidate)) {
            send(socket);
            ++sent;
        }
    }
    return sent;
}

// Includes sessions that have ended since: closing clears only `open`.
int FakeBackend::acceptedWebSocketCount() const
{
    return int(std::count_if(_webSockets.cbegin(), _webSockets.cend(),
                             [](const RecordedWebSocket &socket) { return socket.accepted; }));
}

int FakeBackend::openWebSocketCount() const
{
    return int(std::count_if(_webSockets.cbegin(), _webSockets.cend(),
                             [](const RecordedWebSocket &socket) { return socket.open; }));
}

bool FakeBackend::waitForWebSockets(int acceptedCount, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return acceptedWebSocketCount() >= acceptedCount; }, timeout);
}

// Refused attempts count here too, unlike in waitForWebSockets.
bool FakeBackend::waitForWebSocketAttempts(int count, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return int(_webSockets.size()) >= count; }, timeout);
}

bool FakeBackend::waitForWebSocketMessages(int id, int count, std::chrono::milliseconds timeout)
{
    return waitUntil(
        [&] {
            // The range is checked on each look, because the session may not exist yet when the
            // wait begins. Only text messages are counted.
            return id >= 0 && id < int(_webSockets.size()) && int(_webSockets[id].messages.size()) >= count;
        },
        timeout);
}

bool FakeBackend::waitForWebSocketClosed(int id, std::chrono::milliseconds timeout)
{
    return waitUntil(
        [&] {
            // A refused attempt is not open either, so `accepted` is needed to tell a session that
            // ended from one that never began.
            return id >= 0 && id < int(_webSockets.size()) && _webSockets[id].accepted
                && !_webSockets[id].open;
        },
        timeout);
}

int FakeBackend::sendText(const QString &text, int id)
{
    return _sendTo(id, [&](QWebSocket *socket) { socket->sendTextMessage(text); });
}

int FakeBackend::sendJson(const QJsonObject &object, int id)
{
    return sendText(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)), id);
}

int FakeBackend::sendBinary(const QByteArray &data, int id)
{
    return _sendTo(id, [&](QWebSocket *socket) { socket->sendBinaryMessage(data); });
}

void FakeBackend::closeWebSocket(int id, QWebSocketProtocol::CloseCode code, const QString &reason)
{
    if (QWebSocket *socket = _openSocket(id))
        socket->close(code, reason);
}

void FakeBackend::closeAllWebSockets(QWebSocketProtocol::CloseCode code)
{
    for (int id = 0; id < int(_sockets.size()); ++id)
        closeWebSocket(id, code);
}

// Cuts the connection without the closing handshake of closeWebSocket. It also reaches a session
// that is already closing, since the state is not checked.
void FakeBackend::abortWebSocket(int id)
{
    if (id >= 0 && id < int(_sockets.size()) && _sockets[id])
        _sockets[id]->abort();
}

void FakeBackend::refuseWebSocketUpgrades(int status, int count)
{
    _refuseStatus = status;
    _refuseCount = count;
}

// Ends the refusals set by count; the upgrade filter, if set, still has its say.
void FakeBackend::acceptWebSocketUpgrades()
{
    _refuseCount = 0;
}

} // namespace testsupport
