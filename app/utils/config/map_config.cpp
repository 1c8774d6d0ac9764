/*
 * Holds the two map addresses in function-local statics, each read from the environment at its
 * first use and changeable afterwards through setAddresses() or a Scope. Both ways in pass through
 * mapFolder(), so a stored address ends in "/".
 */
#include "utils/config/map_config.h"

#include "build_config.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace {

// An address ending in "/" so that relative paths join below it.
QUrl mapFolder(QUrl url)
{
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

QUrl mapAddressFromEnvironment(const char *name, const char *built)
{
    // A variable that is unset, empty or only blanks leaves the built-in address in place.
    const QString given = qEnvironmentVariable(name).trimmed();
    const QUrl url(given.isEmpty() ? QString::fromUtf8(built) : given);
    return mapFolder(url);
}

QUrl &mapTilesAddress()
{
    static QUrl url = mapAddressFromEnvironment("KESTOVA_MAP_TILE_URL", buildconfig::mapTileUrl);
    return url;
}

QUrl &geocoderAddress()
{
    static QUrl url = mapAddressFromEnvironment("KESTOVA_GEOCODER_URL", buildconfig::geocoderUrl);
    return url;
}

} // namespace

QUrl MapConfig::tileBaseUrl()
{
    return mapTilesAddress();
}

QUrl MapConfig::geocoderBaseUrl()
{
    return geocoderAddress();
}

QByteArray MapConfig::tileUserAgent()
{
    return QByteArrayLiteral("KestovaMapView/1.0 (com.dunmerel.kestova)");
}

QByteArray MapConfig::geocoderUserAgent()
{
    return QByteArrayLiteral("Dunmerel/1.0 (kestova)");
}

QString MapConfig::attribution()
{
    return u"OpenStreetMap contributors"_s;
}

void MapConfig::setAddresses(const QUrl &tileBaseUrl, const QUrl &geocoderBaseUrl)
{
    if (!tileBaseUrl.isEmpty())
        mapTilesAddress() = mapFolder(tileBaseUrl);
    if (!geocoderBaseUrl.isEmpty())
        geocoderAddress() = mapFolder(geocoderBaseUrl);
}

MapConfig::Scope::Scope(const QUrl &tileBaseUrl, const QUrl &geocoderBaseUrl)
    : _previousTiles(mapTilesAddress())
    , _previousGeocoder(geocoderAddress())
{
    setAddresses(tileBaseUrl, geocoderBaseUrl);
}

MapConfig::Scope::~Scope()
{
    // Written directly, since the saved addresses went through mapFolder() before they were first
    // stored.
    mapTilesAddress() = _previousTiles;
    geocoderAddress() = _previousGeocoder;
}
