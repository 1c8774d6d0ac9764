/*
 * Runs the store's drivers screen against a scripted backend and checks what it shows and which
 * requests it sends. A test scripts the replies first, opens the screen, waits for the load of the
 * drivers and then the applications, and after that presses, types and reads widgets by object
 * name. The `Drivers` struct holds these steps, so the tests share the helpers but no state.
 * Writes are checked from both ends: the recorded request body must match, and the cards must
 * follow the scripted reply. Several tests swap a reply after the first load, so the order of
 * scripting and clicking matters.
 */
#include "fixtures/pixel_checks.h"
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/pill.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/merchant/merchant_driver_applications_tab.h"
#include "uis/screens/merchant/merchant_drivers_screen.h"
#include "uis/screens/merchant/merchant_store_fixture.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/network_error_widget.h"
#include "utils/helpers/date_format.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantdriversscreentest {

using namespace merchantstore;

namespace {

// Used for both the GET of the list and the POST of a new driver, so replies and request counts
// have to name the method as well as the path.
const QString managePath = u"merchant/drivers/manage/"_s;
// Also the stem of the review path: the tests append the application's id and "review/", as in
// "merchant/driver-applications/a-1/review/".
const QString applicationsPath = u"merchant/driver-applications/"_s;

// A driver as the backend answers it, added by the store unless `extra` says otherwise. The number
// is under "phone" here, while the request that creates a driver carries it under "phone_number".
QJsonObject driver(const QString &id, const QString &name, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "full_name", name },
                                { "vehicle_type", "Motorbike" },
                                { "phone", "+9647504000004" },
                                { "service_area", "Karrada" },
                                { "source", "merchant" } },
                  extra);
}

// The defaults describe an application still waiting for the store's own decision, the state in
// which its card offers the approve and reject buttons. Tests that expect no buttons override the
// approval path or the decision status.
QJsonObject application(const QString &id, const QString &name, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "applicant_name", name },
                                { "applicant_phone_number", "+9647701234567" },
                                { "status", "pending_merchant_review" },
                                { "approval_path", "merchant" },
                                { "vehicle_type", "Car" },
                                { "city", "Baghdad" },
                                { "service_area", "Mansour" },
                                { "merchant_decision_status", "pending" },
                                { "admin_decision_status", "pending" },
                                { "preferred_merchant_name", "Baghdad Silk" },
                                { "experience_notes", "Two years with a courier" },
                                { "submitted_at", "2026-12-05T09:30:00Z" } },
                  extra);
}

struct Drivers : StoreApp
{
    using StoreApp::StoreApp;

    // Null until openScreen() or the test itself assigns it. The card helpers dereference it
    // without a check, so a test that navigates by hand, as emptyAndLoading() does, cannot call
    // them.
    MerchantDriversScreen *screen = nullptr;

    void openScreen(const QJsonArray &drivers, const QJsonArray &applications = {})
    {
        // Both replies are scripted before the screen opens, because opening it starts the load.
        backend().on(u"GET"_s, managePath, Reply::json(drivers));
        backend().on(u"GET"_s, applicationsPath, Reply::json(applications));
        screen = open<MerchantDriversScreen>(u"/merchant-drivers"_s);
        QVERIFY(screen);
        // An idle provider alone would also be true before the load has begun. The applications
        // are asked for after the drivers, so one such request together with an idle provider
        // means that both lists have been answered.
        testsupport::expectInTime(waitUntil([&] {
                                      return backend().requestCount(u"GET"_s, applicationsPath) > 0
                                          && !merchant().isBusy();
                                  }),
                                  "the driver applications to load");
        harness.settle();
    }
    // Searches the screen again on each call, so a test gets the cards that exist now. Call it
    // again after a reload or a decision instead of keeping an older list.
    QList<AppCard *> driverCards() { return screen->findChildren<AppCard *>(u"merchantDriverCard"_s); }
    QList<AppCard *> applicationCards()
    {
        return screen->findChildren<AppCard *>(u"merchantApplicationCard"_s);
    }
    void showApplications()
    {
        // Tabs count from 0: the drivers are tab 0, which shows on opening, and the applications
        // are tab 1. The application cards are read after this call.
        click(part<TabBar>(u"merchantDriversTabs"_s)->tab(1));
        harness.settle();
    }
    // Searched from the window, not from the screen, and nullptr when there is none. The tests use
    // that null to tell that the sheet has closed; dialog() works the same way.
    QWidget *sheet() { return window()->findChild<QWidget *>(u"merchantDriverSheet"_s); }
    QWidget *dialog() { return window()->findChild<QWidget *>(u"merchantReviewDialog"_s); }
    // Gives an empty string both for an empty label and for a missing one. A test that needs a
    // label to be absent therefore checks findChild() for null instead.
    static QString inCard(QWidget *card, const QString &name)
    {
        auto *label = card->findChild<QLabel *>(name);
        return label ? testsupport::readText(label->text()) : QString();
    }
};

} // namespace

// Each test function builds its own app, so scripted replies and request counts never carry over,
// not even between the rows of a `_data` function. The class has Q_OBJECT in a .cpp file, which is
// why the generated .moc is included after it, at the end.
class MerchantDriversScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheDrivers()
    {
        Drivers app(u"en"_s);
        // The three drivers cover the three source labels: "merchant" reads as added by the store,
        // null as added by the administration, and "self" as self delivery. The second one also
        // has an empty service area.
        app.openScreen(
            { driver(u"d-1"_s, u"Karwan Aziz"_s),
              driver(u"d-2"_s, u"Ali Hassan"_s, { { "source", QJsonValue::Null }, { "service_area", "" } }),
              driver(u"d-3"_s, u"Baghdad Silk"_s, { { "source", "self" } }) });
        // The drivers first, then the applications.
        QCOMPARE(app.backend().requestCount(u"GET"_s, managePath), 1);
        QCOMPARE(app.backend().requestCount(u"GET"_s, applicationsPath), 1);
        const QList<AppCard *> cards = app.driverCards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(Drivers::inCard(cards[0], u"driverName"_s), u"Karwan Aziz"_s);
        // U+2066 and U+2069 isolate the number as left-to-right text, so its plus sign and digits
        // keep their order inside a right-to-left line.
        QCOMPARE(Drivers::inCard(cards[0], u"driverLine"_s), u"Motorbike • \u2066+9647504000004\u2069"_s);
        QCOMPARE(Drivers::inCard(cards[0], u"driverArea"_s), app.t(u"admin_service_area"_s) + u": Karrada"_s);
        QCOMPARE(cards[0]->findChild<Pill *>(u"driverSource"_s)->text(), app.t(u"merchant_added"_s));
        QCOMPARE(cards[1]->findChild<Pill *>(u"driverSource"_s)->text(), app.t(u"admin_added"_s));
        // An empty service area makes no label at all, rather than a caption with nothing after
        // it.
        QVERIFY(!cards[1]->findChild<QLabel *>(u"driverArea"_s));
        QCOMPARE(cards[2]->findChild<Pill *>(u"driverSource"_s)->text(), app.t(u"self_delivery"_s));
        // The add button's icon is drawn in the button's ink, not in its gold fill.
        auto *add = app.part<QPushButton>(u"merchantDriversAdd"_s);
        QVERIFY(hasPixelNear(add->icon().pixmap(24, 24).toImage(), buttonink::of(add), 12));
    }

    void emptyAndLoading()
    {
        // Does not go through openScreen(), which waits until loading is over: this test has to
        // look at the screen while the drivers' reply is still held back.
        Drivers app;
        app.start();
        app.backend().on(u"GET"_s, managePath, Reply::json(QJsonArray {}));
        app.backend().on(u"GET"_s, applicationsPath, Reply::json(QJsonArray {}));
        // The hold is set before navigating, otherwise the reply could arrive before the loading
        // state is looked at.
        app.backend().hold(u"GET"_s, managePath);
        app.harness.navigator().pushNamed(u"/merchant-drivers"_s);
        QVERIFY(app.backend().waitForRequests(u"GET"_s, managePath, 1));
        app.harness.settle();
        QVERIFY(app.visible(u"merchantDriversScreenLoading"_s));
        // The add button is there during loading too, so adding a driver does not depend on the
        // list having arrived.
        QVERIFY(app.visible(u"merchantDriversAdd"_s));
        app.backend().stopHolding(u"GET"_s, managePath);
        // Waiting for the applications request first keeps the idle check below from passing in a
        // gap before the second load.
        QVERIFY(app.backend().waitForRequests(u"GET"_s, applicationsPath, 1));
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        QVERIFY(app.visible(u"merchantDriversEmpty"_s));
    }

    // The phone goes through the Iraqi number rule; a text it does not take is sent as
    // typed, trimmed.
    void createsADriver_data()
    {
        // In "local" the spaces and the leading 0 go and +964 comes in front: 0770 123 4567
        // becomes +9647701234567. The Arabic digits give that same number, and 00964 turns into
        // +964. The British number keeps its inner spaces and loses just the outer ones.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("local") << u"0770 123 4567"_s << u"+9647701234567"_s;
        QTest::newRow("arabic digits") << u"٠٧٧٠١٢٣٤٥٦٧"_s << u"+9647701234567"_s;
        QTest::newRow("international") << u"00964 750 400 0004"_s << u"+9647504000004"_s;
        QTest::newRow("not iraqi") << u"  +44 20 7946 0000 "_s << u"+44 20 7946 0000"_s;
    }
    void createsADriver()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Drivers app;
        app.openScreen({ driver(u"d-1"_s, u"Karwan Aziz"_s) });
        // Only the POST is scripted anew; a GET of the drivers would still answer with d-1 alone.
        // The second card expected below therefore has to come from this reply, not from reading
        // the list again.
        app.backend().on(
            u"POST"_s, managePath,
            Reply::json(driver(u"d-9"_s, u"Sara Kareem"_s, { { "phone", sent }, { "service_area", "" } })));
        app.press(u"merchantDriversAdd"_s);
        QVERIFY(app.sheet());
        // The spaces around the name are deliberate: the request below must carry "Sara Kareem"
        // without them.
        app.type(u"merchantDriverSheetName"_s, u" Sara Kareem "_s);
        app.type(u"merchantDriverSheetPhone"_s, typed);
        app.type(u"merchantDriverSheetVehicle"_s, u"Car"_s);
        app.press(u"merchantDriverSheetSave"_s);
        QVERIFY(waitUntil([&] { return !app.sheet(); }));
        // Compares the whole body, so an additional key fails as surely as a wrong value. The area
        // was never typed and is still sent, as an empty string.
        QCOMPARE(app.backend().requests(u"POST"_s, managePath).first().jsonObject(),
                 (QJsonObject { { "full_name", "Sara Kareem" },
                                { "phone_number", sent },
                                { "vehicle_type", "Car" },
                                { "service_area", "" } }));
        app.harness.settle();
        QCOMPARE(app.driverCards().size(), 2);
        // The new driver goes to the front of the list, before the one that was loaded.
        QCOMPARE(Drivers::inCard(app.driverCards().first(), u"driverName"_s), u"Sara Kareem"_s);
    }

    void creationNeedsNamePhoneAndVehicle_data()
    {
        // Each row leaves one required field blank. Two of them use spaces instead of an empty
        // text, so a check that does not trim would let them through.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("vehicle");
        QTest::newRow("no name") << u" "_s << u"07701234567"_s << u"Car"_s;
        QTest::newRow("no phone") << u"Sara"_s << u""_s << u"Car"_s;
        QTest::newRow("no vehicle") << u"Sara"_s << u"07701234567"_s << u"  "_s;
    }
    void creationNeedsNamePhoneAndVehicle()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, vehicle);
        Drivers app;
        app.openScreen({});
        app.press(u"merchantDriversAdd"_s);
        app.type(u"merchantDriverSheetName"_s, name);
        app.type(u"merchantDriverSheetPhone"_s, phone);
        app.type(u"merchantDriverSheetVehicle"_s, vehicle);
        // The area is filled in every row, to show that it does not make up for a missing required
        // field.
        app.type(u"merchantDriverSheetArea"_s, u"Karrada"_s);
        app.press(u"merchantDriverSheetSave"_s);
        QCOMPARE(app.message(), app.t(u"driver_fields_required"_s));
        QVERIFY(app.sheet());
        // The fields are checked before anything is sent: the message shows, the sheet stays and
        // no POST goes out.
        QCOMPARE(app.backend().requestCount(u"POST"_s, managePath), 0);
    }

    void refusedDriverKeepsTheSheet()
    {
        Drivers app;
        app.openScreen({});
        // The text of the server's 400 reply must reach the user word for word. The sheet stays
        // open with it, and no card may appear for a driver the server did not accept.
        app.backend().on(u"POST"_s, managePath,
                         Reply::error(400, u"This phone number is already a driver."_s));
        app.press(u"merchantDriversAdd"_s);
        app.type(u"merchantDriverSheetName"_s, u"Sara"_s);
        app.type(u"merchantDriverSheetPhone"_s, u"07701234567"_s);
        app.type(u"merchantDriverSheetVehicle"_s, u"Car"_s);
        app.press(u"merchantDriverSheetSave"_s);
        QCOMPARE(app.message(), u"This phone number is already a driver."_s);
        QVERIFY(app.sheet());
        QVERIFY(app.driverCards().isEmpty());
    }

    void showsTheApplications()
    {
        Drivers app(u"en"_s);
        // Three stages side by side: a-1 waits for the store, a-2 goes through the platform and
        // needs no decision from the store, and a-3 has the store's approval and waits for the
        // administration.
        app.openScreen({},
                       { application(u"a-1"_s, u"Omar Faris"_s),
                         application(u"a-2"_s, u"Huda Salim"_s,
                                     { { "approval_path", "platform" },
                                       { "merchant_decision_status", QJsonValue::Null },
                                       { "status", "pending" },
                                       { "submitted_at", QJsonValue::Null },
                                       { "experience_notes", "" } }),
                         application(u"a-3"_s, u"Rami Adel"_s,
                                     { { "merchant_decision_status", "approved" },
                                       { "merchant_decision_notes", "Known to us" },
                                       { "status", "pending_admin_review" } }) });
        app.showApplications();
        const QList<AppCard *> cards = app.applicationCards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(Drivers::inCard(cards[0], u"applicationContact"_s), u"\u2066+9647701234567\u2069 • Car"_s);
        QCOMPARE(Drivers::inCard(cards[0], u"applicationPlace"_s),
                 app.t(u"city"_s) + u": Baghdad • "_s + app.t(u"admin_service_area"_s) + u": Mansour"_s);
        // The expected date is made with the same formatter and pattern as named here, so the test
        // fixes the moment and the pattern, not the wording of a date.
        QCOMPARE(Drivers::inCard(cards[0], u"applicationSubmitted"_s),
                 app.t(u"submitted_at"_s) + u": "_s
                     + DateFormat::format(QDateTime::fromString(u"2026-12-05T09:30:00Z"_s, Qt::ISODate),
                                          DateFormat::Pattern::monthDayYearTime));
        QVERIFY(cards[0]->findChild<QPushButton *>(u"applicationApprove"_s));
        // A platform application: the merchant decision "None", no buttons, no date.
        QCOMPARE(cards[1]->findChild<Pill *>(u"applicationMerchantDecision"_s)->text(),
                 app.t(u"driver_application_merchant_review"_s) + u": "_s
                     + app.texts().driverApprovalDecisionLabel(u"not_required"_s));
        QVERIFY(!cards[1]->findChild<QPushButton *>(u"applicationApprove"_s));
        QCOMPARE(Drivers::inCard(cards[1], u"applicationSubmitted"_s),
                 app.t(u"submitted_at"_s) + u": "_s + app.t(u"not_available"_s));
        // Empty experience notes leave out their label, as an empty service area does on a
        // driver's card.
        QVERIFY(!cards[1]->findChild<QLabel *>(u"applicationExperience"_s));
        // Decided by the store, waiting for the administration: no buttons.
        QVERIFY(!cards[2]->findChild<QPushButton *>(u"applicationApprove"_s));
        QCOMPARE(Drivers::inCard(cards[2], u"applicationNote"_s),
                 app.t(u"merchant_note"_s) + u": Known to us"_s);
    }

    void unknownStatusReadsAsWords()
    {
        Drivers app(u"en"_s);
        // A status the screen has no text for falls back to the raw value with underscores turned
        // into spaces: "needs_documents" reads "needs documents". Its chip takes the warning tone.
        app.openScreen({}, { application(u"a-1"_s, u"Omar Faris"_s, { { "status", "needs_documents" } }) });
        app.showApplications();
        auto *chip = app.applicationCards().first()->findChild<Pill *>(u"applicationStatus"_s);
        QCOMPARE(chip->text(), u"needs documents"_s);
        QCOMPARE(chip->color(), toneColor(Tone::warning));
    }

    void failedLoadWithNothingListedShowsTheError()
    {
        Drivers app;
        // openScreen() would script successful replies for both lists, so the failing one is set
        // up by hand. The drivers still load, which leaves the failure to the applications alone.
        app.backend().on(u"GET"_s, applicationsPath, Reply::error(404, u"Not found."_s));
        app.backend().on(u"GET"_s, managePath, Reply::json(QJsonArray {}));
        app.screen = app.open<MerchantDriversScreen>(u"/merchant-drivers"_s);
        QVERIFY(waitUntil([&] {
            return app.backend().requestCount(u"GET"_s, applicationsPath) > 0 && !app.merchant().isBusy();
        }));
        app.harness.settle();
        app.showApplications();
        auto *tab = app.screen->findChild<MerchantDriverApplicationsTab *>();
        // The state is read from the applications tab's own PageStates, since searching the whole
        // screen could find another one first.
        QCOMPARE(tab->findChild<PageStates *>()->state(), PageStates::State::failed);
        // Retry runs the load again.
        app.backend().on(u"GET"_s, applicationsPath,
                         Reply::json(QJsonArray { application(u"a-1"_s, u"Omar"_s) }));
        // The good reply has to be in place before this click, because the click starts the new
        // load and the earlier 404 would answer it otherwise.
        click(tab->findChild<PageStates *>()->errorView()->findChild<QPushButton *>());
        QVERIFY(waitUntil([&] { return app.applicationCards().size() == 1; }));
    }

    void decides_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("decision");
        QTest::newRow("approve") << u"applicationApprove"_s << u"approved"_s;
        QTest::newRow("reject") << u"applicationReject"_s << u"rejected"_s;
    }
    void decides()
    {
        QFETCH(QString, button);
        QFETCH(QString, decision);
        Drivers app;
        app.openScreen({}, { application(u"a-1"_s, u"Omar Faris"_s) });
        app.showApplications();
        const QString reviewPath = applicationsPath + u"a-1/review/"_s;
        // The reply is the application after the decision. An approval passes it on to the
        // administration as "pending_admin_review", while a rejection ends it as "rejected".
        app.backend().on(
            u"PATCH"_s, reviewPath,
            Reply::json(application(
                u"a-1"_s, u"Omar Faris"_s,
                { { "merchant_decision_status", decision },
                  { "status", decision == u"approved" ? "pending_admin_review" : "rejected" } })));
        click(app.applicationCards().first()->findChild<QPushButton *>(button));
        app.harness.settle();
        QVERIFY(app.dialog());
        app.type(u"merchantReviewNotes"_s, u" Checked the licence "_s);
        app.press(u"merchantReviewSave"_s);
        QVERIFY(waitUntil([&] { return !app.dialog(); }));
        // The notes arrive trimmed, and "decision" holds the same word that the reply gives back
        // as the merchant's decision status.
        QCOMPARE(app.backend().requests(u"PATCH"_s, reviewPath).first().jsonObject(),
                 (QJsonObject { { "decision", decision }, { "notes", "Checked the licence" } }));
        // The drivers are read again: an approved applicant may be one now.
        QVERIFY(app.backend().waitForRequests(u"GET"_s, managePath, 2));
        app.harness.settle();
        // The GET of the applications still answers with a pending a-1, so the buttons can only be
        // gone because the card took over the reply to the PATCH.
        QVERIFY(!app.applicationCards().first()->findChild<QPushButton *>(u"applicationApprove"_s));
    }

    // An accepted decision whose reload of the drivers fails shows the decision and
    // tells of the failed reload.
    void acceptedDecisionTellsOfAFailedReload()
    {
        Drivers app;
        app.openScreen({}, { application(u"a-1"_s, u"Omar Faris"_s) });
        app.showApplications();
        const QString reviewPath = applicationsPath + u"a-1/review/"_s;
        app.backend().on(u"PATCH"_s, reviewPath,
                         Reply::json(application(u"a-1"_s, u"Omar Faris"_s,
                                                 { { "merchant_decision_status", "approved" },
                                                   { "status", "pending_admin_review" } })));
        // Replaced after openScreen(), so the first load of the drivers succeeds and just the
        // reload that follows the decision meets the 503.
        app.backend().on(u"GET"_s, managePath, Reply::error(503, u"Drivers are resting."_s));
        click(app.applicationCards().first()->findChild<QPushButton *>(u"applicationApprove"_s));
        app.harness.settle();
        app.press(u"merchantReviewSave"_s);
        QVERIFY(waitUntil([&] { return !app.dialog(); }));
        // Waited for separately, as the dialog may close on the accepted decision before the
        // reload has failed.
        QVERIFY(waitUntil([&] { return app.message() == u"Drivers are resting."_s; }));
        app.harness.settle();
        // The failed reload must not undo the decision: the card stays decided and offers no
        // approval.
        QVERIFY(!app.applicationCards().first()->findChild<QPushButton *>(u"applicationApprove"_s));
    }

    // While a decision runs, neither button of that application can be pressed; a failed
    // decision names the applicant and changes nothing.
    void decisionInFlightAndFailure()
    {
        Drivers app;
        app.openScreen({},
                       { application(u"a-1"_s, u"Omar Faris"_s), application(u"a-2"_s, u"Huda Salim"_s) });
        app.showApplications();
        const QString reviewPath = applicationsPath + u"a-1/review/"_s;
        app.backend().on(u"PATCH"_s, reviewPath,
                         Reply::error(409, u"Already decided by the administrator."_s));
        // Keeps the PATCH unanswered until stopHolding(), which gives the test time to look at the
        // buttons in between. It has to come before the save is pressed.
        app.backend().hold(u"PATCH"_s, reviewPath);
        click(app.applicationCards().first()->findChild<QPushButton *>(u"applicationApprove"_s));
        app.harness.settle();
        app.press(u"merchantReviewSave"_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, reviewPath, 1));
        app.harness.settle();
        // With saving disabled, a second press cannot send the same decision twice.
        QVERIFY(!app.part<QPushButton>(u"merchantReviewSave"_s)->isEnabled());
        // Dismissed while it runs: the card's buttons wait for the decision.
        ModalOverlay::of(app.dialog())->dismiss();
        QVERIFY(waitUntil([&] { return !app.dialog(); }));
        app.harness.settle();
        QList<AppCard *> cards = app.applicationCards();
        QVERIFY(!cards[0]->findChild<QPushButton *>(u"applicationApprove"_s)->isEnabled());
        QVERIFY(!cards[0]->findChild<QPushButton *>(u"applicationReject"_s)->isEnabled());
        // The lock belongs to one application: while a-1 waits, a-2 can still be decided.
        QVERIFY(cards[1]->findChild<QPushButton *>(u"applicationApprove"_s)->isEnabled());
        app.backend().stopHolding(u"PATCH"_s, reviewPath);
        // Once the 409 is in, the buttons of a-1 must work again so the decision can be retried.
        // The cards are fetched anew in each round, and an empty list counts as not ready yet
        // rather than being indexed.
        QVERIFY(waitUntil([&] {
            const QList<AppCard *> now = app.applicationCards();
            return !now.isEmpty() && now[0]->findChild<QPushButton *>(u"applicationApprove"_s)->isEnabled();
        }));
        // Dismissing the dialog neither repeats the running request nor sends another.
        QCOMPARE(app.backend().requestCount(u"PATCH"_s, reviewPath), 1);
        // The dialog is gone, but the failure is still told.
        QVERIFY(waitUntil([&] {
            return testsupport::readText(app.message())
                == u"Omar Faris: Already decided by the administrator."_s;
        }));

        // A failure with the dialog open names the applicant; the notes stay.
        click(app.applicationCards().first()->findChild<QPushButton *>(u"applicationReject"_s));
        app.harness.settle();
        app.type(u"merchantReviewNotes"_s, u"No licence"_s);
        app.press(u"merchantReviewSave"_s);
        // The 409 scripted above still stands but is no longer held, so this second attempt fails
        // without a wait. The dialog and its notes remain, and nothing has to be typed again.
        QCOMPARE(testsupport::readText(app.message()),
                 u"Omar Faris: Already decided by the administrator."_s);
        QVERIFY(app.dialog());
        QCOMPARE(app.part<AppTextField>(u"merchantReviewNotes"_s)->text(), u"No licence"_s);
    }

    // The rows give the `locale` and `dark` columns that screenshots() fetches, one run of the
    // test for each look.
    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Drivers app(locale);
        // Set before the screen opens, so that it is built in the theme it is pictured in.
        app.setDark(dark);
        app.openScreen(
            { driver(u"d-1"_s, u"كاروان عزيز"_s), driver(u"d-2"_s, u"علي حسن"_s, { { "source", "admin" } }) },
            { application(u"a-1"_s, u"عمر فارس"_s),
              application(u"a-2"_s, u"هدى سالم"_s,
                          { { "merchant_decision_status", "approved" },
                            { "status", "pending_admin_review" },
                            { "merchant_decision_notes", "سائق موثوق" } }) });
        // Three pictures in a fixed order: the drivers, the applications, then the add sheet. The
        // sheet is opened from the applications tab, so that tab is what lies behind it.
        testsupport::grabLook(app.window(), u"merchant_drivers"_s, locale, dark);
        app.showApplications();
        testsupport::grabLook(app.window(), u"merchant_driver_applications"_s, locale, dark);
        app.press(u"merchantDriversAdd"_s);
        testsupport::grabLook(app.window(), u"merchant_drivers_sheet"_s, locale, dark);
    }
};

KESTOVA_TEST(MerchantDriversScreenTest)

} // namespace merchantdriversscreentest
#include "merchant_drivers_screen_test.moc"
