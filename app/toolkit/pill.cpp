/*
 * Paints a small rounded label with an optional icon and an optional tap action. The setters store
 * choices and ask for a repaint, and those that affect the size also ask for a new layout. Colours
 * are resolved at paint time by color() and background(), so a tone follows the current design
 * tokens. paintEvent() lays down background, veil, icon and text in that order, and pillInk() has
 * the last word on the text colour.
 */
#include "toolkit/pill.h"

#include "toolkit/bidi.h"
#include "toolkit/contrast.h"
#include "toolkit/server_text.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The colour the text is painted in. A colour of its own, or a tone meant for texts on a
// fill (white on a status colour, the page's colour on gold), is a pair chosen on purpose.
// A status or gold tone on a pale tint is made dark (or light) enough to read on it, as it
// stands on a card.
QColor pillInk(Tone tone, bool ownColor, const QColor &color, const QColor &background)
{
    static const QList<Tone> adjusted { Tone::text,        Tone::muted,      Tone::accent,
                                        Tone::accentLight, Tone::accentDeep, Tone::accentStrong,
                                        Tone::success,     Tone::warning,    Tone::info,
                                        Tone::danger };
    // Tone::onStatus, for example, is not in the list and comes back unchanged.
    if (ownColor || !adjusted.contains(tone))
        return color;
    // On a card or on the page, whichever it stands on.
    const DesignTokens &tokens = DesignTokens::current();
    // A translucent background has no contrast of its own until it is laid over what is behind it,
    // so each check blends it first. The second check starts from the result of the first.
    const QColor onCard
        = contrast::readable(color, contrast::over(background, tokens.surface), contrast::forGraphics);
    return contrast::readable(onCard, contrast::over(background, tokens.page), contrast::forGraphics);
}

constexpr int kIcon = 12;

QColor alpha(QColor color, qreal opacity)
{
    // Replaces the alpha the colour had: one at 0.5 given 0.12 ends at 0.12, not 0.06.
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

Pill::Pill(const QString &text, QWidget *parent)
    : TapWidget(parent)
{
    setText(text);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setVeilRadius(-1);
    setPassiveRole(QAccessible::StaticText);
    setInteractive(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onTap) {
            // A copy, because the action may call setOnTap() and so replace the stored function
            // while it is still running.
            const auto onTap = _onTap;
            onTap();
        }
    });
}

void Pill::setText(const QString &text)
{
    // Statuses and labels may be the server's own words.
    const QString shown = servertext::line(text);
    // Compares the cleaned text, so different input that cleans to the same line causes no new
    // layout.
    if (shown == QAbstractButton::text())
        return;
    QAbstractButton::setText(shown);
    updateGeometry();
    update();
}

void Pill::setTone(Tone tone)
{
    // With a colour of its own set, even the same tone must go through, since that colour would go
    // on hiding it.
    if (!_color && tone == _tone)
        return;
    _color.reset();
    _tone = tone;
    update();
}

void Pill::setBackgroundTone(Tone tone, qreal opacity)
{
    // background() prefers an explicit colour, so it has to go before the tone can show.
    _background.reset();
    _backgroundTone = tone;
    _backgroundOpacity = opacity;
    update();
}

void Pill::setBackgroundOpacity(qreal opacity)
{
    // Both overrides must go for background() to reach its last case, the text's colour at this
    // opacity.
    _background.reset();
    _backgroundTone.reset();
    _backgroundOpacity = opacity;
    update();
}

void Pill::setColor(const QColor &color)
{
    // An invalid colour counts as none: color() then falls back to the tone.
    _color = color;
    update();
}

void Pill::setBackground(const QColor &background)
{
    _background = background;
    update();
}

void Pill::setRadius(int radius)
{
    _radius = radius;
    update();
}

void Pill::setBold(bool bold)
{
    _bold = bold;
    updateGeometry();
    update();
}

void Pill::setPadding(const QMargins &padding)
{
    _padding = padding;
    updateGeometry();
    update();
}

void Pill::setOnTap(std::function<void()> onTap)
{
    // An empty function makes the pill read-only again.
    _onTap = std::move(onTap);
    setInteractive(bool(_onTap));
}

QColor Pill::color() const
{
    if (_color && _color->isValid())
        return *_color;
    return DesignTokens::current().color(_tone);
}

QColor Pill::background() const
{
    if (_background && _background->isValid())
        return *_background;
    if (_backgroundTone)
        return alpha(DesignTokens::current().color(*_backgroundTone), _backgroundOpacity);
    return alpha(color(), _backgroundOpacity);
}

QSize Pill::sizeHint() const
{
    QFont f = font();
    f.setBold(_bold);
    const QFontMetricsF metrics(f);
    // The advance is rounded up with a pixel to spare, so text at its hinted width is not cut.
    // With the default padding an advance of 41.3 gives 20 + 42 + 1 = 63, and 79 with an icon.
    int width = _padding.left() + _padding.right() + int(std::ceil(metrics.horizontalAdvance(text()))) + 1;
    if (!icon().isNull())
        width += kIcon + 4;
    return QSize(width, int(std::ceil(metrics.height())) + _padding.top() + _padding.bottom());
}

QSize Pill::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // Room for the ellipsis, but no more than the full hint, so a very short text never asks for
    // more than it needs.
    return QSize(
        qMin(hint.width(), _padding.left() + _padding.right() + fontMetrics().horizontalAdvance(u"…"_s)),
        hint.height());
}

void Pill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Capped at half the height: at height 22, a radius of -1 or 40 gives 11, and 6 stays 6.
    const qreal radius = _radius < 0 ? box.height() / 2 : qMin<qreal>(_radius, box.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawRoundedRect(box, radius, radius);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    paintVeil(painter, shape);

    // The same weight as in sizeHint(), or the measured width would not fit the painted text.
    QFont f = font();
    f.setBold(_bold);
    painter.setFont(f);
    int start = _padding.left();
    if (!icon().isNull()) {
        const QRect iconRect(start, (height() - kIcon) / 2, kIcon, kIcon);
        icon().paint(&painter, Bidi::visual(this, iconRect));
        start += kIcon + 4;
    }
    // Computed left to right, then mirrored by Bidi. At width 80 with an icon and default padding,
    // text starts at 26 and has 44 left; qMax keeps a too narrow pill from giving a negative
    // width.
    const QRect textRect
        = Bidi::visual(this, QRect(start, 0, qMax(0, width() - start - _padding.right()), height()));
    painter.setPen(pillInk(_tone, _color && _color->isValid(), color(), background()));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading,
                     QFontMetrics(f).elidedText(text(), Qt::ElideRight, textRect.width()));
}
