/*
 * Shows a row of checkable buttons as one rounded control with at most one segment selected. The
 * index _current is the single source of that state: setValue() and _pressed() change it, then
 * _restyle() copies it to the buttons and the radio group. Painting is shared: the control draws
 * the background, selected tint, dividers and outline, and the buttons paint their hover veil,
 * icon and label on top.
 */
#include "toolkit/segmented_control.h"

#include "toolkit/bidi.h"
#include "toolkit/design_tokens.h"
#include "toolkit/focus_order.h"
#include "toolkit/radio_group.h"
#include "toolkit/tap_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One segment: its label (and icon) in the accent and bold while selected, muted
// otherwise; read out as a radio button.
class SegmentButton : public TapWidget
{
public:
    explicit SegmentButton(QWidget *parent)
        : TapWidget(parent)
    {
        setCheckable(true);
        setAccessibleRole(QAccessible::RadioButton);
        setVeilRadius(-1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(40);
    }

    QSize sizeHint() const override
    {
        // Measured in bold whatever the state, so that selecting a segment does not change its
        // width. A label 50.2 pixels wide asks for 24 + 51 + 1 = 76, or 100 with an icon.
        const QFontMetricsF metrics(_font(true));
        int width = 24 + int(std::ceil(metrics.horizontalAdvance(text()))) + 1;
        if (!icon().isNull())
            width += 18 + 6;
        return { width, qMax(40, int(std::ceil(metrics.height())) + 16) };
    }

    // Much narrower than most labels on purpose: the layout may squeeze a segment, and
    // paintEvent() then shortens its text.
    QSize minimumSizeHint() const override { return { 24, 40 }; }

protected:
    QFont _font(bool selected) const
    {
        QFont f = font();
        f.setWeight(selected ? QFont::Bold : QFont::Medium);
        return f;
    }

    void paintEvent(QPaintEvent *) override
    {
        const DesignTokens &tokens = DesignTokens::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered() || hasKeyboardFocus() || isDown()) {
            QColor veil = tokens.text;
            veil.setAlphaF(isDown() ? 0.10f : 0.05f);
            painter.fillRect(rect(), veil);
        }
        const bool selected = isChecked();
        const QFont f = _font(selected);
        painter.setFont(f);
        const QFontMetrics metrics(f);
        const int iconWidth = icon().isNull() ? 0 : 18 + 6;
        // Rounded up, with a pixel to spare: a label that fits is never cut for a rounding.
        const int natural = int(std::ceil(QFontMetricsF(f).horizontalAdvance(text()))) + 1;
        // The label gets what the padding and icon leave, never less than zero. At width 100 with
        // an icon and a label of 80, that is 100 - 24 - 24 = 52, and the start is (100 - 52 - 24)
        // / 2 = 12, so icon and text are centred as one block.
        const int textWidth = qMin(natural, qMax(0, width() - 24 - iconWidth));
        const int start = (width() - textWidth - iconWidth) / 2;
        QColor ink = selected ? tokens.accent : tokens.muted;
        if (!isEnabled())
            ink.setAlphaF(0.38f);
        if (iconWidth) {
            const QRect box = Bidi::visual(this, QRect(start, (height() - 18) / 2, 18, 18));
            icon().paint(&painter, box);
        }
        const QRect textRect = Bidi::visual(this, QRect(start + iconWidth, 0, textWidth, height()));
        painter.setPen(ink);
        painter.drawText(textRect, Qt::AlignCenter,
                         metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
    }
};

} // namespace

SegmentedControl::SegmentedControl(QWidget *parent)
    : QWidget(parent)
    , _layout(new QHBoxLayout(this))
    , _group(new RadioGroup(this))
{
    setObjectName(u"segmentedControl"_s);
    // The one-pixel margins and spacing leave uncovered strips where the control's own outline and
    // dividers show between the buttons.
    _layout->setContentsMargins(1, 1, 1, 1);
    _layout->setSpacing(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::setSegments(const QList<Segment> &segments)
{
    // Read before the lists are replaced, because value() looks the index up in the old segments.
    // The selection survives if a new segment has the same value; otherwise nothing is selected.
    const std::optional<QString> kept = value();
    for (QAbstractButton *button : std::as_const(_buttons))
        button->deleteLater();
    _buttons.clear();
    _segments = segments;
    _current = -1;
    for (int i = 0; i < _segments.size(); ++i) {
        auto *button = new SegmentButton(this);
        button->setObjectName(u"segment_"_s + _segments[i].value);
        button->setText(_segments[i].label);
        button->setIcon(_segments[i].icon);
        // The captured index stays right because segments and buttons are always replaced
        // together.
        connect(button, &QAbstractButton::clicked, this, [this, i] { _pressed(i); });
        _layout->addWidget(button, 1);
        _buttons.append(button);
    }
    // Made after the screen was built: where the control stands in the Tab order, every
    // segment in its place (before the group leaves one of them a Tab stop).
    focusorder::placeWhereItStands(this);
    _group->setButtons(_buttons);
    setValue(kept);
}

// Does not emit selectionChanged() itself, which is kept for presses. Values should be distinct:
// with duplicates the last match is selected here, while button() returns the first.
void SegmentedControl::setValue(const std::optional<QString> &value)
{
    _current = -1;
    if (value) {
        for (int i = 0; i < _segments.size(); ++i)
            if (_segments[i].value == *value)
                _current = i;
    }
    _restyle();
}

std::optional<QString> SegmentedControl::value() const
{
    // Covers the -1 that stands for no selection.
    if (_current < 0 || _current >= _segments.size())
        return std::nullopt;
    return _segments[_current].value;
}

QAbstractButton *SegmentedControl::button(const QString &value) const
{
    for (int i = 0; i < _segments.size(); ++i)
        if (_segments[i].value == value)
            return _buttons[i];
    return nullptr;
}

// A checkable button has already toggled itself when clicked arrives, so each path ends in
// _restyle() to bring the checks back in line with _current. With segment 1 selected, pressing 2
// selects 2; pressing 1 again clears the selection if empty is allowed, and otherwise changes
// nothing and emits nothing.
void SegmentedControl::_pressed(int index)
{
    if (index == _current) {
        if (!_allowEmpty) {
            _restyle(); // a click on the selected segment leaves it selected
            return;
        }
        _current = -1;
    } else {
        _current = index;
    }
    _restyle();
    // Emitted last, so that a handler reading value() finds the new state already shown.
    Q_EMIT selectionChanged();
}

void SegmentedControl::_restyle()
{
    for (int i = 0; i < _buttons.size(); ++i) {
        // setChecked() does not emit clicked, so this cannot lead back into _pressed().
        _buttons[i]->setChecked(i == _current);
        _buttons[i]->update();
    }
    _group->setCurrent(_current);
    update();
}

void SegmentedControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        _restyle();
    QWidget::changeEvent(event);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on whole pixels. A control 42 high gives a
    // box of 41 and a radius of 20.5, which makes the ends half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter.fillPath(outline, tokens.raised);
    if (_current >= 0 && _current < _buttons.size()) {
        painter.save();
        // The clip keeps the tint of a first or last segment inside the rounded ends.
        painter.setClipPath(outline);
        // Grown by one pixel on each side to cover the margin and the gap beside the button.
        painter.fillRect(_buttons[_current]->geometry().adjusted(-1, -1, 1, 1), tokens.selectedTint);
        painter.restore();
    }
    painter.setPen(QPen(tokens.line, 1));
    for (int i = 1; i < _buttons.size(); ++i) {
        // Dividers between neighbours, wherever the layout put them.
        const QRect a = _buttons[i - 1]->geometry();
        const QRect b = _buttons[i]->geometry();
        // Taking the smaller right and the larger left edge finds the gap in either layout
        // direction. With one button ending at pixel 100 and the other starting at 102, x is 101 +
        // 0.5, the middle of the free pixel column.
        const qreal x = (qMin(a.right(), b.right()) + qMax(a.left(), b.left())) / 2.0 + 0.5;
        painter.drawLine(QPointF(x, box.top() + 1), QPointF(x, box.bottom() - 1));
    }
    painter.setBrush(Qt::NoBrush);
    // Drawn last, so the line lies over the edges of the tint and the ends of the dividers.
    painter.drawPath(outline);
}
