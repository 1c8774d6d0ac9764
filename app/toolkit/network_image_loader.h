#pragma once

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

template<class Item> class HandBack;
class DownloadCap;
class QNetworkAccessManager;
class QNetworkDiskCache;
class QTimer;
class QNetworkReply;

// The corners cut off a picture in the loader's worker, so that it is painted as it is,
// without a clip: rounded by `radius`, or the circle of the box's shorter side. In
// device pixels, around the box of the size asked for (a fitted picture is centred in
// it).
struct ImageCorners
{
    qreal radius = 0;
    bool round = false;
    bool operator==(const ImageCorners &) const = default;
};

// The one loader behind every NetworkImage. It downloads a picture once for everyone
// who waits for it (a disk cache keeps the file), decodes it in a worker thread and
// scales it there to the size it is shown at, so the UI thread only paints. The scaled
// copies stay in a memory cache bounded by bytes (least recently used first out). A
// download is aborted when nobody waits for it any more. A download also fails when the
// file is over 25 MB (declared or received) or has not arrived within 60 s.
//
// Only http and https addresses are loaded; anything else (file:, data:, qrc:, a
// relative path) is refused without a request.
//
// Private pictures (a delivery's proof photo, a support attachment, an identity
// document) are served by the API only with the session's access token. With a
// session set, a picture on the API's own origin (scheme, host and port) is asked for
// with the token, never followed through a redirect to another origin, and never
// written to or read from the disk cache; a 401 goes through the session's one refresh
// (the REST client's) and the picture is asked for once more. No other address ever
// gets the token.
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
    // How a picture meets its size: cropped evenly to fill it, or fitted whole inside.
    enum class Scaling { cover, contain };
    using Corners = ImageCorners;

    static NetworkImageLoader &instance();
    ~NetworkImageLoader() override;

    static bool isAllowed(const QUrl &url);

    // The most pixels a picture is decoded or scaled to, whatever size it is asked for
    // (a 4K screen's worth, 32 MiB as it is painted): a layout gone wide because of a
    // broken text, or a picture stored at a giant size, costs no more than this.
    static constexpr qint64 kLargestPicturePixels = 3840ll * 2160;
    // `size` made small enough for that bound, its shape kept.
    static QSize boundedSize(QSize size);

    // The signed-in session's side of private pictures.
    struct Session
    {
        // An address on the API: its origin is the one the token goes to.
        QUrl apiBase;
        // The access token stored now (none or empty: the request goes without).
        std::function<QCoro::Task<std::optional<QString>>()> accessToken;
        // The shared refresh after a 401: true when a new access token is stored.
        std::function<QCoro::Task<bool>()> refresh;
    };
    // None: no address gets a token.
    void setSession(std::optional<Session> session);
    // Whether the address is on the session's API origin (false without a session).
    bool isApiOrigin(const QUrl &url) const;

    // The picture at `size` (device pixels, at most boundedSize(); an empty size: as
    // decoded, within the same bound) when it is in
    // the memory cache.
    QImage cached(const QUrl &url, QSize size, Scaling scaling, Corners corners = {});
    QImage cached(const QUrl &url) { return cached(url, QSize(), Scaling::cover); }
    // Loads `url` for `owner` at `size`; `done` runs later on this thread (never inside
    // this call) unless the owner cancels first. An owner has at most one request: a
    // new one replaces it.
    void request(const QUrl &url, QSize size, Scaling scaling, Corners corners, QObject *owner,
                 Callback done);
    void request(const QUrl &url, QSize size, Scaling scaling, QObject *owner, Callback done)
    {
        request(url, size, scaling, Corners(), owner, std::move(done));
    }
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
    // empties memory and disk and fails the downloads and decodings under way, so that
    // nothing of the last user lands in them afterwards.
    void setUser(const QString &userId);
    // Where pictures are decoded: the loader's own pool unless a test gives another.
    void setDecodePool(QThreadPool *pool);
    // Runs in the decoding pool once no picture has been decoded for a moment: gives the
    // memory the decoding freed back to the system. A test may watch it with its own; an
    // empty one puts the system's back.
    void setFreedMemoryRelease(std::function<void()> release);

private Q_SLOTS:
    // Takes the pictures the decoders have left.
    void _takeDecoded();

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
        Corners corners;
        bool underWay = false; // downloading, decoding or coming from memory
        bool decoding = false;
        std::vector<Waiter> waiters;
    };
    struct Download
    {
        QNetworkReply *reply = nullptr;
        QSet<QString> jobs;
        // Which start it is (a cancelled download and a new one for the same address
        // are told apart while their token is fetched), and whether a 401 was
        // refreshed for it already.
        quint64 attempt = 0;
        bool refreshed = false;
    };

    static QString _keyOf(const QUrl &url, QSize size, Scaling scaling, Corners corners);
    void _download(const QString &key);
    // Starts the request of the address's download (with the token when it is given).
    void _get(const QUrl &url, const std::optional<QString> &token);
    // Fetches the token (after the refresh when `refresh`) and starts the request;
    // fails the download's pictures when the refresh does not help.
    QCoro::Task<> _getWithToken(QUrl url, quint64 attempt, bool refresh);
    void _fail(const QUrl &url);
    void _finished(QNetworkReply *reply);
    void _decoded(const QString &key, quint64 generation, const QImage &image);
    void _deliver(const QString &key, const QImage &image);
    QString _ownerFile() const;
    QThreadPool *_decodePool();

    // Who the caches belong to (a digest of the user id; empty for nobody); none until
    // the first setUser() of the run. The disk's owner is read from its folder when
    // not known yet.
    std::optional<QByteArray> _owner;
    bool _diskOwnerKnown = false;
    // Counts the changes of user: a decoding started for an earlier user is dropped.
    quint64 _generation = 0;
    std::chrono::milliseconds _downloadDeadline { 60000 };
    std::optional<Session> _session;
    quint64 _attempts = 0;

    QNetworkAccessManager *_network = nullptr;
    QNetworkDiskCache *_disk = nullptr;
    DownloadCap *_cap = nullptr;
    QCache<QString, QImage> _memory; // cost: bytes
    QHash<QString, Job> _jobs;
    QHash<QUrl, Download> _downloads;
    QHash<QObject *, QString> _ownerJobs;
    QThreadPool _ownPool;
    QTimer *_releaseTimer = nullptr;
    std::function<void()> _release;
    QPointer<QThreadPool> _pool;
    int _decoding = 0;
    // Where the decoders leave their pictures for this thread (a decoder of a pool not
    // its own may end after the loader).
    struct Decoded;
    std::shared_ptr<HandBack<Decoded>> _handBack;
};
