#pragma once

#include "demo_store.h"
#include "support/fake_backend.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace demo {

using testsupport::MultipartPart;
using testsupport::RecordedRequest;
using testsupport::Reply;

// Who may call a route.
enum class Access {
    Public, // no token looked at (sign-in, refresh, public pages)
    Optional, // anonymous allowed; a token, when sent, must be valid
    User, // a valid access token is required
    Admin, // a valid access token of an administrator (others get 403)
};

// One request as a route handler sees it.
struct DemoRequest
{
    const RecordedRequest &http;
    QHash<QString, QString> params; // path parameters, percent-decoded
    std::optional<QJsonObject> user; // the signed-in user ("users" record), when there is one

    QString param(const QString &name) const { return params.value(name); }
    QString userId() const;
    QString role() const; // the user's "role", empty when anonymous
    bool hasRole(const QString &wanted) const { return role() == wanted; }
    // The body as an object: the JSON object, or the text fields of a multipart or
    // url-encoded form (every value a text). Empty for anything else.
    QJsonObject body() const;
    QString query(const QString &key) const { return http.queryItem(key); }
    // The bearer token the request carries (empty without one).
    QString accessToken() const;
    int intQuery(const QString &key, int fallback) const;
    const MultipartPart *file(const QString &name) const;
    // A media path ("/media/...") as an absolute address on the origin the client
    // reached (its Host header); other texts unchanged. For the fields the app shows
    // exactly as sent (cart pictures, store logos of orders).
    QString absoluteMedia(const QString &path) const;
};

using DemoHandler = std::function<Reply(DemoRequest &)>;

struct DemoOptions
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8737;
    int accessTtlSeconds = 900;
    int refreshTtlSeconds = 30 * 24 * 3600;
    // Uploads: one file at most, all kept files together at most, one request body at
    // most (the biggest form carries three documents).
    qint64 maxUploadBytes = 25ll * 1024 * 1024;
    qint64 maxStoredUploadBytes = 512ll * 1024 * 1024;
    qint64 maxRequestBytes = 80ll * 1024 * 1024;
    // The bytes of requests still arriving held over all connections together; past it
    // a connection is answered 503.
    qint64 maxBufferedRequestBytes = 160ll * 1024 * 1024;
    // The generated pictures kept for serving again.
    qint64 generatedCacheBytes = 64ll * 1024 * 1024;
    // Connections open at once, HTTP and live sockets together: a newcomer at the bound
    // closes the HTTP connection idle longest, or is answered 503 when all are busy. Never
    // more than the open-file limit leaves room for beside kReservedFiles, so that the
    // server never runs out of files and stops answering everyone.
    int maxConnections = 512;
    static constexpr int kReservedFiles = 64;
    // An HTTP connection with nothing passing for this long (and no answer owed) is closed.
    std::chrono::milliseconds idleConnectionTimeout { 30000 };
};

// Who may fetch an uploaded file: anyone (catalogue pictures, avatars, which the app
// loads without a token), or only the users named and every user of the roles named.
struct Audience
{
    bool everyone = false;
    QStringList userIds;
    QStringList roles;

    static Audience anyone() { return Audience { true, {}, {} }; }
    // The users named and the administrators.
    static Audience parties(const QStringList &userIds);
    bool admits(const std::optional<QJsonObject> &user) const;
};

// The demo backend's HTTP + WebSocket front: routes with path parameters
// ("orders/{id}/cancel/", relative to /api/v1/), bearer-token checks, tokens, the
// live-event sockets ("ws/users/me/", "ws/orders/{id}/") and the media files
// (generated images and uploads) under /media/.
class DemoServer : public QObject
{
    Q_OBJECT
public:
    // Listens at once; throws std::runtime_error when it cannot.
    DemoServer(DemoStore &store, const DemoOptions &options, QObject *parent = nullptr);
    ~DemoServer() override;

    DemoStore &store() { return _store; }
    const DemoOptions &options() const { return _options; }
    quint16 port() const;
    QUrl origin() const; // http://HOST:PORT
    QUrl baseUrl() const; // http://HOST:PORT/api/v1/

    // Registers a handler. `pattern` is relative to /api/v1/ ("cart/items/{id}/"); a
    // trailing slash is optional when matching. Among routes matching a path, the one
    // with the most literal segments wins, then the first registered.
    void route(const QString &method, const QString &pattern, Access access, DemoHandler handler);

    // Tokens. Access tokens expire after options().accessTtlSeconds.
    struct Tokens
    {
        QString access;
        QString refresh;
    };
    Tokens issueTokens(const QString &userId);
    // Ends an access token at once, and the live sockets opened with it.
    void revokeAccessToken(const QString &accessToken);
    // The user of a valid refresh token (which is used up: a new pair is to be issued).
    std::optional<QString> takeRefreshToken(const QString &refreshToken);
    void revokeRefreshToken(const QString &refreshToken);
    void revokeUserTokens(const QString &userId);
    // The user of a valid, unexpired access token.
    std::optional<QString> userOfAccessToken(const QString &accessToken) const;

    // Live events: sends a JSON object to every open socket of the user ("ws/users/me/")
    // or of the order ("ws/orders/{id}/"); returns how many sockets got it.
    int pushToUser(const QString &userId, const QJsonObject &event);
    int pushToOrder(const QString &orderId, const QJsonObject &event);
    int openSocketCount() const { return int(_sockets.size()); }

    // Media under /media/: fixed bytes, or generated on request by a maker for a prefix
    // ("/media/generated/"), which gets the rest of the path and gives PNG bytes (empty:
    // 404); generated ones are kept in a cache of bounded size.
    void putMedia(const QString &path, const QByteArray &bytes, const QByteArray &contentType);
    using MediaMaker = std::function<QByteArray(const QString &rest)>;
    void setMediaMaker(const QString &prefix, MediaMaker maker);
    // Keeps an uploaded file for `audience`; returns its media path
    // ("/media/uploads/<random id>/<name>"). It is served with a picture's content type
    // when its bytes are a PNG, JPEG, GIF or WebP picture, and as a download otherwise;
    // what the uploader said it was counts for nothing. The size limits are checked
    // before any handler runs (a 413).
    QString storeUpload(const MultipartPart &part, const Audience &audience);
    qint64 storedUploadBytes() const { return _uploadBytes; }
    qint64 keptGeneratedBytes() const { return _generated.totalCost(); }

    // The user record of an id, when it exists.
    std::optional<QJsonObject> user(const QString &userId) const;

    static QString now(); // the current time, ISO 8601 with offset

private:
    struct Route
    {
        QString method;
        QString pattern;
        QStringList segments; // "{name}" for a parameter
        int literalCount = 0;
        Access access = Access::User;
        DemoHandler handler;
    };
    struct Token
    {
        QString userId;
        QDateTime expiresAt;
    };
    struct Socket
    {
        QString userId;
        QString orderId; // empty for the user socket
        QString token; // the access token it was opened with
    };
    struct Media
    {
        QByteArray bytes;
        QByteArray contentType;
        Audience audience = Audience::anyone();
    };

    Reply _dispatch(const RecordedRequest &request);
    Reply _inRequestLanguage(const RecordedRequest &request, Reply reply) const;
    Reply _serveMedia(const RecordedRequest &request);
    // A 413 when the request's files break a size limit.
    std::optional<Reply> _refuseOversizeUploads(const RecordedRequest &request) const;
    int _acceptUpgrade(const RecordedRequest &request);
    QString _newToken() const;

    DemoStore &_store;
    DemoOptions _options;
    testsupport::FakeBackend *_backend = nullptr;
    std::vector<Route> _routes;
    QHash<QString, Token> _accessTokens;
    QHash<QString, Token> _refreshTokens;
    QHash<int, Socket> _sockets; // by FakeBackend socket id
    QHash<QString, Media> _media;
    std::vector<std::pair<QString, MediaMaker>> _makers;
    QCache<QString, QByteArray> _generated;
    qint64 _uploadBytes = 0;
};

// The picture type ("image/png", "image/jpeg", "image/gif", "image/webp") that the bytes
// themselves show; empty for anything else, whatever name or type came with them.
QByteArray pictureType(const QByteArray &bytes);

// ---- answers in the shapes the app reads

// {"success": true, "message": message, "data": data}
Reply ok(const QJsonValue &data, int status = 200, const QString &message = {});
// A page of a list: {"success": true, "data": {"results": [...], "count": n},
// "meta": {"count", "page", "page_size", "next", "previous"}}, paged by the "page" and
// "page_size" query items; "next" is the full address of the next page or null.
// One page of `items` ("page", "page_size" from the query) with its links and counts;
// `shape`, when given, makes each record of the page into what the answer shows (only
// the page's records are shaped, not the whole list); `extraMeta` joins the page's "meta".
Reply page(const DemoRequest &request, const QList<QJsonObject> &items, int defaultPageSize = 20,
           const std::function<QJsonObject(const QJsonObject &)> &shape = {},
           const QJsonObject &extraMeta = {});
// An error: {"success": false, "message": message, "errors": [{"field", "message"}...]}.
struct FieldError
{
    QString field;
    QString message;
};
Reply fail(int status, const QString &message, const QList<FieldError> &fieldErrors = {});
// A validation failure (400) listing the fields; the first message is the message.
Reply invalid(const QList<FieldError> &fieldErrors);
// {"detail": message}
Reply detail(int status, const QString &message);
Reply notFound(const QString &what = QStringLiteral("Not found."));
Reply forbidden(const QString &message
                = QStringLiteral("You do not have permission to perform this action."));

// Required text fields of a body that are missing or blank, as field errors.
QList<FieldError> requireFields(const QJsonObject &body, const QStringList &names);

QJsonArray toArray(const QList<QJsonObject> &records);
// A body value as text (numbers too) or as an integer (numeric text too).
QString textOf(const QJsonValue &value);
qint64 intOf(const QJsonValue &value, qint64 fallback = 0);

} // namespace demo
