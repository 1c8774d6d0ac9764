#pragma once

#include "services/network/http_error.h"
#include "services/network/http_request.h"
#include "services/network/http_response.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QUrl>
#include <chrono>
#include <memory>

class HttpInterceptor;
class QNetworkAccessManager;

// What one exchange may cost. The defaults are the program's; tests set short ones.
struct HttpLimits
{
    // The time a transfer may stand still (connecting, sending or receiving).
    std::chrono::milliseconds inactivity { 20000 };
    // The time a whole exchange may take, from sending to the last byte of the answer.
    std::chrono::milliseconds deadline { 60000 };
    // A multipart upload gets one more second on its deadline for this many bytes of
    // payload: the slowest uplink it is still worth waiting for.
    qint64 uploadBytesPerSecond = 32 * 1024;
    // The largest answer body read; the largest real page is far below it. Pictures go
    // through the picture loader, which keeps its own limit.
    qint64 maxAnswerBytes = 32ll * 1024 * 1024;
    // The most records a list reads from one answer (ApiClient): twice the orders of the
    // largest store seen (5,300), as many as a marketplace's whole order list of the
    // large demo, and a few tens of megabytes of records at most. An answer of two million
    // tiny records, well within the size above, would otherwise cost gigabytes; a list
    // that needs more pages it.
    qsizetype maxListRecords = 10000;

    // The deadline of an exchange whose multipart payload is `uploadBytes`.
    std::chrono::milliseconds deadlineFor(qint64 uploadBytes) const;
};

// The HTTP transport: one long-lived QNetworkAccessManager, a base address, default
// headers "Accept: application/json" and (but for multipart bodies)
// "Content-Type: application/json", and the limits of HttpLimits: a transfer that
// stands still for 20 s fails, and so does one that has not ended after 60 s however
// the bytes trickle (an upload gets longer, by its size); an answer body over 32 MB
// fails as soon as it passes that size. Redirects are followed only within the same
// origin; cookies are neither kept nor sent.
//
// ApiClient::httpClient() is the authenticated one: every request on it gets the
// device id, language and bearer token and the refresh-and-repeat on 401. It gives the
// raw answer (status, headers, decoded body) and fails with HttpError, never with
// ApiException, also for any status outside 2xx. Use it for multipart uploads and for
// JSON posts whose answer the request operations would not accept:
//
//     const HttpResponse answer = co_await client.httpClient().postJson(
//         QStringLiteral("checkout/create-order/"), QJsonObject{{"address_id", id}});
//     MultipartForm form;
//     form.addFile(QStringLiteral("image"), localPath);
//     co_await client.httpClient().patchMultipart(QStringLiteral("merchant/profile/"), form);
class HttpClient
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout = HttpLimits {}.inactivity;
    // Qt sends at most six HTTP/1.1 requests to one host at once. A batch of requests
    // keeps at most this many out (settleEachAtMost): the rest would only wait in Qt's
    // queue, their deadlines running.
    static constexpr int parallelRequests = 6;

    // `baseUrl` is the API base ("http://host/api/v1/"); paths are joined to its text.
    // The interceptor, when given, must outlive the client.
    explicit HttpClient(const QUrl &baseUrl, HttpInterceptor *interceptor = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const QUrl &baseUrl() const { return _baseUrl; }
    // The time a transfer may stand still (connecting, sending or receiving).
    std::chrono::milliseconds timeout() const { return _limits.inactivity; }
    void setTimeout(std::chrono::milliseconds timeout) { _limits.inactivity = timeout; }
    const HttpLimits &limits() const { return _limits; }
    // For the exchanges started from now on.
    void setLimits(const HttpLimits &limits) { _limits = limits; }

    // The request's address: the base text joined with the path ("/orders" and
    // "orders" both give ".../api/v1/orders"), then the encoded query parameters. A path
    // that is a full http(s) address is used as it is.
    QUrl urlFor(const HttpRequest &request) const;
    // Same scheme, host and port as the base address.
    bool isApiOrigin(const QUrl &url) const;

    // Request step, exchange, error step.
    QCoro::Task<HttpResponse> send(HttpRequest request);
    // How many requests are on their way now, from the request step to the answer.
    int runningExchanges() const { return _running; }
    // Request step and exchange only: the error step's own repeat after a refresh,
    // which must not wait behind the failure it is curing.
    QCoro::Task<HttpResponse> sendWithoutErrorStep(HttpRequest request);

    QCoro::Task<HttpResponse> get(QString path, QVariantMap queryParameters = {});
    QCoro::Task<HttpResponse> postJson(QString path, QJsonValue body);
    QCoro::Task<HttpResponse> postMultipart(QString path, MultipartForm form);
    QCoro::Task<HttpResponse> patchMultipart(QString path, MultipartForm form);

private:
    QCoro::Task<HttpResponse> _exchange(HttpRequest request);

    QUrl _baseUrl;
    QString _baseText;
    HttpInterceptor *_interceptor;
    HttpLimits _limits;
    std::unique_ptr<QNetworkAccessManager> _network;
    int _running = 0;
};
