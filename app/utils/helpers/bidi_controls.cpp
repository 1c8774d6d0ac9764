#include "utils/helpers/bidi_controls.h"

#include <QVarLengthArray>

using namespace Qt::StringLiterals;

namespace bidicontrols {

namespace {

constexpr char16_t kLre = 0x202A;
constexpr char16_t kRle = 0x202B;
constexpr char16_t kPdf = 0x202C;
constexpr char16_t kLro = 0x202D;
constexpr char16_t kRlo = 0x202E;
constexpr char16_t kLri = 0x2066;
constexpr char16_t kRli = 0x2067;
constexpr char16_t kFsi = 0x2068;
constexpr char16_t kPdi = 0x2069;

bool isDirectionControl(char16_t c)
{
    return (c >= kLre && c <= kRlo) || (c >= kLri && c <= kPdi);
}

} // namespace

QString closed(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !isDirectionControl(text.at(first).unicode()))
        ++first;
    if (first == text.size())
        return text;

    // What is open, innermost last: whether it is an isolate, and whether it was kept. A
    // closing mark is kept only when it closes something of this text, as the
    // bidirectional algorithm would match it. Controls nested deeper than kDeepest are
    // dropped with their closing marks (the algorithm itself stops at 125 levels), so
    // the marks added at the end stay few, however many the text opens.
    struct Open
    {
        bool isolate;
        bool kept;
    };
    constexpr qsizetype kDeepest = 60;
    QVarLengthArray<Open, 16> open;
    qsizetype keptOpen = 0;
    QString out = text.left(first);
    out.reserve(text.size() + 8);
    const auto opens = [&](bool isolate) {
        const bool kept = keptOpen < kDeepest;
        open.append({ isolate, kept });
        keptOpen += kept ? 1 : 0;
        return kept;
    };
    const auto closeInnermost = [&] {
        const bool kept = open.last().kept;
        keptOpen -= kept ? 1 : 0;
        open.removeLast();
        return kept;
    };
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        bool keep = true;
        switch (c) {
        case kLre:
        case kRle:
        case kLro:
        case kRlo:
            keep = opens(false);
            break;
        case kLri:
        case kRli:
        case kFsi:
            keep = opens(true);
            break;
        case kPdf:
            // Nothing of this text to close, or an isolate in the way.
            keep = !open.isEmpty() && !open.last().isolate && closeInnermost();
            break;
        case kPdi: {
            qsizetype isolate = open.size() - 1;
            while (isolate >= 0 && !open.at(isolate).isolate)
                --isolate;
            if (isolate < 0) {
                keep = false;
                break;
            }
            // The isolate ends every embedding opened inside it.
            while (open.size() > isolate + 1)
                closeInnermost();
            keep = closeInnermost();
            break;
        }
        default:
            break;
        }
        if (keep)
            out.append(QChar(c));
    }
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        if (open.at(i).kept)
            out.append(QChar(open.at(i).isolate ? kPdi : kPdf));
    }
    return out;
}

QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept.append(closed(part));
    }
    return kept.join(separator);
}

QString isolated(const QString &data)
{
    return data.isEmpty() ? data : QChar(kFsi) + closed(data) + QChar(kPdi);
}

QString inDirection(const QString &line, Qt::LayoutDirection direction)
{
    // Right-to-left mark or left-to-right mark: a strong letter without a shape.
    return QChar(direction == Qt::RightToLeft ? 0x200F : 0x200E) + line;
}

QString labelled(const QString &label, const QString &value)
{
    return label + u": "_s + isolated(value);
}

QString line(const QStringList &parts, const QString &separator, Qt::LayoutDirection direction)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept.append(isolated(part));
    }
    return kept.isEmpty() ? QString() : inDirection(kept.join(separator), direction);
}

Qt::LayoutDirection ownDirection(const QString &text, Qt::LayoutDirection fallback)
{
    int isolates = 0;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            isolates = qMax(0, isolates - 1);
            break;
        case QChar::DirL:
            if (isolates == 0)
                return Qt::LeftToRight;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (isolates == 0)
                return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    return fallback;
}

} // namespace bidicontrols
