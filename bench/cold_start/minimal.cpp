// The yardstick for the cold start: a minimal Qt Widgets program that opens one
// window of the host's size with one line of Arabic text in the application's font stack
// (the bundled Cairo, then Vazirmatn, registered from the compiled-in resources as the
// application registers them), prints the same KESTOVA_COLD_START line at its first
// frame and ends: what any program pays to show shaped text in those fonts, so that the
// ratio measures the application's own cost. Run by bench/cold_start/run.

#include "cold_start_line.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QResource>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

namespace {

const std::int64_t startedNs = coldstart::nowNs();

class FirstFrame : public QObject
{
public:
    std::int64_t qappNs = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_paintNs && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isVisible()) {
            _paintNs = coldstart::nowNs();
            // Queued: runs once this paint and the flush to the window are done.
            QMetaObject::invokeMethod(
                this, [this] { _finish(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    [[noreturn]] void _finish()
    {
        coldstart::Line line;
        line.add("program", "minimal");
        line.add("status", "ok");
        line.add("main_ns", startedNs);
        line.add("qapp_ns", qappNs);
        line.add("paint_ns", _paintNs);
        line.add("frame_ns", coldstart::nowNs());
        line.add("cpu_us", coldstart::cpuMicroseconds());
        line.add("ui_cpu_us", coldstart::threadCpuMicroseconds());
        line.add("rss_kib", coldstart::residentKiB());
        line.print();
        std::_Exit(0);
    }

    std::int64_t _paintNs = 0;
};

// Registers a bundled font read in place from the program's data, as the application does.
void registerFont(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        qFatal("the bundled font %s is missing or compressed", qPrintable(path));
    QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstFrame watch;
    watch.qappNs = coldstart::nowNs();
    app.installEventFilter(&watch);

    Q_INIT_RESOURCE(fonts);
    registerFont(QStringLiteral(":/fonts/Cairo-Regular.ttf"));
    registerFont(QStringLiteral(":/fonts/Vazirmatn-Regular.ttf"));
    QFont font;
    font.setFamilies({ QStringLiteral("Cairo"), QStringLiteral("Vazirmatn") });
    font.setPixelSize(16);

    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(1280, 720);
    window.move(10, 10);
    window.setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(&window);
    auto *line = new QLabel(QStringLiteral("سوق نقدي لكل العراق، يصل إلى بابك"), &window);
    line->setFont(font);
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    window.show();
    return app.exec();
}
