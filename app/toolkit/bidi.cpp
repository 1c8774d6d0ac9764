/*
 * Mirrors x positions within given bounds when the direction is right-to-left and returns them
 * unchanged otherwise. The widget overloads pass their own rectangle and direction to the explicit
 * ones.
 */
#include "toolkit/bidi.h"

#include <QWidget>

bool Bidi::isRtl(const QWidget *widget)
{
    // Null counts as left-to-right, so forward gives 1 for it; the visual overloads need a real
    // widget.
    return widget && widget->layoutDirection() == Qt::RightToLeft;
}

int Bidi::forward(const QWidget *widget)
{
    return isRtl(widget) ? -1 : 1;
}

QRectF Bidi::visual(Qt::LayoutDirection direction, const QRectF &bounds, const QRectF &logical)
{
    if (direction != Qt::RightToLeft)
        return logical;
    QRectF mirrored = logical;
    // With bounds from 0 to 100, a box from 10 to 30 moves to 0 + 100 - 30 = 70 and ends at 90.
    mirrored.moveLeft(bounds.left() + bounds.right() - logical.right());
    return mirrored;
}

QRect Bidi::visual(Qt::LayoutDirection direction, const QRect &bounds, const QRect &logical)
{
    if (direction != Qt::RightToLeft)
        return logical;
    QRect mirrored = logical;
    // QRect's right() is one less than left() + width(), hence the arithmetic.
    mirrored.moveLeft(bounds.left() + bounds.right() - logical.right());
    return mirrored;
}

QRectF Bidi::visual(const QWidget *widget, const QRectF &logical)
{
    return visual(widget->layoutDirection(), QRectF(widget->rect()), logical);
}

QRect Bidi::visual(const QWidget *widget, const QRect &logical)
{
    return visual(widget->layoutDirection(), widget->rect(), logical);
}

qreal Bidi::visualX(Qt::LayoutDirection direction, const QRectF &bounds, qreal fromStart)
{
    return direction == Qt::RightToLeft ? bounds.right() - fromStart : bounds.left() + fromStart;
}
