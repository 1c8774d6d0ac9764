#include "services/location/map_tile_loader.h"

#include "services/network/download_cap.h"
#include "utils/config/map_config.h"
#include "utils/helpers/off_thread.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// About 380 decoded tiles (256 KiB each): several screens of a full-screen window.
constexpr int memoryBudgetKiB = 96 * 1024;
constexpr qint64 diskBudgetBytes = 200LL * 1024 * 1024;
// A tile that failed is not asked for again before this.
constexpr qint64 retryAfterMs = 15000;
constexpr qint64 maxTileBytes = 2LL * 1024 * 1024;

// The largest tile taken: the service's 256 x 256, or 512 x 512 from a high-density
// service. A few kilobytes can declare a picture of hundreds of megabytes, so the size
// is read from the header before anything is decoded.
constexpr int maxTileEdge = 2 * MapTileLoader::tileSize;

QImage decodeTile(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.width() > maxTileEdge || declared.height() > maxTileEdge)
        return {};
    QImage image;
    if (!reader.read(&image) || image.width() > maxTileEdge || image.height() > maxTileEdge)
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

MapTileLoader::MapTileLoader(const QString &diskCacheFolder, QObject *parent)
    : QObject(parent)
    , _memory(memoryBudgetKiB)
    , _cap(new DownloadCap(maxTileBytes, this))
    , _handBack(std::make_shared<HandBack<std::pair<MapTileKey, QImage>>>(this, "_takeDecoded"))
{
    _clock.start();
    if (!diskCacheFolder.isEmpty()) {
        _disk = new QNetworkDiskCache(this);
        _disk->setCacheDirectory(diskCacheFolder);
        _disk->setMaximumCacheSize(diskBudgetBytes);
        _network.setCache(_disk);
    }
    _network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // One connection for every reply, rather than one a reply (see DownloadCap).
    connect(&_network, &QNetworkAccessManager::finished, this, &MapTileLoader::_finished);
}

MapTileLoader::~MapTileLoader()
{
    // Requests still on their way end here, without calling back into a loader that
    // is going.
    _network.disconnect(this);
    for (QNetworkReply *reply : _network.findChildren<QNetworkReply *>())
        reply->abort();
    // A tile decoded from now on is dropped; a call to take one already left goes with
    // this object.
    _handBack->close();
}

QUrl MapTileLoader::tileUrl(const QUrl &base, const MapTileKey &key)
{
    return base.resolved(QUrl(u"%1/%2/%3.png"_s.arg(key.z).arg(key.x).arg(key.y)));
}

const QImage *MapTileLoader::cached(const MapTileKey &key) const
{
    return _memory.object(key);
}

void MapTileLoader::want(const QList<MapTileKey> &tiles)
{
    _queue.clear();
    const qint64 now = _clock.elapsed();
    for (const MapTileKey &key : tiles) {
        if (_memory.contains(key) || _inFlight.contains(key))
            continue;
        const auto failed = _failedAt.constFind(key);
        if (failed != _failedAt.constEnd() && now - *failed < retryAfterMs)
            continue;
        _queue.append(key);
    }
    _pump();
}

void MapTileLoader::_pump()
{
    while (!_queue.isEmpty() && _inFlight.size() < maxRequests) {
        const MapTileKey key = _queue.takeFirst();
        QNetworkRequest request(tileUrl(MapConfig::tileBaseUrl(), key));
        request.setRawHeader("User-Agent", MapConfig::tileUserAgent());
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setTransferTimeout(20000);
        QNetworkReply *reply = _network.get(request);
        _inFlight.insert(key);
        _keys.insert(reply, key);
        ++_sent;
        _cap->watch(reply);
    }
}

void MapTileLoader::_finished(QNetworkReply *reply)
{
    reply->deleteLater();
    const auto asked = _keys.constFind(reply);
    if (asked == _keys.constEnd())
        return;
    const MapTileKey key = *asked;
    _keys.erase(asked);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || DownloadCap::refused(reply) || status < 200
        || status > 299) {
        _inFlight.remove(key);
        _failedAt.insert(key, _clock.elapsed());
        _pump();
        return;
    }
    const QByteArray bytes = reply->readAll();
    // Decoding is the costly part: it runs off the UI thread. The tile stays "in flight"
    // until it is decoded, so it is not asked for twice.
    startHandedOver(*QThreadPool::globalInstance(), [handBack = _handBack, bytes, key] {
        handBack->leave({ key, decodeTile(bytes) });
    });
    _pump();
}

void MapTileLoader::_takeDecoded()
{
    for (auto &[key, image] : _handBack->take())
        _decoded(key, std::move(image));
}

void MapTileLoader::_decoded(MapTileKey key, QImage image)
{
    _inFlight.remove(key);
    if (image.isNull()) {
        _failedAt.insert(key, _clock.elapsed());
        _pump();
        return;
    }
    _failedAt.remove(key);
    const int cost = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
    _memory.insert(key, new QImage(std::move(image)), cost);
    emit tileReady(key);
    _pump();
}
