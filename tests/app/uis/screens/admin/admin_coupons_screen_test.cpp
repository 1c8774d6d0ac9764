/*
 * Checks the admin console's coupons section: how discounts are worded, what the cards show, what
 * the coupon sheet accepts and which body it sends. Most of it runs the real screen over a
 * scripted backend, with answers set before open() starts the first load; the wording of discounts
 * is checked by calling the screen's function directly. The largest test is a table that types
 * values into the sheet and then expects either one exact request or an error on a named field
 * with nothing sent. Amounts are whole dinars and percentages are hundredths of a percent, so 1000
 * is 10 %.
 */
#include "support/test_registry.h"
#include "toolkit/pill.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_coupon_sheet.h"
#include "uis/screens/admin/admin_coupons_screen.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/tap_row.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace admincouponsscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString couponsPath = u"admin/coupons/"_s;

// Leaves out both discount values, so a coupon made with only an id and a type is one without a
// value; callers add percentage_bps or amount_minor through extra. The code follows from the id: 1
// gives CODE-1. The switch and the in-force flag are separate fields, and both start as true.
QJsonObject coupon(const QString &id, const QString &type, const QJsonObject &extra = {})
{
    return merged({ { "id", id },
                    { "code", u"CODE-"_s + id },
                    { "discount_type", type },
                    { "min_order_minor", 20000 },
                    { "is_active", true },
                    { "is_currently_active", true },
                    { "created_at", "2026-12-01T09:30:00Z" } },
                  extra);
}

// Adds the coupon cards and the two ways into the sheet to Console. Both edit() and add() return
// nullptr when the sheet does not open in time, so callers verify the result first.
struct Coupons : Console
{
    explicit Coupons(const QString &locale = u"en"_s, QSize size = { 1280, 1400 })
        : Console(locale, size)
    { }
    // Hides Console::open to fix the section. The prepare function runs just before the
    // application starts, for answers that have to meet the first load.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::couponsSection, prepare);
    }
    QWidget *card(int index = 0) { return list(u"adminCouponsList"_s)->rowWidget(index); }
    AdminCouponSheet *edit(int index = 0)
    {
        click(testsupport::findChild<QPushButton>(card(index), u"adminCouponCardEdit"_s));
        return sheetOpens<AdminCouponSheet>() ? sheet<AdminCouponSheet>() : nullptr;
    }
    AdminCouponSheet *add()
    {
        click(find<QPushButton>(u"adminCouponsAdd"_s));
        return sheetOpens<AdminCouponSheet>() ? sheet<AdminCouponSheet>() : nullptr;
    }
};

} // namespace

class AdminCouponsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The value is divided by 100 and shown with two decimals: 1250 gives 12.50%, and 5 gives
    // 0.05%, which needs its leading zero kept. A missing value reads as zero in either form.
    void discountTexts_data()
    {
        QTest::addColumn<QJsonObject>("coupon");
        QTest::addColumn<QString>("discount");
        QTest::newRow("12.5 %") << coupon(u"1"_s, u"percentage"_s, { { "percentage_bps", 1250 } })
                                << u"12.50%"_s;
        QTest::newRow("0.05 %") << coupon(u"1"_s, u"percentage"_s, { { "percentage_bps", 5 } }) << u"0.05%"_s;
        QTest::newRow("percentage without value") << coupon(u"1"_s, u"percentage"_s) << u"0.00%"_s;
        QTest::newRow("fixed") << coupon(u"1"_s, u"fixed"_s, { { "amount_minor", 5000 } }) << u"IQD 5,000"_s;
        QTest::newRow("fixed without value") << coupon(u"1"_s, u"fixed"_s) << u"IQD 0"_s;
        // A type the app does not know is worded as a percentage, so 300 reads 3.00% instead of
        // leaving the card blank.
        QTest::newRow("unknown type")
            << coupon(u"1"_s, u"bogo"_s, { { "percentage_bps", 300 } }) << u"3.00%"_s;
    }
    void discountTexts()
    {
        QFETCH(QJsonObject, coupon);
        QFETCH(QString, discount);
        // No console is started here. The language is passed in, so the expected texts do not
        // depend on the settings of a running application.
        QCOMPARE(AdminCouponsScreen::discountText(AdminCouponModel::fromJson(coupon), u"en"_s), discount);
    }

    // The chip follows whether the coupon is in force now, not its switch.
    void card()
    {
        Coupons f;
        f.backend().on(
            u"GET"_s, couponsPath,
            Reply::json(QJsonArray {
                coupon(u"1"_s, u"fixed"_s, { { "amount_minor", 5000 }, { "is_currently_active", false } }),
                coupon(u"2"_s, u"percentage"_s, { { "percentage_bps", 1000 } }) }));
        QVERIFY(f.open());
        QWidget *first = f.card(0);
        // The code is wrapped in a left-to-right isolate and its closing mark, which keeps the
        // order of its characters intact inside right-to-left text. The comparison includes both
        // invisible characters.
        QCOMPARE(f.text(first, u"adminCouponCardCode"_s), u"\u2066CODE-1\u2069"_s);
        QCOMPARE(testsupport::findChild<Pill>(first, u"adminCouponCardState"_s)->text(), u"Inactive"_s);
        QCOMPARE(testsupport::findChild<Pill>(f.card(1), u"adminCouponCardState"_s)->text(), u"Live now"_s);
        QCOMPARE(f.text(first, u"adminCouponCardMinOrder"_s), u"Minimum order: IQD 20,000"_s);
        QVERIFY(f.text(first, u"adminCouponCardCreated"_s).contains(u"2026"_s));
        // Switched on but out of its period: the sheet's switch is on.
        AdminCouponSheet *sheet = f.edit(0);
        QVERIFY(sheet);
        // The sheet edits the stored switch, not the in-force state. Were it filled from the
        // latter, opening and saving a coupon outside its period would switch it off.
        QVERIFY(testsupport::findChild<SwitchRow>(sheet, u"adminCouponSheetActive"_s)->isChecked());
    }

    // Each row gives the stored coupon, what is entered, and the outcome: a body in sent, or an
    // empty one together with the field that must show an error. An entry of - leaves a field
    // alone, while an empty text clears it.
    void validation_data()
    {
        QTest::addColumn<QJsonObject>("stored"); // empty: a new coupon
        QTest::addColumn<QString>("type"); // empty: not changed
        QTest::addColumn<QString>("amount"); // "-": not touched
        QTest::addColumn<QString>("percentage");
        QTest::addColumn<QString>("minOrder");
        QTest::addColumn<QJsonObject>("sent"); // empty: nothing may be sent
        QTest::addColumn<QString>("errorField");

        const QJsonObject none;
        // No type is chosen, so the row also shows that a new coupon starts as fixed. An untouched
        // minimum order is sent as 0.
        QTest::newRow("new fixed") << none << QString() << u"5000"_s << u"-"_s << u"-"_s
                                   << QJsonObject { { "code", "SAVE" },
                                                    { "discount_type", "fixed" },
                                                    { "min_order_minor", 0 },
                                                    { "is_active", true },
                                                    { "amount_minor", 5000 } }
                                   << QString();
        // Only the value that belongs to the chosen type is sent for a new coupon; amount_minor is
        // absent, not 0. The spaces around 25000 are trimmed.
        QTest::newRow("new 10 %") << none << u"percentage"_s << u"-"_s << u"1000"_s << u" 25000 "_s
                                  << QJsonObject { { "code", "SAVE" },
                                                   { "discount_type", "percentage" },
                                                   { "min_order_minor", 25000 },
                                                   { "is_active", true },
                                                   { "percentage_bps", 1000 } }
                                  << QString();
        QTest::newRow("new, empty amount: the server decides")
            << none << QString() << u""_s << u"-"_s << u""_s
            << QJsonObject { { "code", "SAVE" },
                             { "discount_type", "fixed" },
                             { "min_order_minor", 0 },
                             { "is_active", true } }
            << QString();
        // A typed 0 is refused although an empty amount is let through in the row above: empty
        // means that no value is given, 0 is a wrong one.
        QTest::newRow("amount 0") << none << QString() << u"0"_s << u"-"_s << u"-"_s << none
                                  << u"adminCouponSheetAmount"_s;
        QTest::newRow("amount 12.5") << none << QString() << u"12.5"_s << u"-"_s << u"-"_s << none
                                     << u"adminCouponSheetAmount"_s;
        // The grouping comma that the cards display is not accepted as input; the amount has to be
        // digits only.
        QTest::newRow("amount 5,000")
            << none << QString() << u"5,000"_s << u"-"_s << u"-"_s << none << u"adminCouponSheetAmount"_s;
        // The limit is 10000, which is 100 %, so 10001 is the first value above it.
        QTest::newRow("above 100 %") << none << u"percentage"_s << u"-"_s << u"10001"_s << u"-"_s << none
                                     << u"adminCouponSheetPercentage"_s;
        QTest::newRow("negative percentage") << none << u"percentage"_s << u"-"_s << u"-5"_s << u"-"_s << none
                                             << u"adminCouponSheetPercentage"_s;
        QTest::newRow("minimum order in letters")
            << none << QString() << u"500"_s << u"-"_s << u"abc"_s << none << u"adminCouponSheetMinOrder"_s;
        // An edit has to clear the value of the old type: amount_minor goes out as 0, or the
        // stored 3000 would remain beside the new percentage. The minimum order is untouched and
        // keeps its 20000.
        QTest::newRow("edit fixed into 10 %")
            << coupon(u"c"_s, u"fixed"_s, { { "amount_minor", 3000 } }) << u"percentage"_s << u"-"_s
            << u"1000"_s << u"-"_s
            << QJsonObject { { "code", "CODE-c" },         { "discount_type", "percentage" },
                             { "amount_minor", 0 },        { "percentage_bps", 1000 },
                             { "min_order_minor", 20000 }, { "is_active", true } }
            << QString();
        // The emptied percentage is left out of the body, as an empty amount is for a new coupon,
        // while the value of the other type is still sent as 0.
        QTest::newRow("edit percentage emptied")
            << coupon(u"c"_s, u"percentage"_s, { { "percentage_bps", 500 } }) << QString() << u"-"_s << u""_s
            << u"-"_s
            << QJsonObject { { "code", "CODE-c" },
                             { "discount_type", "percentage" },
                             { "amount_minor", 0 },
                             { "min_order_minor", 20000 },
                             { "is_active", true } }
            << QString();
        // With a type the app does not know, neither discount value is sent. It cannot tell which
        // one applies, and sending a 0 for either could wipe a value the server still uses.
        QTest::newRow("unknown type keeps its discounts")
            << coupon(u"c"_s, u"bogo"_s, { { "percentage_bps", 500 }, { "amount_minor", 100 } }) << QString()
            << u"-"_s << u"-"_s << u"-"_s
            << QJsonObject { { "code", "CODE-c" },
                             { "discount_type", "bogo" },
                             { "min_order_minor", 20000 },
                             { "is_active", true } }
            << QString();
    }
    void validation()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, percentage);
        QFETCH(QString, minOrder);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, errorField);
        Coupons f;
        // An empty stored object means a new coupon. The list is then empty too, so the sheet is
        // opened from the empty state's button instead of the one above the list.
        f.backend().on(u"GET"_s, couponsPath,
                       Reply::json(stored.isEmpty() ? QJsonArray {} : QJsonArray { stored }));
        f.backend().on(u"POST"_s, couponsPath, Reply::json(coupon(u"new"_s, u"fixed"_s)));
        f.backend().on(u"PATCH"_s, couponsPath + u"c/"_s, Reply::json(stored));
        QVERIFY(f.open());
        AdminCouponSheet *sheet = nullptr;
        if (stored.isEmpty()) {
            QCOMPARE(f.state(u"adminCoupons"_s), PageStates::State::empty);
            click(f.find<PageStates>(u"adminCouponsStates"_s)->emptyAction());
            QVERIFY(f.sheetOpens<AdminCouponSheet>());
            sheet = f.sheet<AdminCouponSheet>();
            // The spaces are there to be trimmed; the expected bodies hold SAVE alone.
            f.type(sheet, u"adminCouponSheetCode"_s, u"  SAVE "_s);
        } else {
            sheet = f.edit();
        }
        QVERIFY(sheet);
        // The drop-down shows the type in words; the body carries its code.
        if (!type.isEmpty())
            f.choose(sheet, u"adminCouponSheetType"_s, f.t(u"discount_type_"_s + type));
        // Only the exact text - means not touched, so the row with -5 is still typed in.
        if (amount != u"-")
            f.type(sheet, u"adminCouponSheetAmount"_s, amount);
        if (percentage != u"-")
            f.type(sheet, u"adminCouponSheetPercentage"_s, percentage);
        if (minOrder != u"-")
            f.type(sheet, u"adminCouponSheetMinOrder"_s, minOrder);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCouponSheetSave"_s));
        const QString method = stored.isEmpty() ? u"POST"_s : u"PATCH"_s;
        const QString path = stored.isEmpty() ? couponsPath : couponsPath + u"c/"_s;
        // Nothing is expected to happen here, so there is no event to wait for. Settling and
        // draining give a request sent by mistake the time to be recorded before the count is
        // compared with 0.
        if (sent.isEmpty()) {
            f.harness.settle();
            QVERIFY(f.harness.drain());
            QCOMPARE(f.backend().requestCount(method, path), 0);
            QVERIFY(f.sheet<AdminCouponSheet>());
            QVERIFY(testsupport::findChild<AppTextField>(sheet, errorField)->hasError());
            // The rest waits for the sheet to close, which a refused entry must not cause.
            return;
        }
        QVERIFY(f.sheetCloses<AdminCouponSheet>());
        const auto requests = f.backend().requests(method, path);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.constFirst().jsonObject(), sent);
    }

    // New coupons come first; a refusal keeps the sheet and its entries.
    void createdCouponComesFirstAndRefusalKeepsTheSheet()
    {
        Coupons f;
        f.backend().on(u"GET"_s, couponsPath, Reply::json(QJsonArray { coupon(u"1"_s, u"fixed"_s) }));
        // The one-time answer is used up by the first POST, and the second falls through to the
        // lasting one below. The same save thus fails once and then succeeds.
        f.backend().once(u"POST"_s, couponsPath, Reply::error(400, u"Code already used."_s));
        f.backend().on(u"POST"_s, couponsPath, Reply::json(coupon(u"2"_s, u"percentage"_s)));
        QVERIFY(f.open());
        AdminCouponSheet *sheet = f.add();
        QVERIFY(sheet);
        f.type(sheet, u"adminCouponSheetCode"_s, u"CODE-2"_s);
        f.type(sheet, u"adminCouponSheetAmount"_s, u"2500"_s);
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCouponSheetSave"_s));
        QVERIFY(waitUntil([&] { return message(sheet) == u"Code already used."_s; }));
        QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminCouponSheetAmount"_s)->text(), u"2500"_s);
        // The refusal's text can show before the button is ready again, and a click on a disabled
        // or loading button would be lost.
        QVERIFY(f.pressable(testsupport::findChild<PrimaryButton>(sheet, u"adminCouponSheetSave"_s)));
        click(testsupport::findChild<PrimaryButton>(sheet, u"adminCouponSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminCouponSheet>());
        // Until the list is updated, card 0 is still CODE-1, hence the wait. The GET answer holds
        // only that first coupon, so the new card has to come from the answer to the POST.
        QVERIFY(waitUntil(
            [&] { return f.text(f.card(0), u"adminCouponCardCode"_s) == u"\u2066CODE-2\u2069"_s; }));
        QCOMPARE(f.text(f.card(1), u"adminCouponCardCode"_s), u"\u2066CODE-1\u2069"_s);
    }

    // A failed first load shows the error with a retry: an empty list would invite a
    // coupon that exists already.
    void firstLoadFailure()
    {
        Coupons f;
        // Nothing held yet: the section's own first load fails.
        QVERIFY(f.open(
            [&] { f.backend().once(u"GET"_s, couponsPath, Reply::error(503, u"Coupons are resting."_s)); }));
        QCOMPARE(f.state(u"adminCoupons"_s), PageStates::State::failed);
        QVERIFY(!f.shows(u"adminCouponsAdd"_s));
        // The scripted failure served one request only, so the retry gets the fixture's usual
        // answer, and the section ends in its empty state.
        click(f.find<NetworkErrorWidget>(u"adminCouponsError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminCoupons"_s) == PageStates::State::empty; }));
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // The two coupons differ in type and in state, so one picture shows both wordings of a
        // discount and both chips.
        Coupons f(locale, { 1280, 900 });
        f.backend().on(u"GET"_s, couponsPath,
                       Reply::json(QJsonArray {
                           coupon(u"1"_s, u"percentage"_s, { { "percentage_bps", 1000 } }),
                           coupon(u"2"_s, u"fixed"_s,
                                  { { "amount_minor", 5000 }, { "is_currently_active", false } }) }));
        // Set before open() so that the application starts in the theme to be captured.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_coupons"_s, locale, dark).isEmpty());
        QVERIFY(f.edit(0));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_coupon_sheet"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminCouponsScreenTest)

} // namespace admincouponsscreentest
#include "admin_coupons_screen_test.moc"
