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

// Paints the rounded box filled with the painter's brush and outlined with its pen, as
// one drawRoundedRect() would, in bands of a few rows where they meet `area`. The raster engine hands
// every batch of more than about a hundred spans of a smoothed shape to its worker
// threads and waits for them: a wake and a wait per batch, which cost far more than the
// pixels on a busy machine. A band clipped out of the shape stays under that batch and
// keeps every pixel it had. Between the corners a row meets only the two straight sides,
// so there a plain box gives the same fill at a fraction of the shape's cost.
void paintCardInBands(QPainter &painter, const QRect &area, const QRectF &box, qreal radius)
{
    constexpr int rowsPerBand = 24;
    // The corners stay whole in their bands (an outline cut across a curve is drawn
    // differently); only the rows between them are cut.
    const int straightTop = int(std::ceil(box.top() + radius)) + 1;
    const int straightBottom = int(std::floor(box.bottom() - radius)) - 1; // exclusive
    if (straightBottom - straightTop < rowsPerBand) {
        painter.drawRoundedRect(box, radius, radius);
        return;
    }
    QPainterPath sides;
    sides.addPolygon(QPolygonF(box));
    sides.closeSubpath();
    const QPen pen = painter.pen();
    const int width = int(std::ceil(box.right())) + 1;
    const auto band = [&](int top, int bottom, bool straight) {
        const QRect rows(0, top, width, bottom - top);
        if (!rows.intersects(area))
            return;
        painter.save();
        painter.setClipRect(rows, Qt::IntersectClip);
        if (straight) {
            painter.setPen(Qt::NoPen);
            painter.drawPath(sides);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(box, radius, radius);
        painter.restore();
    };
    band(int(std::floor(box.top())), straightTop, false);
    for (int top = straightTop; top < straightBottom; top += rowsPerBand)
        band(top, qMin(top + rowsPerBand, straightBottom), true);
    band(straightBottom, int(std::ceil(box.bottom())) + 1, false);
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

void AppCard::paintEvent(QPaintEvent *event)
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
    paintCardInBands(painter, event->rect(), box, radius);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    paintVeil(painter, path);
}

void AppCard::resizeEvent(QResizeEvent *event)
{
    TapWidget::resizeEvent(event);
    _updateMask();
}
