#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <vector>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The one loader behind every NetworkImage. It keeps decoded images in a memory
// cache (least recently used first out, bounded by bytes) and the downloaded files
// in a disk cache, merges requests for the same address into one download, and
// aborts a download when nobody waits for it any more. Pictures are decoded on worker
// threads, so a screen full of them scrolls without waiting for a decoder.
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
    ~NetworkImageLoader() override;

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
        // The bytes are with a decoder; the ticket tells its answer from a later download's.
        quint64 decoding = 0;
        std::vector<Waiter> waiters;
    };

    void _finished(QNetworkReply *reply);
    void _decoded(const QUrl &url, quint64 ticket, const QImage &image);
    void _deliver(const QUrl &url, const QImage &image);

    QNetworkAccessManager *_network = nullptr;
    QNetworkDiskCache *_disk = nullptr;
    QCache<QUrl, QImage> _memory;
    QHash<QUrl, Download> _downloads;
    QHash<QObject *, QUrl> _ownerUrls;
    QThreadPool _decoders;
    quint64 _lastTicket = 0;
};
