#include "services/network/api_client.h"

#include "services/device/device_identity_service.h"
#include "services/network/error_body.h"
#include "services/network/response_extraction.h"
#include "services/storage/local_storage_service.h"
#include "services/storage/secure_storage_service.h"
#include "utils/helpers/async_event.h"
#include "utils/helpers/json_read.h"
#include "utils/helpers/kept_json.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QTimeZone>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(apiClientLog, "kestova.api")

struct ApiClient::PendingRefresh
{
    AsyncEvent done;
    RefreshOutcome outcome = RefreshOutcome::rejected;
};

namespace {

const QByteArray authorizationHeader = QByteArrayLiteral("Authorization");

// Header values come from stores a server or another program may have written: drop
// control characters so that no value can start a header of its own.
QByteArray headerValue(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    return bytes;
}

QByteArray bearer(const QString &token)
{
    return "Bearer " + headerValue(token);
}

QByteArray jsonBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

struct RefreshedTokens
{
    QString access;
    QString refresh; // empty: keep the one stored
};

// The tokens a refresh answer brings: none when it brings no access token.
std::optional<RefreshedTokens> refreshedTokens(const QJsonValue &body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue data = body.toObject().value(QLatin1String("data"));
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        return std::nullopt;
    const QJsonObject tokens = data.toObject();
    RefreshedTokens result { JsonRead::textForm(tokens.value(QLatin1String("access_token"))),
                             JsonRead::textForm(tokens.value(QLatin1String("refresh_token"))) };
    if (result.access.isEmpty())
        return std::nullopt;
    return result;
}

// The server refuses the refresh token itself only with these; any other answer (a
// busy gateway's 429 or 408, a server fault) says nothing about the session.
bool refusesRefreshToken(int status)
{
    return status == 400 || status == 401 || status == 403;
}

// An HTTP date in any of its three forms ("Sun, 06 Nov 1994 08:49:37 GMT", the obsolete
// "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994"), in UTC; invalid when
// it is none of them.
QDateTime httpDate(const QByteArray &header)
{
    const QString text = QString::fromLatin1(header.simplified());
    const QLocale c = QLocale::c();
    for (const QString &form : { u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s, u"dddd, dd-MMM-yy HH:mm:ss 'GMT'"_s,
                                 u"ddd MMM d HH:mm:ss yyyy"_s }) {
        QDateTime at = c.toDateTime(text, form);
        if (!at.isValid())
            continue;
        // Two-digit years of the obsolete form are of this century.
        if (at.date().year() < 1970)
            at = at.addYears(100);
        at.setTimeZone(QTimeZone::utc());
        return at;
    }
    return {};
}

HttpRequest makeRequest(QByteArray method, QString path, RequestFlags flags = {})
{
    HttpRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.flags = flags;
    return request;
}

} // namespace

ApiClient::ApiClient(const QUrl &baseUrl, DeviceIdentityService &deviceIdentity,
                     LocalStorageService &localStorage, SecureStorageService &secureStorage, QObject *parent)
    : QObject(parent)
    , _httpClient(std::make_unique<HttpClient>(baseUrl, static_cast<HttpInterceptor *>(this)))
    , _refreshClient(std::make_unique<HttpClient>(baseUrl))
    , _secureStorage(secureStorage)
    , _localStorage(localStorage)
    , _deviceIdentity(deviceIdentity)
{ }

ApiClient::~ApiClient() = default;

void ApiClient::setTimeout(std::chrono::milliseconds timeout)
{
    _httpClient->setTimeout(timeout);
    _refreshClient->setTimeout(timeout);
}

void ApiClient::setLimits(const HttpLimits &limits)
{
    _httpClient->setLimits(limits);
    _refreshClient->setLimits(limits);
}

// ---- request operations ----

QCoro::Task<QJsonArray> ApiClient::getList(QString path, QVariantMap queryParameters)
{
    RequestFlags flags;
    flags.bodyLeftUndecoded = true;
    HttpResponse response
        = co_await _sendGetWithSlashFallback(std::move(path), std::move(queryParameters), flags);
    QByteArray type = response.header("Content-Type");
    const qsizetype most = maxListRecords();
    if (response.body.size() < kOffThreadAnswerBytes) {
        const auto bounded = responseextraction::boundList(std::move(response.body), most);
        const QJsonArray list = responseextraction::extractList(HttpResponse::decode(bounded.body, type));
        if (bounded.listed <= most && list.size() <= most)
            co_return list;
        _fireListCut(most);
        co_return list.size() > most ? _firstOf(list, most) : list;
    }
    // A long answer is decoded on a worker, its document on a thread apart (as getRecords
    // does): what the list keeps is copied out of it there, and the document's memory goes
    // back to the system whole instead of staying with the window's thread.
    auto reading = [body = std::move(response.body), type = std::move(type), most]() mutable {
        const auto bounded = responseextraction::boundList(std::move(body), most);
        const QJsonArray list = onThreadApart(
            [&] { return responseextraction::extractList(HttpResponse::decode(bounded.body, type)); });
        return std::pair(_firstOf(list, most), bounded.listed > most || list.size() > most);
    };
    auto [list, cut] = co_await offThread(this, std::move(reading));
    if (cut)
        _fireListCut(most);
    co_return std::move(list);
}

QCoro::Task<QJsonObject> ApiClient::getMap(QString path, bool skipAuth)
{
    RequestFlags flags;
    flags.skipAuth = skipAuth;
    const HttpResponse response = co_await _sendGetWithSlashFallback(std::move(path), {}, flags);
    co_return responseextraction::extractMap(response.data);
}

QCoro::Task<ApiListResult<QJsonObject>> ApiClient::getPaginatedObjects(QString path,
                                                                       QVariantMap queryParameters)
{
    // A page read as any other: the entries past the bound cut from the answer's bytes
    // before decoding, a long answer decoded on a worker.
    co_return co_await getRecordPage<QJsonObject>(std::move(path), std::move(queryParameters),
                                                  [](const QJsonObject &entry) { return entry; });
}

QCoro::Task<QJsonObject> ApiClient::postMap(QString path, std::optional<QJsonObject> data, bool skipAuth)
{
    RequestFlags flags;
    flags.skipAuth = skipAuth;
    HttpRequest request = makeRequest("POST", std::move(path), flags);
    if (data)
        request.body = jsonBody(*data);
    const HttpResponse response = co_await _send(std::move(request));
    co_return responseextraction::extractMap(response.data);
}

QCoro::Task<QJsonObject> ApiClient::patchMap(QString path, std::optional<QJsonObject> data)
{
    HttpRequest request = makeRequest("PATCH", std::move(path));
    if (data)
        request.body = jsonBody(*data);
    const HttpResponse response = co_await _send(std::move(request));
    co_return responseextraction::extractMap(response.data);
}

QCoro::Task<> ApiClient::deleteRequest(QString path)
{
    co_await _send(makeRequest("DELETE", std::move(path)));
}

QCoro::Task<QJsonObject> ApiClient::postEnvelope(QJsonObject body)
{
    HttpRequest request = makeRequest("POST", u"admin/notifications/broadcast/"_s);
    request.body = jsonBody(body);
    const HttpResponse response = co_await _send(std::move(request));
    co_return responseextraction::extractEnvelopeMap(response.data);
}

// ---- wrapping, slash fallback, errors ----

QCoro::Task<HttpResponse> ApiClient::_send(HttpRequest request)
{
    std::optional<HttpError> failure;
    try {
        HttpResponse response = co_await _httpClient->send(std::move(request));
        _fireConnectivity(ConnectionState::connected);
        co_return response;
    } catch (const HttpError &error) {
        failure = error;
    }
    const std::optional<ConnectionState> state = _connectionStateAfter(*failure);
    if (state)
        _fireConnectivity(*state);
    throw _buildApiException(*failure, state);
}

QCoro::Task<HttpResponse> ApiClient::_getUndecoded(QString path, QVariantMap queryParameters)
{
    RequestFlags flags;
    flags.bodyLeftUndecoded = true;
    co_return co_await _sendGetWithSlashFallback(std::move(path), std::move(queryParameters), flags);
}

QCoro::Task<HttpResponse> ApiClient::_sendGetWithSlashFallback(QString path, QVariantMap queryParameters,
                                                               RequestFlags flags)
{
    HttpRequest request = makeRequest("GET", path, flags);
    request.queryParameters = std::move(queryParameters);
    std::optional<ApiException> notFound;
    try {
        co_return co_await _send(request);
    } catch (const ApiException &error) {
        if (error.statusCode() != 404)
            throw;
        notFound = error;
    }
    const std::optional<QString> toggled = _toggleTrailingSlash(path);
    if (!toggled)
        throw *notFound;
    request.path = *toggled;
    co_return co_await _send(std::move(request));
}

std::optional<QString> ApiClient::_toggleTrailingSlash(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("/"))
        return std::nullopt;
    if (trimmed.endsWith(QLatin1Char('/')))
        return trimmed.chopped(1);
    return trimmed + QLatin1Char('/');
}

std::optional<ConnectionState> ApiClient::_connectionStateAfter(const HttpError &error) const
{
    return connectionStateAfter(error, networkPresentFor(_httpClient->baseUrl()));
}

ApiException ApiClient::_buildApiException(const HttpError &error, std::optional<ConnectionState> state)
{
    const std::optional<int> status = error.statusCode();
    const bool networkError = error.isConnectivityFailure();
    if (error.response()) {
        if (std::optional<ErrorBody> body = ErrorBody::parse(error.response()->body))
            return ApiException(body->message, status, networkError, std::move(body->fieldErrors));
    }
    // The technical account (method, address, status) is for the log; a user is shown
    // that the server could not be reached or could not answer.
    qCWarning(apiClientLog).noquote() << error.toString();
    // Without query, fragment or user information: the text may be logged, and a query
    // can carry what is nobody else's business.
    const QString address = error.url()
                                .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                .toString(QUrl::FullyEncoded);
    // A server that does not answer is told apart from a network that is not there: the
    // user's connection is fine, and checking it would be no help.
    const bool notAnswering = state == ConnectionState::serverNotAnswering;
    if (error.kind() == HttpError::Kind::answerTooLarge)
        return ApiException(u"The answer for %1 was too large"_s.arg(address), status, networkError)
            .withTextKey(u"server_request_failed"_s);
    if (!status)
        return ApiException(u"Network request failed for "_s + address, status, networkError)
            .withTextKey(notAnswering ? u"server_not_answering"_s : u"server_unreachable"_s);
    return ApiException(u"Request failed with HTTP %1 for %2"_s.arg(*status).arg(address), status,
                        networkError)
        .withTextKey(notAnswering ? u"server_not_answering"_s : u"server_request_failed"_s);
}

bool ApiClient::_isAuthRefreshPath(const QString &path)
{
    return path.contains(QLatin1String("auth/refresh/"));
}

bool ApiClient::_isSilentAuthPath(const QString &path)
{
    return path.contains(QLatin1String("auth/logout/")) || _isAuthRefreshPath(path);
}

// ---- request step ----

namespace {

// A plain language tag ("ar", "ckb", "en-US"): letters, then groups of letters and
// digits after "-".
bool isLanguageTag(const QString &text)
{
    if (text.isEmpty() || text.size() > 35 || !text.front().isLetter())
        return false;
    QChar previous;
    for (const QChar c : text) {
        const bool ok = c == QLatin1Char('-') ? previous != QLatin1Char('-')
                                              : c.unicode() < 0x80 && c.isLetterOrNumber();
        if (!ok)
            return false;
        previous = c;
    }
    return previous != QLatin1Char('-');
}

} // namespace

QCoro::Task<QString> ApiClient::_languageCode()
{
    // A stored language reaches a header: only a plain language tag goes out.
    std::optional<QString> stored;
    try {
        stored = co_await _localStorage.getLocale();
    } catch (const std::exception &) {
        // An unreadable preference must not stop every request.
    }
    if (stored && isLanguageTag(*stored))
        co_return *stored;
    co_return u"ar"_s;
}

QCoro::Task<HttpRequest> ApiClient::onRequest(HttpRequest request)
{
    const AsyncLock::Guard guard = co_await _requestStep.lock();
    // Nothing of the session leaves for another origin.
    if (!_httpClient->isApiOrigin(_httpClient->urlFor(request)))
        co_return request;

    const QString deviceId = co_await _deviceIdentity.getDeviceId();
    request.setHeader("X-Device-Id", headerValue(deviceId));
    const QString language = co_await _languageCode();
    request.setHeader("Accept-Language", language.toLatin1());
    if (!request.flags.skipAuth) {
        const std::optional<QString> token = co_await _secureStorage.getAccessToken();
        if (token && !token->isEmpty())
            request.setHeader(authorizationHeader, bearer(*token));
    }
    co_return request;
}

// ---- error step ----

QCoro::Task<HttpResponse> ApiClient::onError(HttpRequest request, HttpError error)
{
    if (!_httpClient->isApiOrigin(error.url()))
        throw error;

    const bool unauthorized = error.statusCode() == 401;
    const bool refreshable = unauthorized && !request.flags.skipRefresh && !request.flags.retriedWithRefresh
        && !_isAuthRefreshPath(request.path);
    if (!refreshable) {
        // Nothing here waits for a refresh: such a failure is passed on at once, also
        // while a slow refresh is under way for others.
        if (unauthorized && !_isSilentAuthPath(request.path))
            _fireUnauthorized();
        throw error;
    }

    // One refresh cures every 401 of the same token: a 401 arriving while a refresh is
    // under way waits for it, and one whose token a refresh has replaced since the
    // request left is repeated at once with the new token. Each is then repeated on its
    // own, side by side with the others.
    RefreshOutcome outcome = RefreshOutcome::rejected;
    if (co_await _tokenReplacedSince(request))
        outcome = RefreshOutcome::refreshed;
    else
        outcome = co_await _refreshAccessToken();
    if (outcome == RefreshOutcome::refreshed) {
        HttpRequest repeat = request;
        repeat.removeHeader(authorizationHeader);
        const std::optional<QString> token = co_await _secureStorage.getAccessToken();
        if (token && !token->isEmpty())
            repeat.setHeader(authorizationHeader, bearer(*token));
        repeat.flags.retriedWithRefresh = true;

        // The repeat bypasses this step: it would otherwise wait for itself.
        std::optional<HttpError> repeatFailure;
        try {
            co_return co_await _httpClient->sendWithoutErrorStep(std::move(repeat));
        } catch (const HttpError &failure) {
            repeatFailure = failure;
        }
        if (repeatFailure->statusCode() == 401)
            _fireUnauthorized();
        throw *repeatFailure;
    }
    if (outcome == RefreshOutcome::unreachable) {
        // The server could not say whether the session is still good: the request
        // fails for want of a connection and the user stays signed in.
        const HttpError::Kind kind
            = error.kind() == HttpError::Kind::badResponse ? HttpError::Kind::connectionError : error.kind();
        throw HttpError(kind, error.method(), error.url());
    }
    if (outcome == RefreshOutcome::unanswered) {
        // The same, but the network is fine: the server is what does not answer.
        throw HttpError(HttpError::Kind::connectionRefused, error.method(), error.url(), std::nullopt,
                        u"The server did not renew the session"_s);
    }
    if (!_isSilentAuthPath(request.path))
        _fireUnauthorized();
    throw error;
}

std::optional<std::chrono::milliseconds> ApiClient::retryAfterDelay(const HttpResponse &answer)
{
    using namespace std::chrono;
    const QByteArray text = answer.header("Retry-After").trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qlonglong wait = text.toLongLong(&isNumber);
    if (isNumber) {
        if (wait <= 0)
            return std::nullopt;
        return seconds(std::min<qlonglong>(wait, kLongestRefreshPause.count()));
    }
    const QDateTime at = httpDate(text);
    if (!at.isValid())
        return std::nullopt;
    // The server's clock, so that a device clock set wrong neither stretches the wait nor
    // cancels it; the device's only when the answer carries no date.
    const QDateTime answered = httpDate(answer.header("Date"));
    const qint64 ms = (answered.isValid() ? answered : QDateTime::currentDateTimeUtc()).msecsTo(at);
    if (ms <= 0)
        return std::nullopt;
    return std::min<milliseconds>(milliseconds(ms), kLongestRefreshPause);
}

// ---- token refresh ----

QCoro::Task<bool> ApiClient::_tokenReplacedSince(HttpRequest request)
{
    // A request sent without a token (a sign-in) has no token to compare.
    const QByteArray sentWith = request.header(authorizationHeader);
    if (sentWith.isEmpty())
        co_return false;
    std::optional<QString> stored;
    try {
        stored = co_await _secureStorage.getAccessToken();
    } catch (const std::exception &) {
        // Unreadable: the refresh decides.
    }
    co_return stored && !stored->isEmpty() && bearer(*stored) != sentWith;
}

QCoro::Task<std::optional<QString>> ApiClient::accessToken()
{
    co_return co_await _secureStorage.getAccessToken();
}

QCoro::Task<bool> ApiClient::refreshAfterUnauthorized()
{
    QPointer<ApiClient> self(this);
    const RefreshOutcome outcome = co_await _refreshAccessToken();
    if (self && outcome == RefreshOutcome::rejected)
        self->_fireUnauthorized();
    co_return outcome == RefreshOutcome::refreshed;
}

QCoro::Task<ApiClient::RefreshOutcome> ApiClient::_refreshAccessToken()
{
    if (const std::shared_ptr<PendingRefresh> pending = _refreshInFlight) {
        co_await pending->done.wait();
        co_return pending->outcome;
    }
    const auto pending = std::make_shared<PendingRefresh>();
    _refreshInFlight = pending;
    const RefreshOutcome outcome = co_await _performRefresh();
    pending->outcome = outcome;
    if (_refreshInFlight == pending)
        _refreshInFlight.reset();
    pending->done.set();
    co_return outcome;
}

QCoro::Task<ApiClient::RefreshOutcome> ApiClient::_performRefresh()
{
    std::optional<QString> refreshToken;
    try {
        refreshToken = co_await _secureStorage.getRefreshToken();
    } catch (const std::exception &) {
        // A store that cannot be read has no refresh token to offer.
    }
    if (!refreshToken || refreshToken->isEmpty())
        co_return RefreshOutcome::rejected;
    // The server asked for a pause: the request fails as unanswered, without asking.
    if (_refreshPause && !_refreshPause->hasExpired())
        co_return RefreshOutcome::unanswered;
    _refreshPause.reset();

    RefreshOutcome outcome = RefreshOutcome::rejected;
    bool clearTokens = false;
    try {
        const QString language = co_await _languageCode();
        const QString deviceId = co_await _deviceIdentity.getDeviceId();
        HttpRequest request = makeRequest("POST", u"auth/refresh/"_s);
        request.setHeader("Accept-Language", language.toLatin1());
        request.setHeader("X-Device-Id", headerValue(deviceId));
        request.body = jsonBody(QJsonObject { { u"refresh_token"_s, *refreshToken } });
        const HttpResponse response = co_await _refreshClient->send(std::move(request));

        const std::optional<RefreshedTokens> tokens = refreshedTokens(response.data);
        // A 2xx without new tokens (a captive portal's page, a proxy's, a cut answer) is
        // no refusal: like a server fault it says nothing about the session.
        if (!tokens)
            co_return RefreshOutcome::unreachable;
        co_await _secureStorage.persistTokens(tokens->access,
                                              tokens->refresh.isEmpty() ? *refreshToken : tokens->refresh);
        co_return RefreshOutcome::refreshed;
    } catch (const HttpError &error) {
        const std::optional<int> status = error.statusCode();
        if (status && refusesRefreshToken(*status)) {
            clearTokens = true; // the server refused the refresh token
        } else {
            // No answer, a time-out, an answer too large, a busy gateway or a server
            // fault says nothing about the session: signing the user out over a network
            // blip would lose it for nothing. Whose fault it was decides what the user
            // is told.
            outcome = _connectionStateAfter(error) == ConnectionState::offline ? RefreshOutcome::unreachable
                                                                               : RefreshOutcome::unanswered;
            if (error.response()) {
                if (const auto delay = retryAfterDelay(*error.response()))
                    _refreshPause = QDeadlineTimer(*delay);
            }
        }
    } catch (const std::exception &) {
        clearTokens = true;
    }

    if (clearTokens) {
        try {
            co_await _secureStorage.clearSession();
        } catch (const std::exception &) {
            // The refresh has failed either way.
        }
    }
    co_return outcome;
}

// ---- events ----

void ApiClient::_fireUnauthorized()
{
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT onUnauthorized(); }, Qt::QueuedConnection);
}

void ApiClient::_fireListCut(qsizetype shown)
{
    QMetaObject::invokeMethod(
        this, [this, shown] { Q_EMIT listCut(shown); }, Qt::QueuedConnection);
}

QJsonArray ApiClient::_firstOf(const QJsonArray &list, qsizetype most)
{
    QJsonArray first;
    for (qsizetype i = 0; i < std::min(list.size(), most); ++i)
        first.append(ownJsonCopy(list.at(i)));
    return first;
}

void ApiClient::_fireConnectivity(ConnectionState state)
{
    QMetaObject::invokeMethod(
        this, [this, state] { Q_EMIT onConnectivityChanged(state); }, Qt::QueuedConnection);
}
