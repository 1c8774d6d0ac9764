/*
 * Checks two lenient conversions of a JSON value. One gives a 64-bit integer and turns what it
 * can't read into 0; the other gives an optional double and turns it into no value. Each `_data`
 * slot fills a table, and Qt Test runs the slot of the same name once per row. The two are tied
 * together by the column names and types, which QFETCH looks up at run time, so a change in one
 * slot needs the same change in the other.
 */
#include "support/test_registry.h"
#include "utils/helpers/json_helpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <limits>

class JsonHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void toInt_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        QTest::newRow("integer text") << QJsonValue(QStringLiteral("12")) << qint64(12);
        QTest::newRow("text with blanks") << QJsonValue(QStringLiteral(" 7 ")) << qint64(7);
        QTest::newRow("number truncated") << QJsonValue(12.9) << qint64(12);
        // Rounding down would give -13 here; the fraction is cut off instead.
        QTest::newRow("negative number truncated toward zero") << QJsonValue(-12.9) << qint64(-12);
        QTest::newRow("decimal text toward zero") << QJsonValue(QStringLiteral("-3.7")) << qint64(-3);
        QTest::newRow("exponent text") << QJsonValue(QStringLiteral("1e3")) << qint64(1000);
        QTest::newRow("letters") << QJsonValue(QStringLiteral("abc")) << qint64(0);
        QTest::newRow("empty text") << QJsonValue(QString()) << qint64(0);
        QTest::newRow("boolean") << QJsonValue(true) << qint64(0);
        QTest::newRow("list") << QJsonValue(QJsonArray { 1 }) << qint64(0);
        QTest::newRow("object") << QJsonValue(QJsonObject { { QStringLiteral("a"), 1 } }) << qint64(0);
        // Large integers keep every digit (a detour through double would not).
        QTest::newRow("integer above 2^53")
            << QJsonValue(qint64(9007199254740993)) << qint64(9007199254740993);
        // This is 2^53 + 1, which a double would round to 9007199254740992.
        QTest::newRow("integer text above 2^53")
            << QJsonValue(QStringLiteral("9007199254740993")) << qint64(9007199254740993);
        // Values without an integer form give 0, never undefined behaviour.
        QTest::newRow("NaN text") << QJsonValue(QStringLiteral("NaN")) << qint64(0);
        QTest::newRow("infinity text") << QJsonValue(QStringLiteral("Infinity")) << qint64(0);
        QTest::newRow("inf text") << QJsonValue(QStringLiteral("-inf")) << qint64(0);
        QTest::newRow("number beyond 64 bits") << QJsonValue(1e30) << qint64(0);
        // The lower limit is about -9.22e18, so -1e19 lies outside it and gives 0, not the nearest
        // limit.
        QTest::newRow("negative number beyond 64 bits") << QJsonValue(-1e19) << qint64(0);
        QTest::newRow("text beyond 64 bits")
            << QJsonValue(QStringLiteral("99999999999999999999")) << qint64(0);
        // -2^63 is a power of two and thus exact as a double, so a range check has to let the
        // limit itself through.
        QTest::newRow("smallest 64-bit number")
            << QJsonValue(-9223372036854775808.0) << std::numeric_limits<qint64>::min();
    }

    void toInt()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        QCOMPARE(JsonHelpers::toInt(value), expected);
    }

    void toDouble_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("expected");

        QTest::newRow("decimal text") << QJsonValue(QStringLiteral("2.5")) << true << 2.5;
        QTest::newRow("integer") << QJsonValue(3) << true << 3.0;
        QTest::newRow("number") << QJsonValue(-0.25) << true << -0.25;
        QTest::newRow("integer text") << QJsonValue(QStringLiteral("-4")) << true << -4.0;
        QTest::newRow("letters") << QJsonValue(QStringLiteral("abc")) << false << 0.0;
        QTest::newRow("empty text") << QJsonValue(QString()) << false << 0.0;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << 0.0;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << 0.0;
        // A false gives no value, not 0.0, so a flag can't pass for a number.
        QTest::newRow("boolean") << QJsonValue(false) << false << 0.0;
        QTest::newRow("list") << QJsonValue(QJsonArray { 2.5 }) << false << 0.0;
        // Qt's text-to-double parsing accepts nan and inf, so a successful parse alone doesn't
        // prove a usable number.
        QTest::newRow("NaN text") << QJsonValue(QStringLiteral("nan")) << false << 0.0;
        QTest::newRow("infinity text") << QJsonValue(QStringLiteral("inf")) << false << 0.0;
    }

    void toDouble()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, present);
        QFETCH(double, expected);
        const std::optional<double> result = JsonHelpers::toDouble(value);
        QCOMPARE(result.has_value(), present);
        // On the other rows `expected` is only a filler, and reading an empty optional would be
        // undefined.
        if (present)
            QCOMPARE(*result, expected);
    }
};

KESTOVA_TEST(JsonHelpersTest)
#include "json_helpers_test.moc"
