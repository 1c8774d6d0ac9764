#include "toolkit/segmented_control.h"

#include "toolkit/design_tokens.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

SegmentedControl::SegmentedControl(QWidget *parent)
    : QWidget(parent)
    , _layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("segmentedControl"));
    _layout->setContentsMargins(1, 1, 1, 1);
    _layout->setSpacing(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedControl::setSegments(const QList<Segment> &segments)
{
    const std::optional<QString> kept = value();
    for (QAbstractButton *button : std::as_const(_buttons))
        button->deleteLater();
    _buttons.clear();
    _segments = segments;
    _current = -1;
    for (int i = 0; i < _segments.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("segment_") + _segments[i].value);
        button->setText(_segments[i].label);
        button->setIcon(_segments[i].icon);
        button->setToolButtonStyle(_segments[i].icon.isNull() ? Qt::ToolButtonTextOnly
                                                              : Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(40);
        connect(button, &QToolButton::clicked, this, [this, i] { _pressed(i); });
        _layout->addWidget(button, 1);
        _buttons.append(button);
    }
    setValue(kept);
}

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
    Q_EMIT selectionChanged();
}

void SegmentedControl::_restyle()
{
    const DesignTokens &tokens = DesignTokens::current();
    for (int i = 0; i < _buttons.size(); ++i) {
        const bool selected = i == _current;
        _buttons[i]->setChecked(selected);
        _buttons[i]->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; background: transparent; border: none;"
                           " padding: 8px 12px; font-weight: %2; }")
                .arg((selected ? tokens.accent : tokens.muted).name())
                .arg(selected ? 700 : 500));
    }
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
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter.fillPath(outline, tokens.raised);
    if (_current >= 0 && _current < _buttons.size()) {
        painter.save();
        painter.setClipPath(outline);
        painter.fillRect(_buttons[_current]->geometry().adjusted(-1, -1, 1, 1), tokens.selectedTint);
        painter.restore();
    }
    painter.setPen(QPen(tokens.line, 1));
    for (int i = 1; i < _buttons.size(); ++i) {
        // Dividers between neighbours, wherever the layout put them.
        const QRect a = _buttons[i - 1]->geometry();
        const QRect b = _buttons[i]->geometry();
        const qreal x = (qMin(a.right(), b.right()) + qMax(a.left(), b.left())) / 2.0 + 0.5;
        painter.drawLine(QPointF(x, box.top() + 1), QPointF(x, box.bottom() - 1));
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}
