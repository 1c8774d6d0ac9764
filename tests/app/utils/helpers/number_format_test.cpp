/*
 * Checks that short order numbers and percentages read the same whatever the interface language.
 * Both tables loop over interfaceLanguages and repeat the same cases with the same expected text.
 * Each test sets up a DefaultLocale for its row's language before calling the function, so digits
 * or separators taken from the locale would show up as a failure.
 */
#include "fixtures/language_fixture.h"
#include "support/test_registry.h"
#include "utils/helpers/number_format.h"

#include <QLocale>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

class NumberFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void shortOrderNumberInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        for (const QString &language : interfaceLanguages) {
            // The language is part of the row name, which keeps the repeated cases apart in the
            // output. Expected is a # and the first eight characters in upper case.
            QTest::addRow("%s, uuid", qPrintable(language))
                << language << u"3f2a9c1b-77de-4c1e-9a51-0c2d4e6f8a10"_s << u"#3F2A9C1B"_s;
            QTest::addRow("%s, exactly eight", qPrintable(language))
                << language << u"abcdefgh"_s << u"#ABCDEFGH"_s;
            // Fewer than eight characters are used as they are, without padding.
            QTest::addRow("%s, shorter", qPrintable(language)) << language << u"a1b"_s << u"#A1B"_s;
            QTest::addRow("%s, empty", qPrintable(language)) << language << QString() << u"#"_s;
        }
    }

    void shortOrderNumberInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        // A named local lives until the slot returns, so it still exists during the call below; an
        // unnamed temporary would be gone by then.
        const DefaultLocale interface(language);
        QCOMPARE(shortOrderNumber(id), expected);
    }

    void percentFromBasisPointsInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("basisPoints");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        for (const QString &language : interfaceLanguages) {
            // One percent is 100 basis points, so 1250 stands for 12.5%. The lambda holds language
            // by reference and is used only within its own turn of the loop.
            const auto row = [&](const char *what, qint64 bps, int decimals, const QString &expected) {
                QTest::addRow("%s, %s", qPrintable(language), what)
                    << language << bps << decimals << expected;
            };
            row("one decimal", 1250, 1, u"12.5%"_s);
            row("two decimals", 1250, 2, u"12.50%"_s);
            row("zero, one decimal", 0, 1, u"0.0%"_s);
            row("rounded down", 333, 1, u"3.3%"_s);
            row("half rounds up, not down as a binary fraction would", 335, 1, u"3.4%"_s);
            // 9999 is 99.99%, which at one decimal rounds up through every digit to 100.0%.
            row("rounding carries into the whole", 9999, 1, u"100.0%"_s);
            row("no decimals", 1250, 0, u"13%"_s);
            row("below one percent", 5, 2, u"0.05%"_s);
            row("everything", 10000, 2, u"100.00%"_s);
            row("negative", -1250, 1, u"-12.5%"_s);
            // -4 is -0.04% and rounds to zero, which must not keep its minus sign.
            row("negative rounding to zero", -4, 1, u"0.0%"_s);
            // All nineteen digits must survive, more than a double can hold, so the result has to
            // come from integer arithmetic.
            row("largest", std::numeric_limits<qint64>::max(), 2, u"92233720368547758.07%"_s);
            row("smallest", std::numeric_limits<qint64>::min(), 2, u"-92233720368547758.08%"_s);
        }
    }

    void percentFromBasisPointsInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(qint64, basisPoints);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        const DefaultLocale interface(language);
        QCOMPARE(percentFromBasisPoints(basisPoints, decimals), expected);
    }
};

KESTOVA_TEST(NumberFormatTest)
#include "number_format_test.moc"
