#include "services/network/http_client.h"

#include "services/network/http_interceptor.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray encodedQueryText(const QVariant &value)
{
    QString text;
    switch (value.typeId()) {
    case QMetaType::Bool:
        text = value.toBool() ? u"true"_s : u"false"_s;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    default:
        text = value.toString();
    }
    return QUrl::toPercentEncoding(text);
}

void appendQueryItem(QByteArray &query, const QString &key, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return;
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &element : value.toList())
            appendQueryItem(query, key, element);
        return;
    }
    if (!query.isEmpty())
        query.append('&');
    query.append(QUrl::toPercentEncoding(key)).append('=').append(encodedQueryText(value));
}

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

HttpError::Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
        return HttpError::Kind::connectionRefused;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpError::Kind::connectionError;
    case QNetworkReply::TimeoutError:
        return HttpError::Kind::connectionTimeout;
    case QNetworkReply::OperationCanceledError:
        return HttpError::Kind::cancelled;
    default:
        return HttpError::Kind::unknown;
    }
}

// A failure of the connection itself, as opposed to the errors Qt derives from an
// answer's status (4xx, 5xx), which arrive whole.
bool brokeInTransfer(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return false;
    if (error < QNetworkReply::ProxyConnectionRefusedError) // the network layer, 1 to 99
        return true;
    return error == QNetworkReply::ProxyConnectionClosedError || error == QNetworkReply::ProxyTimeoutError
        || error == QNetworkReply::ProtocolFailure;
}

QByteArray jsonBytes(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A bare text, number, boolean or null: printed inside a list, brackets dropped.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Deletes the reply once the exchange is over, unless its manager went first.
struct ReplyOwner
{
    QPointer<QNetworkReply> reply;
    ~ReplyOwner()
    {
        if (reply)
            reply->deleteLater();
    }
};

} // namespace

std::chrono::milliseconds HttpLimits::deadlineFor(qint64 uploadBytes) const
{
    if (uploadBytes <= 0 || uploadBytesPerSecond <= 0)
        return deadline;
    return deadline + std::chrono::milliseconds(uploadBytes * 1000 / uploadBytesPerSecond);
}

HttpClient::HttpClient(const QUrl &baseUrl, HttpInterceptor *interceptor)
    : _baseUrl(baseUrl)
    , _baseText(baseUrl.toString(QUrl::FullyEncoded))
    , _interceptor(interceptor)
    , _network(std::make_unique<QNetworkAccessManager>())
{
    if (!_baseText.endsWith(QLatin1Char('/')))
        _baseText.append(QLatin1Char('/'));
    // A redirect to another origin would carry the bearer token along.
    _network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

HttpClient::~HttpClient() = default;

QUrl HttpClient::urlFor(const HttpRequest &request) const
{
    const QString &path = request.path;
    QUrl url;
    if (path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        url = QUrl(path);
    } else {
        // Joined as text: QUrl::resolved would drop "/api/v1/" for a path with a
        // leading "/".
        url = QUrl(_baseText + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path));
    }

    QByteArray query;
    for (auto it = request.queryParameters.constBegin(); it != request.queryParameters.constEnd(); ++it)
        appendQueryItem(query, it.key(), it.value());
    if (!query.isEmpty()) {
        const QString existing = url.query(QUrl::FullyEncoded);
        url.setQuery(existing.isEmpty() ? QString::fromLatin1(query)
                                        : existing + QLatin1Char('&') + QString::fromLatin1(query),
                     QUrl::StrictMode);
    }
    return url;
}

bool HttpClient::isApiOrigin(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    const QString baseScheme = _baseUrl.scheme().toLower();
    return scheme == baseScheme && url.host().compare(_baseUrl.host(), Qt::CaseInsensitive) == 0
        && url.port(defaultPort(scheme)) == _baseUrl.port(defaultPort(baseScheme));
}

namespace {
// Counts an exchange from its request step to its end, however it ends.
struct RunningExchange
{
    explicit RunningExchange(int &count)
        : count(count)
    {
        ++count;
    }
    ~RunningExchange() { --count; }
    RunningExchange(const RunningExchange &) = delete;
    RunningExchange &operator=(const RunningExchange &) = delete;
    int &count;
};
} // namespace

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    const RunningExchange running(_running);
    if (_interceptor)
        request = co_await _interceptor->onRequest(std::move(request));
    std::optional<HttpError> failure;
    try {
        co_return co_await _exchange(request);
    } catch (const HttpError &error) {
        if (!_interceptor)
            throw;
        failure = error;
    }
    // Outside the handler: a coroutine cannot co_await inside catch.
    co_return co_await _interceptor->onError(std::move(request), std::move(*failure));
}

QCoro::Task<HttpResponse> HttpClient::sendWithoutErrorStep(HttpRequest request)
{
    const RunningExchange running(_running);
    if (_interceptor)
        request = co_await _interceptor->onRequest(std::move(request));
    co_return co_await _exchange(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, QVariantMap queryParameters)
{
    HttpRequest request;
    request.method = "GET";
    request.path = std::move(path);
    request.queryParameters = std::move(queryParameters);
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::postJson(QString path, QJsonValue body)
{
    HttpRequest request;
    request.method = "POST";
    request.path = std::move(path);
    request.body = jsonBytes(body);
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::postMultipart(QString path, MultipartForm form)
{
    HttpRequest request;
    request.method = "POST";
    request.path = std::move(path);
    request.multipart = std::move(form);
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::patchMultipart(QString path, MultipartForm form)
{
    HttpRequest request;
    request.method = "PATCH";
    request.path = std::move(path);
    request.multipart = std::move(form);
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::_exchange(HttpRequest request)
{
    const QUrl url = urlFor(request);
    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setRawHeader("Accept", "application/json");
    if (!request.multipart)
        networkRequest.setRawHeader("Content-Type", "application/json");
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);

    std::unique_ptr<QHttpMultiPart> multipart;
    if (request.multipart) {
        try {
            multipart = request.multipart->build();
        } catch (const std::exception &error) {
            throw HttpError(HttpError::Kind::unknown, request.method, url, std::nullopt,
                            QString::fromUtf8(error.what()));
        }
    }

    const HttpLimits limits = _limits;
    const std::chrono::milliseconds deadline
        = limits.deadlineFor(request.multipart ? request.multipart->payloadSize() : 0);

    QNetworkReply *reply = nullptr;
    if (multipart)
        reply = _network->sendCustomRequest(networkRequest, request.method, multipart.get());
    else if (request.method == "GET" && !request.body)
        reply = _network->get(networkRequest);
    else
        reply = _network->sendCustomRequest(networkRequest, request.method,
                                            request.body.value_or(QByteArray()));
    if (multipart)
        multipart.release()->setParent(reply);
    const ReplyOwner owner { reply };
    // Qt's network thread reads ahead of us without bound unless told: with a read
    // buffer of a slice, it waits for each read, and an answer over the limit stops
    // being read near the limit, not megabytes after it.
    reply->setReadBufferSize(std::min<qint64>(limits.maxAnswerBytes + 1, 1024 * 1024));

    // Two clocks: the watchdog counts while the transfer stands still and restarts
    // whenever bytes move; the deadline counts from the start, so that a server that
    // drips a byte now and then cannot hold the request for ever. Which phase either
    // stopped in gives the kind of time-out. A slot that aborts the reply sets its flag
    // first and touches nothing after: the abort ends this exchange at once.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(limits.inactivity);
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    deadlineTimer.setInterval(deadline);
    bool uploading = false;
    bool sent = false;
    bool timedOut = false;
    bool tooLarge = false;
    // The body is taken as it arrives, so Qt's buffer and ours never both hold it whole.
    QByteArray body;
    const auto refuseTooLarge = [&tooLarge, reply] {
        tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &watchdog, [&](qint64 done, qint64) {
        uploading = uploading || done > 0;
        watchdog.start();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, &watchdog, [&] {
        sent = true;
        watchdog.start();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &watchdog, [&] { watchdog.start(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &watchdog, [&] {
        watchdog.start();
        // A declared length over the limit is refused before a byte of it is read.
        bool known = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > limits.maxAnswerBytes)
            refuseTooLarge();
        // A long answer then lands in one block, read straight into it: no regrowth
        // copying megabytes on this thread.
        else if (known && declared > body.size())
            body.reserve(declared);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &watchdog, [&] {
        const qint64 available = reply->bytesAvailable();
        if (body.size() + available > limits.maxAnswerBytes) {
            refuseTooLarge();
            return;
        }
        const qsizetype had = body.size();
        body.resize(had + available);
        const qint64 read = reply->read(body.data() + had, available);
        body.resize(had + std::max<qint64>(read, 0));
    });
    const auto stop = [&timedOut, reply] {
        timedOut = true;
        reply->abort();
    };
    QObject::connect(&watchdog, &QTimer::timeout, reply, stop);
    QObject::connect(&deadlineTimer, &QTimer::timeout, reply, stop);
    watchdog.start();
    deadlineTimer.start();

    if (!reply->isFinished())
        co_await reply;
    watchdog.stop();
    deadlineTimer.stop();

    if (timedOut) {
        const HttpError::Kind kind = sent ? HttpError::Kind::receiveTimeout
            : uploading                   ? HttpError::Kind::sendTimeout
                                          : HttpError::Kind::connectionTimeout;
        throw HttpError(kind, request.method, url);
    }
    if (!tooLarge && body.size() + reply->bytesAvailable() > limits.maxAnswerBytes)
        tooLarge = true;
    if (tooLarge)
        throw HttpError(HttpError::Kind::answerTooLarge, request.method, url);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw HttpError(kindOf(reply->error()), request.method, url);
    // A connection that broke after the status line leaves a cut answer: a failure,
    // not an answer.
    if (brokeInTransfer(reply->error())) {
        const HttpError::Kind kind = kindOf(reply->error());
        throw HttpError(kind == HttpError::Kind::unknown ? HttpError::Kind::connectionError : kind,
                        request.method, url);
    }

    body.append(reply->readAll());
    HttpResponse response;
    response.statusCode = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = std::move(body);
    const bool succeeded = response.statusCode >= 200 && response.statusCode <= 299;
    if (!succeeded || !request.flags.bodyLeftUndecoded)
        response.data = HttpResponse::decode(response.body, reply->rawHeader("Content-Type"));
    response.url = url;
    if (!succeeded)
        throw HttpError(HttpError::Kind::badResponse, request.method, url, std::move(response));
    co_return response;
}
