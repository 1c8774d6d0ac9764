/*
 * Draws a small set of icons from vector paths and turns them into cached QIcons. The line glyphs
 * are laid out in a 24-unit box that strokeIn24 scales, and mirrors if asked, onto the target;
 * stars are filled shapes built directly in the target box. icon() renders through paint() into
 * pixmaps and keeps the result in a static map, so a repeated request returns the stored icon. The
 * painting functions save and restore the painter, so a caller's pen, brush and transform survive.
 */
#include "toolkit/glyphs.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>
#include <unordered_map>

namespace {

// Ten points, 36 degrees apart, alternate between the outer and the inner radius. In a 24 x 24 box
// these are 12 and 5.4.
QPainterPath starPath(const QRectF &box)
{
    QPainterPath path;
    const QPointF centre = box.center();
    const qreal outer = qMin(box.width(), box.height()) / 2.0;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? outer : inner;
        // Painter y grows downwards, so -90 degrees puts the first point at the top.
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        // The lower tips reach only about 0.81 of the radius below the centre, so the star is
        // moved down a little to look centred: 0.72 in a box of 24.
        const QPointF point(centre.x() + radius * qCos(angle),
                            centre.y() + radius * qSin(angle) + outer * 0.06);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// Paths are drawn in a 24 x 24 box and scaled to the target.
void strokeIn24(QPainter &painter, const QRectF &box, const QPainterPath &path, const QColor &color,
                bool mirror)
{
    painter.save();
    painter.translate(box.topLeft());
    // The pen is scaled along with the path: its width of 2 becomes 4 in a box of 48. A box that
    // isn't square stretches the glyph.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    if (mirror) {
        // Together these two steps turn x into 24 - x, so a tip at 4 lands at 20 and the glyph
        // stays inside its box.
        painter.translate(24, 0);
        painter.scale(-1, 1);
    }
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace

void Glyphs::paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &color,
                   Qt::LayoutDirection direction)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = direction == Qt::RightToLeft;
    QPainterPath path;
    // Stays false for the glyphs without a reading direction, which look the same in both layouts.
    bool mirror = false;
    switch (glyph) {
    case Glyph::back:
        path.moveTo(20, 12);
        path.lineTo(4, 12);
        path.moveTo(10, 6);
        path.lineTo(4, 12);
        path.lineTo(10, 18);
        mirror = rtl;
        break;
    case Glyph::forward:
        path.moveTo(4, 12);
        path.lineTo(20, 12);
        path.moveTo(14, 6);
        path.lineTo(20, 12);
        path.lineTo(14, 18);
        mirror = rtl;
        break;
    case Glyph::chevronEnd:
        path.moveTo(9, 6);
        path.lineTo(15, 12);
        path.lineTo(9, 18);
        mirror = rtl;
        break;
    case Glyph::chevronDown:
        path.moveTo(6, 9);
        path.lineTo(12, 15);
        path.lineTo(18, 9);
        break;
    case Glyph::chevronUp:
        path.moveTo(6, 15);
        path.lineTo(12, 9);
        path.lineTo(18, 15);
        break;
    case Glyph::close:
        path.moveTo(6, 6);
        path.lineTo(18, 18);
        path.moveTo(18, 6);
        path.lineTo(6, 18);
        break;
    case Glyph::check:
        path.moveTo(5, 12.5);
        path.lineTo(10, 17);
        path.lineTo(19, 7);
        break;
    case Glyph::star:
        // The star is filled, not stroked, so it skips strokeIn24 and has to restore the painter
        // itself before returning.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(starPath(box));
        painter.restore();
        return;
    case Glyph::image:
    case Glyph::brokenImage:
        path.addRoundedRect(QRectF(3, 4, 18, 16), 2.5, 2.5);
        path.moveTo(3, 17);
        path.lineTo(9, 11);
        path.lineTo(13, 15);
        path.lineTo(16, 12);
        path.lineTo(21, 17);
        path.addEllipse(QPointF(16, 8.5), 1.5, 1.5);
        // The broken image is the plain one with a diagonal stroke across it, so a change to the
        // picture above alters both.
        if (glyph == Glyph::brokenImage) {
            path.moveTo(2, 2);
            path.lineTo(22, 22);
        }
        break;
    case Glyph::refresh:
        // Moving to the arc's start first avoids a line from the path's origin to it. Angles run
        // counter-clockwise from three o'clock, so 300 degrees from 60 leave a gap at the upper
        // right, where the arrowhead sits.
        path.arcMoveTo(QRectF(5, 5, 14, 14), 60);
        path.arcTo(QRectF(5, 5, 14, 14), 60, 300);
        path.moveTo(18.5, 3.5);
        path.lineTo(15.5, 6.5);
        path.lineTo(19.5, 8.5);
        break;
    case Glyph::search:
        path.addEllipse(QRectF(4, 4, 12, 12));
        path.moveTo(14.5, 14.5);
        path.lineTo(20, 20);
        break;
    case Glyph::errorOutline:
        path.addEllipse(QRectF(3, 3, 18, 18));
        path.moveTo(12, 7.5);
        path.lineTo(12, 13);
        // A stroke only 0.1 long; the pen's round caps make it a dot.
        path.moveTo(12, 16.5);
        path.lineTo(12, 16.6);
        break;
    case Glyph::home:
        path.moveTo(4, 11);
        path.lineTo(12, 4);
        path.lineTo(20, 11);
        path.moveTo(6, 9.5);
        path.lineTo(6, 20);
        path.lineTo(18, 20);
        path.lineTo(18, 9.5);
        path.moveTo(10, 20);
        path.lineTo(10, 14);
        path.lineTo(14, 14);
        path.lineTo(14, 20);
        break;
    case Glyph::menu:
        path.moveTo(4, 7);
        path.lineTo(20, 7);
        path.moveTo(4, 12);
        path.lineTo(20, 12);
        path.moveTo(4, 17);
        path.lineTo(20, 17);
        break;
    }
    strokeIn24(painter, box, path, color, mirror);
    painter.restore();
}

void Glyphs::paintStar(QPainter &painter, const QRectF &box, const QColor &fillColor,
                       const QColor &emptyColor, qreal fill, Qt::LayoutDirection direction)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath star = starPath(box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(emptyColor);
    // The whole star goes down in the empty colour first, and the filled part then covers it along
    // the same outline.
    painter.drawPath(star);
    fill = qBound(0.0, fill, 1.0);
    if (fill > 0) {
        QRectF filled = box;
        // The fill is a clip on the box's width, not on the star's area. With a box from 0 to 20
        // and a fill of 0.25 the clip spans 0 to 5, or 15 to 20 from right to left.
        filled.setWidth(box.width() * fill);
        if (direction == Qt::RightToLeft)
            filled.moveRight(box.right());
        painter.setClipRect(filled);
        painter.setBrush(fillColor);
        painter.drawPath(star);
    }
    painter.restore();
}

QIcon Glyphs::icon(Glyph glyph, const QColor &color, int size, Qt::LayoutDirection direction)
{
    // The same icon for the same glyph, colour, size and direction: a new icon's pixmaps
    // are new keys in Qt's pixmap cache (every scaled or disabled variant drawn from them
    // is kept there), so making one at every turn of a page filled that cache pass by pass.
    // The few glyphs, colours and sizes in use keep this small; a theme change that
    // brings new colours still cannot grow it without end.
    struct Key
    {
        int glyph;
        QRgb color;
        int size;
        int direction;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key, size_t seed = 0) const
        {
            return qHashMulti(seed, key.glyph, key.color, key.size, key.direction);
        }
    };
    static std::unordered_map<Key, QIcon, KeyHash> made;
    // Released with the application, while its pixmaps can still be.
    static const bool releasedAtExit = [] {
        // The static initialiser runs once, so the routine is registered once however often icons
        // are asked for.
        qAddPostRoutine([] { made.clear(); });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    // rgba() includes the alpha, so a translucent colour gets an entry apart from its opaque one.
    const Key key { int(glyph), color.rgba(), size, int(direction) };
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    // Dropping the whole map does not harm icons already handed out, as QIcon copies share their
    // data and keep it alive.
    if (made.size() >= 256)
        made.clear();

    QIcon icon;
    // One pixmap each for normal and double density: size 24 gives 24 and 48 pixels a side. The
    // device pixel ratio lets both be painted in the same logical 24 x 24 box.
    for (const qreal scale : { 1.0, 2.0 }) {
        QPixmap pixmap(QSize(size, size) * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap's content is undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, glyph, QRectF(0, 0, size, size), color, direction);
        // Painting has to end before the pixmap is shared with the icon; the painter's destructor
        // would run only after addPixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    made.emplace(key, icon);
    return icon;
}
