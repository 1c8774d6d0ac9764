/*
 * Checks the parsing of typed whole numbers: which digits, blanks and signs are taken, and which
 * of three errors a refused text gets. The rows are added through two small helpers, one for
 * accepted texts and one for refused ones, which fill the same five columns. The test then parses
 * each text within its row's range and requires that the error, the truth value and the stored
 * number agree.
 */
#include "support/test_registry.h"
#include "utils/helpers/whole_number.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

// Makes the enum known to Qt's meta-type system, through which the test table stores and fetches
// its columns. The macro belongs outside any class or namespace.
Q_DECLARE_METATYPE(WholeNumberError)

class WholeNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void parseWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<WholeNumberError>("error");

        // Taken from the default range, so the row that expects it for 9007199254740991 (2^53 - 1)
        // fails if that default changes.
        const qint64 jsonMax = WholeNumberRange().max;
        const qint64 lowest = std::numeric_limits<qint64>::min();
        const qint64 highest = std::numeric_limits<qint64>::max();
        const auto ok = [&](const char *name, const QString &text, qint64 value, qint64 min = 0,
                            qint64 max = 9007199254740991) {
            QTest::newRow(name) << text << min << max << value << WholeNumberError::none;
        };
        const auto refused = [&](const char *name, const QString &text, WholeNumberError error,
                                 qint64 min = 0, qint64 max = 9007199254740991) {
            // The 0 only fills the column, as the test compares no value for a refused text. The
            // cast is needed because a plain 0 is an int and the column holds qint64.
            QTest::newRow(name) << text << min << max << qint64(0) << error;
        };

        ok("ASCII digits", u"1500"_s, 1500);
        ok("zero", u"0"_s, 0);
        ok("leading zeros", u"007"_s, 7);
        ok("Arabic-Indic digits", u"\u0661\u0665\u0660\u0660"_s, 1500);
        ok("Eastern Arabic-Indic digits", u"\u06F2\u06F5"_s, 25);
        ok("mixed scripts", u"1\u0662\u06F3"_s, 123);
        ok("blanks around", u"  42\t"_s, 42);
        ok("no-break space around", u"\u00A042\u00A0"_s, 42);
        ok("plus sign", u"+5"_s, 5);
        ok("minus sign where negatives are allowed", u"-5"_s, -5, -100, 100);
        ok("minus zero", u"-0"_s, 0);
        ok("the range's bounds", u"10000"_s, 10000, 0, 10000);
        ok("largest JSON-safe number", u"9007199254740991"_s, jsonMax);
        ok("largest integer when allowed", u"9223372036854775807"_s, highest, 0, highest);
        // Its digits without the sign are one more than the largest qint64, so reading them as a
        // positive number and negating at the end would overflow.
        ok("smallest integer when allowed", u"-9223372036854775808"_s, lowest, lowest, 0);

        refused("empty", QString(), WholeNumberError::empty);
        refused("only blanks", u"   "_s, WholeNumberError::empty);
        refused("decimal point", u"12.5"_s, WholeNumberError::notWholeNumber);
        refused("decimal point with zero", u"12.0"_s, WholeNumberError::notWholeNumber);
        refused("Arabic decimal separator", u"\u0661\u0662\u066B\u0665"_s, WholeNumberError::notWholeNumber);
        refused("grouping comma", u"5,000"_s, WholeNumberError::notWholeNumber);
        refused("Arabic grouping", u"\u0665\u066C\u0660\u0660\u0660"_s, WholeNumberError::notWholeNumber);
        refused("space inside", u"5 000"_s, WholeNumberError::notWholeNumber);
        refused("lone sign", u"-"_s, WholeNumberError::notWholeNumber);
        refused("two signs", u"--5"_s, WholeNumberError::notWholeNumber);
        refused("sign after a blank", u"- 5"_s, WholeNumberError::notWholeNumber);
        refused("trailing sign", u"5-"_s, WholeNumberError::notWholeNumber);
        refused("letters", u"12abc"_s, WholeNumberError::notWholeNumber);
        refused("exponent", u"1e3"_s, WholeNumberError::notWholeNumber);
        refused("hexadecimal", u"0x10"_s, WholeNumberError::notWholeNumber);
        // QChar::isDigit accepts these and the full-width ones below, so it would be too wide a
        // test for a digit here.
        refused("another script's digits", u"\u0967\u0968"_s, WholeNumberError::notWholeNumber);
        refused("full-width digits", u"\uFF11\uFF12"_s, WholeNumberError::notWholeNumber);
        // The same text is accepted above with a range of -100 to 100: the sign is good syntax,
        // and only the range refuses it.
        refused("negative where the range starts at 0", u"-5"_s, WholeNumberError::outOfRange);
        refused("above the range", u"10001"_s, WholeNumberError::outOfRange, 0, 10000);
        refused("above the JSON-safe numbers", u"9007199254740992"_s, WholeNumberError::outOfRange);
        refused("overflows every integer", u"99999999999999999999"_s, WholeNumberError::outOfRange, lowest,
                highest);
        refused("one past the largest integer", u"9223372036854775808"_s, WholeNumberError::outOfRange,
                lowest, highest);
        refused("one past the smallest integer", u"-9223372036854775809"_s, WholeNumberError::outOfRange,
                lowest, highest);
        // A bad character outranks overflow: the parser must read to the end before it may answer
        // outOfRange.
        refused("overflow followed by a letter", u"99999999999999999999x"_s,
                WholeNumberError::notWholeNumber);
    }

    void parseWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(qint64, expected);
        QFETCH(WholeNumberError, error);

        // The leading :: is needed: inside the class the plain name finds this slot, which takes
        // no arguments.
        const WholeNumber parsed = ::parseWholeNumber(text, { .min = min, .max = max });
        QCOMPARE(parsed.error, error);
        QCOMPARE(bool(parsed), error == WholeNumberError::none);
        if (error == WholeNumberError::none)
            QCOMPARE(*parsed.value, expected);
        else
            QVERIFY(!parsed.value.has_value());
    }
};

KESTOVA_TEST(WholeNumberTest)
#include "whole_number_test.moc"
