#pragma once

#include <QString>

// Prints money amounts, which the whole program keeps as integers in minor units.
// Amounts are printed as they are, never divided by a factor.
class MoneyFormatter
{
public:
    // Thousands grouping in the English pattern for "en" and in the Arabic pattern
    // for every other language; "$" directly before a USD amount (currency compared
    // without case), "IQD " before every other currency, also an empty one.
    static QString format(qint64 amount, const QString &currency, const QString &language);

    // format() in IQD; the language is "ar" when not given.
    static QString formatIqd(qint64 amount, const QString &language = QStringLiteral("ar"));
};
