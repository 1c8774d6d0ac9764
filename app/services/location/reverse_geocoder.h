#pragma once

#include "services/network/download_cap.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkReply;

// The names a reverse-geocoding answer gives a point; none where it gives none.
struct PlaceNames
{
    std::optional<QString> city;
    std::optional<QString> area;

    friend bool operator==(const PlaceNames &, const PlaceNames &) = default;
};

// lookUp's failure when a newer look-up started before this one was answered.
class GeocodeSuperseded : public std::runtime_error
{
public:
    GeocodeSuperseded()
        : std::runtime_error("a newer reverse-geocoding request replaced this one")
    { }
};

// Names a point by asking the reverse-geocoding service (MapConfig) through an HTTP
// client of its own: no API headers, no token, its own User-Agent. The service asks
// for at most one request a second, so requests are spaced: a look-up within the
// second after the last request waits, and of the look-ups waiting only the latest is
// sent. A look-up started while an earlier one is in flight aborts that one. Each
// request gives up after the time-out. The service also asks its clients to cache:
// the names of the last points answered are kept by their position rounded to about
// ten metres (and the language), and a point named a moment ago is answered from
// them without a request.
class ReverseGeocoder : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeout { 10000 };
    static constexpr std::chrono::milliseconds defaultSpacing { 1000 };
    static constexpr qint64 maxAnswerBytes = 512 * 1024;
    // How many answered points are kept.
    static constexpr int recentPoints = 32;
    // The failure's text of an answer that is not one.
    static constexpr const char *unexpectedAnswerMessage = "Unexpected reverse geocode response.";

    explicit ReverseGeocoder(QObject *parent = nullptr);
    // A look-up still waiting ends as superseded.
    ~ReverseGeocoder() override;

    void setTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }
    void setSpacing(std::chrono::milliseconds spacing) { _spacing = spacing; }

    // The names of the point, in `serviceLanguage` ("ar", "ku" or "en"). Throws
    // GeocodeSuperseded when a newer look-up replaced it, std::runtime_error for a
    // failed request, a status outside 200..299, a time-out or an answer that is not
    // a JSON object with an object (or nothing) as its "address".
    QCoro::Task<PlaceNames> lookUp(double latitude, double longitude, QString serviceLanguage);

    // "ku" for the interface language "ckb", "ar" for "ar", "en" for any other.
    static QString serviceLanguage(const QString &interfaceLanguage);
    // The request's address below `base`: reverse?format=jsonv2&lat=..&lon=..&zoom=18&addressdetails=1.
    static QUrl requestUrl(const QUrl &base, double latitude, double longitude);
    // The names in an answer's body. Throws std::runtime_error as lookUp does.
    static PlaceNames parse(const QByteArray &body);

    // The first of `keys` whose value (a text, or a number as its decimal text) is not
    // empty after trimming, trimmed.
    static std::optional<QString> firstNonEmpty(const QJsonObject &object, const QStringList &keys);
    // The same, skipping values equal to one of `excluded` when both are trimmed and
    // compared without case.
    static std::optional<QString> firstDistinctNonEmpty(const QJsonObject &object, const QStringList &keys,
                                                        const QStringList &excluded);

private:
    static QString _recentKey(double latitude, double longitude, const QString &serviceLanguage);
    void _remember(const QString &key, const PlaceNames &names);

    QNetworkAccessManager _network;
    DownloadCap _cap { maxAnswerBytes };
    // The answers of the last points, oldest first.
    QList<QPair<QString, PlaceNames>> _recent;
    QPointer<QNetworkReply> _inFlight;
    quint64 _latest = 0;
    QElapsedTimer _sinceLastRequest;
    std::chrono::milliseconds _timeout = defaultTimeout;
    std::chrono::milliseconds _spacing = defaultSpacing;
};
