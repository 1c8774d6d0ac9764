/*
 * Checks the driver application form: how it is filled on opening, what it refuses, what it sends,
 * and how it shows an existing application. The fixture takes the reply to the first load, opens
 * the screen and returns only when the form is filled, so a case can read or change fields at
 * once. Loading and submitting share one path and differ only in GET and POST. A case registers
 * its POST reply before it submits, then compares the status card and the message bar, which
 * follow the backend, with the form, which keeps what the user typed.
 */
#include "apis/auth_api.h"
#include "providers/auth_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/role_app.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "toolkit/pill.h"
#include "uis/screens/shared/driver_application_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::click;
using testsupport::Reply;
using testsupport::runSync;
using testsupport::waitUntil;

namespace {

const char *applicationPath = "driver/applications/me/";

// Names without the "Field" suffix. The full name must stay first:
// withoutApplicationStartsFromTheUser skips it with mid(1), since it is the one required field
// that starts filled.
const QStringList requiredNames { u"fullName"_s,   u"vehicleType"_s,   u"city"_s,       u"serviceArea"_s,
                                  u"nationalId"_s, u"licenseNumber"_s, u"plateNumber"_s };

// Builds a new object on each call, so a case can change its copy freely. The applicant name is
// empty to bring out the fallback to the profile, the admin note is empty, and there is no
// "reviewed_at" at all; loadedApplicationFillsTheFormOnce depends on these gaps.
QJsonObject application()
{
    return {
        { "id", "app-7" },
        { "applicant_name", "" },
        { "status", "pending_admin_review" },
        { "approval_path", "merchant" },
        { "vehicle_type", "Motorbike" },
        { "city", "Baghdad" },
        { "service_area", "Karrada" },
        { "national_id", "N-1234" },
        { "driver_license_number", "L-55" },
        { "vehicle_plate_number", "BG 12345" },
        { "experience_notes", "Three years of deliveries." },
        { "preferred_merchant_name", "Dijla Store" },
        { "preferred_merchant_phone", "+9647700000000" },
        { "merchant_decision_status", "approved" },
        { "merchant_decision_notes", "Known to us." },
        { "admin_decision_status", "pending" },
        { "admin_decision_notes", "" },
        { "submitted_at", "2026-03-05T14:07:00Z" },
    };
}

// Signs a customer in and opens the form with the given reply to its load. The reply is a
// constructor argument because the screen asks for it while the fixture is still being built.
struct DriverApplicationFixture : testsupport::RoleApp
{
    DriverApplicationScreen *screen = nullptr;

    explicit DriverApplicationFixture(const Reply &load, const QString &locale = u"en"_s, bool dark = true)
        : RoleApp(locale, AppHarness::user(u"customer"_s))
    {
        // Theme and load reply are in place before the app starts, so neither the start nor the
        // screen meets an unscripted GET.
        setDark(dark);
        backend().on(u"GET"_s, applicationPath, load);
        harness.start();
        screen = new DriverApplicationScreen;
        harness.navigator().push(screen);
        // The form is filled once the load after the first frame has ended; every case
        // here fills a full name.
        const int loads = backend().requestCount(u"GET"_s, applicationPath);
        // Starting the app may already have asked for the application, so the wait is for one
        // request more than were counted after the push: with one counted, it waits for the
        // second. A recorded request does not mean its reply has been applied, hence the second
        // wait for the name. Failing here names the cause, instead of leaving each case to stumble
        // over empty fields.
        if (!backend().waitForRequests(u"GET"_s, applicationPath, loads + 1)
            || !waitUntil([this] { return !field(u"fullName"_s)->text().isEmpty(); }))
            testsupport::failTest(u"the screen did not fill its form"_s);
        harness.settle();
    }

    AppTextField *field(const QString &name)
    {
        return testsupport::findChild<AppTextField>(screen, name + u"Field"_s);
    }
    // Asks whether the widget would be visible if the screen were, so the state of the window
    // around it plays no part. The widget must exist either way; hidden parts of the form are
    // still found as children.
    bool shown(const QString &name)
    {
        return testsupport::findChild<QWidget>(screen, name)->isVisibleTo(screen);
    }
    QString text(const QString &name)
    {
        return testsupport::readText(testsupport::findChild<QLabel>(screen, name)->text());
    }
    MessageBar &bar() { return MessageBar::of(screen); }
    // Counts POSTs only; loads go to the same path and must not be mixed in.
    int submissions() { return backend().requestCount(u"POST"_s, applicationPath); }

    // Puts blanks around every value, for example "  city value ", so that a case can see both the
    // trimmed text in the request and the untouched text in the form.
    void fillRequired()
    {
        for (const QString &name : requiredNames)
            field(name)->setText(u"  "_s + name + u" value "_s);
    }

    void submit()
    {
        click(screen, u"submitButton"_s);
        harness.settle();
    }
};

// A successful answer saying that there is no application. It differs from the 404 in
// backendWithoutApplications, which makes the screen show a message.
const Reply noApplication = Reply::json(QJsonObject { { "application_exists", false } });

} // namespace

class DriverApplicationScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutApplicationStartsFromTheUser()
    {
        DriverApplicationFixture f(noApplication);
        QCOMPARE(f.field(u"fullName"_s)->text(), u"Zainab Kareem"_s);
        // mid(1) drops the full name, which has come from the profile; the other six start empty.
        for (const QString &name : requiredNames.mid(1))
            QCOMPARE(f.field(name)->text(), QString());
        QVERIFY(testsupport::findChild<QAbstractButton>(f.screen, u"segment_platform"_s)->isChecked());
        QVERIFY(!f.shown(u"statusCard"_s));
        QVERIFY(!f.shown(u"merchantNameField"_s));
        QCOMPARE(f.text(u"approvalPathHelp"_s), f.t(u"driver_application_platform_help"_s));
        QCOMPARE(testsupport::findChild<PrimaryButton>(f.screen, u"submitButton"_s)->label(),
                 f.t(u"driver_application_submit"_s));
        // The number is isolated left to right (U+2066 ... U+2069).
        QCOMPARE(f.text(u"phoneLine"_s), f.t(u"phone_number"_s) + u": \u2066+9647701234567\u2069"_s);
        // Having no application yet is an ordinary state and not reported as an error.
        QVERIFY(!f.bar().isShowing());
    }

    // Fills the merchant fields, goes back to the platform path and submits. Hiding the fields
    // must neither clear them nor leave them out of the request.
    void merchantPathShowsItsFieldsAndTheirTextsAreAlwaysSent()
    {
        DriverApplicationFixture f(noApplication);
        f.backend().on(u"POST"_s, applicationPath, Reply::json(application()));
        click(f.screen, u"segment_merchant"_s);
        f.harness.settle();
        QVERIFY(f.shown(u"merchantNameField"_s));
        QVERIFY(f.shown(u"merchantPhoneField"_s));
        QCOMPARE(f.text(u"approvalPathHelp"_s), f.t(u"driver_application_merchant_help"_s));
        f.field(u"merchantName"_s)->setText(u" Dijla Store "_s);
        f.field(u"merchantPhone"_s)->setText(u"07700000000"_s);

        click(f.screen, u"segment_platform"_s);
        f.harness.settle();
        QVERIFY(!f.shown(u"merchantNameField"_s));
        QVERIFY(!f.shown(u"merchantPhoneField"_s));
        QCOMPARE(f.text(u"approvalPathHelp"_s), f.t(u"driver_application_platform_help"_s));

        f.fillRequired();
        f.submit();
        QVERIFY(f.backend().waitForRequests(u"POST"_s, applicationPath, 1));
        const QJsonObject body = f.backend().requests(u"POST"_s, applicationPath).first().jsonObject();
        // Eleven entries match the seven required fields, the path, the two merchant texts and the
        // notes.
        QCOMPARE(body.size(), 11);
        QCOMPARE(body.value("approval_path").toString(), u"platform"_s);
        QCOMPARE(body.value("preferred_merchant_name").toString(), u"Dijla Store"_s);
        QCOMPARE(body.value("preferred_merchant_phone").toString(), u"07700000000"_s);
        QCOMPARE(body.value("full_name").toString(), u"fullName value"_s);
        QCOMPARE(body.value("vehicle_plate_number").toString(), u"plateNumber value"_s);
        // value() on an absent key would give an empty string too, so it is the size checked above
        // that speaks for the notes being sent even when empty.
        QCOMPARE(body.value("experience_notes").toString(), QString());
    }

    void requiredFields_data()
    {
        QTest::addColumn<QString>("blank"); // a required field left as blanks, or none
        QTest::addColumn<bool>("merchantPath");
        QTest::addColumn<QString>("merchantName");
        QTest::addColumn<QString>("merchantPhone");
        QTest::addColumn<QString>("expectedKey"); // empty: sent
        // One row per required field, each blanking that field alone, so a field that drops out of
        // the check fails under its own name.
        for (const QString &name : requiredNames)
            QTest::addRow("%s blank", qPrintable(name))
                << name << false << QString() << QString() << u"driver_application_required_fields"_s;
        QTest::newRow("notes may stay empty") << QString() << false << QString() << QString() << QString();
        // The phone is two blanks, which count as missing just like an empty text.
        QTest::newRow("merchant phone missing")
            << QString() << true << u"Dijla"_s << u"  "_s << u"driver_application_merchant_required"_s;
        QTest::newRow("merchant name missing")
            << QString() << true << QString() << u"0770"_s << u"driver_application_merchant_required"_s;
        // The city is blank and both merchant texts are missing; the message about the required
        // fields is the one shown.
        QTest::newRow("required fields come first")
            << u"city"_s << true << QString() << QString() << u"driver_application_required_fields"_s;
        QTest::newRow("merchant path complete") << QString() << true << u"Dijla"_s << u"0770"_s << QString();
    }

    void requiredFields()
    {
        QFETCH(QString, blank);
        QFETCH(bool, merchantPath);
        QFETCH(QString, merchantName);
        QFETCH(QString, merchantPhone);
        QFETCH(QString, expectedKey);
        DriverApplicationFixture f(noApplication);
        f.backend().on(u"POST"_s, applicationPath, Reply::json(application()));
        // All fields are filled first and the row's field is blanked afterwards; the other way
        // round the blank would be overwritten.
        f.fillRequired();
        if (!blank.isEmpty())
            f.field(blank)->setText(u"   "_s);
        if (merchantPath) {
            click(f.screen, u"segment_merchant"_s);
            f.harness.settle();
        }
        // Set on either path. In the platform rows both texts are empty and the fields are hidden,
        // and the entry is judged without them.
        f.field(u"merchantName"_s)->setText(merchantName);
        f.field(u"merchantPhone"_s)->setText(merchantPhone);
        f.submit();

        // An empty key marks a row that must go through: the request and the success text are
        // awaited, and the checks for a refusal below are skipped.
        if (expectedKey.isEmpty()) {
            QVERIFY(f.backend().waitForRequests(u"POST"_s, applicationPath, 1));
            QVERIFY(waitUntil([&] { return f.bar().text() == f.t(u"driver_application_submit_success"_s); }));
            return;
        }
        QCOMPARE(f.bar().text(), f.t(expectedKey));
        QVERIFY(f.bar().isError());
        // Draining comes before the count, so that a request wrongly sent has had its chance to be
        // recorded.
        QVERIFY(f.harness.drain());
        QCOMPARE(f.submissions(), 0);
    }

    // First checks the form and the status card against the loaded application, then changes the
    // application on the backend and checks that only the card follows.
    void loadedApplicationFillsTheFormOnce()
    {
        DriverApplicationFixture f(Reply::json(QJsonObject { { "application", application() } }));
        // An empty applicant name falls back to the profile's name.
        QCOMPARE(f.field(u"fullName"_s)->text(), u"Zainab Kareem"_s);
        QCOMPARE(f.field(u"vehicleType"_s)->text(), u"Motorbike"_s);
        QCOMPARE(f.field(u"plateNumber"_s)->text(), u"BG 12345"_s);
        QCOMPARE(f.field(u"experienceNotes"_s)->text(), u"Three years of deliveries."_s);
        QCOMPARE(f.field(u"merchantPhone"_s)->text(), u"+9647700000000"_s);
        QVERIFY(testsupport::findChild<QAbstractButton>(f.screen, u"segment_merchant"_s)->isChecked());
        QVERIFY(f.shown(u"merchantNameField"_s));
        // Once an application exists the button offers to save changes; without one it offers to
        // submit.
        QCOMPARE(testsupport::findChild<PrimaryButton>(f.screen, u"submitButton"_s)->label(),
                 f.t(u"save_changes"_s));

        const AppLocalizations l10n(u"en"_s);
        QVERIFY(f.shown(u"statusCard"_s));
        QCOMPARE(testsupport::findChild<Pill>(f.screen, u"statusChip"_s)->text(),
                 l10n.driverApplicationStatusLabel(u"pending_admin_review"_s));
        QCOMPARE(testsupport::findChild<Pill>(f.screen, u"merchantDecisionChip"_s)->text(),
                 l10n.t(u"driver_application_merchant_review"_s) + u": "_s
                     + l10n.driverApprovalDecisionLabel(u"approved"_s));
        QCOMPARE(f.text(u"pathLineValue"_s), l10n.driverApprovalPathLabel(u"merchant"_s));
        // Baghdad is three hours ahead of UTC.
        QCOMPARE(f.text(u"submittedAtLineValue"_s), u"Mar 5, 2026 • 5:07 PM"_s);
        // The application has no review time, yet its line stays and says so. An empty note is
        // treated differently: its whole line is hidden, as the next check shows for the admin's
        // note.
        QVERIFY(f.shown(u"reviewedAtLine"_s));
        QCOMPARE(f.text(u"reviewedAtLineValue"_s), f.t(u"not_available"_s));
        QVERIFY(!f.shown(u"adminNoteLine"_s));
        QVERIFY(f.shown(u"merchantNoteLine"_s));
        QCOMPARE(f.text(u"merchantLineValue"_s), u"Dijla Store"_s);

        // A later change of the application updates the card, never what the user typed.
        f.field(u"city"_s)->setText(u"Basra"_s);
        QJsonObject later = application();
        later["applicant_name"] = "Zainab K.";
        later["city"] = "Erbil";
        later["status"] = "approved";
        later["reviewed_at"] = "2026-03-06T08:30:00Z";
        // Takes the place of the reply given to the fixture. The reload then goes through the
        // provider and not through the screen, so the card can change only by following the
        // provider's state.
        f.backend().on(u"GET"_s, applicationPath, Reply::json(later));
        runSync(f.harness.read<AuthProvider>().loadDriverApplication());
        f.harness.settle();
        QCOMPARE(testsupport::findChild<Pill>(f.screen, u"statusChip"_s)->text(),
                 l10n.driverApplicationStatusLabel(u"approved"_s));
        // 08:30 UTC plus three hours is 11:30 in Baghdad.
        QCOMPARE(f.text(u"reviewedAtLineValue"_s), u"Mar 6, 2026 • 11:30 AM"_s);
        QCOMPARE(f.field(u"city"_s)->text(), u"Basra"_s);
        // The user did not touch the name, and the backend now has "Zainab K.", but the form still
        // shows the first value: it is filled once as a whole, not field by field where nothing
        // was typed.
        QCOMPARE(f.field(u"fullName"_s)->text(), u"Zainab Kareem"_s);
    }

    void applicantNameWinsOverTheProfile()
    {
        QJsonObject named = application();
        named["applicant_name"] = "Zainab K.";
        named["approval_path"] = "platform";
        // Here the application is the reply itself, while loadedApplicationFillsTheFormOnce wraps
        // it in "application". The form is filled from both shapes.
        DriverApplicationFixture f(Reply::json(named));
        QCOMPARE(f.field(u"fullName"_s)->text(), u"Zainab K."_s);
        QVERIFY(testsupport::findChild<QAbstractButton>(f.screen, u"segment_platform"_s)->isChecked());
        QVERIFY(!f.shown(u"merchantNameField"_s));
        // Hidden, but filled and kept.
        QCOMPARE(f.field(u"merchantName"_s)->text(), u"Dijla Store"_s);
    }

    // Covers a backend that lacks the endpoint, on loading and on submitting. The form stays
    // usable from the profile's data, and both failures give the same translated text.
    void backendWithoutApplications()
    {
        DriverApplicationFixture f(Reply::error(404, u"Not found."_s));
        const QString notYet = AppLocalizations::of(f.screen).t(u"feature_not_available_yet"_s);
        // Makes sure the key has a text of its own, so the waits below cannot be met by the bare
        // key.
        QVERIFY(notYet != u"feature_not_available_yet"_s);
        QVERIFY(waitUntil([&] { return f.bar().text() == notYet; }));
        QCOMPARE(f.field(u"fullName"_s)->text(), u"Zainab Kareem"_s);
        QVERIFY(testsupport::findChild<QAbstractButton>(f.screen, u"segment_platform"_s)->isChecked());
        QVERIFY(!f.shown(u"statusCard"_s));

        // The failed submission shows the very text already on the bar. Unless the first message
        // is removed, the wait after submit() would end at once on the old one.
        f.bar().hideMessage();
        f.backend().on(u"POST"_s, applicationPath, Reply::error(405, u"Method not allowed."_s));
        f.fillRequired();
        f.field(u"experienceNotes"_s)->setText(u"Some notes"_s);
        f.submit();
        QVERIFY(waitUntil([&] { return f.bar().text() == notYet; }));
        QVERIFY(waitUntil([&] {
            return !testsupport::findChild<PrimaryButton>(f.screen, u"submitButton"_s)->isLoading();
        }));
        // The form stays as typed.
        QCOMPARE(f.field(u"city"_s)->text(), u"  city value "_s);
        QCOMPARE(f.field(u"experienceNotes"_s)->text(), u"Some notes"_s);
    }

    // The reply describes another application than the one typed: "Motorbike" and the merchant
    // path, against "vehicleType value" and the platform path. The card and the button's label
    // follow the reply, and the form does not.
    void submissionShowsTheNewApplication()
    {
        DriverApplicationFixture f(noApplication);
        f.backend().on(u"POST"_s, applicationPath,
                       Reply::json(QJsonObject { { "application", application() } }));
        f.fillRequired();
        f.submit();
        QVERIFY(waitUntil([&] { return f.bar().text() == f.t(u"driver_application_submit_success"_s); }));
        QVERIFY(!f.bar().isError());
        f.harness.settle();
        QVERIFY(f.shown(u"statusCard"_s));
        QCOMPARE(testsupport::findChild<PrimaryButton>(f.screen, u"submitButton"_s)->label(),
                 f.t(u"save_changes"_s));
        // What the user typed stays, and so does the chosen path.
        QCOMPARE(f.field(u"vehicleType"_s)->text(), u"  vehicleType value "_s);
        QVERIFY(testsupport::findChild<QAbstractButton>(f.screen, u"segment_platform"_s)->isChecked());
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // A rejection with an admin note, so the picture has a decision and a note from the
        // administrator, which the plain application() lacks.
        QJsonObject shown = application();
        shown["status"] = "rejected";
        shown["admin_decision_status"] = "rejected";
        shown["admin_decision_notes"] = "Licence photo unreadable.";
        DriverApplicationFixture f(Reply::json(shown), locale, dark);
        // The size is set before settling, so the checks and the picture see the final layout.
        f.harness.window()->resize(900, 1900);
        f.harness.settle();

        QCOMPARE(f.screen->layoutDirection(),
                 AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
        // Dates are US English whatever the interface speaks.
        QCOMPARE(f.text(u"submittedAtLineValue"_s), u"Mar 5, 2026 • 5:07 PM"_s);
        QCOMPARE(f.text(u"introTitle"_s), AppLocalizations(locale).t(u"driver_application_intro_title"_s));
        f.harness.settle();
        testsupport::grabLook(f.harness.window(), u"driver_application"_s, locale, dark);
    }
};

KESTOVA_TEST(DriverApplicationScreenTest)
#include "driver_application_screen_test.moc"
