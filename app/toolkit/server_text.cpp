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

} // namespace servertext
