#include "uis/widgets/common/status_circle.h"

#include "uis/widgets/common/common_icons.h"

#include <QLinearGradient>
#include <QPainter>

StatusCircle::StatusCircle(int diameter, const QColor &from, const QColor &to, const QIcon &icon,
                           int iconSize, const QColor &iconColor, QWidget *parent)
    : QWidget(parent)
    , _from(from)
    , _to(to)
    , _icon(icon)
    , _iconSize(iconSize)
    , _iconColor(iconColor)
{
    setFixedSize(diameter, diameter);
}

void StatusCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, _from);
    gradient.setColorAt(1, _to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(rect()));
    if (_icon.isNull())
        return;
    const QPixmap glyph = CommonIcons::tinted(_icon, _iconSize, _iconColor, devicePixelRatioF());
    painter.drawPixmap(QPoint((width() - _iconSize) / 2, (height() - _iconSize) / 2), glyph);
}
