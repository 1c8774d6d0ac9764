#pragma once

#include <QDateTime>
#include <QString>

// Dates and times as the screens print them: English (United States) month names and
// an upper-case AM/PM whatever the interface language, in the computer's local time.
// The language never changes the text, so an Arabic screen shows "Mar 7, 2024 • 3:05 PM"
// as the English one does.
//
//   _created->setText(DateFormat::format(order.createdAt, DateFormat::Pattern::monthDayYearTime));
//   _paidOn->setText(DateFormat::dateOnly(payout.createdAt));                  // "2024-03-07"
//
// An invalid (unknown) time gives an empty text; the screen decides what stands in its
// place ("not_available", nothing).
class DateFormat
{
public:
    DateFormat() = delete;

    enum class Pattern {
        monthDayTime, // "MMM d, h:mm a"            Mar 7, 3:05 PM
        monthDayYearTime, // "MMM d, yyyy • h:mm a"  Mar 7, 2024 • 3:05 PM
        monthDayYear, // "MMM d, yyyy"              Mar 7, 2024
        dateTime24, // "yyyy-MM-dd HH:mm"           2024-03-07 15:05
        dateTime12, // "yyyy-MM-dd • h:mm a"        2024-03-07 • 3:05 PM
        time, // "h:mm a"                           3:05 PM
    };

    // `time` converted to local time and written in the pattern.
    static QString format(const QDateTime &time, Pattern pattern);

    // Year, month and day of the value as it was read ("2024-03-07"), without converting
    // it to local time (JsonRead keeps a time sent with an offset in UTC, one sent
    // without in local time).
    static QString dateOnly(const QDateTime &time);
};
