#include "uis/widgets/merchant/document_tile.h"

#include <QUrl>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

DocumentTile::DocumentTile(QWidget *parent)
    : TapRow(parent)
{
    setLeadingIcon(u"upload_file"_s, Tone::accent);
}

void DocumentTile::setDocument(const QString &chooseText, const QString &label,
                               const std::optional<QString> &fileName, const std::optional<QString> &note)
{
    setTitle(label);
    // The name isolated: a Latin file name does not turn an Arabic note around, nor an
    // Arabic name a Latin one.
    QString subtitle
        = fileName && !fileName->isEmpty() ? QChar(0x2068) + *fileName + QChar(0x2069) : chooseText;
    if (note && !note->isEmpty())
        subtitle += u'\n' + *note;
    setSubtitle(subtitle);
}

QString DocumentTile::localName(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

std::optional<QString> DocumentTile::addressName(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // An address: the last segment of its path, decoded.
    const QUrl url(text);
    if (url.isValid()) {
        const QString last = url.path(QUrl::FullyDecoded).section(u'/', -1);
        if (!last.isEmpty())
            return last;
    }
    // No path segments: the part after the last "/".
    const QString tail = text.section(u'/', -1);
    if (tail.isEmpty())
        return std::nullopt;
    return tail;
}
