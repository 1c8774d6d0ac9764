#include "toolkit/network_image_loader.h"

#include "services/network/download_cap.h"
#include "utils/helpers/detach.h"
#include "utils/helpers/off_thread.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMemoryBytes = 64ll * 1024 * 1024;
constexpr qint64 kDiskBytes = 200ll * 1024 * 1024;
constexpr qint64 kLargestFile = 25ll * 1024 * 1024;
// How long the decoding stays still before the memory it freed is given back: a picture's
// decoding frees a whole bitmap of its stored size at once, so after a page of pictures
// the decoding threads' heaps hold megabytes of free blocks nobody uses.
constexpr int kReleaseDelayMs = 250;

// Decodes the downloaded bytes and scales the picture to `size` (as stored when empty),
// never past the loader's bound; runs in a worker.
QImage decode(const QByteArray &bytes, QSize size, NetworkImageLoader::Scaling scaling)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (size.isValid() && !size.isEmpty()) {
        size = NetworkImageLoader::boundedSize(size);
    } else {
        // As stored, unless it is stored larger than any picture is shown.
        QSize stored = reader.size();
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            stored.transpose();
        if (stored.isValid() && NetworkImageLoader::boundedSize(stored) != stored) {
            size = NetworkImageLoader::boundedSize(stored);
            scaling = NetworkImageLoader::Scaling::contain;
        }
    }
    const bool cover = scaling == NetworkImageLoader::Scaling::cover;
    if (size.isValid() && !size.isEmpty() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // Formats that decode smaller for less (JPEG) decode at the smallest size that
        // still covers the target; the exact size comes from the smooth scaling below.
        QSize stored = reader.size();
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            stored.transpose();
        if (stored.isValid() && stored.width() >= 2 * size.width() && stored.height() >= 2 * size.height()) {
            QSize decoded
                = stored.scaled(size * 2, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                decoded.transpose();
            reader.setScaledSize(decoded);
        }
    }
    QImage image = reader.read();
    if (image.isNull() || !size.isValid() || size.isEmpty())
        return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (cover) {
        // The overflow is cropped evenly from both sides before scaling, so that no
        // picture larger than the size asked for is ever made (a very wide box would make
        // its cover taller than wide first).
        const QSize shape = size.scaled(image.size(), Qt::KeepAspectRatio).expandedTo({ 1, 1 });
        if (shape != image.size())
            image = image.copy((image.width() - shape.width()) / 2, (image.height() - shape.height()) / 2,
                               shape.width(), shape.height());
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture with its corners cut off (transparent), around the box of `box` it is
// centred in.
QImage cutCorners(const QImage &image, QSize box, NetworkImageLoader::Corners corners)
{
    if (image.isNull() || box.isEmpty() || (!corners.round && corners.radius <= 0))
        return image;
    const QRectF frame(QPointF(-(box.width() - image.width()) / 2, -(box.height() - image.height()) / 2),
                       QSizeF(box));
    QPainterPath outline;
    if (corners.round) {
        const qreal side = qMin(frame.width(), frame.height());
        outline.addEllipse(QRectF(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side));
    } else {
        outline.addRoundedRect(frame, corners.radius, corners.radius);
    }
    QImage cut(image.size(), QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    QPainter painter(&cut);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(image);
    painter.drawPath(outline);
    painter.end();
    return cut;
}

QPointer<NetworkImageLoader> &sharedLoader()
{
    static QPointer<NetworkImageLoader> loader;
    return loader;
}

// Its network manager runs a thread of its own, which ends with the manager. Ended as
// the application's children are, once the application has gone, an event that thread
// delivers in the meantime finds no application and crashes the process on its way out.
void deleteSharedLoader()
{
    delete sharedLoader().data();
}

} // namespace

QSize NetworkImageLoader::boundedSize(QSize size)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.isEmpty() || pixels <= kLargestPicturePixels)
        return size;
    const double shrink = std::sqrt(double(kLargestPicturePixels) / double(pixels));
    return QSize(qMax(1, int(size.width() * shrink)), qMax(1, int(size.height() * shrink)));
}

NetworkImageLoader &NetworkImageLoader::instance()
{
    QPointer<NetworkImageLoader> &loader = sharedLoader();
    if (!loader) {
        // The application owns it, so it goes before the network stack does, and while the
        // application still stands.
        loader = new NetworkImageLoader(QCoreApplication::instance());
        qAddPostRoutine(deleteSharedLoader);
    }
    return *loader;
}

struct NetworkImageLoader::Decoded
{
    QString key;
    quint64 generation = 0;
    QImage image;
};

NetworkImageLoader::NetworkImageLoader(QObject *parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this))
    , _disk(new QNetworkDiskCache(this))
    , _cap(new DownloadCap(kLargestFile, this))
    , _handBack(std::make_shared<HandBack<Decoded>>(this, "_takeDecoded"))
{
    _memory.setMaxCost(kMemoryBytes);
    // Few decoding threads: with one a processor they take the processor from the UI
    // thread as often as they spare it work.
    _ownPool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 4, 2));
    _release = &releaseFreedHeapPages;
    _releaseTimer = new QTimer(this);
    _releaseTimer->setSingleShot(true);
    _releaseTimer->setInterval(kReleaseDelayMs);
    connect(_releaseTimer, &QTimer::timeout, this, [this] {
        if (_decoding == 0)
            startHandedOver(*_decodePool(), _release);
    });
    _disk->setMaximumCacheSize(kDiskBytes);
    setDiskCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s);
    _network->setCache(_disk);
    _network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    connect(_network, &QNetworkAccessManager::finished, this, &NetworkImageLoader::_finished);
}

NetworkImageLoader::~NetworkImageLoader()
{
    // A picture decoded from now on is dropped; a call to take one already left goes with
    // this object.
    _handBack->close();
    // The decoders of its own pool end before the pool goes.
    _ownPool.clear();
    _ownPool.waitForDone();
}

bool NetworkImageLoader::isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString NetworkImageLoader::_keyOf(const QUrl &url, QSize size, Scaling scaling, Corners corners)
{
    if (!size.isValid() || size.isEmpty())
        return u"full "_s + url.toString(QUrl::FullyEncoded);
    const QString cut = corners.round ? u"round "_s
        : corners.radius > 0          ? u"r%1 "_s.arg(corners.radius)
                                      : QString();
    return u"%1x%2 %3 "_s.arg(size.width())
               .arg(size.height())
               .arg(scaling == Scaling::cover ? QLatin1String("cover") : QLatin1String("contain"))
        + cut + url.toString(QUrl::FullyEncoded);
}

QImage NetworkImageLoader::cached(const QUrl &url, QSize size, Scaling scaling, Corners corners)
{
    if (QImage *image = _memory.object(_keyOf(url, boundedSize(size), scaling, corners)))
        return *image;
    return {};
}

void NetworkImageLoader::request(const QUrl &url, QSize size, Scaling scaling, Corners corners,
                                 QObject *owner, Callback done)
{
    cancel(owner);
    size = boundedSize(size);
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
    const QString key = _keyOf(url, size, scaling, corners);
    _ownerJobs.insert(owner, key);
    Job &job = _jobs[key];
    job.waiters.push_back({ owner, std::move(done) });
    if (job.underWay)
        return; // merged with the picture under way
    job.underWay = true;
    job.url = url;
    job.size = size;
    job.scaling = scaling;
    job.corners = corners;
    if (_memory.contains(key)) {
        QMetaObject::invokeMethod(
            this,
            [this, key] {
                if (!_jobs.contains(key))
                    return; // cancelled meanwhile
                if (const QImage *image = _memory.object(key))
                    _deliver(key, *image);
                else
                    _download(key); // gone from memory meanwhile
            },
            Qt::QueuedConnection);
        return;
    }
    _download(key);
}

void NetworkImageLoader::setSession(std::optional<Session> session)
{
    _session = std::move(session);
}

bool NetworkImageLoader::isApiOrigin(const QUrl &url) const
{
    if (!_session)
        return false;
    const QUrl &base = _session->apiBase;
    const auto portOf = [](const QUrl &address) {
        return address.port(address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                                       : 80);
    };
    return url.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(base.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(base);
}

void NetworkImageLoader::_download(const QString &key)
{
    const QUrl url = _jobs.value(key).url;
    Download &download = _downloads[url];
    download.jobs.insert(key);
    if (download.reply || download.attempt != 0)
        return; // merged with the download under way
    download.attempt = ++_attempts;
    if (isApiOrigin(url) && _session->accessToken) {
        detach(_getWithToken(url, download.attempt, false), "loading a private picture");
        return;
    }
    _get(url, std::nullopt);
}

QCoro::Task<> NetworkImageLoader::_getWithToken(QUrl url, quint64 attempt, bool refresh)
{
    QPointer<NetworkImageLoader> self(this);
    const quint64 generation = _generation;
    const std::optional<Session> session = _session;
    bool refreshed = !refresh;
    if (refresh && session->refresh)
        refreshed = co_await session->refresh();
    std::optional<QString> token;
    if (refreshed)
        token = co_await session->accessToken();
    // Cancelled, started again, or another user's by now: nothing to do.
    if (!self || !self->_downloads.contains(url) || self->_downloads.value(url).attempt != attempt)
        co_return;
    if (generation != self->_generation || !refreshed) {
        self->_fail(url);
        co_return;
    }
    self->_get(url, token);
}

void NetworkImageLoader::_fail(const QUrl &url)
{
    const Download download = _downloads.take(url);
    for (const QString &key : download.jobs)
        _deliver(key, QImage());
}

void NetworkImageLoader::_get(const QUrl &url, const std::optional<QString> &token)
{
    const auto found = _downloads.find(url);
    if (found == _downloads.end())
        return;
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(20000);
    if (token && !token->isEmpty()) {
        QByteArray value = token->toUtf8();
        value.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
        request.setRawHeader("Authorization", "Bearer " + value);
        // The token stays on the API's origin. A private answer is kept off the disk when it
        // arrives (_finished); the public pictures the API serves are cached as any other.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
    }
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    found->reply = _network->get(request);
    QNetworkReply *reply = found->reply;
    _cap->watch(reply);
    // The transfer time-out restarts with every byte: a server that drips one now and
    // then is stopped by this clock instead. It goes with the reply.
    QTimer::singleShot(_downloadDeadline, reply, [reply] { reply->abort(); });
}

void NetworkImageLoader::cancel(QObject *owner)
{
    const auto found = _ownerJobs.constFind(owner);
    if (found == _ownerJobs.constEnd())
        return;
    const QString key = *found;
    _ownerJobs.erase(found);
    const auto job = _jobs.find(key);
    if (job == _jobs.end())
        return;
    auto &waiters = job->waiters;
    waiters.erase(std::remove_if(waiters.begin(), waiters.end(),
                                 [owner](const Waiter &w) { return w.owner == owner || w.owner.isNull(); }),
                  waiters.end());
    if (!waiters.empty())
        return;
    const QUrl url = job->url;
    const bool decoding = job->decoding;
    _jobs.erase(job);
    if (decoding)
        return; // its picture still goes to the memory cache
    const auto download = _downloads.find(url);
    if (download == _downloads.end())
        return;
    download->jobs.remove(key);
    if (!download->jobs.isEmpty())
        return;
    QNetworkReply *reply = download->reply;
    _downloads.erase(download);
    // Deleting a reply stops its transfer. Unlike abort() it is quiet when the
    // connection has failed and the failure is only waiting to be reported.
    if (reply)
        reply->deleteLater();
}

void NetworkImageLoader::_finished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QUrl url = reply->request().url();
    const auto found = _downloads.constFind(url);
    if (found == _downloads.constEnd() || found->reply != reply)
        return; // cancelled meanwhile
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A private picture refused for an expired token: once through the session's refresh.
    const bool withToken = reply->request().hasRawHeader("Authorization");
    if (status == 401 && withToken && !found->refreshed && _session) {
        Download &again = _downloads[url];
        again.reply = nullptr;
        again.refreshed = true;
        again.attempt = ++_attempts;
        detach(_getWithToken(url, again.attempt, true), "loading a private picture");
        return;
    }
    if (withToken) {
        // An answer meant for this account alone ("private", "no-store") never stays on disk.
        const QByteArray control = reply->rawHeader("Cache-Control").toLower();
        if ((control.contains("private") || control.contains("no-store")) && _network->cache())
            _network->cache()->remove(url);
    }
    const Download download = *found;
    _downloads.erase(found);
    if (reply->error() != QNetworkReply::NoError || DownloadCap::refused(reply) || status < 200
        || status >= 300) {
        for (const QString &key : download.jobs)
            _deliver(key, QImage());
        return;
    }
    const QByteArray bytes = reply->readAll();
    for (const QString &key : download.jobs) {
        const auto job = _jobs.find(key);
        if (job == _jobs.end())
            continue;
        job->decoding = true;
        ++_decoding;
        _releaseTimer->stop();
        startHandedOver(*_decodePool(),
                        [handBack = _handBack, key = key, bytes = bytes, size = job->size,
                         scaling = job->scaling, corners = job->corners, generation = _generation]() mutable {
                            QImage image = cutCorners(decode(bytes, size, scaling), size, corners);
                            bytes = QByteArray();
                            handBack->leave({ std::move(key), generation, std::move(image) });
                        });
    }
}

void NetworkImageLoader::_takeDecoded()
{
    const QList<Decoded> taken = _handBack->take();
    for (const Decoded &decoded : taken)
        _decoded(decoded.key, decoded.generation, decoded.image);
}

void NetworkImageLoader::_decoded(const QString &key, quint64 generation, const QImage &image)
{
    if (--_decoding == 0)
        _releaseTimer->start();
    if (generation != _generation)
        return; // decoded for the user before: setUser() has failed its waiters already
    if (!image.isNull())
        _memory.insert(key, new QImage(image), qMax<qint64>(1, image.sizeInBytes()));
    _deliver(key, image);
}

void NetworkImageLoader::_deliver(const QString &key, const QImage &image)
{
    const Job job = _jobs.take(key);
    for (const Waiter &waiter : job.waiters) {
        // An owner that has asked for something else since then is skipped.
        if (!waiter.owner || _ownerJobs.value(waiter.owner) != key)
            continue;
        _ownerJobs.remove(waiter.owner);
        waiter.done(image);
    }
}

void NetworkImageLoader::setMemoryLimit(qint64 bytes)
{
    _memory.setMaxCost(qMax<qint64>(1, bytes));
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

void NetworkImageLoader::setDecodePool(QThreadPool *pool)
{
    _pool = pool;
}

QThreadPool *NetworkImageLoader::_decodePool()
{
    return _pool ? _pool.data() : &_ownPool;
}

void NetworkImageLoader::setFreedMemoryRelease(std::function<void()> release)
{
    _release = release ? std::move(release) : std::function<void()>(&releaseFreedHeapPages);
}

bool NetworkImageLoader::isOnDisk(const QUrl &url) const
{
    return _disk->metaData(url).isValid();
}

QString NetworkImageLoader::_ownerFile() const
{
    // Beside the cache's own folders; the disk cache only ever removes its own files.
    return _disk->cacheDirectory() + u"owner"_s;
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
            // Pictures in a decoder: their results are dropped when they come back, and
            // whoever waits for them hears of a failure now.
            ++_generation;
            QStringList decoding;
            for (auto job = _jobs.cbegin(); job != _jobs.cend(); ++job) {
                if (job->decoding)
                    decoding.append(job.key());
            }
            for (const QString &key : std::as_const(decoding))
                _deliver(key, QImage());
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
