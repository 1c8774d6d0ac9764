// 100 product pictures (480 x 480 PNG from the demo backend, its own process) loaded
// into a grid of 100 picture widgets of 150 x 150 in a shown window, offscreen: how long
// the UI thread is kept busy, per picture, and the longest it stays away from the event
// loop at a time (the longest frame: nothing else can be drawn meanwhile). Side by
// side in one run:
// - NetworkImage, the toolkit's picture widget;
// - the picture decoded on the UI thread where its download ends and smooth-scaled
//   while painting (what NetworkImage did before), as the yardstick.
// Both keep a disk cache, emptied (a new folder) for every load, and start with an
// empty memory cache. A 60 Hz ticker asks for a frame all along; "frames" counts those
// drawn while the pictures came in.
//
// The time column is the UI thread's busy time for the 100 pictures. Goal: under 1 ms
// per picture and no frame over 16 ms.
//
//     build/bench/bench/image_bench
//
// With IMAGE_BENCH_LONGEST set it also prints every event over 8 ms and the longest
// event's type and receiver, to see what a long frame was.

#include "support/demo_backend_process.h"
#include "support/thread_clock.h"
#include "support/verdict.h"
#include "toolkit/network_image.h"
#include "toolkit/network_image_loader.h"

#include <QApplication>
#include <QBuffer>
#include <QCache>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Why a load failed, for the verdict (a failed repetition is no figure).
std::string imageBenchFailure;

void imageBenchFailed(benchmark::State &state, const char *why)
{
    imageBenchFailure = why;
    state.SkipWithError(why);
}

constexpr int kPictures = 100;
constexpr int kSide = 150;

// Times every event the UI thread handles, outermost calls only, while recording.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Events of the network's and other threads pass here too: only the UI
        // thread's count.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (!recording || depth > 0) {
            ++depth;
            const bool handled = QApplication::notify(receiver, event);
            --depth;
            return handled;
        }
        ++depth;
        // Taken before: the event may delete its receiver.
        const char *receiverClass = receiver->metaObject()->className();
        const int type = int(event->type());
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuBefore = bench::threadCpuNs();
        const bool handled = QApplication::notify(receiver, event);
        const qint64 ns = timer.nsecsElapsed();
        const qint64 cpu = bench::threadCpuNs() - cpuBefore;
        --depth;
        if (ns > 8000000 && qEnvironmentVariableIsSet("IMAGE_BENCH_LONGEST"))
            std::fprintf(stderr, "  %lld ms: event %d to %s, %lld ms (cpu %lld)\n", sinceStart.elapsed(),
                         type, receiverClass, ns / 1000000, cpu / 1000000);
        busyNs += ns;
        if (ns > longestNs) {
            longestNs = ns;
            longestWhat = QStringLiteral("%1 to %2").arg(type).arg(QString::fromLatin1(receiverClass));
        }
        cpuNs += cpu;
        longestCpuNs = std::max(longestCpuNs, cpu);
        return handled;
    }

    void startRecording()
    {
        busyNs = 0;
        longestNs = 0;
        cpuNs = 0;
        longestCpuNs = 0;
        longestWhat.clear();
        sinceStart.start();
        recording = true;
    }
    void stopRecording() { recording = false; }

    bool recording = false;
    int depth = 0;
    qint64 busyNs = 0;
    qint64 longestNs = 0;
    qint64 cpuNs = 0;
    qint64 longestCpuNs = 0;
    QString longestWhat;
    QElapsedTimer sinceStart;
};

TimedApplication *timedApp()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

// The yardstick: what the picture widget did before. The download's bytes are decoded
// at full size on the UI thread as the download ends (kept in a memory cache of full
// pictures), and the picture is smooth-scaled and cropped to the widget at its first
// paint.
class UiThreadPictures : public QObject
{
public:
    UiThreadPictures()
    {
        _memory.setMaxCost(64 * 1024); // KiB, as before
        _network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }

    void startOver(const QString &diskFolder)
    {
        _memory.clear();
        auto *disk = new QNetworkDiskCache(&_network);
        disk->setCacheDirectory(diskFolder);
        disk->setMaximumCacheSize(200ll * 1024 * 1024);
        _network.setCache(disk);
    }

    void load(const QUrl &url, std::function<void(const QImage &)> done)
    {
        if (const QImage *image = _memory.object(url))
            return done(*image);
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        QNetworkReply *reply = _network.get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply, url, done = std::move(done)] {
            reply->deleteLater();
            QImage image;
            if (reply->error() == QNetworkReply::NoError) {
                QBuffer buffer;
                buffer.setData(reply->readAll());
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                reader.setAutoTransform(true);
                image = reader.read();
                if (!image.isNull())
                    _memory.insert(url, new QImage(image), qMax<qint64>(1, image.sizeInBytes() / 1024));
            }
            done(image);
        });
    }

private:
    QNetworkAccessManager _network;
    QCache<QUrl, QImage> _memory;
};

class UiThreadPicture : public QWidget
{
public:
    explicit UiThreadPicture(UiThreadPictures &loader)
        : _loader(loader)
    { }

    bool loaded() const { return !_image.isNull(); }

    void setUrl(const QUrl &url)
    {
        _loader.load(url, [self = QPointer<UiThreadPicture>(this)](const QImage &image) {
            if (!self)
                return;
            self->_image = image;
            self->_scaled = QPixmap();
            self->update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        painter.setClipPath(clip);
        if (_image.isNull())
            return;
        const qreal dpr = devicePixelRatioF();
        const QSize target = size() * dpr;
        if (_scaled.isNull()) {
            QImage scaled = _image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            scaled = scaled.copy((scaled.width() - target.width()) / 2,
                                 (scaled.height() - target.height()) / 2, target.width(), target.height());
            _scaled = QPixmap::fromImage(scaled);
            _scaled.setDevicePixelRatio(dpr);
        }
        painter.drawPixmap(0, 0, _scaled);
    }

private:
    UiThreadPictures &_loader;
    QImage _image;
    QPixmap _scaled;
};

// Asks for a frame 60 times a second and notes when each was drawn.
class Ticker : public QWidget
{
public:
    Ticker()
    {
        setFixedSize(16, 16);
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(16);
        connect(&_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    }

    void start()
    {
        frames = 0;
        _last.start();
        longestGapNs = 0;
        _timer.start();
    }
    void stop() { _timer.stop(); }

    int frames = 0;
    qint64 longestGapNs = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!_timer.isActive())
            return;
        ++frames;
        longestGapNs = std::max(longestGapNs, _last.nsecsElapsed());
        _last.start();
        QPainter(this).fillRect(rect(), frames % 2 ? Qt::darkGray : Qt::lightGray);
    }

private:
    QTimer _timer;
    QElapsedTimer _last;
};

struct Bench
{
    bench::DemoBackendProcess backend;
    std::vector<QUrl> urls;
    UiThreadPictures uiThread;
    bool ready = false;

    Bench()
    {
        if (!backend.baseUrl().isValid()) {
            std::fprintf(stderr, "%s\n", qPrintable(backend.error()));
            return;
        }
        for (int i = 0; i < kPictures; ++i)
            urls.push_back(backend.origin().resolved(
                QUrl(QStringLiteral("/media/generated/products/bench-%1.png").arg(i))));
        // The backend makes each picture at its first request: made now, not while timed.
        QNetworkAccessManager warm;
        int pending = kPictures;
        for (const QUrl &url : urls) {
            QNetworkReply *reply = warm.get(QNetworkRequest(url));
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &pending] {
                --pending;
                reply->deleteLater();
            });
        }
        QElapsedTimer waited;
        waited.start();
        while (pending > 0 && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ready = pending == 0;
    }

    static Bench &instance()
    {
        static Bench bench;
        return bench;
    }
};

// A window with the grid and the ticker; `make` gives the picture widgets.
struct Window
{
    QWidget window;
    Ticker *ticker = new Ticker;
    std::vector<QWidget *> pictures;

    explicit Window(const std::function<QWidget *()> &make)
    {
        auto *grid = new QGridLayout(&window);
        grid->setSpacing(8);
        grid->addWidget(ticker, 0, 0);
        for (int i = 0; i < kPictures; ++i) {
            QWidget *picture = make();
            picture->setFixedSize(kSide, kSide);
            grid->addWidget(picture, 1 + i / 10, i % 10);
            pictures.push_back(picture);
        }
        window.show();
        // The window's first paint (placeholders, backing store) is not a picture's:
        // it is over before the timing starts.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
};

// Runs the loop until `done` holds and then a little longer for the last frames.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return true;
}

void report(benchmark::State &state, const Ticker &ticker)
{
    TimedApplication *app = timedApp();
    state.SetIterationTime(double(app->busyNs) / 1e9);
    state.counters["busy_ms_per_picture"] = double(app->busyNs) / 1e6 / kPictures;
    state.counters["longest_frame_ms"] = double(app->longestNs) / 1e6;
    state.counters["cpu_ms_per_picture"] = double(app->cpuNs) / 1e6 / kPictures;
    state.counters["longest_cpu_ms"] = double(app->longestCpuNs) / 1e6;
    state.counters["longest_gap_ms"] = double(ticker.longestGapNs) / 1e6;
    state.counters["frames"] = ticker.frames;
    if (qEnvironmentVariableIsSet("IMAGE_BENCH_LONGEST"))
        std::fprintf(stderr, "longest event: %s\n", qPrintable(app->longestWhat));
}

void BM_DecodedOnTheUiThread(benchmark::State &state)
{
    Bench &bench = Bench::instance();
    if (!bench.ready)
        return imageBenchFailed(state, "the demo backend is not there");
    for (auto _ : state) {
        QTemporaryDir disk;
        bench.uiThread.startOver(disk.path());
        Window w([&] { return new UiThreadPicture(bench.uiThread); });
        timedApp()->startRecording();
        w.ticker->start();
        for (int i = 0; i < kPictures; ++i)
            static_cast<UiThreadPicture *>(w.pictures[i])->setUrl(bench.urls[i]);
        const bool done = runUntil([&] {
            return std::all_of(w.pictures.begin(), w.pictures.end(),
                               [](QWidget *p) { return static_cast<UiThreadPicture *>(p)->loaded(); });
        });
        w.ticker->stop();
        timedApp()->stopRecording();
        if (!done)
            return imageBenchFailed(state, "the pictures did not arrive");
        report(state, *w.ticker);
    }
}

void BM_NetworkImage(benchmark::State &state)
{
    Bench &bench = Bench::instance();
    if (!bench.ready)
        return imageBenchFailed(state, "the demo backend is not there");
    NetworkImageLoader &loader = NetworkImageLoader::instance();
    for (auto _ : state) {
        QTemporaryDir disk;
        loader.setDiskCacheDirectory(disk.path());
        loader.clearMemoryCache();
        Window w([] {
            auto *image = new NetworkImage;
            image->setCornerRadius(12);
            return image;
        });
        timedApp()->startRecording();
        w.ticker->start();
        for (int i = 0; i < kPictures; ++i)
            static_cast<NetworkImage *>(w.pictures[i])->setUrl(bench.urls[i]);
        const bool done = runUntil([&] {
            return std::all_of(w.pictures.begin(), w.pictures.end(), [](QWidget *p) {
                return static_cast<NetworkImage *>(p)->state() != NetworkImage::State::loading;
            });
        });
        w.ticker->stop();
        timedApp()->stopRecording();
        const bool allLoaded = std::all_of(w.pictures.begin(), w.pictures.end(), [](QWidget *p) {
            return static_cast<NetworkImage *>(p)->state() == NetworkImage::State::loaded;
        });
        if (!done || !allLoaded)
            return imageBenchFailed(state, "the pictures did not arrive");
        report(state, *w.ticker);
    }
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, std::map<std::string, double>> medians;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            auto &values = medians[run.run_name.function_name];
            for (const auto &[name, counter] : run.counters)
                values[name] = counter.value;
        }
    }
};

} // namespace

BENCHMARK(BM_DecodedOnTheUiThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NetworkImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=7";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, { repetitions.data(), interleaving.data(), aggregates.data() });
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nmedians for %d pictures of 480 x 480 shown at %d x %d:\n", kPictures, kSide, kSide);
    std::printf("  %-26s %12s %12s %12s %12s %12s %8s\n", "", "busy/picture", "longest", "cpu/picture",
                "longest cpu", "longest gap", "frames");
    for (const char *name : { "BM_DecodedOnTheUiThread", "BM_NetworkImage" }) {
        auto &m = reporter.medians[name];
        std::printf("  %-26s %9.2f ms %9.1f ms %9.2f ms %9.1f ms %9.1f ms %8.0f\n", name + 3,
                    m["busy_ms_per_picture"], m["longest_frame_ms"], m["cpu_ms_per_picture"],
                    m["longest_cpu_ms"], m["longest_gap_ms"], m["frames"]);
    }
    auto &image = reporter.medians["BM_NetworkImage"];
    auto &decoded = reporter.medians["BM_DecodedOnTheUiThread"];
    bench::Verdicts verdicts("image_bench");
    if (!imageBenchFailure.empty()) {
        verdicts.fail("UI time per picture", imageBenchFailure);
    } else if (!image.empty() && !decoded.empty()) {
        verdicts.add("UI time per picture", image["busy_ms_per_picture"], "ms",
                     decoded["busy_ms_per_picture"], "decoded on the UI thread",
                     bench::Verdicts::Budget::valueAtMost, 1.0);
        verdicts.add("longest frame while pictures load", image["longest_frame_ms"], "ms",
                     decoded["longest_frame_ms"], "decoded on the UI thread",
                     bench::Verdicts::Budget::valueAtMost, 16.0);
    }
    benchmark::Shutdown();
    return verdicts.finish();
}
