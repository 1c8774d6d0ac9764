#include "utils/helpers/date_format.h"

#include <QLocale>

namespace {

// Qt's "a" is the lower-case marker; "AP" gives AM and PM.
QString qtDatePattern(DateFormat::Pattern pattern)
{
    switch (pattern) {
    case DateFormat::Pattern::monthDayTime:
        return QStringLiteral("MMM d, h:mm AP");
    case DateFormat::Pattern::monthDayYearTime:
        return QStringLiteral("MMM d, yyyy \u2022 h:mm AP");
    case DateFormat::Pattern::monthDayYear:
        return QStringLiteral("MMM d, yyyy");
    case DateFormat::Pattern::dateTime24:
        return QStringLiteral("yyyy-MM-dd HH:mm");
    case DateFormat::Pattern::dateTime12:
        return QStringLiteral("yyyy-MM-dd \u2022 h:mm AP");
    case DateFormat::Pattern::time:
        return QStringLiteral("h:mm AP");
    }
    return {};
}

// Never the default locale: that follows the interface language and would print
// Arabic month names and markers.
const QLocale &usEnglishLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString DateFormat::format(const QDateTime &time, Pattern pattern)
{
    if (!time.isValid())
        return {};
    return usEnglishLocale().toString(time.toLocalTime(), qtDatePattern(pattern));
}

QString DateFormat::dateOnly(const QDateTime &time)
{
    if (!time.isValid())
        return {};
    return usEnglishLocale().toString(time.date(), QStringLiteral("yyyy-MM-dd"));
}
