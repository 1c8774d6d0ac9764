/*
 * Wraps a text and paints the lines itself, cutting the last permitted one when more follow. A new
 * text or line limit passes through _cut(), which sets the stretch of text that measuring and
 * painting work on. visibleLines() turns that stretch into lines for a width, and both
 * heightForWidth() and paintEvent() use it, so the height asked for matches what is drawn at that
 * width. Lines are not cached: they are wrapped again on each call, in the font
 * textface::forText() gives.
 */
#include "uis/widgets/common/elided_text_label.h"

#include "toolkit/server_text.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/text_face.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>

namespace {

// All wrapped lines of `text` at `width`, as (start, length) pairs.
QList<std::pair<int, int>> wrap(const QString &text, const QFont &font, int width,
                                Qt::LayoutDirection direction)
{
    QList<std::pair<int, int>> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside, so it does not run past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of 0 or less counts as 1. The loop ends once createLine() finds no text left.
        line.setLineWidth(qMax(1, width));
        lines.append({ line.textStart(), line.textLength() });
    }
    layout.endLayout();
    return lines;
}

} // namespace

ElidedTextLabel::ElidedTextLabel(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedTextLabel::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    _cut();
    updateGeometry();
    update();
}

Qt::LayoutDirection ElidedTextLabel::paragraphDirection() const
{
    return bidicontrols::ownDirection(_shown, layoutDirection());
}

void ElidedTextLabel::setMaximumLines(int lines)
{
    _maximumLines = qMax(1, lines);
    _cut();
    updateGeometry();
    update();
}

void ElidedTextLabel::_cut()
{
    // One character more than the lines can hold, so that a cut text still shows its
    // ellipsis; a label of "any number" of lines lays out at most what a text shown in
    // full may hold.
    const qsizetype room
        = std::min(qsizetype(_maximumLines) * servertext::lineLength, servertext::fullLength);
    // _text stays whole for text() and isElided(); only _shown is shortened.
    _shown = servertext::capped(_text, room + 1);
}

void ElidedTextLabel::setColor(const QColor &color)
{
    _color = color;
    update();
}

void ElidedTextLabel::setTone(Tone tone, qreal opacity)
{
    // Painted in the palette's text colour, which the binding keeps in the tone.
    _color = QColor();
    DesignTokens::bindTextTone(this, tone, opacity);
    update();
}

void ElidedTextLabel::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

QStringList ElidedTextLabel::visibleLines(int width) const
{
    QStringList shown;
    if (_shown.isEmpty())
        return shown;
    const QFont shownFont = textface::forText(font(), _shown);
    const auto lines = wrap(_shown, shownFont, width, paragraphDirection());
    const QFontMetrics metrics(shownFont);
    for (int i = 0; i < lines.size() && i < _maximumLines; ++i) {
        // With a limit of 2 and 3 wrapped lines, i = 1 is cut; with exactly 2 lines nothing is,
        // and the second takes the else branch.
        const bool last = i == _maximumLines - 1 && lines.size() > _maximumLines;
        if (last) {
            // Everything from this line on, cut to the width with an ellipsis.
            shown.append(metrics.elidedText(_shown.mid(lines[i].first).simplified(), Qt::ElideRight, width));
        } else {
            shown.append(_shown.mid(lines[i].first, lines[i].second).trimmed());
        }
    }
    return shown;
}

bool ElidedTextLabel::isElided(int width) const
{
    // A text already shortened by _cut() is known to be elided without wrapping it.
    return _shown.size() < _text.size()
        || wrap(_shown, textface::forText(font(), _shown), width, paragraphDirection()).size()
        > _maximumLines;
}

int ElidedTextLabel::heightForWidth(int width) const
{
    // An empty text still takes the height of one line, so the label does not collapse.
    const qsizetype lines = qMax<qsizetype>(1, visibleLines(width).size());
    return int(lines) * QFontMetrics(textface::forText(font(), _shown)).lineSpacing();
}

QSize ElidedTextLabel::sizeHint() const
{
    const QFontMetrics metrics(textface::forText(font(), _shown));
    const int natural = metrics.horizontalAdvance(_shown) + 2;
    // A text 900 wide asks for 600 and the height its lines need there; one 100 wide asks for 102.
    const int width = qMin(natural, 600);
    return { width, heightForWidth(width) };
}

QSize ElidedTextLabel::minimumSizeHint() const
{
    return { QFontMetrics(textface::forText(font(), _shown)).averageCharWidth() * 4,
             QFontMetrics(textface::forText(font(), _shown)).lineSpacing() };
}

void ElidedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
    painter.setFont(textface::forText(font(), _shown));
    const QFontMetrics metrics(textface::forText(font(), _shown));
    const QStringList lines = visibleLines(width());
    const int total = int(lines.size()) * metrics.lineSpacing();
    int y = 0;
    // With 40 of text in a height of 100, the first line starts at 30 when centred, at 60 at the
    // bottom and at 0 otherwise.
    if (_alignment & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (_alignment & Qt::AlignBottom)
        y = height() - total;
    // The edge follows the widget's direction, the run of the text its own paragraph's: in a
    // right-to-left screen, left-aligned English moves to the right edge but still reads left to
    // right.
    const Qt::Alignment horizontal
        = QStyle::visualAlignment(layoutDirection(), _alignment & Qt::AlignHorizontal_Mask);
    const int direction
        = paragraphDirection() == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    for (const QString &line : lines) {
        const QRect box(0, y, width(), metrics.lineSpacing());
        painter.drawText(box, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine | direction, line);
        y += metrics.lineSpacing();
    }
}

void ElidedTextLabel::changeEvent(QEvent *event)
{
    // Both can change where lines break and so the height, which the layout must then ask for
    // again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}
