// The yardstick for the cold start: a minimal Qt Widgets program that opens one
// window of the host's size, prints the same KESTOVA_COLD_START line at its first
// frame and ends. Run by bench/cold_start/run.

#include "cold_start_line.h"

#include <QApplication>
#include <QEvent>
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstFrame watch;
    watch.qappNs = coldstart::nowNs();
    app.installEventFilter(&watch);

    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(1280, 720);
    window.move(10, 10);
    window.show();
    return app.exec();
}
