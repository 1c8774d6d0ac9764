#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The one loader behind every NetworkImage. It downloads a picture once for everyone
// who waits for it (a disk cache keeps the file), decodes it in a worker thread and
// scales it there to the size it is shown at, so the UI thread only paints. The scaled
// copies stay in a memory cache bounded by bytes (least recently used first out). A
// download is aborted when nobody waits for it any more.
//
// Only http and https addresses are loaded; anything else (file:, data:, qrc:, a
// relative path) is refused without a request.
class NetworkImageLoader : public QObject
{
    Q_OBJECT

public:
    // Called with the image, or a null image when loading failed.
    using Callback = std::function<void(const QImage &image)>;
    // How a picture meets its size: cropped evenly to fill it, or fitted whole inside.
    enum class Scaling { cover, contain };

    static NetworkImageLoader &instance();
    ~NetworkImageLoader() override;

    static bool isAllowed(const QUrl &url);

    // The picture at `size` (device pixels; an empty size: as decoded) when it is in
    // the memory cache.
    QImage cached(const QUrl &url, QSize size, Scaling scaling);
    QImage cached(const QUrl &url) { return cached(url, QSize(), Scaling::cover); }
    // Loads `url` for `owner` at `size`; `done` runs later on this thread (never inside
    // this call) unless the owner cancels first. An owner has at most one request: a
    // new one replaces it.
    void request(const QUrl &url, QSize size, Scaling scaling, QObject *owner, Callback done);
    void request(const QUrl &url, QObject *owner, Callback done)
    {
        request(url, QSize(), Scaling::cover, owner, std::move(done));
    }
    void cancel(QObject *owner);

    // Downloads under way (merged requests count once).
    int activeDownloads() const { return int(_downloads.size()); }
    // Pictures being decoded in a worker.
    int activeDecodes() const { return _decoding; }
    void setMemoryLimit(qint64 bytes);
    qint64 memoryLimit() const { return _memory.maxCost(); }
    // The bytes of the pictures in the memory cache.
    qint64 memoryBytes() const { return _memory.totalCost(); }
    void setDiskCacheDirectory(const QString &path);
    void clearMemoryCache();
    // Where pictures are decoded: the loader's own pool unless a test gives another.
    void setDecodePool(QThreadPool *pool);

private:
    explicit NetworkImageLoader(QObject *parent = nullptr);

    struct Waiter
    {
        QPointer<QObject> owner;
        Callback done;
    };
    // One picture at one size: what waits for it.
    struct Job
    {
        QUrl url;
        QSize size;
        Scaling scaling = Scaling::cover;
        bool underWay = false; // downloading, decoding or coming from memory
        bool decoding = false;
        std::vector<Waiter> waiters;
    };
    struct Download
    {
        QNetworkReply *reply = nullptr;
        QSet<QString> jobs;
    };

    static QString _keyOf(const QUrl &url, QSize size, Scaling scaling);
    void _download(const QString &key);
    void _finished(QNetworkReply *reply);
    void _decoded(const QString &key, const QImage &image);
    void _deliver(const QString &key, const QImage &image);

    QNetworkAccessManager *_network = nullptr;
    QNetworkDiskCache *_disk = nullptr;
    QCache<QString, QImage> _memory; // cost: bytes
    QHash<QString, Job> _jobs;
    QHash<QUrl, Download> _downloads;
    QHash<QObject *, QString> _ownerJobs;
    QThreadPool _ownPool;
    QPointer<QThreadPool> _pool;
    int _decoding = 0;
};
