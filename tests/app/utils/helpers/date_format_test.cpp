/*
 * Checks how points in time are written for the user. format() converts to local time and writes a
 * chosen pattern in US English, while dateOnly() writes the day as the value holds it, without
 * converting. Both are run under every interface language with the same expected text, so a digit
 * or month name taken from the default locale would show up as a failure.
 */
#include "fixtures/language_fixture.h"
#include "support/test_registry.h"
#include "utils/helpers/date_format.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;
using Pattern = DateFormat::Pattern;

// Lets QVariant carry the enum, which is how the data rows pass it to the test.
Q_DECLARE_METATYPE(DateFormat::Pattern)

// The tests run with TZ=Asia/Baghdad (UTC+3, no summer time).
class DateFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void patternsAreUsEnglishLocalTimeInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<Pattern>("pattern");
        QTest::addColumn<QString>("expected");

        const QDateTime afternoon(QDate(2024, 3, 7), QTime(12, 5), Qt::UTC); // 15:05 in Baghdad
        // Three hours on, this is January 1, 2025, so day, month and year all change in the
        // conversion.
        const QDateTime lateEvening(QDate(2024, 12, 31), QTime(21, 30), Qt::UTC); // 00:30 next day
        const QDateTime noon(QDate(2024, 1, 5), QTime(9, 0), Qt::UTC); // 12:00
        const QDateTime morning(QDate(2024, 1, 5), QTime(6, 7), Qt::UTC); // 09:07
        // Already in local time, so nothing may be added: three hours more would move it to June
        // 21.
        const QDateTime local(QDate(2024, 6, 20), QTime(23, 59, 59), Qt::LocalTime);

        for (const QString &language : interfaceLanguages) {
            // Puts the language in front of each row's name, so a failure tells which language it
            // happened in.
            const auto row
                = [&](const char *what, const QDateTime &time, Pattern pattern, const QString &expected) {
                      QTest::addRow("%s, %s", qPrintable(language), what)
                          << language << time << pattern << expected;
                  };
            row("month day time", afternoon, Pattern::monthDayTime, u"Mar 7, 3:05 PM"_s);
            row("month day year time", afternoon, Pattern::monthDayYearTime, u"Mar 7, 2024 \u2022 3:05 PM"_s);
            row("month day year", afternoon, Pattern::monthDayYear, u"Mar 7, 2024"_s);
            row("24-hour", afternoon, Pattern::dateTime24, u"2024-03-07 15:05"_s);
            row("12-hour with date", afternoon, Pattern::dateTime12, u"2024-03-07 \u2022 3:05 PM"_s);
            row("time", afternoon, Pattern::time, u"3:05 PM"_s);
            row("past midnight local: next day and year", lateEvening, Pattern::monthDayYearTime,
                u"Jan 1, 2025 \u2022 12:30 AM"_s);
            row("past midnight, 24-hour", lateEvening, Pattern::dateTime24, u"2025-01-01 00:30"_s);
            // Noon is 12 PM, not 0 PM, just as the half hour past midnight above is 12:30 AM.
            row("noon", noon, Pattern::time, u"12:00 PM"_s);
            // Hour and day have no leading zero, but the minute keeps its own: 9:07.
            row("single-digit hour and day", morning, Pattern::monthDayTime, u"Jan 5, 9:07 AM"_s);
            // The seconds are cut off, not rounded: 23:59:59 stays 11:59 PM.
            row("already local", local, Pattern::dateTime12, u"2024-06-20 \u2022 11:59 PM"_s);
            // An invalid time gives an empty text.
            row("unknown time", QDateTime(), Pattern::monthDayYearTime, QString());
        }
    }

    void patternsAreUsEnglishLocalTimeInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, time);
        QFETCH(Pattern, pattern);
        QFETCH(QString, expected);
        // A named object, so it lives to the end of the slot and the formatting below happens
        // while the language is set.
        const DefaultLocale interface(language);
        QCOMPARE(DateFormat::format(time, pattern), expected);
    }

    void dateOnlyKeepsTheDayAsRead_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("expected");
        for (const QString &language : interfaceLanguages) {
            // Already the next day in Baghdad, still the 7th as sent.
            QTest::addRow("%s, late in UTC", qPrintable(language))
                << language << QDateTime(QDate(2024, 3, 7), QTime(22, 0), Qt::UTC) << u"2024-03-07"_s;
            // 01:00 in Baghdad is 22:00 of the day before in UTC, so converting this one to UTC
            // would wrongly give November 1.
            QTest::addRow("%s, local", qPrintable(language))
                << language << QDateTime(QDate(2024, 11, 2), QTime(1, 0), Qt::LocalTime) << u"2024-11-02"_s;
            QTest::addRow("%s, unknown", qPrintable(language)) << language << QDateTime() << QString();
        }
    }

    void dateOnlyKeepsTheDayAsRead()
    {
        QFETCH(QString, language);
        QFETCH(QDateTime, time);
        QFETCH(QString, expected);
        const DefaultLocale interface(language);
        QCOMPARE(DateFormat::dateOnly(time), expected);
    }
};

KESTOVA_TEST(DateFormatTest)
#include "date_format_test.moc"
