#pragma once

#include <QLabel>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <limits>

namespace testsupport {

// A direction override or embedding that a text leaves open runs on into what a line
// shows after it. These tell, in a label, whether the rest of its line stays where it
// would stand without the text's direction controls.
namespace readingorder {

inline bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// The leading edge of every character of `text`, laid out on one line as a paragraph in
// `direction` with `font`, as a wrapping QLabel lays out its text.
inline QList<qreal> leadingEdges(const QString &text, const QFont &font, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1.0e6);
    layout.endLayout();
    QList<qreal> edges;
    for (int i = 0; i < text.size(); ++i)
        edges.append(line.cursorToX(i));
    return edges;
}

} // namespace readingorder

// How far (in pixels) the characters of the label's text outside `part` move when the
// direction controls of `part` (and the closing marks the label added after it) are
// taken out: 0 when whatever `part` opens ends inside it. Infinite when the label does
// not show `part`.
inline qreal shiftOutside(const QLabel *label, const QString &part)
{
    const QString text = label->text();
    const qsizetype start = text.indexOf(part);
    if (part.isEmpty() || start < 0)
        return std::numeric_limits<qreal>::infinity();
    qsizetype end = start + part.size();
    while (end < text.size() && readingorder::isDirectionControl(text.at(end)))
        ++end;
    QString plainPart;
    for (const QChar c : text.mid(start, end - start)) {
        if (!readingorder::isDirectionControl(c))
            plainPart.append(c);
    }
    const QString plain = text.left(start) + plainPart + text.mid(end);
    const QList<qreal> shown = readingorder::leadingEdges(text, label->font(), label->layoutDirection());
    const QList<qreal> reference = readingorder::leadingEdges(plain, label->font(), label->layoutDirection());
    const qsizetype removed = (end - start) - plainPart.size();
    qreal worst = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i >= start && i < end)
            continue;
        const qsizetype j = i < start ? i : i - removed;
        worst = qMax(worst, qAbs(shown.at(i) - reference.at(j)));
    }
    return worst;
}

} // namespace testsupport
