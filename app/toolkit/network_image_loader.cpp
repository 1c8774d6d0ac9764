#include "toolkit/network_image_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr qint64 kMemoryBytes = 64ll * 1024 * 1024;
constexpr qint64 kDiskBytes = 200ll * 1024 * 1024;
constexpr qint64 kLargestFile = 25ll * 1024 * 1024;

} // namespace

NetworkImageLoader &NetworkImageLoader::instance()
{
    static QPointer<NetworkImageLoader> loader;
    if (!loader)
        // The application owns it, so it goes before the network stack does.
        loader = new NetworkImageLoader(QCoreApplication::instance());
    return *loader;
}

NetworkImageLoader::NetworkImageLoader(QObject *parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this))
    , _disk(new QNetworkDiskCache(this))
{
    _memory.setMaxCost(kMemoryBytes / 1024);
    _disk->setMaximumCacheSize(kDiskBytes);
    setDiskCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                          + QStringLiteral("/images"));
    _network->setCache(_disk);
    _network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(_network, &QNetworkAccessManager::finished, this, &NetworkImageLoader::_finished);
    _decoders.setMaxThreadCount(2);
}

NetworkImageLoader::~NetworkImageLoader()
{
    // No decoder may post to a loader that is gone.
    _decoders.clear();
    _decoders.waitForDone();
}

bool NetworkImageLoader::isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QImage NetworkImageLoader::cached(const QUrl &url)
{
    if (QImage *image = _memory.object(url))
        return *image;
    return {};
}

void NetworkImageLoader::request(const QUrl &url, QObject *owner, Callback done)
{
    cancel(owner);
    if (!isAllowed(url)) {
        // Refused without a request; answered on a later turn like any failure.
        QMetaObject::invokeMethod(
            this,
            [owner = QPointer<QObject>(owner), done = std::move(done)] {
                if (owner)
                    done(QImage());
            },
            Qt::QueuedConnection);
        return;
    }
    _ownerUrls.insert(owner, url);
    Download &download = _downloads[url];
    download.waiters.push_back({ owner, std::move(done) });
    if (download.reply || download.decoding)
        return; // merged with the download or the decoding under way
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(20000);
    download.reply = _network->get(request);
    QNetworkReply *reply = download.reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kLargestFile || total > kLargestFile)
            reply->abort();
    });
    // The transfer time-out restarts with every byte: a server that drips one now and
    // then is stopped by this clock instead. It goes with the reply.
    QTimer::singleShot(_downloadDeadline, reply, [reply] { reply->abort(); });
}

void NetworkImageLoader::cancel(QObject *owner)
{
    const auto found = _ownerUrls.constFind(owner);
    if (found == _ownerUrls.constEnd())
        return;
    const QUrl url = *found;
    _ownerUrls.erase(found);
    const auto download = _downloads.find(url);
    if (download == _downloads.end())
        return;
    auto &waiters = download->waiters;
    waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                 [owner](const Waiter &w) { return w.owner == owner || w.owner.isNull(); }),
                  waiters.end());
    if (waiters.empty()) {
        QNetworkReply *reply = download->reply;
        _downloads.erase(download);
        // Deleting a reply stops its transfer. Unlike abort() it is quiet when the
        // connection has failed and the failure is only waiting to be reported.
        if (reply)
            reply->deleteLater();
    }
}

void NetworkImageLoader::_finished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QUrl url = reply->request().url();
    const auto download = _downloads.constFind(url);
    if (download == _downloads.constEnd() || download->reply != reply)
        return; // cancelled meanwhile
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        _deliver(url, QImage());
        return;
    }
    const QByteArray bytes = reply->readAll();
    const quint64 ticket = ++_lastTicket;
    _downloads[url].reply = nullptr;
    _downloads[url].decoding = ticket;
    _decoders.start([this, url, ticket, bytes] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // Back on the loader's thread; dropped unread when the loader has gone meanwhile.
        QMetaObject::invokeMethod(
            this, [this, url, ticket, image] { _decoded(url, ticket, image); }, Qt::QueuedConnection);
    });
}

void NetworkImageLoader::_decoded(const QUrl &url, quint64 ticket, const QImage &image)
{
    const auto download = _downloads.constFind(url);
    if (download == _downloads.constEnd() || download->decoding != ticket)
        return; // nobody waits for it any more
    if (!image.isNull())
        _memory.insert(url, new QImage(image), qMax<qint64>(1, image.sizeInBytes() / 1024));
    _deliver(url, image);
}

void NetworkImageLoader::_deliver(const QUrl &url, const QImage &image)
{
    const Download download = _downloads.take(url);
    for (const Waiter &waiter : download.waiters) {
        // An owner that has asked for something else since then is skipped.
        if (!waiter.owner || _ownerUrls.value(waiter.owner) != url)
            continue;
        _ownerUrls.remove(waiter.owner);
        waiter.done(image);
    }
}

void NetworkImageLoader::setMemoryLimit(qint64 bytes)
{
    _memory.setMaxCost(qMax<qint64>(1, bytes / 1024));
}

void NetworkImageLoader::setDiskCacheDirectory(const QString &path)
{
    QDir().mkpath(path);
    _disk->setCacheDirectory(path);
    // Whose pictures this folder holds is read again at the next setUser().
    _diskOwnerKnown = false;
}

void NetworkImageLoader::clearMemoryCache()
{
    _memory.clear();
}

bool NetworkImageLoader::isOnDisk(const QUrl &url) const
{
    return _disk->metaData(url).isValid();
}

QString NetworkImageLoader::_ownerFile() const
{
    // Beside the cache's own folders; the disk cache only ever removes its own files.
    return _disk->cacheDirectory() + QStringLiteral("owner");
}

void NetworkImageLoader::setUser(const QString &userId)
{
    const QByteArray owner = userId.isEmpty()
        ? QByteArray()
        : QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex();
    if (_owner != owner) {
        if (_owner) {
            // Their answers would land in the caches about to be emptied.
            QList<QNetworkReply *> underWay;
            for (const Download &download : std::as_const(_downloads)) {
                if (download.reply)
                    underWay.append(download.reply);
            }
            for (QNetworkReply *reply : underWay)
                reply->abort();
            _memory.clear();
        }
        _owner = owner;
        _diskOwnerKnown = false;
    }
    if (_diskOwnerKnown)
        return;
    // The disk may hold an earlier run's pictures: they stay only for the same user.
    QFile stored(_ownerFile());
    const bool known = stored.open(QIODevice::ReadOnly);
    const QByteArray previous = known ? stored.readAll().trimmed() : QByteArray();
    stored.close();
    if (!known || previous != owner) {
        _disk->clear();
        QSaveFile record(_ownerFile());
        if (record.open(QIODevice::WriteOnly)) {
            record.write(owner);
            record.commit();
        }
    }
    _diskOwnerKnown = true;
}
