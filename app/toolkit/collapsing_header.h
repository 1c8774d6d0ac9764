#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

// A header over the top of a scrolling view that shrinks from its expanded height to
// its collapsed height as the content scrolls, then stays pinned. Its background
// (a banner, a gradient) fills whatever height it has; its bar (back button, title)
// stays at the top, the collapsed height high. progress() runs from 0 (expanded) to
// 1 (collapsed), for fading a title in.
//
// Attached to a RecyclingView it reserves the expanded height above the rows itself;
// over another scroll area the content must start with that much room.
class CollapsingHeader : public QWidget
{
    Q_OBJECT

public:
    CollapsingHeader(QAbstractScrollArea *view, int expandedHeight = 180, int collapsedHeight = 56);

    void setBackground(QWidget *background);
    void setBar(QWidget *bar);
    QWidget *bar() const { return _bar; }
    qreal progress() const { return _progress; }

Q_SIGNALS:
    void progressChanged(qreal progress);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _follow();

    QPointer<QAbstractScrollArea> _view;
    QPointer<QWidget> _background;
    QPointer<QWidget> _bar;
    QWidget *_veil = nullptr;
    int _expanded;
    int _collapsed;
    qreal _progress = 0;
};
