/*
 * Drives the merchant payout settings page through a fake backend and checks what the form shows,
 * what it posts and when it closes. Each test builds its own Settings app, scripts the status
 * reply that carries the stored settings, opens the page, then edits and presses save. Replies
 * have to be set before the step that triggers their request, so the order of lines within a test
 * matters. The posted JSON is read back from the backend's request log, which lets a test compare
 * form content with what was really sent.
 */
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/drop_down.h"
#include "uis/screens/merchant/merchant_payout_settings_screen.h"
#include "uis/screens/merchant/merchant_store_fixture.h"

#include <QComboBox>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantpayoutsettingsscreentest {

using namespace merchantstore;

namespace {

// Puts the payout settings inside an approved onboarding reply, the shape the status endpoint
// returns to the page.
QJsonObject withSetting(const QJsonObject &setting)
{
    return onboarding(u"approved"_s, { { "payout_setting", setting } });
}

// Seven keys as the server stores them. The page posts back only six: is_verified drives the
// status text and is not sent by the form.
const QJsonObject bankSetting { { "payout_method", "bank_transfer" },
                                { "account_holder_name", "Zainab Ali" },
                                { "bank_name", "Rafidain Bank" },
                                { "account_number", "0012345" },
                                { "iban", "IQ20RAFI0012345" },
                                { "notes", "Weekly" },
                                { "is_verified", true } };

struct Settings : StoreApp
{
    using StoreApp::StoreApp;

    // Stays null until openScreen() runs; tests that push the route themselves find widgets by
    // name instead.
    MerchantPayoutSettingsScreen *screen = nullptr;

    void openScreen() { screen = open<MerchantPayoutSettingsScreen>(u"/merchant-payout-settings"_s); }
    DropDown *method() { return part<DropDown>(u"merchantPayoutMethod"_s); }
    QString field(const QString &name) { return testsupport::readText(part<AppTextField>(name)->text()); }
    // Picks an entry as a user would. The entry is found by its translated label, so value must be
    // a method the box currently offers; otherwise the index is -1 and the check fails.
    void choose(const QString &value)
    {
        QComboBox *box = method()->box();
        const int index = box->findText(texts().payoutMethodLabel(value));
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        // Qt emits activated only for user interaction, not for setCurrentIndex(), so it is raised
        // by hand for code that listens to it.
        Q_EMIT box->activated(index);
        harness.settle();
    }
    // True only when bank, account and IBAN are all visible; one hidden field is enough to make it
    // false.
    bool bankFieldsShown()
    {
        return visible(u"merchantPayoutBank"_s) && visible(u"merchantPayoutAccount"_s)
            && visible(u"merchantPayoutIban"_s);
    }
    // Waits until a save request has been logged, then returns the body of the first one. A test
    // that saves twice would still get the first body here.
    QJsonObject saved()
    {
        testsupport::expectInTime(
            waitUntil([&] {
                return backend().requestCount(u"POST"_s, u"merchant/onboarding/payout-settings/"_s) > 0;
            }),
            "the payout settings to be sent");
        return backend().requests(u"POST"_s, u"merchant/onboarding/payout-settings/"_s).first().jsonObject();
    }
};

} // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the slot of the
// same name. Q_OBJECT in a .cpp file needs the .moc include at the end.
class MerchantPayoutSettingsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutStoredSettings()
    {
        Settings app;
        app.openScreen();
        QCOMPARE(app.text(u"merchantPayoutStatus"_s), app.t(u"not_verified"_s));
        QCOMPARE(app.method()->value().toString(), u"bank_transfer"_s);
        QCOMPARE(app.method()->box()->count(), 2);
        QVERIFY(app.bankFieldsShown());
        QCOMPARE(app.field(u"merchantPayoutHolder"_s), QString());
        // Blanks only: refused, nothing sent.
        app.type(u"merchantPayoutHolder"_s, u"   "_s);
        app.press(u"merchantPayoutSave"_s);
        QCOMPARE(app.message(), app.t(u"validation_error"_s));
        QCOMPARE(app.backend().requestCount(u"POST"_s, u"merchant/onboarding/payout-settings/"_s), 0);
    }

    // Every method opens with its fields; what is sent follows the choice, hidden bank
    // fields included.
    void methods_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("bankFields");
        QTest::addColumn<int>("offered");
        QTest::newRow("bank") << u"bank_transfer"_s << u"bank_transfer"_s << true << 2;
        QTest::newRow("cash") << u"cash"_s << u"cash"_s << false << 2;
        // A stored method outside the usual two is added to the list, giving three entries, so
        // that saving does not silently change it. It shows the bank fields too.
        QTest::newRow("card kept") << u"qi_card"_s << u"qi_card"_s << true << 3;
        // An empty stored method falls back to bank_transfer, and the padded row below is trimmed
        // to cash; neither adds a third entry.
        QTest::newRow("empty") << u""_s << u"bank_transfer"_s << true << 2;
        QTest::newRow("padded") << u" cash "_s << u"cash"_s << false << 2;
    }
    void methods()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(bool, bankFields);
        QFETCH(int, offered);
        Settings app;
        QJsonObject setting = bankSetting;
        setting.insert(u"payout_method"_s, stored);
        // Replaces the status reply before the page opens, so the form is filled from this row's
        // setting.
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(withSetting(setting)));
        app.openScreen();
        QCOMPARE(app.text(u"merchantPayoutStatus"_s), app.t(u"verified"_s));
        QCOMPARE(app.method()->value().toString(), shown);
        QCOMPARE(app.method()->box()->count(), offered);
        QVERIFY(app.method()->isListed());
        QCOMPARE(app.bankFieldsShown(), bankFields);
        // Holds for the cash row as well: the bank name stays in its field while that field is
        // hidden.
        QCOMPARE(app.field(u"merchantPayoutBank"_s), u"Rafidain Bank"_s);
        app.backend().on(u"POST"_s, u"merchant/onboarding/payout-settings/"_s, Reply::json(QJsonObject {}));
        app.press(u"merchantPayoutSave"_s);
        const QJsonObject body = app.saved();
        QCOMPARE(body.value(u"payout_method"_s).toString(), shown);
        QCOMPARE(body.value(u"bank_name"_s).toString(), u"Rafidain Bank"_s);
        // The seven stored keys less is_verified.
        QCOMPARE(body.keys().size(), 6);
        QVERIFY(waitUntil([&] { return !app.harness.currentPage<MerchantPayoutSettingsScreen>(); }));
    }

    void switchingMethodsShowsAndHidesBankFields()
    {
        Settings app;
        QJsonObject setting = bankSetting;
        setting.insert(u"payout_method"_s, u"cash"_s);
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(withSetting(setting)));
        app.openScreen();
        QVERIFY(!app.bankFieldsShown());
        app.choose(u"bank_transfer"_s);
        QVERIFY(app.bankFieldsShown());
        // Showing the fields again brings back the stored IBAN, so switching methods does not
        // clear them.
        QCOMPARE(app.field(u"merchantPayoutIban"_s), u"IQ20RAFI0012345"_s);
        app.choose(u"cash"_s);
        QVERIFY(!app.bankFieldsShown());
        app.type(u"merchantPayoutNotes"_s, u"  Friday pickup "_s);
        app.backend().on(u"POST"_s, u"merchant/onboarding/payout-settings/"_s, Reply::json(QJsonObject {}));
        app.press(u"merchantPayoutSave"_s);
        // Comparing the whole object also proves that no extra key is sent. The typed notes lose
        // their outer blanks, "  Friday pickup " becoming "Friday pickup", and the hidden bank
        // details still go along with cash.
        QCOMPARE(app.saved(),
                 (QJsonObject { { "payout_method", "cash" },
                                { "account_holder_name", "Zainab Ali" },
                                { "bank_name", "Rafidain Bank" },
                                { "account_number", "0012345" },
                                { "iban", "IQ20RAFI0012345" },
                                { "notes", "Friday pickup" } }));
    }

    // Opened before the stored settings arrived: nothing can be typed until they have,
    // so they never overwrite the merchant's typing.
    void waitsForTheStoredSettings()
    {
        Settings app;
        app.start();
        app.merchant().reset();
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(withSetting(bankSetting)));
        // The reply is held before the route is pushed; otherwise it could arrive before the
        // disabled state is checked.
        app.backend().hold(u"GET"_s, u"**merchant/onboarding/status/"_s);
        app.harness.navigator().pushNamed(u"/merchant-payout-settings"_s);
        app.harness.settle();
        QVERIFY(app.backend().waitForRequests(u"GET"_s, u"**merchant/onboarding/status/"_s, 2));
        app.harness.settle();
        QVERIFY(!app.part<AppTextField>(u"merchantPayoutHolder"_s)->isEnabled());
        QVERIFY(!app.part<PrimaryButton>(u"merchantPayoutSave"_s)->isEnabled());
        app.backend().stopHolding(u"GET"_s, u"**merchant/onboarding/status/"_s);
        QVERIFY(waitUntil([&] { return app.part<AppTextField>(u"merchantPayoutHolder"_s)->isEnabled(); }));
        QCOMPARE(app.field(u"merchantPayoutHolder"_s), u"Zainab Ali"_s);
        // A later reload changes nothing typed.
        app.type(u"merchantPayoutHolder"_s, u"Zainab A. Hassan"_s);
        // The reload returns "Zainab Ali" again, which differs from the typed name, so an
        // overwrite would show up in the next check.
        testsupport::runSync(app.merchant().loadDashboard());
        app.harness.settle();
        QCOMPARE(app.field(u"merchantPayoutHolder"_s), u"Zainab A. Hassan"_s);
    }

    void failedStatusLoadOpensAnEmptyForm()
    {
        Settings app;
        app.start();
        app.merchant().reset();
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::error(500, u"down"_s));
        app.harness.navigator().pushNamed(u"/merchant-payout-settings"_s);
        // Fields are disabled while the status loads, so becoming enabled marks the end of the
        // failed load. The form then has an empty holder and the default method.
        QVERIFY(waitUntil([&] { return app.part<AppTextField>(u"merchantPayoutHolder"_s)->isEnabled(); }));
        QCOMPARE(app.field(u"merchantPayoutHolder"_s), QString());
        QCOMPARE(app.method()->value().toString(), u"bank_transfer"_s);
    }

    void refusedSaveKeepsThePage()
    {
        Settings app;
        app.openScreen();
        app.backend().on(u"POST"_s, u"merchant/onboarding/payout-settings/"_s,
                         Reply::error(400, u"IBAN is not valid."_s));
        // A holder name is typed so that the form passes its own validation and the refusal comes
        // from the server, whose text is shown as the message.
        app.type(u"merchantPayoutHolder"_s, u"Zainab Ali"_s);
        app.type(u"merchantPayoutIban"_s, u"IQ00"_s);
        app.press(u"merchantPayoutSave"_s);
        QCOMPARE(app.message(), u"IBAN is not valid."_s);
        QVERIFY(app.harness.currentPage<MerchantPayoutSettingsScreen>());
        QCOMPARE(app.field(u"merchantPayoutIban"_s), u"IQ00"_s);
    }

    // Accepted, then the dashboard reload fails: the page closes as on success.
    void reloadFailureStillCloses()
    {
        Settings app;
        app.openScreen();
        app.backend().on(u"POST"_s, u"merchant/onboarding/payout-settings/"_s, Reply::json(QJsonObject {}));
        // Set only after the page has opened, so the first load succeeds and just the reload after
        // saving fails.
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::error(500, u"down"_s));
        app.type(u"merchantPayoutHolder"_s, u"Zainab Ali"_s);
        app.press(u"merchantPayoutSave"_s);
        QVERIFY(waitUntil([&] { return !app.harness.currentPage<MerchantPayoutSettingsScreen>(); }));
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Settings app(locale);
        app.backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(withSetting(bankSetting)));
        // Locale and theme are both set before the page opens, so the picture is taken of a page
        // built with them.
        app.setDark(dark);
        app.openScreen();
        testsupport::grabLook(app.window(), u"merchant_payout_settings"_s, locale, dark);
    }
};

KESTOVA_TEST(MerchantPayoutSettingsScreenTest)

} // namespace merchantpayoutsettingsscreentest
#include "merchant_payout_settings_screen_test.moc"
