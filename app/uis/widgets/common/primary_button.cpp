/*
 * Draws a button by hand and runs a stored callback when it is clicked. The callback and the
 * loading flag together decide whether it is enabled, so both setters end in _updateEnabled. One
 * line-breaking routine, _lines, serves the height calculation and the painting, which keeps the
 * measured height in step with the drawn text. The spinner's animation runs while the button is
 * both loading and visible: setLoading, showEvent and hideEvent start and stop it between them.
 */
#include "uis/widgets/common/primary_button.h"

#include "toolkit/keyboard_focus.h"
#include "toolkit/motion.h"
#include "uis/theme/app_tokens.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 14;
constexpr int buttonMinimumHeight = 54;
constexpr int indicatorSize = 20;

} // namespace

PrimaryButton::PrimaryButton(const QString &label, std::function<void()> onPressed, QWidget *parent)
    : QAbstractButton(parent)
    , _onPressed(std::move(onPressed))
{
    setObjectName(u"primaryButton"_s);
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _spin.setStartValue(0.0);
    _spin.setEndValue(360.0);
    _spin.setDuration(1000);
    _spin.setLoopCount(-1);
    connect(&_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onPressed && !_loading) {
            // Runs a copy, since the action may call setOnPressed and so replace the stored
            // function while it is still running.
            const auto onPressed = _onPressed;
            onPressed();
        }
    });
    _updateEnabled();
}

void PrimaryButton::setLabel(const QString &label)
{
    setText(label);
    updateGeometry();
    update();
}

void PrimaryButton::setOnPressed(std::function<void()> onPressed)
{
    _onPressed = std::move(onPressed);
    _updateEnabled();
}

// The flag has to change before _updateEnabled, which reads it. If the button is hidden at this
// moment the spinner is not started here; showEvent does it later.
void PrimaryButton::setLoading(bool loading)
{
    if (_loading == loading)
        return;
    _loading = loading;
    _updateEnabled();
    if (_loading && isVisible() && motion::loopsRun())
        _spin.start();
    else
        _spin.stop();
    update();
}

// Sets the enabled state afresh from the callback and the flag, so a setEnabled call from outside
// lasts only until the next change of either.
void PrimaryButton::_updateEnabled()
{
    setEnabled(_onPressed && !_loading);
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Takes the family from the widget's font but fixes size and weight. Measuring and painting both
// use this font; with different ones the lines would break in other places than measured.
QFont PrimaryButton::_labelFont() const
{
    QFont labelFont = font();
    labelFont.setPixelSize(16);
    labelFont.setWeight(QFont::Bold);
    return labelFont;
}

// Lets QTextLayout break the label, then keeps at most two lines. When there are more, the second
// is made from all the remaining text, cut to the width: with breaks at 0, 10 and 20, it is the
// text from 10 onwards with an ellipsis. An empty label gives no lines.
QStringList PrimaryButton::_lines(int width) const
{
    const QString label = text();
    QStringList shown;
    if (label.isEmpty())
        return shown;
    const QFont labelFont = _labelFont();
    QTextLayout layout(label, labelFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    QList<std::pair<int, int>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A button narrower than its padding passes a negative width, so the line gets at least 1.
        line.setLineWidth(qMax(1, width));
        lines.append({ line.textStart(), line.textLength() });
    }
    layout.endLayout();
    const QFontMetrics metrics(labelFont);
    for (int i = 0; i < lines.size() && i < 2; ++i) {
        // simplified() turns line breaks inside the remaining text into spaces, as it is drawn on
        // a single line.
        if (i == 1 && lines.size() > 2)
            shown.append(metrics.elidedText(label.mid(lines[i].first).simplified(), Qt::ElideRight, width));
        else
            shown.append(label.mid(lines[i].first, lines[i].second).trimmed());
    }
    return shown;
}

QStringList PrimaryButton::visibleLines() const
{
    return _lines(width() - 2 * horizontalPadding);
}

// With a line spacing of 20, one line needs 20 + 28 = 48 and is raised to 54, while two lines need
// 40 + 28 = 68. An empty label counts as one line.
int PrimaryButton::heightForWidth(int width) const
{
    const int lines = qMax(1, int(_lines(width - 2 * horizontalPadding).size()));
    const int content = lines * QFontMetrics(_labelFont()).lineSpacing();
    return qMax(buttonMinimumHeight, content + 2 * verticalPadding);
}

QSize PrimaryButton::sizeHint() const
{
    const int width = QFontMetrics(_labelFont()).horizontalAdvance(text()) + 2 * horizontalPadding;
    return { width, heightForWidth(width) };
}

// Room for the indicator between the paddings, 2 * 16 + 20 = 52 wide; the label does not count, as
// it can wrap or be cut.
QSize PrimaryButton::minimumSizeHint() const
{
    return { 2 * horizontalPadding + indicatorSize, buttonMinimumHeight };
}

void PrimaryButton::paintEvent(QPaintEvent *)
{
    const AppPalette &p = AppPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QColor fill = p.gold;
    // A loading button is disabled too, but is left out here so that it keeps its gold under the
    // spinner.
    if (!isEnabled() && !_loading)
        fill = withOpacity(p.text, 0.12);
    else if (isDown())
        fill = p.deepGold;
    else if (underMouse() || hasFocus())
        fill = p.lightGold;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), appradius::button, appradius::button);

    if (_loading) {
        const QRectF box(QPointF(width() / 2.0 - indicatorSize / 2.0, height() / 2.0 - indicatorSize / 2.0),
                         QSizeF(indicatorSize, indicatorSize));
        // The dark ink on gold, in both looks.
        painter.setPen(QPen(AppPalette::dark().onAccent, 2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree, anticlockwise, so the minus sign makes the
        // spinner turn clockwise: at 90 degrees the arc starts at -1440. Its length is three
        // quarters of a circle.
        const int start = int(-_spin.currentValue().toReal() * 16);
        painter.drawArc(box.adjusted(1, 1, -1, -1), start, 270 * 16);
        return;
    }

    QColor ink = p.onAccent;
    if (!isEnabled())
        ink = withOpacity(p.text, 0.38);
    painter.setPen(ink);
    const QFont labelFont = _labelFont();
    painter.setFont(labelFont);
    const QFontMetrics metrics(labelFont);
    const QStringList lines = visibleLines();
    const int total = int(lines.size()) * metrics.lineSpacing();
    int y = (height() - total) / 2;
    for (const QString &line : lines) {
        painter.drawText(QRect(horizontalPadding, y, width() - 2 * horizontalPadding, metrics.lineSpacing()),
                         Qt::AlignCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing();
    }
    if (keyboardfocus::hasKeyboardFocus(this))
        keyboardfocus::paintButtonRing(painter, QRectF(rect()));
}

void PrimaryButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries the keypad modifier, so that one is ignored. Other modifiers
    // and auto-repeat go to the base class, so holding the key down does not run the action again
    // and again.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain
        && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Picks up a loading state that was set while the button was hidden, or whose spinner hideEvent
// stopped.
void PrimaryButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    if (_loading && motion::loopsRun())
        _spin.start();
}

void PrimaryButton::hideEvent(QHideEvent *event)
{
    _spin.stop();
    QAbstractButton::hideEvent(event);
}

void PrimaryButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}
