#include "toolkit/toggle_switch.h"

#include "toolkit/design_tokens.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : TapWidget(parent)
{
    setObjectName(QStringLiteral("toggleSwitch"));
    setCheckable(true);
    setAccessibleRole(QAccessible::CheckBox);
    setPassiveRole(QAccessible::Graphic);
    setVeilRadius(-1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.38);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(tokens.muted, 2));
    painter.setBrush(on ? tokens.accent : tokens.raised);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal diameter = on ? track.height() - 8 : track.height() - 14;
    const bool atRight = on == (layoutDirection() == Qt::LeftToRight);
    const qreal centreX = atRight ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? tokens.page : tokens.muted);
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
