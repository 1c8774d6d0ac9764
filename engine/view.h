#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace engine {

// The engine's view: the one widget the host embeds. It holds the application's
// root widget and tells when a frame of it has been drawn.
class View : public QWidget
{
    Q_OBJECT

public:
    explicit View(QWidget *parent = nullptr);
    ~View() override;

    // Takes ownership of the application's root widget and lets it fill the view.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }

    // Called once, after the next paint of the view or of anything in it.
    void setNextFrameCallback(std::function<void()> callback);
    // Asks for a frame. A view whose window is still hidden makes it ready (polished and
    // laid out) without painting it, and the callback runs then, so the host shows its
    // window with the first frame ready to be drawn once, on screen.
    void scheduleFrame();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _watchPaints(bool on);
    void _drawHiddenFrame();
    void _finishFrame();

    QPointer<QWidget> _content;
    std::function<void()> _nextFrameCallback;
    bool _watching = false;
    bool _framePending = false;
    bool _hiddenFrameQueued = false;
};

} // namespace engine
