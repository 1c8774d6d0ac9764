#include "view.h"

#include <QApplication>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace engine {

View::View(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("engineView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setFocusPolicy(Qt::StrongFocus);
}

View::~View()
{
    _watchPaints(false);
}

void View::setContent(QWidget *content)
{
    if (_content == content)
        return;
    delete _content;
    _content = content;
    if (content) {
        layout()->addWidget(content);
        // A widget added to a view that is already shown stays hidden unless told.
        content->show();
        setFocusProxy(content);
    }
}

void View::setNextFrameCallback(std::function<void()> callback)
{
    _nextFrameCallback = std::move(callback);
    _framePending = false;
    _watchPaints(bool(_nextFrameCallback));
}

void View::scheduleFrame()
{
    if (isVisible()) {
        update();
        return;
    }
    if (_hiddenFrameQueued)
        return;
    _hiddenFrameQueued = true;
    // After the events already queued, among them the start of the application.
    QMetaObject::invokeMethod(this, &View::_drawHiddenFrame, Qt::QueuedConnection);
}

void View::_drawHiddenFrame()
{
    _hiddenFrameQueued = false;
    if (isVisible()) {
        update();
        return;
    }
    // The frame is made ready (styles applied, layouts done) but not painted: the window
    // shown with it paints it once, on screen. Painting it here too cost a whole frame.
    ensurePolished();
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        widget->ensurePolished();
    if (layout())
        layout()->activate();
    for (QWidget *widget : widgets) {
        if (QLayout *inner = widget->layout())
            inner->activate();
    }
    if (_nextFrameCallback && !_framePending) {
        // Reported on the next turn, as a painted frame is: whatever the start queued
        // meanwhile (a failure among it) comes first.
        _framePending = true;
        QMetaObject::invokeMethod(this, &View::_finishFrame, Qt::QueuedConnection);
    }
}

void View::paintEvent(QPaintEvent *event)
{
    // Whatever the application does not cover shows the window's colour.
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
}

void View::_watchPaints(bool on)
{
    if (on == _watching)
        return;
    _watching = on;
    // Paints of the application's widgets do not pass through the view, so the
    // view listens to the application's paint events while a frame is awaited.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool View::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !_framePending && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == this || isAncestorOf(widget)) {
            _framePending = true;
            // The paint is still running: report the frame once it is done.
            QMetaObject::invokeMethod(this, &View::_finishFrame, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void View::_finishFrame()
{
    if (!_framePending)
        return;
    _framePending = false;
    _watchPaints(false);
    if (auto callback = std::exchange(_nextFrameCallback, nullptr))
        callback();
}

} // namespace engine
