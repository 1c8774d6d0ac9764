#include "uis/widgets/common/app_card.h"

#include "toolkit/motion.h"
#include "uis/theme/app_tokens.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

QColor AppCard::Look::resolved() const
{
    return color ? *color : withOpacity(toneColor(tone), opacity);
}

AppCard::AppCard(QWidget *content, QWidget *parent)
    : AppCard(content, Options {}, parent)
{ }

AppCard::AppCard(QWidget *content, Options options, QWidget *parent)
    : TapWidget(parent)
    , _padding(options.padding)
    , _fill { options.background, options.fill, options.fillOpacity }
    , _border { options.borderColor, options.border, options.borderOpacity }
    , _radius(options.radius)
    , _fromRadius(options.radius)
{
    setObjectName(u"appCard"_s);
    setVeilRadius(-1); // painted with the card's own shape
    setPassiveRole(QAccessible::Grouping);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(_padding);
    _layout->setSpacing(0);
    _animation.setDuration(motion::duration(200));
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _progress = value.toReal();
        _updateMask();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onTap) {
            const auto onTap = _onTap; // the action may replace or delete the card
            onTap();
        }
    });
    setContent(content);
    setOnTap(std::move(options.onTap));
}

void AppCard::setContent(QWidget *content)
{
    if (_content == content)
        return;
    if (_content) {
        _layout->removeWidget(_content);
        _content->deleteLater();
    }
    _content = content;
    if (_content)
        _layout->addWidget(_content);
}

void AppCard::setFill(Tone tone, qreal opacity)
{
    _changeLook({ std::nullopt, tone, opacity }, _border, _radius);
}

void AppCard::setBorder(Tone tone, qreal opacity)
{
    _changeLook(_fill, { std::nullopt, tone, opacity }, _radius);
}

void AppCard::setBackground(const QColor &color)
{
    _changeLook({ color, _fill.tone, _fill.opacity }, _border, _radius);
}

void AppCard::setBorderColor(const QColor &color)
{
    _changeLook(_fill, { color, _border.tone, _border.opacity }, _radius);
}

void AppCard::setRadius(int radius)
{
    _changeLook(_fill, _border, radius);
}

void AppCard::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    setInteractive(bool(_onTap));
}

QColor AppCard::background() const
{
    return _fill.resolved();
}

QColor AppCard::borderColor() const
{
    return _border.resolved();
}

void AppCard::_changeLook(const Look &fill, const Look &border, qreal radius)
{
    const QColor shownBackground
        = _progress < 1.0 ? mix(_fromBackground, background(), _progress) : background();
    const QColor shownBorder = _progress < 1.0 ? mix(_fromBorder, borderColor(), _progress) : borderColor();
    const qreal shownRadius = _progress < 1.0 ? _fromRadius + (_radius - _fromRadius) * _progress : _radius;
    _animation.stop();
    _fill = fill;
    _border = border;
    _radius = radius;
    if (shownBackground == background() && shownBorder == borderColor()
        && qFuzzyCompare(shownRadius, _radius)) {
        _progress = 1.0;
        update();
        return;
    }
    _fromBackground = shownBackground;
    _fromBorder = shownBorder;
    _fromRadius = shownRadius;
    if (!isVisible()) {
        // Nothing on screen to animate: take the new look at once.
        _progress = 1.0;
        _updateMask();
        update();
        return;
    }
    _progress = 0.0;
    _animation.start();
}

void AppCard::changeEvent(QEvent *event)
{
    TapWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && _animation.state() == QAbstractAnimation::Running) {
        // The look changed: the tones follow at once, without a fade from the old look.
        _animation.stop();
        _progress = 1.0;
        _updateMask();
        update();
    }
}

// Content inside the padding stays within the rounded shape by itself; only a padding
// smaller than the corners' inset needs the content clipped.
void AppCard::_updateMask()
{
    const qreal radius = _progress < 1.0 ? _fromRadius + (_radius - _fromRadius) * _progress : _radius;
    const qreal inset = radius * (1.0 - 1.0 / std::sqrt(2.0));
    const int smallest
        = qMin(qMin(_padding.left(), _padding.right()), qMin(_padding.top(), _padding.bottom()));
    if (smallest >= inset || width() <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void AppCard::paintEvent(QPaintEvent *)
{
    const bool changing = _progress < 1.0;
    const QColor fill = changing ? mix(_fromBackground, background(), _progress) : background();
    const QColor border = changing ? mix(_fromBorder, borderColor(), _progress) : borderColor();
    const qreal shape = changing ? _fromRadius + (_radius - _fromRadius) * _progress : _radius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(shape, qMin(width(), height()) / 2.0);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    paintVeil(painter, path);
}

void AppCard::resizeEvent(QResizeEvent *event)
{
    TapWidget::resizeEvent(event);
    _updateMask();
}
