/*
 * Draws icons as single glyphs of the bundled icon font, found by shaping the icon's name as a
 * ligature. Icons and pixmaps both end in paintIcon(), which gets its glyph from a cache keyed by
 * name and whole pixel size, then centres, colours and perhaps mirrors it. An icon decides on
 * mirroring at each paint, from the direction in force and a fixed list of names, while a pixmap
 * is mirrored just as its caller asks.
 */
#include "uis/theme/app_icons.h"

#include "uis/theme/app_tokens.h"
#include "uis/theme/directional_icons.h"
#include "utils/helpers/bundled_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSet>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

const QString &iconFamily()
{
    // Registered on first use and kept for the run, so the first icon needs a running
    // QGuiApplication. If registration yields no family, the name "Material Icons" is tried among
    // the installed fonts.
    static const QString family = [] {
        const int id = addBundledFont(u":/fonts/MaterialIcons-Regular.ttf"_s);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? u"Material Icons"_s : families.first();
    }();
    return family;
}

QFont iconFont(qreal pixelSize)
{
    QFont font(iconFamily());
    // A size that rounds to 0 becomes 1, as Qt accepts no pixel size below 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    // Without this, another font could supply the letters of an unknown name, and they would be
    // drawn as text.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setKerning(false);
    return font;
}

// One glyph: the ligature shaped to a single glyph of the icon font.
std::optional<QGlyphRun> shapeNow(const QString &name, qreal pixelSize)
{
    QTextLayout layout(name, iconFont(pixelSize));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A known name collapses into one glyph. Several glyphs mean that no ligature matched, and
    // glyph 0 is the font's sign for a missing character; both count as unknown.
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1
        || runs.first().glyphIndexes().first() == 0)
        return std::nullopt;
    return runs.first();
}

// Shaped once per name and size: icons repaint with every hover and every frame of an
// animation, and the few names and sizes in use repeat.
std::optional<QGlyphRun> shape(const QString &name, qreal pixelSize)
{
    static QHash<QPair<QString, int>, std::optional<QGlyphRun>> shaped;
    // Rounded in the same way as in iconFont(), so the key matches the font really used: 23.6 and
    // 24.4 share the entry for 24.
    const QPair<QString, int> key(name, qMax(1, qRound(pixelSize)));
    auto found = shaped.constFind(key);
    // An unknown name is stored as an empty result, so it is not shaped again at every repaint.
    if (found == shaped.constEnd())
        found = shaped.insert(key, shapeNow(name, pixelSize));
    return *found;
}

void paintIcon(QPainter &painter, const QString &name, const QRectF &box, const QColor &color, bool mirror)
{
    const qreal size = qMin(box.width(), box.height());
    const std::optional<QGlyphRun> run = shape(name, size);
    if (!run)
        return;
    QGlyphRun glyph = *run;
    // Drops the offset that the text layout gave the glyph, so that `origin` alone places it.
    glyph.setPositions({ QPointF(0, 0) });
    const QRectF bounds = glyph.rawFont().boundingRect(glyph.glyphIndexes().first());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color);
    // Material glyphs sit on a square em box: centre the advance box in ours.
    const qreal advance = glyph.rawFont().advancesForGlyphIndexes(glyph.glyphIndexes()).value(0).x();
    const qreal ascent = glyph.rawFont().ascent();
    const qreal descent = glyph.rawFont().descent();
    // The baseline sits half of ascent minus descent below the centre. In a box 24 high, an ascent
    // of 22 and a descent of 2 put it at 12 + 10 = 22, so the glyph fills 0 to 24. A glyph without
    // an advance is centred by its drawn width.
    const QPointF origin(box.center().x() - (advance > 0 ? advance : bounds.width()) / 2,
                         box.center().y() + (ascent - descent) / 2);
    if (mirror) {
        // Together these map x to twice the centre minus x: in a box from 0 to 24, a point at 4
        // moves to 20, and the icon stays in its box.
        painter.translate(box.center().x() * 2, 0);
        painter.scale(-1, 1);
    }
    painter.drawGlyphRun(origin, glyph);
    painter.restore();
}

// The icons that point toward the start or the end of a line. Icons of things (a phone,
// a clock, a truck) and up/down arrows keep their drawing in every direction.
const QSet<QString> &directionalIconNames()
{
    // Names match whole, so a variant such as "arrow_back_ios" needs an entry of its own.
    static const QSet<QString> names {
        u"arrow_back"_s,
        u"arrow_back_ios"_s,
        u"arrow_back_ios_new"_s,
        u"arrow_forward"_s,
        u"arrow_forward_ios"_s,
        u"arrow_left"_s,
        u"arrow_right"_s,
        u"arrow_right_alt"_s,
        u"chevron_left"_s,
        u"chevron_right"_s,
        u"exit_to_app"_s,
        u"first_page"_s,
        u"forward"_s,
        u"keyboard_arrow_left"_s,
        u"keyboard_arrow_right"_s,
        u"last_page"_s,
        u"login"_s,
        u"logout"_s,
        u"navigate_before"_s,
        u"navigate_next"_s,
        u"read_more"_s,
        u"redo"_s,
        u"reply"_s,
        u"reply_all"_s,
        u"send"_s,
        u"trending_flat"_s,
        u"undo"_s,
    };
    return names;
}

class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(QString name, QColor color)
        : _name(std::move(name))
        , _color(std::move(color))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = _color;
        // Scales the alpha the colour already has: an opaque icon drops to 0.38, a
        // half-transparent one to 0.19.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38);
        const bool mirror = painter->layoutDirection() == Qt::RightToLeft && appicons::isDirectional(_name);
        paintIcon(*painter, _name, rect, color, mirror);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `size` is in points: 24 by 24 at a scale of 2 gives 48 by 48 pixels, and the ratio set
        // below lets paint() keep working in 24 by 24.
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        // A pixmap has no direction of its own: it takes the application's.
        painter.setLayoutDirection(QGuiApplication::layoutDirection());
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(_name, _color); }

private:
    QString _name;
    QColor _color;
};

} // namespace

namespace appicons {

QIcon icon(const QString &name, const QColor &color)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(name, color));
}

QIcon icon(const QString &name, Tone tone)
{
    // The tone becomes a plain colour here, so an icon kept across a change of look keeps its old
    // colour until it is made again.
    return icon(name, toneColor(tone));
}

QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio, bool mirror)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&pixmap);
    paintIcon(painter, name, QRectF(0, 0, size, size), color, mirror);
    return pixmap;
}

bool isDirectional(const QString &name)
{
    return directionalIconNames().contains(name);
}

bool exists(const QString &name)
{
    // Any size would answer the question; the glyph shaped at 24 stays in the cache for later
    // painting.
    return shape(name, 24).has_value();
}

} // namespace appicons
