/*
 * Checks how typed phone numbers become one international form and which results count as mobile.
 * Each table row runs its test once: the input goes through normalizeIraqiPhoneNumber, and a
 * number that comes out goes on to isIraqiMobileNumber. A second table hands the mobile check raw
 * strings, so its strictness is tested without the normalizer before it.
 */
#include "support/test_registry.h"
#include "utils/helpers/phone_number.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PhoneNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void normalizes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::addColumn<bool>("mobile");

        QTest::newRow("11 digits 07") << u"07701234567"_s << u"+9647701234567"_s << true;
        QTest::newRow("10 digits 7") << u"7701234567"_s << u"+9647701234567"_s << true;
        QTest::newRow("00964") << u"009647701234567"_s << u"+9647701234567"_s << true;
        QTest::newRow("+964 with spaces") << u"  +964 770 123 4567 "_s << u"+9647701234567"_s << true;
        QTest::newRow("dashes and brackets") << u"(0770)-123-4567"_s << u"+9647701234567"_s << true;
        QTest::newRow("arabic-indic digits") << u"٠٧٧٠١٢٣٤٥٦٧"_s << u"+9647701234567"_s << true;
        QTest::newRow("persian digits") << u"۰۷۷۰۱۲۳۴۵۶۷"_s << u"+9647701234567"_s << true;
        QTest::newRow("mixed scripts +964") << u"+٩٦٤ ۷۷۰ 123 4567"_s << u"+9647701234567"_s << true;
        // The ten digits after 964 do not begin with 7, so the number is accepted but is not
        // mobile.
        QTest::newRow("13-digit landline") << u"9641234567890"_s << u"+9641234567890"_s << false;
        QTest::newRow("00 then landline") << u"009641234567890"_s << u"+9641234567890"_s << false;
        // This is 0 plus nine digits, one short of the local form, and must not pass as ten digits
        // lacking their 0.
        QTest::newRow("10 digits starting 0") << u"0770123456"_s << QString() << false;
        QTest::newRow("12 digits") << u"077012345678"_s << QString() << false;
        // Thirteen digits, as many as 964 plus ten, so the right length alone must not be enough.
        QTest::newRow("foreign number") << u"+4915123456789"_s << QString() << false;
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("blank") << u"   "_s << QString() << false;
        QTest::newRow("letters only") << u"phone"_s << QString() << false;
        // The order company's and the administration's forms take the same rule.
        QTest::newRow("local with group blanks") << u"0770 123 4567"_s << u"+9647701234567"_s << true;
        QTest::newRow("00 with dashes") << u"00964-770-123-4567"_s << u"+9647701234567"_s << true;
        QTest::newRow("ten digits, first group in brackets")
            << u"(770) 123 4567"_s << u"+9647701234567"_s << true;
        QTest::newRow("arabic-indic and persian mixed") << u"٠۷٧۰ ١۲٣ ۴٥٦٧"_s << u"+9647701234567"_s << true;
        // Only one 00 may go: stripping zeros repeatedly would leave a valid 9647701234567.
        QTest::newRow("0000 before the international digits") << u"00009647701234567"_s << QString() << false;
        QTest::newRow("00 alone") << u"00"_s << QString() << false;
        QTest::newRow("a lone plus") << u"+"_s << QString() << false;
        QTest::newRow("12 digits starting 964") << u"964770123456"_s << QString() << false;
        QTest::newRow("eight-digit foreign number") << u"49301234"_s << QString() << false;
        QTest::newRow("full-width digits are dropped") << u"０７７０１２３４５６７"_s << QString() << false;
    }

    void normalizes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(bool, mobile);
        const std::optional<QString> number = normalizeIraqiPhoneNumber(input);
        if (expected.isEmpty()) {
            // A wrongly accepted number is shown in the failure message; value_or keeps that
            // expression valid when there is none.
            QVERIFY2(!number, qPrintable(number.value_or(QString())));
        } else {
            // A failed QVERIFY leaves the function, so the dereference below needs a value to be
            // reached.
            QVERIFY(number.has_value());
            QCOMPARE(*number, expected);
        }
        // The && stops before dereferencing an empty optional, so refused input compares as not
        // mobile.
        QCOMPARE(number && isIraqiMobileNumber(*number), mobile);
    }

    void mobilePatternIsExact_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("mobile");

        QTest::newRow("mobile") << u"+9647701234567"_s << true;
        QTest::newRow("no plus") << u"9647701234567"_s << false;
        QTest::newRow("one digit short") << u"+964770123456"_s << false;
        QTest::newRow("one digit long") << u"+96477012345678"_s << false;
        QTest::newRow("landline") << u"+9641234567890"_s << false;
        // In a regular expression a plain $ also matches before a final newline; this row demands
        // a match to the very end.
        QTest::newRow("trailing newline") << u"+9647701234567\n"_s << false;
        // The normalizer converts such digits, but the mobile check takes only its finished form
        // with ASCII digits.
        QTest::newRow("arabic-indic digits") << u"+9647٧٠١٢٣٤٥٦٧"_s << false;
    }

    void mobilePatternIsExact()
    {
        QFETCH(QString, number);
        QFETCH(bool, mobile);
        QCOMPARE(isIraqiMobileNumber(number), mobile);
    }
};

KESTOVA_TEST(PhoneNumberTest)
#include "phone_number_test.moc"
