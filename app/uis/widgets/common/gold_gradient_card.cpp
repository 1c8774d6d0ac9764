/*
 * Paints a rounded panel with a diagonal gradient and stacks child widgets in a column on it.
 * Painting reads the tones afresh on each pass, so for a palette change the panel itself needs
 * only a repaint, while the shadow effect keeps its own colour and has to be handed a new one.
 * _restyle() does both, and runs when the shadow is made and on PaletteChange.
 */
#include "uis/widgets/common/gold_gradient_card.h"

#include "uis/theme/app_tokens.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GoldGradientCard::GoldGradientCard(QWidget *parent)
    : QWidget(parent)
    , _column(new QVBoxLayout(this))
{
    setObjectName(u"goldGradientCard"_s);
    _column->setContentsMargins(32, 32, 32, 32);
    _column->setSpacing(appspacing::sm);
    setShadow(true);
}

void GoldGradientCard::addWidget(QWidget *widget, int stretch)
{
    _column->addWidget(widget, stretch);
}

void GoldGradientCard::setPadding(const QMargins &padding)
{
    _column->setContentsMargins(padding);
}

void GoldGradientCard::setRadius(int radius)
{
    _radius = radius;
    update();
}

void GoldGradientCard::setShadow(bool shadow)
{
    // _shadow doubles as the on/off state, so asking for the state already in force changes
    // nothing.
    if (shadow == bool(_shadow))
        return;
    if (!shadow) {
        setGraphicsEffect(nullptr); // deletes it
        // The effect is gone by now; a pointer left behind would have _restyle() write to freed
        // memory.
        _shadow = nullptr;
        return;
    }
    _shadow = new QGraphicsDropShadowEffect(this);
    _shadow->setOffset(0, 14);
    _shadow->setBlurRadius(24);
    setGraphicsEffect(_shadow);
    _restyle();
}

void GoldGradientCard::_restyle()
{
    if (_shadow)
        _shadow->setColor(withOpacity(toneColor(Tone::accent), 0.18));
    update();
}

void GoldGradientCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From the top start corner to the bottom end corner, in either direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // On a card of 300 by 100 the line runs from (0, 0) to (300, 100), and right to left from
    // (300, 0) to (0, 100).
    QLinearGradient gradient(rtl ? QPointF(width(), 0) : QPointF(0, 0),
                             rtl ? QPointF(0, height()) : QPointF(width(), height()));
    gradient.setColorAt(0, toneColor(Tone::accent));
    gradient.setColorAt(1, toneColor(Tone::accentStrong));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

void GoldGradientCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        _restyle();
    QWidget::changeEvent(event);
}
