/*
 * Paints an on/off switch over the click, key and focus handling of TapWidget. The checked state
 * of the button picks the colours, the thumb's size and its side at each paint, so no state of the
 * switch is kept here except whether it lies on gold.
 */
#include "toolkit/toggle_switch.h"

#include "toolkit/contrast.h"
#include "toolkit/design_tokens.h"

#include <QPainter>

using namespace Qt::StringLiterals;

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : TapWidget(parent)
{
    setObjectName(u"toggleSwitch"_s);
    setCheckable(true);
    setAccessibleRole(QAccessible::CheckBox);
    setPassiveRole(QAccessible::Graphic);
    setVeilRadius(-1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setOnGold(bool onGold)
{
    _onGold = onGold;
    update();
}

QColor ToggleSwitch::trackColor() const
{
    const DesignTokens &tokens = DesignTokens::current();
    // Of the page's two extremes, the one that stands out from gold more.
    if (_onGold)
        return contrast::ratio(tokens.surface, tokens.accent) >= contrast::ratio(tokens.text, tokens.accent)
            ? tokens.surface
            : tokens.text;
    return isChecked() ? tokens.accent : tokens.raised;
}

// On gold neither colour depends on the checked state; the outline and the thumb's size and side
// tell on from off.
QColor ToggleSwitch::thumbColor() const
{
    const DesignTokens &tokens = DesignTokens::current();
    if (_onGold)
        return tokens.accent;
    return isChecked() ? tokens.page : tokens.muted;
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.38);
    // The inset of 1 leaves room for the outer half of the 2 wide outline. At 52 by 32 the track
    // is 50 by 30, with a corner radius of 15.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(tokens.muted, 2));
    painter.setBrush(trackColor());
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // A track 30 high gives a thumb of 22 while on and 16 while off.
    const qreal diameter = on ? track.height() - 8 : track.height() - 14;
    // Right to left mirrors it: on is at the right in a left-to-right layout and at the left
    // otherwise. At 52 wide the centre lies at x 36 or 16.
    const bool atRight = on == (layoutDirection() == Qt::LeftToRight);
    const qreal centreX = atRight ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColor());
    painter.drawEllipse(QPointF(centreX, track.center().y()), diameter / 2, diameter / 2);
    if (hasKeyboardFocus() || (isHovered() && isInteractive())) {
        QColor ring = tokens.accent;
        ring.setAlphaF(hasKeyboardFocus() ? 0.6f : 0.3f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                                height() / 2.0);
    }
}
