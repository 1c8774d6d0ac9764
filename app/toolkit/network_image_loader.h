#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// The one loader behind every NetworkImage. It keeps decoded images in a memory
// cache (least recently used first out, bounded by bytes) and the downloaded files
// in a disk cache, merges requests for the same address into one download, and
// aborts a download when nobody waits for it any more. A download also fails when the
// file is over 25 MB (declared or received) or has not arrived within 60 s. Pictures are
// decoded on worker threads, so a screen full of them scrolls without waiting for a decoder.
//
// Only http and https addresses are loaded; anything else (file:, data:, qrc:, a
// relative path) is refused without a request.
//
// The caches belong to one signed-in user at a time: setUser() empties both when the
// user changes (avatars, identity documents and attachments must not outlive their
// account), and the disk cache remembers its user, so a new run empties it too when
// somebody else signs in.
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
    // The time one download may take in all, however the bytes trickle (60 s); for the
    // downloads started from now on.
    void setDownloadDeadline(std::chrono::milliseconds deadline) { _downloadDeadline = deadline; }
    // Also a new run's start as far as the disk is concerned: the next setUser() checks
    // whose pictures the folder holds.
    void setDiskCacheDirectory(const QString &path);
    void clearMemoryCache();
    // Whether the disk cache holds the address's file.
    bool isOnDisk(const QUrl &url) const;

    // The signed-in user's id (empty: nobody). A change from the user the caches hold
    // empties memory and disk and fails the downloads under way, so that nothing of the
    // last user lands in them afterwards.
    void setUser(const QString &userId);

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
    QString _ownerFile() const;

    // Who the caches belong to (a digest of the user id; empty for nobody); none until
    // the first setUser() of the run. The disk's owner is read from its folder when
    // not known yet.
    std::optional<QByteArray> _owner;
    bool _diskOwnerKnown = false;
    std::chrono::milliseconds _downloadDeadline { 60000 };

    QNetworkAccessManager *_network = nullptr;
    QNetworkDiskCache *_disk = nullptr;
    QCache<QUrl, QImage> _memory;
    QHash<QUrl, Download> _downloads;
    QHash<QObject *, QUrl> _ownerUrls;
    QThreadPool _decoders;
    quint64 _lastTicket = 0;
};
