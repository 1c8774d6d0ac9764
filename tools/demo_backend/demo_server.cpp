/*
 * Answers the HTTP API, the media files and the live sockets through one FakeBackend. An HTTP
 * request enters by the catch-all handler and goes to _dispatch, which hands media paths to
 * _serveMedia and otherwise picks a route, checks the token against the route's access level and
 * runs the handler; error replies then pass through _inRequestLanguage. Socket upgrades are judged
 * by _acceptUpgrade first and entered in _sockets once connected, where the push methods and token
 * revocation find them. Tokens, sockets and media are held in memory in the server object. The
 * free functions at the end build the reply shapes and read loosely typed body values.
 */
#include "demo_server.h"

#include "refusal_texts.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <sys/resource.h>

namespace demo {

namespace {

const QString apiPrefix = QStringLiteral("/api/v1/");

// Empty parts are dropped, so "cart/items/7/" and "cart/items/7" both give three segments. Routes
// and requests are split by this same function, which is what makes a trailing slash optional.
QStringList splitPath(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

// The scheme is matched without regard to case, and 7 is the length of "bearer " with its space.
// Another scheme gives an empty text, which callers treat as no token sent.
QString bearerToken(const RecordedRequest &request)
{
    const QByteArray header = request.header("Authorization").trimmed();
    if (!header.toLower().startsWith("bearer "))
        return {};
    return QString::fromUtf8(header.mid(7).trimmed());
}

// Whole megabytes are shown as such and everything else in bytes, so a limit is never rounded in a
// message: 26214400 gives "25 MB", 1500 gives "1500 bytes".
QString sizeText(qint64 bytes)
{
    const qint64 megabyte = 1024 * 1024;
    return bytes >= megabyte && bytes % megabyte == 0 ? QStringLiteral("%1 MB").arg(bytes / megabyte)
                                                      : QStringLiteral("%1 bytes").arg(bytes);
}

// `wanted`, within what the process's open-file limit leaves beside the files it keeps
// for itself.
int connectionBound(int wanted)
{
    rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return wanted;
    // With a limit of 256 files, 256 - 64 = 192 are left for connections. At 128 or below, half
    // the limit is used instead, so the unsigned subtraction cannot wrap and some room remains:
    // 100 gives 50.
    const rlim_t room = files.rlim_cur > rlim_t(2 * DemoOptions::kReservedFiles)
        ? files.rlim_cur - DemoOptions::kReservedFiles
        : files.rlim_cur / 2;
    return int(std::min<rlim_t>(rlim_t(wanted), room));
}

} // namespace

// ---------------------------------------------------------------- pictures

QByteArray pictureType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "image/png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "image/jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "image/gif";
    // A RIFF container holds other formats too, so the form name at offset 8, after the four size
    // bytes, has to be checked as well.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

// ---------------------------------------------------------------- Audience

Audience Audience::parties(const QStringList &userIds)
{
    // Empty ids are left out because admits() reads a user record without an "id" as an empty
    // text, which would then match an empty entry.
    QStringList named;
    for (const QString &id : userIds)
        if (!id.isEmpty() && !named.contains(id))
            named.append(id);
    return Audience { false, named, { QStringLiteral("admin") } };
}

bool Audience::admits(const std::optional<QJsonObject> &user) const
{
    if (everyone)
        return true;
    // Without a user record only a file open to everyone is admitted. Below, either a named id or
    // a named role is enough.
    if (!user)
        return false;
    return userIds.contains(user->value(QStringLiteral("id")).toString())
        || roles.contains(user->value(QStringLiteral("role")).toString());
}

// ---------------------------------------------------------------- DemoRequest

QString DemoRequest::userId() const
{
    return user ? user->value(QStringLiteral("id")).toString() : QString();
}

QString DemoRequest::role() const
{
    return user ? user->value(QStringLiteral("role")).toString() : QString();
}

QJsonObject DemoRequest::body() const
{
    // JSON is tried first, then multipart, then the url-encoded form. File parts are skipped here
    // and reached through file(). When a form repeats a name, the last value stays, since insert()
    // replaces the earlier one.
    if (http.json.isObject())
        return http.json.toObject();
    QJsonObject fields;
    if (!http.parts.isEmpty()) {
        for (const MultipartPart &part : http.parts)
            if (!part.hasFileName)
                fields.insert(part.name, part.text());
        return fields;
    }
    if (http.header("Content-Type").toLower().startsWith("application/x-www-form-urlencoded")) {
        const QUrlQuery form = http.form();
        for (const auto &[key, value] : form.queryItems(QUrl::FullyDecoded))
            fields.insert(key, value);
    }
    return fields;
}

QString DemoRequest::accessToken() const
{
    return bearerToken(http);
}

int DemoRequest::intQuery(const QString &key, int fallback) const
{
    // A missing or non-numeric query item gives the fallback. Numbers are not limited to a range
    // here, so callers clamp them where it matters, as page() does.
    bool okay = false;
    const int value = query(key).toInt(&okay);
    return okay ? value : fallback;
}

QString DemoRequest::absoluteMedia(const QString &path) const
{
    if (!path.startsWith(QStringLiteral("/media/")))
        return path;
    const QByteArray host = http.header("Host");
    return QStringLiteral("http://")
        + QString::fromUtf8(host.isEmpty() ? QByteArrayLiteral("127.0.0.1") : host) + path;
}

const MultipartPart *DemoRequest::file(const QString &name) const
{
    // A text field of the same name and an empty file both give null, so handlers need only one
    // check. The pointer refers into the request and is good only as long as the request is.
    const MultipartPart *part = http.part(name);
    return part && part->hasFileName && !part->data.isEmpty() ? part : nullptr;
}

// ---------------------------------------------------------------- DemoServer

DemoServer::DemoServer(DemoStore &store, const DemoOptions &options, QObject *parent)
    : QObject(parent)
    , _store(store)
    , _options(options)
    , _backend(new testsupport::FakeBackend(options.host, options.port, this))
{
    _backend->setRecording(false);
    _backend->setMaxRequestBodySize(options.maxRequestBytes);
    _backend->setMaxBufferedRequestBytes(options.maxBufferedRequestBytes);
    // The wished number of connections is cut to what the process may open, so this can be lower
    // than options().maxConnections.
    _backend->setMaxConnections(connectionBound(options.maxConnections));
    _backend->setIdleConnectionTimeout(options.idleConnectionTimeout);
    _generated.setMaxCost(options.generatedCacheBytes);
    _backend->setDefaultReply(notFound());
    // One pattern takes every method and path, so routing, access checks and error replies all
    // happen in _dispatch rather than in the backend's own table.
    _backend->on(
        QStringLiteral("*"), QRegularExpression(QStringLiteral("/.*")),
        [this](const RecordedRequest &request) { return _inRequestLanguage(request, _dispatch(request)); });
    _backend->setUpgradeFilter([this](const RecordedRequest &request) { return _acceptUpgrade(request); });
    connect(_backend, &testsupport::FakeBackend::webSocketConnected, this, [this](int id) {
        const RecordedRequest &upgrade = _backend->webSockets().at(id).request;
        const QString token = upgrade.queryItem(QStringLiteral("token"));
        const std::optional<QString> userId = userOfAccessToken(token);
        const QStringList segments = splitPath(upgrade.decodedPath());
        // The token was already checked by _acceptUpgrade, but it may have expired or been revoked
        // before the socket connected, so it is looked up again. A socket closed here is never
        // entered in _sockets and gets no events.
        if (!userId) {
            _backend->closeWebSocket(id, QWebSocketProtocol::CloseCodePolicyViolated);
            return;
        }
        // For "/ws/orders/17/" the order id is "17"; for "/ws/users/me/" it stays empty, and that
        // emptiness is how the push methods tell the two kinds apart. The token is kept so that
        // revoking it can find the socket.
        _sockets.insert(
            id,
            Socket { *userId, segments.value(1) == QStringLiteral("orders") ? segments.value(2) : QString(),
                     token });
    });
    connect(_backend, &testsupport::FakeBackend::webSocketDisconnected, this,
            [this](int id) { _sockets.remove(id); });
}

DemoServer::~DemoServer() = default;

quint16 DemoServer::port() const
{
    return _backend->port();
}

QUrl DemoServer::origin() const
{
    return _backend->origin();
}

QUrl DemoServer::baseUrl() const
{
    return _backend->baseUrl();
}

void DemoServer::route(const QString &method, const QString &pattern, Access access, DemoHandler handler)
{
    Route route;
    route.method = method.toUpper();
    route.pattern = pattern;
    // The segments and their literal count are worked out once here, so that matching only
    // compares lists. "orders/{id}/cancel/" becomes three segments with a literal count of 2.
    route.segments = splitPath(pattern);
    for (const QString &segment : std::as_const(route.segments))
        if (!segment.startsWith(u'{'))
            ++route.literalCount;
    route.access = access;
    route.handler = std::move(handler);
    _routes.push_back(std::move(route));
}

Reply DemoServer::_dispatch(const RecordedRequest &request)
{
    // Handlers run inside this try, so an exception from one becomes a logged 500 reply instead of
    // leaving through the backend's callback.
    try {
        if (request.path.startsWith(QStringLiteral("/media/")))
            return _serveMedia(request);
        if (!request.path.startsWith(apiPrefix))
            return notFound();
        // Runs before route matching and token checks, so an oversize file gets its 413 whatever
        // the path or the caller.
        if (std::optional<Reply> refusal = _refuseOversizeUploads(request))
            return *refusal;
        // The path is split before its parameters are decoded, so an encoded slash stays inside
        // its segment: "a%2Fb" is one parameter with the value "a/b".
        const QStringList segments = splitPath(request.path.mid(apiPrefix.size()));

        const Route *best = nullptr;
        QHash<QString, QString> bestParams;
        bool pathKnown = false;
        for (const Route &route : _routes) {
            if (route.segments.size() != segments.size())
                continue;
            QHash<QString, QString> params;
            bool matches = true;
            for (qsizetype i = 0; i < segments.size() && matches; ++i) {
                const QString &want = route.segments[i];
                if (want.startsWith(u'{'))
                    params.insert(want.mid(1, want.size() - 2),
                                  QUrl::fromPercentEncoding(segments[i].toUtf8()));
                else
                    matches = want == segments[i];
            }
            if (!matches)
                continue;
            // Noted before the method is compared, so that a known path called with the wrong
            // method gets a 405 and an unknown path a 404.
            pathKnown = true;
            if (route.method != request.method.toUpper())
                continue;
            // The strict comparison lets the earlier route win a tie. For "orders/active", a route
            // "orders/active" (2 literals) beats "orders/{id}" (1), whichever was registered
            // first.
            if (!best || route.literalCount > best->literalCount) {
                best = &route;
                bestParams = params;
            }
        }
        if (!best) {
            if (pathKnown)
                return detail(405, QStringLiteral("Method \"%1\" not allowed.").arg(request.method));
            return notFound();
        }

        DemoRequest demoRequest { request, bestParams, std::nullopt };
        // A Public route never looks at the token, so a stale one cannot block signing in, and its
        // handler sees no user. For Optional, a missing token means anonymous but a bad one is
        // still refused with 401.
        if (best->access != Access::Public) {
            const QString token = bearerToken(request);
            if (token.isEmpty()) {
                if (best->access == Access::User || best->access == Access::Admin)
                    return detail(401, QStringLiteral("Authentication credentials were not provided."));
            } else {
                const std::optional<QString> userId = userOfAccessToken(token);
                if (!userId)
                    return detail(401, QStringLiteral("Given token not valid for any token type"));
                demoRequest.user = user(*userId);
                if (!demoRequest.user)
                    return detail(401, QStringLiteral("User not found"));
                // Only an explicit false suspends the account; a record without "is_active" counts
                // as active. The user is read from the store at each request, so a change applies
                // to tokens already issued.
                if (demoRequest.user->value(QStringLiteral("is_active")) == QJsonValue(false))
                    return detail(403, QStringLiteral("This account has been suspended."));
                if (best->access == Access::Admin && !demoRequest.hasRole(QStringLiteral("admin")))
                    return forbidden();
            }
        }
        return best->handler(demoRequest);
    } catch (const std::exception &error) {
        qWarning("demo_backend: %s %s failed: %s", qPrintable(request.method), qPrintable(request.path),
                 error.what());
    } catch (...) {
        qWarning("demo_backend: %s %s failed", qPrintable(request.method), qPrintable(request.path));
    }
    return fail(500, QStringLiteral("Internal server error."));
}

// A refusal in the language the request asks for: the app sends the user's language
// with every request, and a real backend answers in it.
Reply DemoServer::_inRequestLanguage(const RecordedRequest &request, Reply reply) const
{
    // Success replies pass through untouched, and so do refusals to a request that names no
    // language. For the others only the body is replaced; the status stays.
    if (reply.status < 400)
        return reply;
    const QString language = QString::fromLatin1(request.header("Accept-Language"));
    if (language.isEmpty())
        return reply;
    reply.body = refusalBodyIn(reply.body, language);
    return reply;
}

// ---- tokens

QString DemoServer::_newToken() const
{
    // 32 bytes from the system generator, written as 64 hexadecimal characters, which can stand in
    // a header or a query without escaping.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

DemoServer::Tokens DemoServer::issueTokens(const QString &userId)
{
    // One reading of the clock serves both lifetimes and the sweep below, so the pair counts from
    // the same moment.
    const QDateTime current = QDateTime::currentDateTimeUtc();
    Tokens tokens { _newToken(), _newToken() };
    _accessTokens.insert(tokens.access, Token { userId, current.addSecs(_options.accessTtlSeconds) });
    _refreshTokens.insert(tokens.refresh, Token { userId, current.addSecs(_options.refreshTtlSeconds) });
    // Expired tokens are dropped now and then so that a long run does not pile them up.
    for (auto *tokens : { &_accessTokens, &_refreshTokens })
        tokens->removeIf([&](const auto &entry) { return entry.value().expiresAt <= current; });
    // The pair made above; inside the loop the same name stood for the token maps.
    return tokens;
}

std::optional<QString> DemoServer::takeRefreshToken(const QString &refreshToken)
{
    const auto it = _refreshTokens.constFind(refreshToken);
    if (refreshToken.isEmpty() || it == _refreshTokens.cend())
        return std::nullopt;
    // Copied before the erase, which makes the iterator invalid. The token is removed before its
    // expiry is checked, so a second call with the same token finds nothing, whether or not the
    // first succeeded.
    const Token token = *it;
    _refreshTokens.erase(it);
    if (token.expiresAt <= QDateTime::currentDateTimeUtc())
        return std::nullopt;
    return token.userId;
}

void DemoServer::revokeAccessToken(const QString &accessToken)
{
    _accessTokens.remove(accessToken);
    // The ids are gathered first and the sockets closed afterwards, because the disconnect handler
    // removes entries from _sockets and would disturb a loop still walking it.
    QList<int> opened;
    for (auto it = _sockets.cbegin(); it != _sockets.cend(); ++it)
        if (it->token == accessToken)
            opened.append(it.key());
    for (int id : opened)
        _backend->closeWebSocket(id, QWebSocketProtocol::CloseCodePolicyViolated);
}

void DemoServer::revokeRefreshToken(const QString &refreshToken)
{
    _refreshTokens.remove(refreshToken);
}

void DemoServer::revokeUserTokens(const QString &userId)
{
    for (auto *tokens : { &_accessTokens, &_refreshTokens })
        tokens->removeIf([&](const auto &entry) { return entry.value().userId == userId; });
}

std::optional<QString> DemoServer::userOfAccessToken(const QString &accessToken) const
{
    // An expired token is treated like an unknown one. It is not removed here, as the method is
    // const; issueTokens sweeps it out later.
    const auto it = _accessTokens.constFind(accessToken);
    if (accessToken.isEmpty() || it == _accessTokens.cend()
        || it->expiresAt <= QDateTime::currentDateTimeUtc())
        return std::nullopt;
    return it->userId;
}

std::optional<QJsonObject> DemoServer::user(const QString &userId) const
{
    return _store.find(QStringLiteral("users"), userId);
}

// ---- sockets

int DemoServer::_acceptUpgrade(const RecordedRequest &request)
{
    // The result is 0 to accept the upgrade, otherwise the HTTP status to refuse it with. The path
    // is judged before the token, and the token before the order, so a caller without a valid
    // token cannot learn from the answer whether an order exists.
    const QStringList segments = splitPath(request.decodedPath());
    const bool userSocket
        = segments == QStringList { QStringLiteral("ws"), QStringLiteral("users"), QStringLiteral("me") };
    const bool orderSocket = segments.size() == 3 && segments[0] == QStringLiteral("ws")
        && segments[1] == QStringLiteral("orders");
    if (!userSocket && !orderSocket)
        return 404;
    // The token comes from the "token" query item here, not from the Authorization header that the
    // HTTP routes read.
    const std::optional<QString> userId = userOfAccessToken(request.queryItem(QStringLiteral("token")));
    if (!userId)
        return 401;
    if (orderSocket) {
        const std::optional<QJsonObject> order = _store.find(QStringLiteral("orders"), segments[2]);
        if (!order)
            return 404;
        const std::optional<QJsonObject> account = user(*userId);
        const QString role = account ? account->value(QStringLiteral("role")).toString() : QString();
        // Customers hear about their own orders, merchants about their store's; the
        // delivery and administration staff about any.
        if (order->value(QStringLiteral("customer_id")).toString() != *userId) {
            if (role == QStringLiteral("customer"))
                return 403;
            if (role == QStringLiteral("merchant")) {
                // The order's "merchant_id" names a store record, not a user, so the store's
                // "owner_id" has to be followed to reach the merchant's account.
                const std::optional<QJsonObject> store = _store.find(
                    QStringLiteral("stores"), order->value(QStringLiteral("merchant_id")).toString());
                if (!store || store->value(QStringLiteral("owner_id")).toString() != *userId)
                    return 403;
            }
        }
    }
    return 0;
}

int DemoServer::pushToUser(const QString &userId, const QJsonObject &event)
{
    int sent = 0;
    // A user's order sockets are passed over, since they carry an order id. With two user sockets
    // and one order socket open, the event is sent to two.
    for (auto it = _sockets.cbegin(); it != _sockets.cend(); ++it)
        if (it->userId == userId && it->orderId.isEmpty())
            sent += _backend->sendJson(event, it.key());
    return sent;
}

int DemoServer::pushToOrder(const QString &orderId, const QJsonObject &event)
{
    // The order id must not be empty: user sockets are kept with an empty one and would all match.
    int sent = 0;
    for (auto it = _sockets.cbegin(); it != _sockets.cend(); ++it)
        if (it->orderId == orderId)
            sent += _backend->sendJson(event, it.key());
    return sent;
}

// ---- media

void DemoServer::putMedia(const QString &path, const QByteArray &bytes, const QByteArray &contentType)
{
    // A second call for the same path replaces the first. Files put here are open to everyone and
    // do not count towards the stored upload bytes.
    _media.insert(path, Media { bytes, contentType });
}

void DemoServer::setMediaMaker(const QString &prefix, MediaMaker maker)
{
    // Prefixes are tried in the order they were registered, so a longer prefix has to come before
    // a shorter one that also covers it.
    _makers.emplace_back(prefix, std::move(maker));
}

QString DemoServer::storeUpload(const MultipartPart &part, const Audience &audience)
{
    // Directories are cut off and unusual characters replaced, so "docs/my file.png" becomes
    // "my_file.png". A leading dot gets "file" before it (".env" becomes "file.env"), and an empty
    // name becomes "file".
    QString name = QFileInfo(part.fileName).fileName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("file"));
    // Not a counter: the address of a private file must not be guessable from another's.
    QByteArray id(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(id.begin(), id.end());
    const QString path = QStringLiteral("/media/uploads/") + QString::fromLatin1(id.toHex()) + u'/' + name;
    const QByteArray type = pictureType(part.data);
    _media.insert(
        path,
        Media { part.data, type.isEmpty() ? QByteArrayLiteral("application/octet-stream") : type, audience });
    // This total is what _refuseOversizeUploads measures the next request against, so every stored
    // upload has to be added to it.
    _uploadBytes += part.data.size();
    return path;
}

std::optional<Reply> DemoServer::_refuseOversizeUploads(const RecordedRequest &request) const
{
    qint64 incoming = 0;
    for (const MultipartPart &part : request.parts) {
        if (!part.hasFileName)
            continue;
        if (part.data.size() > _options.maxUploadBytes)
            return fail(413,
                        QStringLiteral("The file \"%1\" is larger than %2.")
                            .arg(QFileInfo(part.fileName).fileName(), sizeText(_options.maxUploadBytes)));
        incoming += part.data.size();
    }
    // A request without files passes even when the store is full. Reaching the limit exactly is
    // allowed: with 510 MB kept and a limit of 512 MB, 2 MB more fit and 3 MB are refused. Every
    // file sent is counted, before it is known which ones a handler will keep.
    if (incoming > 0 && _uploadBytes + incoming > _options.maxStoredUploadBytes)
        return fail(413,
                    QStringLiteral("The server has no room for more uploads (%1 in all).")
                        .arg(sizeText(_options.maxStoredUploadBytes)));
    return std::nullopt;
}

Reply DemoServer::_serveMedia(const RecordedRequest &request)
{
    if (request.method != QStringLiteral("GET") && request.method != QStringLiteral("HEAD"))
        return detail(405, QStringLiteral("Method \"%1\" not allowed.").arg(request.method));
    const QString path = request.decodedPath();
    // Stored files are looked up before the makers, so a file put under a maker's prefix takes
    // precedence over a generated one.
    if (const auto it = _media.constFind(path); it != _media.cend()) {
        if (!it->audience.everyone) {
            // A private file is as unknown to those who may not see it as a missing one.
            const QString token = bearerToken(request);
            if (token.isEmpty())
                return detail(401, QStringLiteral("Authentication credentials were not provided."));
            const std::optional<QString> userId = userOfAccessToken(token);
            if (!userId)
                return detail(401, QStringLiteral("Given token not valid for any token type"));
            if (!it->audience.admits(user(*userId)))
                return notFound();
        }
        Reply reply
            = Reply::bytes(it->bytes, it->contentType)
                  .withHeader("X-Content-Type-Options", "nosniff")
                  .withHeader("Cache-Control", it->audience.everyone ? "max-age=3600" : "private, no-store");
        // Anything but an image is sent as a download, so that a browser does not open an uploaded
        // page or script on this origin.
        if (!it->contentType.startsWith("image/"))
            reply.withHeader("Content-Disposition", "attachment");
        return reply;
    }
    for (const auto &[prefix, maker] : _makers) {
        if (!path.startsWith(prefix))
            continue;
        QByteArray png;
        if (const QByteArray *kept = _generated.object(path)) {
            // Copied at once, because the cache owns the object and a later insert may delete it.
            png = *kept;
        } else {
            png = maker(path.mid(prefix.size()));
            // An empty result ends the search with a 404: later makers are not asked, and nothing
            // is cached, so the maker runs again at the next request.
            if (png.isEmpty())
                break;
            // The cache takes ownership of the new object and charges its size in bytes. It drops
            // an entry dearer than the whole cache straight away, so the reply uses the separate
            // copy in png.
            _generated.insert(path, new QByteArray(png), png.size());
        }
        return Reply::bytes(png, "image/png")
            .withHeader("X-Content-Type-Options", "nosniff")
            .withHeader("Cache-Control", "max-age=3600");
    }
    return notFound();
}

QString DemoServer::now()
{
    // The offset is fixed at three hours whatever the machine's time zone, so 12:00 UTC is written
    // as 15:00:00+03:00.
    return QDateTime::currentDateTime().toOffsetFromUtc(3 * 3600).toString(Qt::ISODate);
}

// ---------------------------------------------------------------- answers

Reply ok(const QJsonValue &data, int status, const QString &message)
{
    QJsonObject body { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } };
    if (!message.isEmpty())
        body.insert(QStringLiteral("message"), message);
    return Reply::json(body, status);
}

Reply page(const DemoRequest &request, const QList<QJsonObject> &items, int defaultPageSize,
           const std::function<QJsonObject(const QJsonObject &)> &shape, const QJsonObject &extraMeta)
{
    // The lower bound of 1 keeps the division below from meeting a zero; the upper bound of 200
    // limits how much one request can ask for.
    const int pageSize = std::clamp(request.intQuery(QStringLiteral("page_size"), defaultPageSize), 1, 200);
    const int count = int(items.size());
    // Rounds up, with at least one page: 45 items at 20 a page give (45 + 19) / 20 = 3. Asking for
    // page 9 then gives page 3, items 40 to 44. An empty list gives page 1 with no results and no
    // links either way.
    const int lastPage = std::max(1, (count + pageSize - 1) / pageSize);
    const int number = std::clamp(request.intQuery(QStringLiteral("page"), 1), 1, lastPage);
    QJsonArray results;
    for (int i = (number - 1) * pageSize; i < std::min(count, number * pageSize); ++i)
        results.append(shape ? shape(items[i]) : items[i]);

    auto pageUrl = [&](int wanted) -> QJsonValue {
        if (wanted < 1 || wanted > lastPage)
            return QJsonValue::Null;
        // The address as the client reached us: Host header, path and query.
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        const QByteArray host = request.http.header("Host");
        url.setAuthority(QString::fromUtf8(host.isEmpty() ? QByteArrayLiteral("127.0.0.1") : host));
        url.setPath(request.http.decodedPath());
        QUrlQuery query = request.http.query;
        // The old page number is taken out before the new one is added, so it does not appear
        // twice; filters and "page_size" carry over to the link.
        query.removeAllQueryItems(QStringLiteral("page"));
        query.addQueryItem(QStringLiteral("page"), QString::number(wanted));
        url.setQuery(query);
        return url.toString(QUrl::FullyEncoded);
    };
    QJsonObject meta {
        { QStringLiteral("count"), count },
        { QStringLiteral("page"), number },
        { QStringLiteral("page_size"), pageSize },
        { QStringLiteral("total_pages"), lastPage },
        { QStringLiteral("next"), pageUrl(number + 1) },
        { QStringLiteral("previous"), pageUrl(number - 1) },
    };
    // Inserted last, so an entry of extraMeta replaces a standard one of the same name.
    for (auto it = extraMeta.begin(); it != extraMeta.end(); ++it)
        meta.insert(it.key(), it.value());
    const QJsonObject data { { QStringLiteral("results"), results }, { QStringLiteral("count"), count } };
    return Reply::json(QJsonObject { { QStringLiteral("success"), true },
                                     { QStringLiteral("data"), data },
                                     { QStringLiteral("meta"), meta } });
}

Reply fail(int status, const QString &message, const QList<FieldError> &fieldErrors)
{
    QJsonArray errors;
    for (const FieldError &error : fieldErrors) {
        QJsonObject entry { { QStringLiteral("message"), error.message } };
        // An error tied to no field goes out without the "field" key rather than with an empty
        // one, and "errors" is likewise left out when the list is empty.
        if (!error.field.isEmpty())
            entry.insert(QStringLiteral("field"), error.field);
        errors.append(entry);
    }
    QJsonObject body { { QStringLiteral("success"), false }, { QStringLiteral("message"), message } };
    if (!errors.isEmpty())
        body.insert(QStringLiteral("errors"), errors);
    return Reply::json(body, status);
}

Reply invalid(const QList<FieldError> &fieldErrors)
{
    return fail(400, fieldErrors.isEmpty() ? QStringLiteral("Invalid request.") : fieldErrors.first().message,
                fieldErrors);
}

Reply detail(int status, const QString &message)
{
    return Reply::json(QJsonObject { { QStringLiteral("detail"), message } }, status);
}

Reply notFound(const QString &what)
{
    return detail(404, what);
}

Reply forbidden(const QString &message)
{
    return detail(403, message);
}

QList<FieldError> requireFields(const QJsonObject &body, const QStringList &names)
{
    QList<FieldError> errors;
    // Judged by the text of the value, so the number 0 and false count as given, while null,
    // arrays, objects and blank texts count as missing.
    for (const QString &name : names)
        if (textOf(body.value(name)).trimmed().isEmpty())
            errors.append({ name, QStringLiteral("This field is required.") });
    return errors;
}

QJsonArray toArray(const QList<QJsonObject> &records)
{
    QJsonArray array;
    for (const QJsonObject &record : records)
        array.append(record);
    return array;
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Below 9.0e15 a double holds every whole number exactly and fits a qint64, so 5.0 is
        // written "5" and a long id keeps all its digits. Other numbers get QString::number's
        // default of six significant digits.
        const bool whole = std::abs(number) < 9.0e15 && number == std::trunc(number);
        return whole ? QString::number(qint64(number)) : QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

qint64 intOf(const QJsonValue &value, qint64 fallback)
{
    if (value.isDouble()) {
        // Out-of-range numbers are clamped, never converted unchecked.
        const double number = std::clamp(value.toDouble(), -9.0e15, 9.0e15);
        // NaN passes through the clamp unchanged, so it is caught here before the conversion.
        // Fractions are cut towards zero: 2.9 gives 2.
        return std::isnan(number) ? fallback : qint64(number);
    }
    bool okay = false;
    // Text must be a whole number once trimmed: " 12 " gives 12, while "2.5" gives the fallback.
    // Null, booleans, arrays and objects read as an empty text and so give the fallback too.
    const qint64 number = value.toString().trimmed().toLongLong(&okay);
    return okay ? number : fallback;
}

} // namespace demo
