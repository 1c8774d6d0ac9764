#pragma once

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <memory>
#include <utility>

class DownloadCap;
template<class Item> class HandBack;
class QNetworkDiskCache;
class QNetworkReply;

// One raster tile of the web map: zoom level and column and row at that level.
struct MapTileKey
{
    int z = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const MapTileKey &, const MapTileKey &) = default;
};

inline size_t qHash(const MapTileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.z, key.x, key.y);
}

// Fetches and keeps the map's tiles, as the tile service's usage policy asks: only the
// tiles the view shows now are asked for (no prefetching), at most two at a time, each
// with the application's User-Agent; answers are kept on disk (QNetworkDiskCache,
// preferred over the network) and, decoded, in memory. Pictures are decoded on a
// worker thread; the view hears of each through tileReady and draws it from cached().
class MapTileLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxRequests = 2;
    static constexpr int maxNativeZoom = 19;
    static constexpr int tileSize = 256;

    // `diskCacheFolder`: where the answers are kept between runs; empty: memory only.
    explicit MapTileLoader(const QString &diskCacheFolder = {}, QObject *parent = nullptr);
    ~MapTileLoader() override;

    // The decoded tile when it is in memory, else nullptr (nothing is asked for).
    const QImage *cached(const MapTileKey &key) const;
    // The tiles the view needs now, the most wanted first: those not in memory are
    // asked for in that order; earlier wishes that are no longer wanted and not yet
    // sent are dropped.
    void want(const QList<MapTileKey> &tiles);

    // The tile's address below the service's base: "{z}/{x}/{y}.png".
    static QUrl tileUrl(const QUrl &base, const MapTileKey &key);

    int requestsInFlight() const { return int(_inFlight.size()); }
    // Requests sent since the loader was made (the disk cache answers some of them).
    int requestsSent() const { return _sent; }
    // Drops the decoded tiles (the disk cache stays).
    void clearMemory() { _memory.clear(); }

Q_SIGNALS:
    void tileReady(const MapTileKey &key);

private Q_SLOTS:
    // Takes the tiles the decoders have left.
    void _takeDecoded();

private:
    void _pump();
    void _finished(QNetworkReply *reply);
    void _decoded(MapTileKey key, QImage image);

    QNetworkAccessManager _network;
    QNetworkDiskCache *_disk = nullptr;
    QCache<MapTileKey, QImage> _memory;
    QList<MapTileKey> _queue;
    QSet<MapTileKey> _inFlight; // asked or being decoded
    QHash<QNetworkReply *, MapTileKey> _keys; // the replies on their way
    QHash<MapTileKey, qint64> _failedAt; // ms on _clock
    QElapsedTimer _clock;
    int _sent = 0;
    DownloadCap *_cap;
    // Where the decoding workers leave their tiles for this thread.
    std::shared_ptr<HandBack<std::pair<MapTileKey, QImage>>> _handBack;
};
