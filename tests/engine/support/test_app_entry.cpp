// A stand-in application library for the engine and host tests. What it does is
// chosen by the environment variable KESTOVA_TEST_ENTRY:
//   "content" (default)  a plain widget that records its arguments and events;
//   "report"             prints its arguments, waits for its window to be shown,
//                        prints the window's title and geometry, then closes it;
//   "null"               gives no view (and reports if any window is ever shown);
//   "throw"              throws from the entry.
// Reports are JSON lines on standard output.

#include "engine/app_entry.h"

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

namespace {

void report(const QJsonObject &line)
{
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

class ContentWidget : public QWidget
{
public:
    explicit ContentWidget(const QStringList &arguments)
    {
        setObjectName(QStringLiteral("testContent"));
        setAutoFillBackground(true);
        setProperty("arguments", arguments);
        setProperty("paints", 0);
        setProperty("fontChanges", 0);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            setProperty("paints", property("paints").toInt() + 1);
        else if (event->type() == QEvent::FontChange)
            setProperty("fontChanges", property("fontChanges").toInt() + 1);
        return QWidget::event(event);
    }
};

// Watches every top-level widget for being shown.
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(QWidget *content)
        : QObject(qApp)
        , _content(content)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && !_shown) {
            _shown = static_cast<QWidget *>(watched);
            _paintedBeforeShown = _painted;
            _polishedBeforeShown = _content && _content->testAttribute(Qt::WA_WState_Polished);
            if (!_content)
                report({ { "event", "shown" }, { "title", _shown->windowTitle() } });
        }
        if (_content && event->type() == QEvent::Paint && watched == _content) {
            if (!_painted) {
                _painted = true;
                _windowVisibleAtFirstPaint = _content->window()->isVisible();
            }
            if (_shown && !_reported) {
                // Painted in the shown window: its place is settled now.
                _reported = true;
                QPointer<QWidget> window = _shown;
                QTimer::singleShot(0, this, [this, window] {
                    if (window)
                        _reportAndClose(window);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void _reportAndClose(QWidget *window)
    {
        report({ { "event", "shown" },
                 { "title", window->windowTitle() },
                 // The frame's position and the client area's size.
                 { "x", window->x() },
                 { "y", window->y() },
                 { "width", window->width() },
                 { "height", window->height() },
                 { "paintedBeforeShown", _paintedBeforeShown },
                 { "polishedBeforeShown", _polishedBeforeShown },
                 { "visibleAtFirstPaint", _windowVisibleAtFirstPaint },
                 { "containsContent", bool(_content) && window->isAncestorOf(_content) } });
        window->close();
    }

private:
    QPointer<QWidget> _content;
    QPointer<QWidget> _shown;
    bool _painted = false;
    bool _paintedBeforeShown = false;
    bool _polishedBeforeShown = false;
    bool _windowVisibleAtFirstPaint = false;
    bool _reported = false;
};

} // namespace

extern "C" Q_DECL_EXPORT QWidget *kestova_app_main(engine::Engine *, const QStringList *arguments)
{
    const QByteArray mode = qgetenv("KESTOVA_TEST_ENTRY");
    if (mode == "throw")
        throw std::runtime_error("the test entry was told to fail");
    if (mode == "null") {
        new ShowWatcher(nullptr);
        return nullptr;
    }
    auto *content = new ContentWidget(*arguments);
    if (mode == "report") {
        report({ { "event", "started" }, { "arguments", QJsonArray::fromStringList(*arguments) } });
        new ShowWatcher(content);
    }
    return content;
}

static_assert(std::is_same_v<decltype(&kestova_app_main), KestovaAppEntry>);
