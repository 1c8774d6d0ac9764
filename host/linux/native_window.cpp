#include "native_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

class NativeWindow::TopLevel : public QWidget
{
public:
    explicit TopLevel(NativeWindow *owner)
        : _owner(owner)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setObjectName(QStringLiteral("hostWindow"));
    }

    void detach() { _owner = nullptr; }
    bool defaultEvent(QEvent *event) { return QWidget::event(event); }

protected:
    bool event(QEvent *event) override
    {
        return _owner ? _owner->handleMessage(event) : QWidget::event(event);
    }

private:
    NativeWindow *_owner;
};

NativeWindow::NativeWindow() = default;

NativeWindow::~NativeWindow()
{
    // Only this base's hooks are left by now.
    destroy();
}

bool NativeWindow::create(const QString &title, QPoint origin, QSize size)
{
    destroy();
    auto *window = new TopLevel(this);
    _window = window;
    window->setWindowTitle(title);
    window->resize(size);
    // The origin is where the frame goes. Qt can place the frame only once the
    // platform window exists, so that is made now (still hidden).
    window->move(origin);
    window->winId();
    // Fonts installed or removed while the program runs reach the window as one event.
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, window, [window] {
        QCoreApplication::postEvent(window, new QEvent(QEvent::ApplicationFontChange));
    });
    return onWindowCreated();
}

bool NativeWindow::show()
{
    if (!_window)
        return false;
    const bool wasVisible = _window->isVisible();
    _window->show();
    return wasVisible;
}

void NativeWindow::destroy()
{
    onWindowDestroyed();
    if (TopLevel *window = _window.data()) {
        _window.clear();
        _child.clear();
        window->detach();
        delete window;
    }
}

void NativeWindow::setChildWindow(QWidget *child)
{
    _child = child;
    if (!_window || !child)
        return;
    child->setParent(_window);
    child->setGeometry(clientRect());
    child->show();
    child->setFocus();
}

QRect NativeWindow::clientRect() const
{
    return _window ? _window->rect() : QRect();
}

QWidget *NativeWindow::window() const
{
    return _window;
}

bool NativeWindow::handleMessage(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close: {
        const bool result = _window->defaultEvent(event);
        // Qt hides the window once this event returns; the rest of the end runs
        // after that, outside the window's own event.
        if (event->isAccepted())
            QMetaObject::invokeMethod(
                &_queue, [this] { _closed(); }, Qt::QueuedConnection);
        return result;
    }
    case QEvent::Resize:
        if (_child)
            _child->setGeometry(clientRect());
        return _window->defaultEvent(event);
    case QEvent::WindowActivate:
        if (_child)
            _child->setFocus();
        return _window->defaultEvent(event);
    default:
        return _window->defaultEvent(event);
    }
}

void NativeWindow::_closed()
{
    if (!_window || _window->isVisible())
        return;
    destroy();
    if (_quitWhenClosed)
        QCoreApplication::quit();
}
