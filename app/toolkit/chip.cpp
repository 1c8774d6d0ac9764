/*
 * Measures and paints a chip as one row: padding, an optional mark, the label, padding. sizeHint
 * and paintEvent each work out that row from the same constants, so a change to one must be made
 * in the other or the label no longer fits. The check mark takes the icon's place when the chip is
 * checked, so there is one mark at most.
 */
#include "toolkit/chip.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"

#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeight = 32;
constexpr int kPadding = 12;
constexpr int kMark = 16;

} // namespace

Chip::Chip(const QString &text, QWidget *parent)
    : TapWidget(parent)
{
    setObjectName(u"chip"_s);
    setText(text);
    setVeilRadius(-1); // the chip shows hover and focus in its own fill and border
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The check mark takes room: the layout is asked again, so the label is never cut.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

QSize Chip::sizeHint() const
{
    // Rounded up, with a pixel to spare, so the text is never cut for a rounding.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    int width = kPadding * 2 + textWidth;
    // A label measured at 52 gives 76 without a mark and 98 with one; 6 is the gap after the mark.
    if (!icon().isNull() || isChecked())
        width += kMark + 6;
    return QSize(width, kHeight);
}

QSize Chip::minimumSizeHint() const
{
    // Room for the ellipsis at least, since paintEvent elides a label that does not fit.
    return QSize(kPadding * 2 + fontMetrics().horizontalAdvance(u"…"_s), kHeight);
}

void Chip::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    // Half a pixel in on each side, so the one-pixel border falls on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = selected ? tokens.selectedTint : tokens.raised;
    // A factor below 100 darkens: 97 dims the light look's fill a little.
    if (isHovered() || isDown())
        fill = fill.lighter(tokens.dark ? 125 : 97);
    painter.setPen(QPen(hasKeyboardFocus() || selected ? tokens.accent : tokens.line, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, tokens.radiusSmall, tokens.radiusSmall);
    // Set after the box is drawn, so only the mark and the label fade.
    if (!isEnabled())
        painter.setOpacity(0.5);

    int start = kPadding;
    const QRectF markBox(start, (height() - kMark) / 2.0, kMark, kMark);
    if (selected) {
        Glyphs::paint(painter, Glyphs::Glyph::check, Bidi::visual(this, markBox), tokens.accent);
        start += kMark + 6;
    } else if (!icon().isNull()) {
        const QRect iconRect = Bidi::visual(this, markBox.toRect());
        icon().paint(&painter, iconRect);
        start += kMark + 6;
    }
    // At the hinted width of 98 with a mark, start is 34 and 52 remain for the label, just what
    // sizeHint measured.
    const QRect textRect = Bidi::visual(this, QRect(start, 0, width() - start - kPadding, height()));
    painter.setPen(selected ? tokens.accent : tokens.text);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading, shown);
}
