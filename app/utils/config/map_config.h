#pragma once

#include <QByteArray>
#include <QUrl>

// Where the map's two outside services are, and how the application names itself to
// them. Each address is the one the program was built with unless the environment
// variable of the same name (KESTOVA_MAP_TILE_URL, KESTOVA_GEOCODER_URL) gives another
// at start; tests put their own in place with Scope. Read on the UI thread.
class MapConfig
{
public:
    MapConfig() = delete;

    // The tile service: a tile is at "{z}/{x}/{y}.png" below it.
    static QUrl tileBaseUrl();
    // The reverse-geocoding service: asked at "reverse" below it.
    static QUrl geocoderBaseUrl();

    // The User-Agent of every tile request: the map view's name and the application's
    // identifier.
    static QByteArray tileUserAgent();
    // The User-Agent of every reverse-geocoding request.
    static QByteArray geocoderUserAgent();
    // The attribution the map shows.
    static QString attribution();

    // Puts other addresses in place from now on (an empty one: unchanged).
    static void setAddresses(const QUrl &tileBaseUrl, const QUrl &geocoderBaseUrl);

    // Puts other addresses in place for as long as it lives (an empty one: unchanged).
    class Scope
    {
    public:
        Scope(const QUrl &tileBaseUrl, const QUrl &geocoderBaseUrl);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QUrl _previousTiles;
        QUrl _previousGeocoder;
    };
};
