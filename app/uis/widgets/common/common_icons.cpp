/*
 * Paints icons into transparent pixmaps: one drawn from strokes at two pixel densities, and one
 * that takes an existing icon's shape and replaces its colour.
 */
#include "uis/widgets/common/common_icons.h"

#include <QPainter>

namespace commonicons {

QIcon noConnection(const QColor &color, int size)
{
    QIcon icon;
    // For size 24 the pixmaps are 24 and 48 pixels wide; both keep a logical width of 24, so the
    // same drawing serves either density.
    for (const qreal ratio : { 1.0, 2.0 }) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 24.0, size / 24.0);
        QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Three arcs of the Wi-Fi fan around (12, 19), then the dot.
        for (const qreal radius : { 14.0, 9.5, 5.0 }) {
            const QRectF box(12 - radius, 19 - radius, radius * 2, radius * 2);
            // Angles are in sixteenths of a degree: the arc runs from 45° to 135°, the top quarter
            // of the circle.
            painter.drawArc(box, 45 * 16, 90 * 16);
        }
        painter.setBrush(color);
        painter.drawEllipse(QPointF(12, 19), 1.4, 1.4);
        painter.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap tinted(const QIcon &icon, int size, const QColor &color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    icon.paint(&painter, QRect(0, 0, size, size));
    // SourceIn keeps the alpha already painted and takes only the colour from the fill, so
    // transparent pixels stay transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(0, 0, size, size), color);
    return pixmap;
}

} // namespace commonicons
