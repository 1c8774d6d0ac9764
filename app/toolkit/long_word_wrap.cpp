#include "toolkit/long_word_wrap.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace longwordwrap {

namespace {

// A plain text label reads its paragraph's direction from the text itself.
Qt::LayoutDirection textDirection(const QLabel &label)
{
    return label.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::Alignment visualAlignment(const QLabel &label)
{
    return QStyle::visualAlignment(textDirection(label), label.alignment());
}

// QLabel's indent: none unless set, or half an "x" inside a frame (a whole one when it
// measures).
int indentOf(const QLabel &label, bool measuring)
{
    int indent = label.indent();
    if (indent < 0 && label.frameWidth()) {
        const int x = label.fontMetrics().horizontalAdvance(u'x');
        indent = measuring ? x - label.margin() * 2 : x / 2 - label.margin();
    }
    return indent;
}

// The room around the text, as QLabel adds it to the text's size.
QSize extrasOf(const QLabel &label)
{
    int horizontal = 2 * label.margin();
    int vertical = horizontal;
    const int indent = indentOf(label, true);
    const Qt::Alignment align = visualAlignment(label);
    if (indent > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            horizontal += indent;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vertical += indent;
    }
    const QMargins contents = label.contentsMargins();
    return { horizontal + contents.left() + contents.right(), vertical + contents.top() + contents.bottom() };
}

int wordRoom(const QLabel &label)
{
    return kWordRoomInCharacters * label.fontMetrics().averageCharWidth();
}

// The text laid out in lines of `width`, words broken where they must be, and stacked as
// QPainter stacks the lines of a wrapped text (leading between them, each line on a
// whole pixel); its widest line and its height.
QSizeF layOut(QTextLayout &layout, const QLabel &label, qreal width, Qt::Alignment horizontal)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(textDirection(label));
    option.setAlignment(Qt::AlignAbsolute | horizontal);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(label.font(), &label).leading();
    qreal widest = 0;
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(1, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return { widest, qMax<qreal>(0, height) };
}

QString layoutText(const QLabel &label)
{
    QString text = label.text();
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// The text's size in lines of at most `width`.
QSize measured(const QLabel &label, int width)
{
    QTextLayout layout(layoutText(label), label.font(), &label);
    const QSizeF size = layOut(layout, label, width, Qt::AlignLeft);
    return { int(std::ceil(size.width())), int(std::ceil(size.height())) };
}

} // namespace

bool applies(const QLabel &label, QSize naturalMinimum)
{
    if (!label.wordWrap() || label.text().isEmpty())
        return false;
    const Qt::TextFormat format = label.textFormat();
    if (format == Qt::RichText || format == Qt::MarkdownText
        || (format == Qt::AutoText && Qt::mightBeRichText(label.text())))
        return false;
    return naturalMinimum.width() > wordRoom(label) + extrasOf(label).width();
}

QSize minimumSizeHint(const QLabel &label, QSize naturalMinimum)
{
    const int least = wordRoom(label) + extrasOf(label).width();
    return { qMax(qMin(naturalMinimum.width(), least), label.minimumWidth()), naturalMinimum.height() };
}

QSize sizeHint(const QLabel &label, QSize natural)
{
    // As QLabel chooses the width of a wrapped text: eighty characters, or less when the
    // label may not grow that wide. A text whose words all fit in it keeps QLabel's.
    const QSize extras = extrasOf(label);
    const int width
        = qMin(label.fontMetrics().averageCharWidth() * 80, label.maximumWidth()) - extras.width();
    if (natural.width() <= width + extras.width())
        return natural;
    const QSize text = measured(label, width);
    return QSize(qMin(text.width(), width) + extras.width(), text.height() + extras.height())
        .expandedTo(label.minimumSize());
}

int heightForWidth(const QLabel &label, int width)
{
    const QSize extras = extrasOf(label);
    return qMax(measured(label, width - extras.width()).height() + extras.height(), label.minimumHeight());
}

bool brokenAtWidth(const QLabel &label, QSize naturalMinimum)
{
    return label.width() < naturalMinimum.width();
}

void paint(const QLabel &label, QPainter &painter)
{
    // The text's rectangle as QLabel finds it: inside the contents, the margin and the
    // indent on the side the text is aligned to.
    QRect box
        = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const Qt::Alignment align = visualAlignment(label);
    if (const int indent = indentOf(label, false); indent > 0) {
        if (align & Qt::AlignLeft)
            box.setLeft(box.left() + indent);
        if (align & Qt::AlignRight)
            box.setRight(box.right() - indent);
        if (align & Qt::AlignTop)
            box.setTop(box.top() + indent);
        if (align & Qt::AlignBottom)
            box.setBottom(box.bottom() - indent);
    }

    QTextLayout layout(layoutText(label), label.font(), &label);
    const QSizeF text = layOut(layout, label, box.width(), align & Qt::AlignHorizontal_Mask);
    qreal top = box.top();
    if (align & Qt::AlignBottom)
        top += box.height() - text.height();
    else if (align & Qt::AlignVCenter)
        top += (box.height() - text.height()) / 2;

    const QPalette::ColorGroup group = !label.isEnabled() ? QPalette::Disabled
        : label.isActiveWindow()                          ? QPalette::Active
                                                          : QPalette::Inactive;
    painter.setPen(label.palette().color(group, label.foregroundRole()));
    painter.setFont(label.font());
    // Only the lines within the label are drawn.
    const qreal bottom = box.top() + box.height();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (top + line.y() >= bottom)
            break;
        if (top + line.y() + line.height() > box.top())
            line.draw(&painter, QPointF(box.left(), top));
    }
}

} // namespace longwordwrap
