/*
 * Turns a coordinate into place names with one HTTP request, or from a short list of recent
 * answers. Each look-up takes a number from _latest and compares it after every wait; a higher
 * number means that a newer look-up, or the destructor, has replaced it. A look-up answered from
 * the list also takes a number, so it too replaces the one before. The steps run in order: abort
 * the old request, search the list, wait for the spacing, send, check the answer, remember it.
 */
#include "services/location/reverse_geocoder.h"

#include "utils/config/map_config.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString decimalText(double value)
{
    // Fixed notation keeps small values free of an exponent: 0.00001 gives 0.0000100, not 1e-05.
    return QString::number(value, 'f', 7);
}

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply) {
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            // Deleted later, since the look-up may be ending inside one of the reply's own
            // signals.
            reply->deleteLater();
        }
    }
};

} // namespace

ReverseGeocoder::ReverseGeocoder(QObject *parent)
    : QObject(parent)
{
    _network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

ReverseGeocoder::~ReverseGeocoder()
{
    // Must come before abort(): a look-up resumed from within it still sees a non-null QPointer,
    // as only ~QObject clears that, and the changed number is what stops it.
    ++_latest;
    if (_inFlight)
        _inFlight->abort();
}

QString ReverseGeocoder::serviceLanguage(const QString &interfaceLanguage)
{
    if (interfaceLanguage == u"ckb")
        return u"ku"_s;
    if (interfaceLanguage == u"ar")
        return u"ar"_s;
    return u"en"_s;
}

QUrl ReverseGeocoder::requestUrl(const QUrl &base, double latitude, double longitude)
{
    // Resolving replaces whatever follows the base's last slash: /a/ gives /a/reverse, but /a/b
    // gives /a/reverse too.
    QUrl url = base.resolved(QUrl(u"reverse"_s));
    QUrlQuery query;
    query.addQueryItem(u"format"_s, u"jsonv2"_s);
    query.addQueryItem(u"lat"_s, decimalText(latitude));
    query.addQueryItem(u"lon"_s, decimalText(longitude));
    query.addQueryItem(u"zoom"_s, u"18"_s);
    query.addQueryItem(u"addressdetails"_s, u"1"_s);
    url.setQuery(query);
    return url;
}

QString ReverseGeocoder::_recentKey(double latitude, double longitude, const QString &serviceLanguage)
{
    // Four decimals: about eleven metres, finer than a street's name changes.
    return QString::number(latitude, 'f', 4) + u',' + QString::number(longitude, 'f', 4) + u'|'
        + serviceLanguage;
}

void ReverseGeocoder::_remember(const QString &key, const PlaceNames &names)
{
    // Removing the old entry first keeps each key unique and moves a reused point to the end, so
    // the entry dropped below is the one unused for longest.
    for (qsizetype i = 0; i < _recent.size(); ++i)
        if (_recent.at(i).first == key) {
            _recent.removeAt(i);
            break;
        }
    _recent.append({ key, names });
    while (_recent.size() > recentPoints)
        _recent.removeFirst();
}

QCoro::Task<PlaceNames> ReverseGeocoder::lookUp(double latitude, double longitude, QString serviceLanguage)
{
    QPointer self(this);
    // Taken before the abort below, so that the aborted look-up already finds its number out of
    // date when it resumes.
    const quint64 mine = ++_latest;
    // The point asked before is no longer wanted.
    if (_inFlight)
        _inFlight->abort();

    // A point named a moment ago: its names again, without asking.
    const QString key = _recentKey(latitude, longitude, serviceLanguage);
    for (const QPair<QString, PlaceNames> &entry : std::as_const(_recent))
        if (entry.first == key) {
            // A copy, because _remember() removes the very entry this refers to; the loop must not
            // go on after that.
            const PlaceNames names = entry.second;
            _remember(key, names);
            co_return names;
        }

    // At most one request a second; only the latest of the waiting look-ups is sent.
    if (_sinceLastRequest.isValid()) {
        // With a spacing of 1000 ms and 400 ms gone, this waits 600 ms. Before the first request
        // the clock is invalid and nothing waits.
        const qint64 wait = _spacing.count() - _sinceLastRequest.elapsed();
        if (wait > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(wait));
    }
    // The pointer is tested first, since _latest is a member and may be gone after the wait.
    if (!self || mine != _latest)
        throw GeocodeSuperseded();

    QNetworkRequest request(requestUrl(MapConfig::geocoderBaseUrl(), latitude, longitude));
    request.setRawHeader("Accept-Language", serviceLanguage.toUtf8());
    request.setRawHeader("User-Agent", MapConfig::geocoderUserAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(_network.get(request));
    _inFlight = reply.get();
    _sinceLastRequest.start();

    // Tells the deadline's abort from one made by a newer look-up; the reply reports both as
    // cancelled.
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QNetworkReply *raw = reply.get();
    QObject::connect(&deadline, &QTimer::timeout, raw, [&timedOut, raw] {
        timedOut = true;
        raw->abort();
    });
    _cap.watch(raw);
    deadline.start(_timeout);
    if (!raw->isFinished())
        co_await raw;
    deadline.stop();

    if (!self || mine != _latest)
        throw GeocodeSuperseded();
    // Cleared only after the check above: by then a newer look-up may have put its own reply here.
    _inFlight = nullptr;
    if (timedOut)
        throw std::runtime_error("The place name lookup timed out.");
    if (DownloadCap::refused(raw))
        throw std::runtime_error(unexpectedAnswerMessage);
    // Qt also reports an error for statuses such as 404. Those go on to the status check below;
    // only failures without any status, such as a refused connection, end here.
    if (raw->error() != QNetworkReply::NoError
        && !raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        throw std::runtime_error(raw->errorString().toStdString());
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        throw std::runtime_error("The place name service answered with status " + std::to_string(status)
                                 + ".");
    const PlaceNames names = parse(raw->readAll());
    // Reached only when parsing succeeded, so failures are never kept, while an answer without
    // names is.
    _remember(key, names);
    co_return names;
}
