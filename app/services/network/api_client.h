#pragma once

#include "services/network/api_exception.h"
#include "services/network/api_list_result.h"
#include "services/network/connection_state.h"
#include "services/network/http_client.h"
#include "services/network/http_interceptor.h"
#include "services/network/response_extraction.h"
#include "utils/helpers/async_lock.h"
#include "utils/helpers/off_thread.h"
#include "utils/helpers/read_each.h"
#include "utils/helpers/shared_texts.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

class DeviceIdentityService;
class LocalStorageService;
class SecureStorageService;

// The one REST client. Endpoint wrappers call its request operations with paths
// relative to the API base ("orders/", "auth/me/"); put ids into paths with
// pathSegment() (utils/helpers/path_segment.h).
//
// Every request gets "X-Device-Id", "Accept-Language" (the stored language, "ar"
// when none) and, unless it skips auth, "Authorization: Bearer <access token>"; these
// go only to the API origin. A 401 answer refreshes the access token once (one refresh
// for every request answered 401 meanwhile, through a second client without these
// steps) and repeats the request; each request waiting on the refresh is repeated once,
// side by side with the others, and one whose token a refresh has replaced since it left
// is repeated at once without another refresh. A 401 that the refresh cannot cure fires
// onUnauthorized(). Only the 401s wait for a refresh; every other failure is passed on
// at once.
// A refresh that gets no usable answer (no connection, a time-out, a 408 or 429, a 5xx,
// a 2xx without tokens) keeps the tokens and fails the request for want of a
// connection; with a "Retry-After" the next refresh waits that long (the requests that
// need it fail the same way meanwhile). Only a refusal (400, 401, 403) deletes them.
// The GET operations retry once with the trailing slash toggled on a 404. A list (or a
// page of one) reads at most HttpLimits::maxListRecords records from one answer; a longer
// one is cut there, before the records past the bound are decoded, and listCut() tells it.
//
// Every failure of a request operation is an ApiException (status, message, field
// errors, network flag). Every success fires onConnectivityChanged(connected); a failure
// for want of a network fires it with offline, and one where the network is up but the
// server gives no usable answer (a refused connection, a request left unanswered, a
// gateway's 502, 503 or 504) with serverNotAnswering (connectionStateAfter). The events
// arrive on a later turn of the event loop, never inside the step that fired them.
//
//     QCoro::Task<QList<OrderModel>> OrdersApi::getOrders()
//     {
//         const QJsonArray list = co_await _client.getList(QStringLiteral("orders/"));
//         ...
//     }
//
// Multipart uploads and JSON posts whose answer the operations would not accept go on
// httpClient() (see HttpClient): same headers and refresh, raw answers, HttpError
// failures, no connectivity events, no slash fallback.
class ApiClient : public QObject, private HttpInterceptor
{
    Q_OBJECT

public:
    // `baseUrl` is the API base, "http://host/api/v1/" (the root view passes
    // AppConfig::apiBaseUrl(), tests their fake server's). The services outlive the client.
    ApiClient(const QUrl &baseUrl, DeviceIdentityService &deviceIdentity, LocalStorageService &localStorage,
              SecureStorageService &secureStorage, QObject *parent = nullptr);
    ~ApiClient() override;

    // GET with slash fallback; the answer's list: a JSON array, or the array in "data"
    // or in "data"."results". Map each element through a record's fromJson.
    QCoro::Task<QJsonArray> getList(QString path, QVariantMap queryParameters = {});
    // The list of getList read into records by `read` (readEach<T> unless told). A long
    // answer (kOffThreadAnswerBytes or more) is decoded and read on a worker thread
    // (offThread): the worker gets only the body's bytes, and only the records come back,
    // so that reading thousands of records never holds the UI thread. The failures are
    // getList's and the reader's, as if read here. `read` runs on that thread: it may use
    // its argument and nothing else that another thread could touch.
    template<class T> using ListReader = QList<T> (*)(const QJsonArray &list);
    template<class T> QCoro::Task<QList<T>> getRecords(QString path, ListReader<T> read = &readEachOf<T>);
    static constexpr qsizetype kOffThreadAnswerBytes = 16 * 1024;
    // GET with slash fallback; the answer's "data" object, or the whole object.
    QCoro::Task<QJsonObject> getMap(QString path, bool skipAuth = false);
    // GET with slash fallback; one page of records read by T::fromJson(const QJsonObject &).
    template<typename T>
    QCoro::Task<ApiListResult<T>> getPaginatedList(QString path, QVariantMap queryParameters);
    // The same page with its entries as JSON objects.
    QCoro::Task<ApiListResult<QJsonObject>> getPaginatedObjects(QString path, QVariantMap queryParameters);
    // The same page read entry by entry by `read` (a wrong kind fails it with
    // JsonReadError naming "[i]"), as getRecords reads a list: a long answer (a server
    // that gives a whole list where a page was asked for) is decoded and read on a worker
    // thread, and only the records, the next page's address and the meta come back.
    template<class T> using EntryReader = T (*)(const QJsonObject &entry);
    template<class T>
    QCoro::Task<ApiListResult<T>> getRecordPage(QString path, QVariantMap queryParameters,
                                                EntryReader<T> read = &T::fromJson);
    // POST with the map as JSON body (none: no body); the answer's "data" object or the
    // whole object.
    QCoro::Task<QJsonObject> postMap(QString path, std::optional<QJsonObject> data = std::nullopt,
                                     bool skipAuth = false);
    // PATCH with the map as JSON body; as postMap.
    QCoro::Task<QJsonObject> patchMap(QString path, std::optional<QJsonObject> data = std::nullopt);
    // DELETE without body; the answer is ignored.
    QCoro::Task<> deleteRequest(QString path);
    // POST to "admin/notifications/broadcast/"; the whole answer object.
    QCoro::Task<QJsonObject> postEnvelope(QJsonObject body);

    // The most records a list reads from one answer (HttpLimits::maxListRecords).
    qsizetype maxListRecords() const { return _httpClient->limits().maxListRecords; }

    // The authenticated transport for multipart uploads and raw JSON posts.
    HttpClient &httpClient() { return *_httpClient; }

    // For another transport of the session on the API origin (the picture loader): the
    // access token stored now, and the one shared refresh after its 401 (true when new
    // tokens are stored; a refused refresh ends the session as it does for a request).
    QCoro::Task<std::optional<QString>> accessToken();
    QCoro::Task<bool> refreshAfterUnauthorized();

    // The longest pause a server's "Retry-After" may put on the refresh: meanwhile every
    // request that needs a refresh fails as if offline, so a longer wait (a clock far off, a
    // broken server) is cut to a minute, after which one refresh asks again.
    static constexpr std::chrono::seconds kLongestRefreshPause { 60 };
    // How long an answer's "Retry-After" asks to wait: whole seconds, or an HTTP date read
    // against the answer's own "Date"; none when absent, unreadable or gone by; at most
    // kLongestRefreshPause.
    static std::optional<std::chrono::milliseconds> retryAfterDelay(const HttpResponse &answer);

    // The time a transfer may stand still, for both clients (20 s).
    void setTimeout(std::chrono::milliseconds timeout);
    // Every limit of both clients (time-outs, deadlines, the largest answer).
    void setLimits(const HttpLimits &limits);

Q_SIGNALS:
    // A 401 answer that a refresh could not cure: the session is over.
    void onUnauthorized();
    // What the last request said of the way to the server: connected after a success,
    // offline or serverNotAnswering after a failure without a usable answer.
    void onConnectivityChanged(ConnectionState state);
    // A list answer held more records than a list reads: its first `shown` were read.
    void listCut(qsizetype shown);

private:
    enum class RefreshOutcome {
        refreshed, // new tokens are stored
        rejected, // no refresh token, or the server refused it
        unreachable, // no network, or an answer without tokens: the tokens stay
        unanswered, // the server gave no usable answer (a time-out, a 5xx): the tokens stay
    };
    struct PendingRefresh;

    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;
    QCoro::Task<HttpResponse> onError(HttpRequest request, HttpError error) override;

    QCoro::Task<HttpResponse> _send(HttpRequest request);
    // A GET with slash fallback whose successful answer is left undecoded.
    QCoro::Task<HttpResponse> _getUndecoded(QString path, QVariantMap queryParameters = {});
    QCoro::Task<HttpResponse> _sendGetWithSlashFallback(QString path, QVariantMap queryParameters,
                                                        RequestFlags flags);
    static std::optional<QString> _toggleTrailingSlash(const QString &path);
    static ApiException _buildApiException(const HttpError &error, std::optional<ConnectionState> state);
    // What `error` says of the connection to this client's server.
    std::optional<ConnectionState> _connectionStateAfter(const HttpError &error) const;
    static bool _isAuthRefreshPath(const QString &path);
    static bool _isSilentAuthPath(const QString &path);

    QCoro::Task<QString> _languageCode();
    // Whether a refresh has stored another access token since `request` was sent with its own.
    QCoro::Task<bool> _tokenReplacedSince(HttpRequest request);
    QCoro::Task<RefreshOutcome> _refreshAccessToken();
    QCoro::Task<RefreshOutcome> _performRefresh();

    void _fireUnauthorized();
    void _fireConnectivity(ConnectionState state);
    void _fireListCut(qsizetype shown);
    // The first `most` elements of `list` (all when it holds no more), each copied into
    // storage of its own, so that the answer's document can go whole.
    static QJsonArray _firstOf(const QJsonArray &list, qsizetype most);

    std::unique_ptr<HttpClient> _httpClient;
    std::unique_ptr<HttpClient> _refreshClient;
    SecureStorageService &_secureStorage;
    LocalStorageService &_localStorage;
    DeviceIdentityService &_deviceIdentity;
    std::shared_ptr<PendingRefresh> _refreshInFlight;
    // Set by a refresh answer's "Retry-After": no refresh is asked for before it ends.
    std::optional<QDeadlineTimer> _refreshPause;
    // The request step handles one request at a time, in arrival order.
    AsyncLock _requestStep;
};

template<class T> QCoro::Task<QList<T>> ApiClient::getRecords(QString path, ListReader<T> read)
{
    HttpResponse response = co_await _getUndecoded(std::move(path));
    QByteArray type = response.header("Content-Type");
    const qsizetype most = maxListRecords();
    if (response.body.size() < kOffThreadAnswerBytes) {
        const auto bounded = responseextraction::boundList(std::move(response.body), most);
        const QJsonArray list = responseextraction::extractList(HttpResponse::decode(bounded.body, type));
        if (bounded.listed > most || list.size() > most)
            _fireListCut(most);
        co_return read(list.size() > most ? _firstOf(list, most) : list);
    }
    // The bytes are handed over (nothing here keeps them); the JSON document lives and dies
    // on the worker. Named: g++ 12 destroys a lambda written inside a co_await twice.
    auto reading = [body = std::move(response.body), type = std::move(type), read, most]() mutable {
        // The records past the bound are left out before decoding: never decoded, never held.
        const auto bounded = responseextraction::boundList(std::move(body), most);
        // The document is made on a thread apart, so that its blocks, all freed after the
        // read, do not lie among the records' and go back to the system whole.
        const QJsonArray list = onThreadApart(
            [&] { return responseextraction::extractList(HttpResponse::decode(bounded.body, type)); });
        // Thousands of records repeat the same few texts: they keep one copy of each.
        const SharedTexts sharing;
        return std::pair(read(list.size() > most ? _firstOf(list, most) : list),
                         bounded.listed > most || list.size() > most);
    };
    auto [records, cut] = co_await offThread(this, std::move(reading));
    if (cut)
        _fireListCut(most);
    co_return std::move(records);
}

template<typename T>
QCoro::Task<ApiListResult<T>> ApiClient::getPaginatedList(QString path, QVariantMap queryParameters)
{
    const ApiListResult<QJsonObject> page
        = co_await getPaginatedObjects(std::move(path), std::move(queryParameters));
    ApiListResult<T> result;
    result.next = page.next;
    result.meta = page.meta;
    result.items.reserve(page.items.size());
    for (const QJsonObject &entry : page.items)
        result.items.append(T::fromJson(entry));
    co_return result;
}

template<class T>
QCoro::Task<ApiListResult<T>> ApiClient::getRecordPage(QString path, QVariantMap queryParameters,
                                                       EntryReader<T> read)
{
    HttpResponse response = co_await _getUndecoded(std::move(path), std::move(queryParameters));
    QByteArray type = response.header("Content-Type");
    const qsizetype most = maxListRecords();
    // Reads no more than a list reads: a server that ignores the page and sends a whole
    // list of any length is cut at the same bound (the entries past it are never read).
    const auto readPage = [read, most](const ApiListResult<QJsonObject> &page) {
        ApiListResult<T> result;
        result.next = page.next;
        result.meta = page.meta;
        const qsizetype kept = std::min(page.items.size(), most);
        result.items.reserve(kept);
        for (qsizetype i = 0; i < kept; ++i) {
            try {
                result.items.append(read(page.items.at(i)));
            } catch (const JsonReadError &error) {
                throw error.nestedIn(QStringLiteral("[%1]").arg(i));
            }
        }
        return std::pair(std::move(result), page.items.size() > most);
    };
    if (response.body.size() < kOffThreadAnswerBytes) {
        const auto bounded = responseextraction::boundList(std::move(response.body), most);
        auto [records, cut]
            = readPage(responseextraction::extractPage(HttpResponse::decode(bounded.body, type)));
        if (cut || bounded.listed > most)
            _fireListCut(most);
        co_return std::move(records);
    }
    // As getRecords: the bytes go to the worker, the document lives and dies there.
    auto reading = [body = std::move(response.body), type = std::move(type), readPage, most]() mutable {
        const auto bounded = responseextraction::boundList(std::move(body), most);
        const ApiListResult<QJsonObject> page = onThreadApart(
            [&] { return responseextraction::extractPage(HttpResponse::decode(bounded.body, type)); });
        const SharedTexts sharing;
        auto [records, cut] = readPage(page);
        return std::pair(std::move(records), cut || bounded.listed > most);
    };
    auto [records, cut] = co_await offThread(this, std::move(reading));
    if (cut)
        _fireListCut(most);
    co_return std::move(records);
}
