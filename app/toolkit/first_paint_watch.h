#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

// Runs `start` once, on the turn of the event loop after the first paint of a widget in
// `widget`'s window (the paint and its flush to the screen are done by then), and goes.
// fire() runs it at once instead, when no paint came in time (a window that paints
// nothing); `start` learns which of the two happened.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *widget, std::function<void(bool painted)> start, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

    void fire() { _fire(false); }

private:
    void _fire(bool painted);

    QPointer<QWidget> _widget;
    std::function<void(bool painted)> _start;
};
