/*
 * Paints a rounded block with a three-stop gradient whose position comes from a looping animation.
 * Each animation step stores the new shift and asks for a repaint, and paintEvent turns the shift
 * into pixels. The show and hide events start and stop the loop, so each showing begins the sweep
 * afresh; where motion::loopsRun() is false the block stays still.
 */
#include "uis/widgets/common/shimmer_effect.h"

#include "toolkit/motion.h"
#include "uis/theme/app_tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ShimmerEffect::ShimmerEffect(std::optional<int> width, int height, int radius, QWidget *parent)
    : QWidget(parent)
    , _radius(radius)
{
    setObjectName(u"shimmerEffect"_s);
    if (width)
        setFixedSize(*width, height);
    else {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // One run of 1500 ms from -2 to 2 on an ease-in-out sine, restarted from its
    // beginning at every end.
    _animation.setStartValue(-2.0);
    _animation.setEndValue(2.0);
    _animation.setDuration(1500);
    _animation.setEasingCurve(QEasingCurve::InOutSine);
    _animation.setLoopCount(-1);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _shift = value.toReal();
        update();
    });
}

QWidget *ShimmerEffect::list(QWidget *parent)
{
    auto *list = new QWidget(parent);
    list->setObjectName(u"shimmerList"_s);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The space follows the last block too, so the list is 3 * (120 + 16) = 408 high.
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new ShimmerEffect(std::nullopt, 120, 16));
        layout->addSpacing(16);
    }
    return list;
}

void ShimmerEffect::paintEvent(QPaintEvent *)
{
    const AppPalette &palette = AppPalette::current();
    const QColor base = withOpacity(palette.line, 0.5);
    const QColor highlight = withOpacity(palette.onStatus, 0.6);
    // In a block 200 wide and 120 high, a shift of -2 puts the gradient from -400 to -200, out of
    // view, and 2 starts it at 400. Beyond its ends the gradient continues in the base colour, so
    // the jump back from 2 to -2 does not show. At 0 the highlight crosses the middle, slanted
    // because the gradient runs from corner to corner.
    const qreal dx = width() * _shift;
    QLinearGradient gradient(QPointF(dx, 0), QPointF(width() + dx, height()));
    gradient.setColorAt(0.0, base);
    gradient.setColorAt(0.5, highlight);
    gradient.setColorAt(1.0, base);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

void ShimmerEffect::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (motion::loopsRun())
        _animation.start();
}

void ShimmerEffect::hideEvent(QHideEvent *event)
{
    _animation.stop();
    QWidget::hideEvent(event);
}
