/*
 * Drives the driver applications tab of the admin logistics screen against a scripted backend and
 * checks what the admin sees and what is sent. Tests that need the screen build a Logistics
 * fixture, set its replies by method and path, open the screen, switch to the tab and find widgets
 * by object name. The data-driven slots take their rows from the slot of the same name ending in
 * _data, which Qt Test runs first. The review test follows one decision through a refused save, a
 * repeated save, the updated card and the reload of the drivers.
 */
#include "support/test_registry.h"
#include "uis/screens/admin/admin_logistics_fixture.h"
#include "uis/widgets/admin/admin_driver_application_card.h"

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace admindriverapplicationstabtest {

using namespace logisticstest;

// Q_OBJECT in a .cpp file needs the moc include at the end; without it the slots have no
// meta-object code to run them.
class AdminDriverApplicationsTabTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    // The buttons need both the status and the admin's own decision to be open: a pending status
    // with an approved admin decision hides them, and so does an approved status. An unknown
    // status keeps them.
    void applicationCard_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("merchantChip");
        QTest::newRow("admin already approved")
            << application(u"a"_s, { { "status", "pending" }, { "admin_decision_status", "approved" } })
            << false << u"pending"_s << u"Merchant review: None"_s;
        QTest::newRow("approved, admin pending") << application(u"a"_s, { { "status", "approved" } }) << false
                                                 << u"approved"_s << u"Merchant review: None"_s;
        QTest::newRow("awaiting the admin")
            << application(u"a"_s) << true << u"pending"_s << u"Merchant review: None"_s;
        // Only the merchant path turns a missing merchant decision into "pending"; the other rows
        // show "None".
        QTest::newRow("merchant path without decision")
            << application(u"a"_s, { { "approval_path", "merchant" } }) << true << u"pending"_s
            << u"Merchant review: pending"_s;
        // A status the app has no text for is shown with its underscores as spaces: on_hold_now
        // becomes "on hold now".
        QTest::newRow("unknown status") << application(u"a"_s, { { "status", "on_hold_now" } }) << true
                                        << u"on hold now"_s << u"Merchant review: None"_s;
    }
    void applicationCard()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, buttons);
        QFETCH(QString, status);
        QFETCH(QString, merchantChip);
        Logistics f;
        // The list reply is set in the callback passed to open, so that it belongs to the opening
        // of the screen.
        QVERIFY(f.open([&] { f.backend().on(u"GET"_s, applicationsPath, Reply::json(array({ record }))); }));
        f.tab(AdminLogisticsScreen::applicationsTab);
        QWidget *card = f.card(u"adminDriverApplicationsList"_s);
        QVERIFY(card);
        QCOMPARE(visible(card, u"adminDriverApplicationCardApprove"_s), buttons);
        QCOMPARE(visible(card, u"adminDriverApplicationCardReject"_s), buttons);
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminDriverApplicationCardStatus"_s)->text(), status);
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminDriverApplicationCardMerchantDecision"_s)->text(),
                 merchantChip);
        QCOMPARE(labelText(card, u"adminDriverApplicationCardPlace"_s),
                 u"City: Basra • Service area: Ashar"_s);
        QVERIFY(!visible(card, u"adminDriverApplicationCardExperience"_s));
    }

    void applicationWithoutTime()
    {
        QCOMPARE(AdminDriverApplicationCard::formatDate(std::nullopt, u"en"_s), u"Not available"_s);
    }

    // Both decisions, with notes and without; a refusal keeps the dialog and the notes;
    // the buttons go once the decision is recorded.
    void reviewDecisions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QJsonObject>("sent");
        // The spaces around the typed notes must be gone in the request: "  Documents fine " is
        // sent as "Documents fine".
        QTest::newRow("approve") << u"Approve"_s << u"  Documents fine "_s
                                 << QJsonObject { { "decision", "approved" }, { "notes", "Documents fine" } };
        // Empty notes are still sent, as an empty string under the notes key, not left out.
        QTest::newRow("reject, empty notes")
            << u"Reject"_s << QString() << QJsonObject { { "decision", "rejected" }, { "notes", "" } };
    }
    void reviewDecisions()
    {
        QFETCH(QString, button);
        QFETCH(QString, notes);
        QFETCH(QJsonObject, sent);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, applicationsPath, Reply::json(array({ application(u"a1"_s) })));
        }));
        const QString path = applicationsPath + u"a1/review/"_s;
        // The one-time refusal answers the first save and the lasting reply below answers the
        // second.
        f.backend().once(u"PATCH"_s, path, Reply::error(400, u"Documents missing."_s));
        // The reply carries the decision in both status fields, which hides the buttons. Its
        // notes, "Done", differ from the typed ones, so the card's note can only come from the
        // reply.
        f.backend().on(u"PATCH"_s, path,
                       Reply::json(application(u"a1"_s,
                                               { { "status", sent.value("decision") },
                                                 { "admin_decision_status", sent.value("decision") },
                                                 { "admin_decision_notes", "Done" } })));
        f.tab(AdminLogisticsScreen::applicationsTab);
        // The row's word completes the object name: "Approve" gives
        // adminDriverApplicationCardApprove.
        click(f.in(f.card(u"adminDriverApplicationsList"_s), u"adminDriverApplicationCard"_s + button));
        QVERIFY(waitUntil([&] { return f.has<QWidget>(u"adminDriverApplicationReview"_s); }));
        f.harness.settle();
        auto *dialog = f.find(u"adminDriverApplicationReview"_s);
        QCOMPARE(labelText(dialog, u"adminDriverApplicationReviewName"_s), u"Applicant a1"_s);
        if (!notes.isEmpty())
            f.type(dialog, u"adminDriverApplicationReviewNotes"_s, notes);
        click(f.in(dialog, u"adminDriverApplicationReviewSave"_s));
        QVERIFY(waitUntil([&] { return message(dialog) == u"Documents missing."_s; }));
        QVERIFY(f.has<QWidget>(u"adminDriverApplicationReview"_s));
        QVERIFY(f.pressable(f.in(dialog, u"adminDriverApplicationReviewSave"_s)));
        // Nothing is typed again before this second save, so the body compared below also proves
        // that the notes outlived the refusal.
        click(f.in(dialog, u"adminDriverApplicationReviewSave"_s));
        QVERIFY(waitUntil([&] { return !f.has<QWidget>(u"adminDriverApplicationReview"_s); }));
        QCOMPARE(f.lastBody(u"PATCH"_s, path), sent);
        // The card is looked up anew on each poll, so the check does not depend on a widget found
        // before the decision.
        QVERIFY(waitUntil([&] {
            return !visible(f.card(u"adminDriverApplicationsList"_s), u"adminDriverApplicationCardApprove"_s);
        }));
        QCOMPARE(labelText(f.card(u"adminDriverApplicationsList"_s), u"adminDriverApplicationCardNotes"_s),
                 u"Note: Done"_s);
        // The drivers are loaded again after a decision.
        QVERIFY(waitUntil([&] { return f.backend().requestCount(u"GET"_s, driversPath) >= 2; }));
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Logistics f(locale, { 1280, 900 });
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open([&] { scriptLooks(f); }));
        f.tab(AdminLogisticsScreen::applicationsTab);
        // Runs the event loop for 50 ms before the first picture is taken.
        QTest::qWait(50);
        // The vehicle type is the applicant's own words.
        const testsupport::AllowShownTexts userData { { u"car"_s } };
        QVERIFY(
            !testsupport::grabLook(f.window(), u"admin_logistics_applications"_s, locale, dark).isEmpty());
        // Opens the review dialog for the second picture; the allowed texts above stay in force,
        // as their object lives until the slot returns.
        click(f.in(f.card(u"adminDriverApplicationsList"_s), u"adminDriverApplicationCardApprove"_s));
        QVERIFY(waitUntil([&] { return f.has<QWidget>(u"adminDriverApplicationReview"_s); }));
        f.harness.settle();
        QVERIFY(
            !testsupport::grabLook(f.window(), u"admin_driver_application_review"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminDriverApplicationsTabTest)

} // namespace admindriverapplicationstabtest
#include "admin_driver_applications_tab_test.moc"
