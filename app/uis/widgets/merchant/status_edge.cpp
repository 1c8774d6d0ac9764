/*
 * Paints a rounded bar in the colour of a tone; setTone stores the tone, and the colour is looked
 * up when painting.
 */
#include "uis/widgets/merchant/status_edge.h"

#include "uis/theme/app_tokens.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

StatusEdge::StatusEdge(QWidget *parent, int width)
    : QWidget(parent)
{
    setObjectName(u"statusEdge"_s);
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void StatusEdge::setTone(Tone tone)
{
    // Setting the same tone again costs no repaint.
    if (_tone == tone)
        return;
    _tone = tone;
    update();
}

QColor StatusEdge::color() const
{
    return toneColor(_tone);
}

void StatusEdge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    // Half the width rounds the ends fully: width 4 gives radius 2.
    const qreal radius = width() / 2.0;
    bar.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(bar, color());
}
