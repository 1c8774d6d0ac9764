#pragma once

#include <QRect>
#include <QRectF>

class QWidget;

// Direction-aware geometry for custom painting and placement. Painting code states
// where things go from the start edge (the left in English, the right in Arabic and
// Kurdish) and these helpers turn that into the widget's own coordinates, so no
// screen mirrors anything by hand.
class Bidi
{
public:
    Bidi() = delete;

    static bool isRtl(const QWidget *widget);
    // +1 when the reading direction runs to the right, -1 when it runs to the left.
    static int forward(const QWidget *widget);

    // `logical` has its x measured from the start edge of `bounds`; the answer is the
    // same rectangle in visual coordinates.
    static QRectF visual(Qt::LayoutDirection direction, const QRectF &bounds, const QRectF &logical);
    static QRect visual(Qt::LayoutDirection direction, const QRect &bounds, const QRect &logical);
    // The same, within the widget's own rectangle and direction.
    static QRectF visual(const QWidget *widget, const QRectF &logical);
    static QRect visual(const QWidget *widget, const QRect &logical);
    // The x of a point `fromStart` pixels from the start edge of `bounds`.
    static qreal visualX(Qt::LayoutDirection direction, const QRectF &bounds, qreal fromStart);
};
