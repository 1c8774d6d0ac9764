#include "utils/helpers/money_formatter.h"

using namespace Qt::StringLiterals;

namespace {

// Latin digits grouped by three with ",", as both patterns print them. The Arabic
// pattern marks its minus sign left-to-right so that it stays before the digits
// inside right-to-left text.
QString groupedDigits(qint64 amount, const QString &language)
{
    const bool negative = amount < 0;
    // Work on the magnitude unsigned: the negation of the smallest qint64 overflows.
    const quint64 magnitude = negative ? quint64(0) - quint64(amount) : quint64(amount);
    const QString digits = QString::number(magnitude);

    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 2);
    const qsizetype firstGroup = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - firstGroup) % 3 == 0)
            grouped.append(QLatin1Char(','));
        grouped.append(digits.at(i));
    }
    if (!negative)
        return grouped;
    const QString minus = language == QLatin1String("en") ? u"-"_s : u"\u200E-"_s;
    return minus + grouped;
}

} // namespace

QString MoneyFormatter::format(qint64 amount, const QString &currency, const QString &language)
{
    const QString digits = groupedDigits(amount, language);
    if (currency.toUpper() == QLatin1String("USD"))
        return QLatin1Char('$') + digits;
    return u"IQD "_s + digits;
}

QString MoneyFormatter::formatIqd(qint64 amount, const QString &language)
{
    return format(amount, u"IQD"_s, language);
}
