#pragma once

#include <QList>
#include <QWidget>

class QVariantAnimation;

// Pages side by side, one in view, moved by swiping (dragging with the mouse, or a
// horizontal scroll), by the arrow keys, or by the program. The first page is at the
// start edge, so in right-to-left layouts the next page comes from the left.
// currentChanged is reported as soon as another page is more than half in view,
// also while a swipe or an animation is still moving.
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    // The view owns the page from now on.
    void addPage(QWidget *page);
    int count() const { return int(_pages.size()); }
    QWidget *page(int index) const { return _pages.value(index); }
    int currentIndex() const { return _reported; }

    // Shows the page at once.
    void setCurrentIndex(int index);
    // Moves to the page over `durationMs` with an ease-in-out curve.
    void animateToPage(int index, int durationMs = 300);
    bool isAnimating() const;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _setPosition(qreal position);
    void _place();
    void _settle();

    QList<QWidget *> _pages;
    qreal _position = 0;
    int _reported = 0;
    QVariantAnimation *_animation = nullptr;
    bool _dragging = false;
    qreal _dragStartX = 0;
    qreal _dragStartPosition = 0;
    qreal _wheelTravel = 0;
};
