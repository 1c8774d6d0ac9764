/*
 * Paints a circle with a gradient from its top left to its bottom right and centres an icon on it.
 * The colours are looked up from the look's tones at each paint, so a repaint is enough to pick up
 * new ones.
 */
#include "uis/widgets/common/status_circle.h"

#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/common_icons.h"

#include <QLinearGradient>
#include <QPainter>

StatusCircle::StatusCircle(int diameter, Look look, const QIcon &icon, int iconSize, QWidget *parent)
    : QWidget(parent)
    , _look(look)
    , _icon(icon)
    , _iconSize(iconSize)
{
    setFixedSize(diameter, diameter);
}

void StatusCircle::setIcon(const QIcon &icon)
{
    _icon = icon;
    update();
}

void StatusCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, withOpacity(toneColor(_look.from), _look.fromOpacity));
    gradient.setColorAt(1, withOpacity(toneColor(_look.to), _look.toOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(rect()));
    // A null icon leaves the plain circle.
    if (_icon.isNull())
        return;
    const QPixmap glyph = commonicons::tinted(_icon, _iconSize, toneColor(_look.icon), devicePixelRatioF());
    // A 32 icon in a 72 circle starts at (72 - 32) / 2 = 20 on both axes.
    painter.drawPixmap(QPoint((width() - _iconSize) / 2, (height() - _iconSize) / 2), glyph);
}
