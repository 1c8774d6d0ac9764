#include "toolkit/server_text.h"

#include "toolkit/long_word_wrap.h"
#include "utils/helpers/bidi_controls.h"

#include <QLabel>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace servertext {

QString capped(const QString &text, qsizetype length)
{
    // A direction override the text leaves open (or that the cut leaves open) ends with
    // it, so the words a screen puts after it keep their order.
    if (text.size() <= length || length < 2)
        return text.size() <= length ? bidicontrols::closed(text) : QString(QChar(0x2026));
    // The cut goes at the last boundary between two user-perceived characters before
    // the ellipsis; only a window around it is looked at, not the whole text.
    const qsizetype room = length - 1;
    const QString window = text.left(room + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(room);
    qsizetype cut = finder.isAtBoundary() ? room : finder.toPreviousBoundary();
    if (cut <= 0)
        cut = room;
    return bidicontrols::closed(text.left(cut)) + QChar(0x2026);
}

// A server's or a user's text is a paragraph of its own direction: QLabel reads a plain
// text's direction from its first strong letter, so a Latin sentence keeps its full stop
// at its end on a right-to-left page, and a direction override typed inside it stays
// inside it (closed by capped()). The label keeps the page's direction, so that it
// stands at the page's start edge, as every other text of the page does.
void setLine(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(line(text));
}

void setFull(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(full(text));
}

void CappedLabel::_cap() const
{
    // Every measure and paint comes through here first; the text set since is cut once
    // (a cut text may still pass fullLength by the marks that close its direction
    // controls, and is not cut again).
    if (text().size() > fullLength && text() != _cut) {
        _cut = full(text());
        const_cast<CappedLabel *>(this)->setText(_cut);
    }
}

QSize CappedLabel::sizeHint() const
{
    _cap();
    // A word longer than the line is broken where the line ends (longwordwrap).
    if (longwordwrap::applies(*this, QLabel::minimumSizeHint()))
        return longwordwrap::sizeHint(*this, QLabel::sizeHint());
    return QLabel::sizeHint();
}

QSize CappedLabel::minimumSizeHint() const
{
    _cap();
    const QSize natural = QLabel::minimumSizeHint();
    if (longwordwrap::applies(*this, natural))
        return longwordwrap::minimumSizeHint(*this, natural);
    return natural;
}

CappedLabel::Shape CappedLabel::_shape() const
{
    return { .text = text(),
             .font = font(),
             .contents = contentsMargins(),
             .margin = margin(),
             .indent = indent(),
             .alignment = alignment(),
             .format = textFormat(),
             .direction = layoutDirection(),
             .wordWrap = wordWrap() };
}

int CappedLabel::heightForWidth(int width) const
{
    _cap();
    // A picture or a movie is measured by QLabel as it is.
    if (text().isEmpty())
        return QLabel::heightForWidth(width);
    Shape shape = _shape();
    if (!(shape == _heightsShape)) {
        _heights.clear();
        _heightsShape = std::move(shape);
    }
    for (const QPair<int, int> &known : std::as_const(_heights)) {
        if (known.first == width)
            return known.second;
    }
    const QSize natural = QLabel::minimumSizeHint();
    const int height = longwordwrap::applies(*this, natural) && width < natural.width()
        ? longwordwrap::heightForWidth(*this, width)
        : QLabel::heightForWidth(width);
    constexpr qsizetype kWidthsKept = 4;
    if (_heights.size() == kWidthsKept)
        _heights.removeFirst();
    _heights.append({ width, height });
    return height;
}

void CappedLabel::paintEvent(QPaintEvent *event)
{
    _cap();
    const QSize natural = QLabel::minimumSizeHint();
    if (longwordwrap::applies(*this, natural) && longwordwrap::brokenAtWidth(*this, natural)) {
        QPainter painter(this);
        drawFrame(&painter);
        longwordwrap::paint(*this, painter);
        return;
    }
    QLabel::paintEvent(event);
}

} // namespace servertext
