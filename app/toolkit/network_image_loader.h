#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The one loader behind every NetworkImage. It keeps decoded images in a memory
// cache (least recently used first out, bounded by bytes) and the downloaded files
// in a disk cache, merges requests for the same address into one download, and
// aborts a download when nobody waits for it any more.
//
// Only http and https addresses are loaded; anything else (file:, data:, qrc:, a
// relative path) is refused without a request.
class NetworkImageLoader : public QObject
{
    Q_OBJECT

public:
    // Called with the image, or a null image when loading failed.
    using Callback = std::function<void(const QImage &image)>;

    static NetworkImageLoader &instance();

    static bool isAllowed(const QUrl &url);

    // The image when it is in the memory cache.
    QImage cached(const QUrl &url);
    // Loads `url` for `owner`; `done` runs later (never inside this call) unless the
    // owner cancels first. An owner has at most one request: a new one replaces it.
    void request(const QUrl &url, QObject *owner, Callback done);
    void cancel(QObject *owner);

    // Downloads under way (merged requests count once).
    int activeDownloads() const { return int(_downloads.size()); }
    void setMemoryLimit(qint64 bytes);
    void setDiskCacheDirectory(const QString &path);
    void clearMemoryCache();

private:
    explicit NetworkImageLoader(QObject *parent = nullptr);

    struct Waiter
    {
        QPointer<QObject> owner;
        Callback done;
    };
    struct Download
    {
        QNetworkReply *reply = nullptr;
        std::vector<Waiter> waiters;
    };

    void _finished(QNetworkReply *reply);
    void _deliver(const QUrl &url, const QImage &image);

    QNetworkAccessManager *_network = nullptr;
    QNetworkDiskCache *_disk = nullptr;
    QCache<QUrl, QImage> _memory;
    QHash<QUrl, Download> _downloads;
    QHash<QObject *, QUrl> _ownerUrls;
};
