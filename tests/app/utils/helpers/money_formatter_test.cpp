/*
 * Checks how whole amounts of money become display text: a currency mark, commas between groups of
 * three digits, and a minus sign that depends on the language. A table feeds amount, currency and
 * language to MoneyFormatter::format and compares the exact string. A separate slot ties formatIqd
 * to format, so the two cannot drift apart.
 */
#include "support/test_registry.h"
#include "utils/helpers/money_formatter.h"

#include <QTest>
#include <limits>

class MoneyFormatterTest : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        // Qt Test checks the type of each streamed value against its column, so the rows wrap
        // their numbers in qint64.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");

        // U+200E is the invisible left-to-right mark. It stands before the minus in the rows whose
        // language is not "en", so a failed comparison can look identical on screen.
        const QString lrmMinus = QStringLiteral("\u200E-");
        QTest::newRow("iqd lower case, ar") << qint64(1500) << "iqd"
                                            << "ar"
                                            << "IQD 1,500";
        QTest::newRow("IQD, en") << qint64(1500) << "IQD"
                                 << "en"
                                 << "IQD 1,500";
        QTest::newRow("IQD, ckb") << qint64(1500) << "Iqd"
                                  << "ckb"
                                  << "IQD 1,500";
        // The dollar sign is joined to the number, while IQD is followed by a blank.
        QTest::newRow("usd lower case") << qint64(25) << "usd"
                                        << "en"
                                        << "$25";
        // Arabic keeps Latin digits and comma grouping.
        QTest::newRow("USD grouped, ar") << qint64(1234567) << "USD"
                                         << "ar"
                                         << "$1,234,567";
        QTest::newRow("empty currency") << qint64(999) << ""
                                        << "en"
                                        << "IQD 999";
        // A currency other than USD is labelled IQD, like the empty one above, and the number is
        // not converted.
        QTest::newRow("other currency") << qint64(1000) << "EUR"
                                        << "en"
                                        << "IQD 1,000";
        QTest::newRow("zero") << qint64(0) << "IQD"
                              << "en"
                              << "IQD 0";
        // The amount is shown as given, with no division into a smaller or larger unit.
        QTest::newRow("no scaling") << qint64(250000) << "IQD"
                                    << "en"
                                    << "IQD 250,000";
        QTest::newRow("negative, en") << qint64(-1500) << "IQD"
                                      << "en"
                                      << "IQD -1,500";
        // The minus follows the currency mark: "$-25", not "-$25".
        QTest::newRow("negative usd, en") << qint64(-25) << "USD"
                                          << "en"
                                          << "$-25";
        QTest::newRow("negative, ar") << qint64(-1500) << "IQD"
                                      << "ar" << QStringLiteral("IQD ") + lrmMinus + "1,500";
        // The language is compared with case, so "EN" counts as another language and gets the
        // mark.
        QTest::newRow("language is exactly en") << qint64(-5) << "IQD"
                                                << "EN" << QStringLiteral("IQD ") + lrmMinus + "5";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "IQD"
                                 << "en"
                                 << "IQD 9,223,372,036,854,775,807";
        // The digits of this value are one above the largest qint64, so a formatter that negates
        // the amount first would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "IQD"
                                  << "en"
                                  << "IQD -9,223,372,036,854,775,808";
    }

    void format()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, currency);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(MoneyFormatter::format(amount, currency, language), expected);
    }

    void formatIqdDefaultsToArabic()
    {
        // The amount is negative because that is where the languages differ: a positive one would
        // give the same text for "en" and "ar", and the default would go untested.
        QCOMPARE(MoneyFormatter::formatIqd(-1500),
                 MoneyFormatter::format(-1500, QStringLiteral("IQD"), QStringLiteral("ar")));
        QCOMPARE(MoneyFormatter::formatIqd(1500, QStringLiteral("en")), QStringLiteral("IQD 1,500"));
    }
};

KESTOVA_TEST(MoneyFormatterTest)
#include "money_formatter_test.moc"
