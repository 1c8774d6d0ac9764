/*
 * Refuses ids that cannot stand as one path segment, then gives the UTF-8 percent-encoded form,
 * which is plain ASCII.
 */
#include "utils/helpers/path_segment.h"

#include <QUrl>
#include <stdexcept>

QString pathSegment(const QString &id)
{
    if (id.trimmed().isEmpty())
        throw std::invalid_argument("An empty identifier cannot be sent");
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("An identifier cannot be a dot segment");
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
