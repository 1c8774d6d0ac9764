#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QEvent;
class QWidget;

// The host's top-level window on Qt: created hidden, its events routed through
// one virtual handler, one embedded child that always fills it, and the end of
// the program when it closes (if asked). Derived windows add the engine.
class NativeWindow
{
public:
    NativeWindow();
    virtual ~NativeWindow();
    NativeWindow(const NativeWindow &) = delete;
    NativeWindow &operator=(const NativeWindow &) = delete;

    // Makes a hidden window with its frame at `origin` and a client area of
    // `size` (logical pixels; Qt scales them for the screen). A window this object
    // still holds is destroyed first. True when the window exists and
    // onWindowCreated() agreed.
    bool create(const QString &title, QPoint origin, QSize size);
    // Shows the window; true when it was visible before.
    bool show();
    // Runs onWindowDestroyed() and destroys the window, if any.
    void destroy();
    // Embeds `child` as the window's content: fills the client area, has the focus.
    void setChildWindow(QWidget *child);
    QRect clientRect() const;
    // When set, closing the window ends the event loop.
    void setQuitWhenClosed(bool quitWhenClosed) { _quitWhenClosed = quitWhenClosed; }

    QWidget *window() const;

protected:
    // Every event of the window passes here; returns the event's result. This
    // base handles closing, resizing and activation and leaves the rest to Qt.
    virtual bool handleMessage(QEvent *event);
    virtual bool onWindowCreated() { return true; }
    virtual void onWindowDestroyed() { }

private:
    class TopLevel;
    friend class TopLevel;

    void _closed();

    QPointer<TopLevel> _window;
    QPointer<QWidget> _child;
    bool _quitWhenClosed = false;
    // Context for the queued work of this object, which is not a QObject itself.
    QObject _queue;
};
