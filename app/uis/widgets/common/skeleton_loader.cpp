/*
 * Paints a rounded box in the theme's selected tint, with its opacity driven by one animation.
 * Each step stores its value and asks for a repaint, and paintEvent() draws with the value stored
 * last. Showing the widget starts the loop if motion::loopsRun() permits it.
 */
#include "uis/widgets/common/skeleton_loader.h"

#include "toolkit/motion.h"
#include "uis/theme/app_tokens.h"

#include <QPainter>

using namespace Qt::StringLiterals;

SkeletonLoader::SkeletonLoader(std::optional<int> width, int height, int radius, QWidget *parent)
    : QWidget(parent)
    , _radius(radius)
{
    setObjectName(u"skeletonLoader"_s);
    if (width)
        setFixedSize(*width, height);
    else {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // 1200 ms each way, forwards then backwards, without end.
    _animation.setStartValue(0.4);
    _animation.setEndValue(1.0);
    _animation.setDuration(1200);
    _animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _opacity = value.toReal();
        update();
    });
    // A run that reaches its end turns round and starts again. Going backward it starts from the
    // 1.0 just reached, so the opacity does not jump.
    connect(&_animation, &QVariantAnimation::finished, this, [this] {
        _animation.setDirection(_animation.direction() == QAbstractAnimation::Forward
                                    ? QAbstractAnimation::Backward
                                    : QAbstractAnimation::Forward);
        _animation.start();
    });
}

void SkeletonLoader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::current().selectedTint);
    painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

void SkeletonLoader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!isRunning() && motion::loopsRun())
        _animation.start();
}

void SkeletonLoader::hideEvent(QHideEvent *event)
{
    // Stopping midway does not emit finished, so the handler that restarts the loop stays quiet.
    _animation.stop();
    QWidget::hideEvent(event);
}
