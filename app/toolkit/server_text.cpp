#include "toolkit/server_text.h"

#include <QLabel>
#include <QTextBoundaryFinder>

namespace servertext {

QString capped(const QString &text, qsizetype length)
{
    if (text.size() <= length || length < 2)
        return text.size() <= length ? text : QString(QChar(0x2026));
    // The cut goes at the last boundary between two user-perceived characters before
    // the ellipsis; only a window around it is looked at, not the whole text.
    const qsizetype room = length - 1;
    const QString window = text.left(room + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    finder.setPosition(room);
    qsizetype cut = finder.isAtBoundary() ? room : finder.toPreviousBoundary();
    if (cut <= 0)
        cut = room;
    return text.left(cut) + QChar(0x2026);
}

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
    // Every measure and paint comes through here first; the text set since is cut once.
    if (text().size() > fullLength)
        const_cast<CappedLabel *>(this)->setText(full(text()));
}

QSize CappedLabel::sizeHint() const
{
    _cap();
    return QLabel::sizeHint();
}

QSize CappedLabel::minimumSizeHint() const
{
    _cap();
    return QLabel::minimumSizeHint();
}

int CappedLabel::heightForWidth(int width) const
{
    _cap();
    return QLabel::heightForWidth(width);
}

void CappedLabel::paintEvent(QPaintEvent *event)
{
    _cap();
    QLabel::paintEvent(event);
}

} // namespace servertext
