#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// The few line icons that the toolkit's own widgets draw (back buttons, close
// buttons, chevrons, stars, the broken-image mark), painted as vector paths so they
// are crisp at any scale. Arrows and chevrons that point along the reading direction
// are mirrored for right-to-left layouts.
class Glyphs
{
public:
    enum class Glyph {
        back, // points to the start edge
        forward, // points to the end edge
        chevronEnd, // small ">" toward the end edge
        chevronDown,
        chevronUp,
        close,
        check,
        star,
        brokenImage,
        image,
        refresh,
        search,
        errorOutline,
        home,
        menu,
    };

    Glyphs() = delete;

    static void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color,
                      Qt::LayoutDirection direction = Qt::LeftToRight);
    // A star filled from the start edge up to `fill` (0 to 1), outlined in `color`.
    static void paintStar(QPainter &painter, const QRectF &box, const QColor &fillColor,
                          const QColor &emptyColor, qreal fill, Qt::LayoutDirection direction);
    // An icon for buttons, drawn at `size` logical pixels.
    static QIcon icon(Glyph glyph, const QColor &color, int size = 24,
                      Qt::LayoutDirection direction = Qt::LeftToRight);
};
