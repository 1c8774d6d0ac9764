/*
 * Draws a three-quarter ring whose start angle comes from a looping animation, each new value
 * asking for a repaint. Showing the widget starts the animation if motion::loopsRun() allows it,
 * and hiding stops it.
 */
#include "toolkit/progress_spinner.h"

#include "toolkit/motion.h"

#include <QPainter>

using namespace Qt::StringLiterals;

ProgressSpinner::ProgressSpinner(int diameter, QWidget *parent)
    : QWidget(parent)
    , _diameter(diameter)
{
    setObjectName(u"progressSpinner"_s);
    setFixedSize(diameter, diameter);
    _turn.setStartValue(0.0);
    _turn.setEndValue(360.0);
    _turn.setDuration(1100);
    _turn.setLoopCount(-1);
    connect(&_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressSpinner::setColor(const QColor &color)
{
    _color = color;
    update();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Diameter 36 gives a stroke of 3.6, and 12 gives the minimum of 2.
    const qreal stroke = qMax(2.0, _diameter / 10.0);
    QPen pen(_color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen is centred on the arc, so without this inset the widget's edge would cut the stroke.
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // At 90 degrees the arc starts at -1440 sixteenths.
    const qreal angle = _turn.currentValue().toReal();
    // Qt counts sixteenths of a degree, counter-clockwise: turn clockwise.
    painter.drawArc(box, int(-angle * 16), 270 * 16);
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (motion::loopsRun())
        _turn.start();
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    _turn.stop();
    QWidget::hideEvent(event);
}
