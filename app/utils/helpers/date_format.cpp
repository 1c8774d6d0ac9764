#include "utils/helpers/date_format.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Qt's "a" is the lower-case marker; "AP" gives AM and PM.
QString qtDatePattern(DateFormat::Pattern pattern)
{
    switch (pattern) {
    case DateFormat::Pattern::monthDayTime:
        return u"MMM d, h:mm AP"_s;
    case DateFormat::Pattern::monthDayYearTime:
        return u"MMM d, yyyy \u2022 h:mm AP"_s;
    case DateFormat::Pattern::monthDayYear:
        return u"MMM d, yyyy"_s;
    case DateFormat::Pattern::dateTime24:
        return u"yyyy-MM-dd HH:mm"_s;
    case DateFormat::Pattern::dateTime12:
        return u"yyyy-MM-dd \u2022 h:mm AP"_s;
    case DateFormat::Pattern::time:
        return u"h:mm AP"_s;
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
    return usEnglishLocale().toString(time.date(), u"yyyy-MM-dd"_s);
}
