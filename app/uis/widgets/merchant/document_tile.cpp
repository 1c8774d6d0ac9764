#include "uis/widgets/merchant/document_tile.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

DocumentTile::DocumentTile(QWidget *parent)
    : TapRow(parent)
{
    setLeadingIcon(u"upload_file"_s, Tone::accent);
}

void DocumentTile::setDocument(const QString &chooseText, const QString &label, const std::optional<QString> &file,
                               const std::optional<QString> &note)
{
    setTitle(label);
    const std::optional<QString> name = file ? fileNameOf(*file) : std::nullopt;
    QString subtitle = name ? *name : chooseText;
    if (note && !note->isEmpty())
        subtitle += u'\n' + *note;
    setSubtitle(subtitle);
}

std::optional<QString> DocumentTile::fileNameOf(const QString &pathOrAddress)
{
    const QString text = pathOrAddress.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A web address: the last segment of its path, without its query.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https")) {
        const QString path = url.path();
        const QString last = path.section(u'/', -1);
        if (!last.isEmpty())
            return QUrl::fromPercentEncoding(last.toUtf8());
        return std::nullopt;
    }
    const qsizetype cut = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    const QString last = text.mid(cut + 1);
    if (last.isEmpty())
        return std::nullopt;
    return last;
}
