/*
 * Draws five stars for a fractional rating and turns mouse and key input into a whole one.
 * Positions are counted from the start edge, and Bidi::visual() maps them to the screen for
 * painting and hit testing alike. Moving the pointer sets _hover, which painting prefers to
 * _value; a click or key goes through _choose(), which stores the value and emits ratingChosen(),
 * while setValue() stores it silently.
 */
#include "toolkit/star_row.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStars = 5;

} // namespace

StarRow::StarRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"starRow"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StarRow::setValue(double value)
{
    _value = qBound(0.0, value, double(kStars));
    update();
}

void StarRow::setInteractive(bool interactive)
{
    _interactive = interactive;
    // Without tracking, Qt sends moves only while a button is held, and the preview needs them
    // before the click.
    setMouseTracking(interactive);
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void StarRow::setStarSize(int size)
{
    _size = qMax(8, size);
    updateGeometry();
    update();
}

void StarRow::setSpacing(int spacing)
{
    _spacing = qMax(0, spacing);
    updateGeometry();
    update();
}

QSize StarRow::sizeHint() const
{
    return QSize(kStars * _size + (kStars - 1) * _spacing, _size);
}

int StarRow::_starAt(const QPoint &position) const
{
    for (int i = 0; i < kStars; ++i) {
        // A slot takes in the gap after its star and the full height, leaving no dead spots: at 24
        // and 4, left to right, x 0 to 27 is star 1 and 28 begins star 2.
        const QRect star = Bidi::visual(this, QRect(i * (_size + _spacing), 0, _size + _spacing, height()));
        if (star.contains(position))
            return i + 1;
    }
    return 0;
}

void StarRow::_choose(int stars)
{
    stars = qBound(1, stars, kStars);
    _value = stars;
    update();
    Q_EMIT ratingChosen(stars);
}

void StarRow::mouseMoveEvent(QMouseEvent *event)
{
    if (!_interactive)
        return;
    const int hover = _starAt(event->position().toPoint());
    if (hover != _hover) {
        _hover = hover;
        update();
    }
}

void StarRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_interactive || event->button() != Qt::LeftButton)
        return;
    if (const int star = _starAt(event->position().toPoint()))
        _choose(star);
}

void StarRow::leaveEvent(QEvent *)
{
    _hover = 0;
    update();
}

void StarRow::keyPressEvent(QKeyEvent *event)
{
    if (!_interactive) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = event->key() == Qt::Key_Right ? Bidi::forward(this)
        : event->key() == Qt::Key_Left             ? -Bidi::forward(this)
                                                   : 0;
    if (step != 0) {
        // The fraction is dropped before the step: from 3.5, forward gives 4 and back gives 2. A
        // step back from 1 is clamped and emits 1 again.
        _choose(int(_value) + step);
        return;
    }
    if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_5) {
        _choose(event->key() - Qt::Key_0);
        return;
    }
    QWidget::keyPressEvent(event);
}

void StarRow::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    const double shown = _hover > 0 ? _hover : _value;
    for (int i = 0; i < kStars; ++i) {
        const QRectF star
            = Bidi::visual(this, QRectF(i * (_size + _spacing), (height() - _size) / 2.0, _size, _size));
        // A star gets what the ones before it leave of the rating: 3.5 gives the fourth 0.5 and
        // the fifth -0.5.
        Glyphs::paintStar(painter, star, tokens.accent, tokens.line, shown - i, layoutDirection());
    }
    if (hasFocus()) {
        painter.setPen(QPen(tokens.accent, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
