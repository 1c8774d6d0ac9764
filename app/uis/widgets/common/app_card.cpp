#include "uis/widgets/common/app_card.h"

#include "uis/theme/app_tokens.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace {

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

AppCard::AppCard(QWidget *content, QWidget *parent)
    : AppCard(content, Options {}, parent)
{ }

AppCard::AppCard(QWidget *content, Options options, QWidget *parent)
    : QWidget(parent)
    , _padding(options.padding)
    , _onTap(std::move(options.onTap))
    , _background(options.background.value_or(pickColor(QColor(0x161614), QColor(Qt::white))))
    , _border(options.borderColor.value_or(pickColor(QColor(0x2A2418), QColor(0xCBD5E1))))
    , _themeBackground(!options.background)
    , _themeBorder(!options.borderColor)
    , _radius(options.radius)
{
    setObjectName(QStringLiteral("appCard"));
    setAttribute(Qt::WA_Hover);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(_padding);
    _layout->setSpacing(0);
    _animation.setDuration(200);
    _animation.setStartValue(0.0);
    _animation.setEndValue(1.0);
    connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        _background = mix(_fromBackground, _toBackground, t);
        _border = mix(_fromBorder, _toBorder, t);
        _radius = _fromRadius + (_toRadius - _fromRadius) * t;
        _updateMask();
        update();
    });
    setContent(content);
    _updateInteraction();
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

void AppCard::setBackground(const QColor &color)
{
    _themeBackground = false;
    _animateTo(color, _animation.state() == QAbstractAnimation::Running ? _toBorder : _border,
               int(_animation.state() == QAbstractAnimation::Running ? _toRadius : _radius));
}

void AppCard::setBorderColor(const QColor &color)
{
    _themeBorder = false;
    _animateTo(_animation.state() == QAbstractAnimation::Running ? _toBackground : _background, color,
               int(_animation.state() == QAbstractAnimation::Running ? _toRadius : _radius));
}

void AppCard::setRadius(int radius)
{
    const bool running = _animation.state() == QAbstractAnimation::Running;
    _animateTo(running ? _toBackground : _background, running ? _toBorder : _border, radius);
}

void AppCard::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    _updateInteraction();
}

void AppCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange || (!_themeBackground && !_themeBorder))
        return;
    // The theme changed: the theme's own colours follow at once, without animation.
    _animation.stop();
    if (_themeBackground)
        _background = pickColor(QColor(0x161614), QColor(Qt::white));
    if (_themeBorder)
        _border = pickColor(QColor(0x2A2418), QColor(0xCBD5E1));
    _radius = _animation.state() == QAbstractAnimation::Running ? _toRadius : _radius;
    update();
}

void AppCard::_animateTo(const QColor &background, const QColor &border, int radius)
{
    _animation.stop();
    _fromBackground = _background;
    _fromBorder = _border;
    _fromRadius = _radius;
    _toBackground = background;
    _toBorder = border;
    _toRadius = radius;
    if (!isVisible()) {
        // Nothing on screen to animate: take the new look at once.
        _background = background;
        _border = border;
        _radius = radius;
        _updateMask();
        update();
        return;
    }
    _animation.start();
}

void AppCard::_updateInteraction()
{
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(_onTap ? Qt::TabFocus : Qt::NoFocus);
    if (!_onTap) {
        _hovered = false;
        _pressed = false;
    }
    update();
}

// Content inside the padding stays within the rounded shape by itself; only a padding
// smaller than the corners' inset needs the content clipped.
void AppCard::_updateMask()
{
    const qreal inset = _radius * (1.0 - 1.0 / std::sqrt(2.0));
    const int smallest
        = qMin(qMin(_padding.left(), _padding.right()), qMin(_padding.top(), _padding.bottom()));
    if (smallest >= inset || width() <= 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), _radius, _radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void AppCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(_radius, qMin(width(), height()) / 2.0);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(_border, 1));
    painter.setBrush(_background);
    painter.drawRoundedRect(shape, radius, radius);
    if (_onTap && (_hovered || _pressed || hasFocus())) {
        // The toolkit's answer to a touch: a light veil of the text colour.
        const QColor veil = withOpacity(AppPalette::current().text, _pressed ? 0.10 : 0.05);
        painter.setPen(Qt::NoPen);
        painter.setBrush(veil);
        painter.drawRoundedRect(shape, radius, radius);
    }
}

void AppCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _updateMask();
}

void AppCard::mousePressEvent(QMouseEvent *event)
{
    if (_onTap && event->button() == Qt::LeftButton) {
        _pressed = true;
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AppCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (_onTap && _pressed && event->button() == Qt::LeftButton) {
        _pressed = false;
        update();
        if (rect().contains(event->position().toPoint())) {
            const auto onTap = _onTap; // the action may replace or delete the card
            onTap();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AppCard::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    if (_onTap)
        update();
    QWidget::enterEvent(event);
}

void AppCard::leaveEvent(QEvent *event)
{
    _hovered = false;
    _pressed = false;
    if (_onTap)
        update();
    QWidget::leaveEvent(event);
}

void AppCard::keyPressEvent(QKeyEvent *event)
{
    if (_onTap
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
            || event->key() == Qt::Key_Enter)) {
        const auto onTap = _onTap;
        onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}
