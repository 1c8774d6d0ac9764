/*
 * Drives the admin's broadcast composer from an empty form to the recorded POST, against a
 * scripted backend with a small fixed audience. The fixture registers the four audience lists and
 * a successful send when it is built, so a test replaces a reply only where it wants a failure, a
 * delay or other people. Tests then fill in title and body, pick a role or a single user, press
 * send and compare the body or the message shown. A role has to pass a confirmation first, a
 * single user does not. The helpers share one screen pointer that is set while the composer opens,
 * so they work only after that.
 */
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/autocomplete_field.h"
#include "toolkit/drop_down.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/admin/admin_broadcast_notifications_screen.h"
#include "uis/screens/admin/admin_fixture.h"
#include "uis/widgets/admin/broadcast_payload_editor.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/primary_button.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminbroadcastnotificationsscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Both kinds of send go to this one address; the body tells them apart by "target_role" or
// "user_id".
const QString broadcastPath = u"admin/notifications/broadcast/"_s;

// Two of each kind; a driver and a company without an account id; a nameless customer.
QJsonArray customers()
{
    // Recipients are known by an account id. For a customer that is the record's own id, for a
    // merchant "owner_id", for a driver or a company the second argument of the helper.
    return { customer(u"c-1"_s, u"Zainab Ali"_s, u"+9647700000011"_s, u"zainab@example.com"_s),
             customer(u"c-2"_s, QString(), u"+9647700000022"_s, u"nameless@example.com"_s) };
}
QJsonArray merchants()
{
    // "silk" in singleUserSend() finds this store, and the id sent is its owner's "u-m1", not the
    // merchant's "m-1".
    return { merchant(u"m-1"_s, u"approved"_s,
                      { { "owner_id", "u-m1" }, { "store_name_en", "Baghdad Silk" } }) };
}
QJsonArray drivers()
{
    return { driver(u"d-1"_s, u"u-d1"_s, u"Hassan Driver"_s), driver(u"d-2"_s, QString(), u"No Account"_s) };
}
QJsonArray companies()
{
    // Two companies are counted on the page, but a search for "order_company" offers only "u-o1":
    // the one without an account id is no recipient.
    return { company(u"o-1"_s, u"u-o1"_s, u"Fast Riders"_s), company(u"o-2"_s, QString(), u"Ghost Co"_s) };
}

// The signed-in app with the composer on top, plus short forms for the steps an admin takes on it.
struct Composer : AdminApp
{
    // Null until the composer is opened. It is found among the window's children, so the fixture
    // does not own it, and the helpers below use it without a check.
    AdminBroadcastNotificationsScreen *screen = nullptr;

    explicit Composer(const QString &locale = u"en"_s, QSize size = { 1280, 1400 })
        : AdminApp(locale, size)
    {
        // Registered before the app starts, so the first load already finds them. A later once()
        // or on() for the same path takes their place.
        backend().on(u"GET"_s, "admin/customers/", Reply::json(customers()));
        backend().on(u"GET"_s, "admin/merchants/", Reply::json(merchants()));
        backend().on(u"GET"_s, "admin/drivers/", Reply::json(drivers()));
        backend().on(u"GET"_s, "admin/order-companies/", Reply::json(companies()));
        // The 42 comes back in the success message as "(Sent to: 42)".
        backend().on(u"POST"_s, broadcastPath,
                     Reply::json(QJsonObject { { "data", QJsonObject { { "sent_count", 42 } } } }));
    }

    // Signed in, the dashboard's load over, the composer opened by its route.
    bool open()
    {
        start();
        // Failure is returned and not asserted here, as QVERIFY can only leave a function without
        // a result. Callers wrap the call in QVERIFY.
        if (!idle())
            return false;
        harness.navigator().pushNamed(u"/admin-broadcast-notifications"_s);
        harness.settle();
        screen = window()->findChild<AdminBroadcastNotificationsScreen *>();
        // The checks run left to right: a missing screen ends them at once, and the page is waited
        // for only when the requests are over.
        return screen && idle() && waitUntil([&] { return shows(u"adminBroadcastPage"_s); });
    }

    // Settles after typing, so the send button has followed the new text by the time a test reads
    // it.
    void type(const QString &name, const QString &text)
    {
        auto *field = testsupport::findChild<AppTextField>(screen, name);
        testsupport::typeText(field->editor(), text);
        harness.settle();
    }
    PrimaryButton *send() { return testsupport::findChild<PrimaryButton>(screen, u"adminBroadcastSend"_s); }
    // Picks the entry by its label, since that is what the list holds. If no entry fits, nothing
    // changes and no failure is raised here, so a misspelt role shows up only in a later check.
    void chooseRole(const QString &role)
    {
        auto *drop = testsupport::findChild<DropDown>(screen, u"adminBroadcastRole"_s);
        QComboBox *box = drop->box();
        // Worded in the screen's own language, so the helper also works in Arabic and Kurdish.
        const QString label = broadcastrecipients::roleLabel(role, AppLocalizations::of(screen));
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemText(i) == label) {
                // Setting the index alone does not make a QComboBox emit activated(), which stands
                // for a choice by the user; hence the separate call.
                box->setCurrentIndex(i);
                box->activated(i); // as a choice in the list does
            }
        }
        harness.settle();
    }
    // The values are "role" for a group and "user" for a single account.
    void mode(const QString &value)
    {
        click(testsupport::findChild<SegmentedControl>(screen, u"adminBroadcastMode"_s)->button(value));
        harness.settle();
    }
    AutocompleteField *recipients() { return screen->recipientField(); }
    // Only fills the search field; nobody is selected until choose() is called with an index into
    // matches().
    void search(const QString &text)
    {
        testsupport::typeText(recipients()->lineEdit(), text);
        harness.settle();
    }
    // Looked for in the whole window, not below the screen. Null means that no question is open,
    // and tests use it for that check too.
    QWidget *confirmDialog() { return window()->findChild<QWidget *>(u"adminBroadcastConfirm"_s); }
    // Needs an open dialog. It waits until the dialog is gone, or the next confirmDialog() could
    // still find the old one, as when groupSendConfirmsEveryTime() says no and presses send again.
    void answer(bool yes)
    {
        QWidget *dialog = confirmDialog();
        click(dialog, yes ? u"confirmYes"_s : u"confirmNo"_s);
        testsupport::expectInTime(waitUntil([&] { return !confirmDialog(); }), "the confirmation to close");
        harness.settle();
    }
    // Needs at least one recorded POST, so tests wait for the request before they call it.
    QJsonObject lastSent() { return backend().requests(u"POST"_s, broadcastPath).last().json.toObject(); }
    int sends() { return backend().requestCount(u"POST"_s, broadcastPath); }
    QString shownMessage() { return message(screen); }
};

} // namespace

// Each test builds a fresh Composer, so request counts start at 0 and grow over the sends within
// that test.
class AdminBroadcastNotificationsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void audienceStatesAndChips()
    {
        // Opened by hand, because open() waits for the loaded page and would fail on the error
        // this test wants first.
        Composer f;
        f.start();
        QVERIFY(f.idle());
        // Nothing held yet: the audience load's states.
        f.backend().once(u"GET"_s, "admin/drivers/", Reply::error(503, u"Audience is resting."_s));
        // The failing reply above was set after idle(), so no request of the app's start can use
        // it up. The reset comes before the route, so the composer has to load its audience
        // itself.
        f.harness.read<AdminProvider>().reset();
        f.harness.navigator().pushNamed(u"/admin-broadcast-notifications"_s);
        f.harness.settle();
        f.screen = f.window()->findChild<AdminBroadcastNotificationsScreen *>();
        QVERIFY(f.screen);
        // One failed list out of four is enough to show the error in place of the page.
        QVERIFY(waitUntil([&] { return f.shows(u"adminBroadcastError"_s); }));
        auto *error = f.find<NetworkErrorWidget>(u"adminBroadcastError"_s);
        QCOMPARE(error->messageLabel()->text(), u"Audience is resting."_s);
        // The 503 was good for one request, so this load gets the standing replies.
        click(error->retryButton());
        QVERIFY(waitUntil([&] { return f.shows(u"adminBroadcastPage"_s); }));
        QVERIFY(f.idle());
        // Every account counts, with an id or without.
        QCOMPARE(f.find<QLabel>(u"adminAudienceCustomers"_s)->text(), u"2 customers"_s);
        // A single account takes the singular word, unlike the three other chips.
        QCOMPARE(f.find<QLabel>(u"adminAudienceMerchants"_s)->text(), u"1 merchant"_s);
        QCOMPARE(f.find<QLabel>(u"adminAudienceDrivers"_s)->text(), u"2 drivers"_s);
        QCOMPARE(f.find<QLabel>(u"adminAudienceCompanies"_s)->text(), u"2 delivery companies"_s);
    }

    // A group is confirmed every time; after a success the texts are cleared, the group
    // stays, and the next send asks again.
    void groupSendConfirmsEveryTime()
    {
        Composer f;
        QVERIFY(f.open());
        // The button needs a title, a body and a target; each step below adds one and it is
        // enabled only with the last.
        QVERIFY(!f.send()->isEnabled());
        // The spaces are there to be trimmed: the body below carries "Maintenance".
        f.type(u"adminBroadcastTitleField"_s, u"  Maintenance  "_s);
        f.type(u"adminBroadcastBodyField"_s, u"We pause at midnight."_s);
        QVERIFY(!f.send()->isEnabled()); // no group yet
        f.chooseRole(u"all"_s);
        QVERIFY(f.send()->isEnabled());

        click(f.send());
        QVERIFY(waitUntil([&] { return f.confirmDialog(); }));
        // The texts are collected into a list so that a failure prints all the dialog said.
        const QStringList texts = [&] {
            QStringList all;
            for (QLabel *label : f.confirmDialog()->findChildren<QLabel *>())
                all.append(label->text());
            return all;
        }();
        QVERIFY2(texts.contains(u"Are you sure you want to send this notification to ALL USERS?"_s),
                 qPrintable(texts.join(u" / "_s)));
        QVERIFY(texts.contains(u"Confirm send"_s));
        f.answer(false);
        // Let outstanding work finish first, or a send that ignored the "no" might not have been
        // counted yet.
        QVERIFY(f.harness.drain());
        QCOMPARE(f.sends(), 0);

        // Nothing is typed again: a "no" leaves the form as it was, ready to be sent.
        click(f.send());
        QVERIFY(waitUntil([&] { return f.confirmDialog(); }));
        f.answer(true);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, broadcastPath, 1));
        // The whole body is compared, so a "user_id" or an empty "payload" in a group send would
        // fail here.
        QCOMPARE(f.lastSent(),
                 QJsonObject({ { "title", "Maintenance" },
                               { "body", "We pause at midnight." },
                               { "target_role", "all" } }));
        QVERIFY(waitUntil(
            [&] { return f.shownMessage() == u"Broadcast notification sent successfully (Sent to: 42)"_s; }));
        QVERIFY(MessageBar::of(f.screen).isSuccess());
        QCOMPARE(testsupport::findChild<AppTextField>(f.screen, u"adminBroadcastTitleField"_s)->text(),
                 QString());
        QCOMPARE(testsupport::findChild<AppTextField>(f.screen, u"adminBroadcastBodyField"_s)->text(),
                 QString());
        QCOMPARE(testsupport::findChild<DropDown>(f.screen, u"adminBroadcastRole"_s)->value().toString(),
                 u"all"_s);
        // The role is still chosen; it is the cleared texts that disable the button.
        QVERIFY(waitUntil([&] { return !f.send()->isEnabled(); }));

        // Only a new title and body are needed, and the question comes again.
        f.type(u"adminBroadcastTitleField"_s, u"Back online"_s);
        f.type(u"adminBroadcastBodyField"_s, u"All done."_s);
        QVERIFY(f.send()->isEnabled());
        click(f.send());
        QVERIFY(waitUntil([&] { return f.confirmDialog(); }));
        f.answer(true);
        // Counts from the start of the test: the earlier "yes" was request 1.
        QVERIFY(f.backend().waitForRequests(u"POST"_s, broadcastPath, 2));
    }

    void confirmationNamesTheGroup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("role");
        // Each row pairs another role with another language, so three runs cover both. The roles
        // are the words the server uses, not the labels shown.
        QTest::newRow("merchants en") << u"en"_s << u"merchant"_s;
        QTest::newRow("drivers ar") << u"ar"_s << u"driver"_s;
        QTest::newRow("companies ckb") << u"ckb"_s << u"order_company"_s;
    }

    void confirmationNamesTheGroup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, role);
        Composer f(locale);
        QVERIFY(f.open());
        f.type(u"adminBroadcastTitleField"_s, u"T"_s);
        f.type(u"adminBroadcastBodyField"_s, u"B"_s);
        f.chooseRole(role);
        click(f.send());
        QVERIFY(waitUntil([&] { return f.confirmDialog(); }));
        const AppLocalizations texts(locale);
        // The expected question is built from the translation: "@target" gives way to the role's
        // label in capitals, so "merchant" becomes "MERCHANTS" in English. Arabic script has no
        // capitals, so there the label stays as it is.
        const QString expected
            = texts.t(u"admin_confirm_notification_body"_s)
                  .replace(u"@target"_s, broadcastrecipients::roleLabel(role, texts).toUpper());
        bool found = false;
        // The dialog holds several labels, its title among them, so one exact match is enough.
        for (QLabel *label : f.confirmDialog()->findChildren<QLabel *>())
            found = found || label->text() == expected;
        QVERIFY(found);
        QVERIFY(!expected.contains(u"@target"_s));
    }

    // One user: found by search, shown on the card, sent without a question and without
    // a role; the payload goes along.
    void singleUserSend()
    {
        Composer f;
        QVERIFY(f.open());
        // A role is chosen first on purpose: after the switch to a single user it must not turn up
        // in the body as "target_role".
        f.chooseRole(u"customer"_s);
        f.mode(u"user"_s);
        QCOMPARE(f.screen->targetMode(), AdminBroadcastNotificationsScreen::TargetMode::user);
        f.type(u"adminBroadcastTitleField"_s, u"Your parcel"_s);
        f.type(u"adminBroadcastBodyField"_s, u"It is on its way."_s);
        // Title and body are filled, so what is missing is the recipient.
        QVERIFY(!f.send()->isEnabled());

        // The search also looks at the role's word, not just at names.
        f.search(u"order_company"_s);
        QCOMPARE(f.recipients()->matches().size(), 1);
        QCOMPARE(f.recipients()->matches().first().id, u"u-o1"_s);
        // Finds "Baghdad Silk", so upper and lower case do not matter.
        f.search(u"silk"_s);
        QCOMPARE(f.recipients()->matches().size(), 1);
        f.recipients()->choose(0);
        f.harness.settle();
        QCOMPARE(f.recipients()->lineEdit()->text(), u"Baghdad Silk • Owner m-1 • +9647701234567"_s);
        QVERIFY(f.shows(u"selectedRecipientCard"_s));
        QCOMPARE(f.find<QLabel>(u"selectedRecipientId"_s)->text(), u"u-m1"_s);
        // U+2066 and U+2069 enclose the name as a left-to-right run of its own, so it keeps its
        // order inside a line of Arabic text.
        QCOMPARE(f.find<QLabel>(u"selectedRecipientRole"_s)->text(), u"Merchants • \u2066Owner m-1\u2069"_s);
        QVERIFY(f.send()->isEnabled());

        BroadcastPayloadEditor *payload = f.screen->payloadEditor();
        // The section must be open for its content to count: a closed one sends nothing, as the
        // first row of payloadOutcomes_data() shows.
        payload->setExpanded(true);
        f.harness.settle();
        f.type(u"payloadKey0"_s, u"screen"_s);
        f.type(u"payloadValue0"_s, u"orders"_s);

        click(f.send());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, broadcastPath, 1));
        // Checked once the request has arrived, which proves that it went out without a question.
        QVERIFY(!f.confirmDialog());
        QCOMPARE(f.lastSent(),
                 QJsonObject({ { "title", "Your parcel" },
                               { "body", "It is on its way." },
                               { "user_id", "u-m1" },
                               { "payload", QJsonObject { { "screen", "orders" } } } }));
        // Cleared: the recipient, and the payload section closed with one empty pair.
        QVERIFY(waitUntil([&] { return !f.screen->selectedRecipient().has_value(); }));
        QVERIFY(waitUntil([&] { return !f.shows(u"selectedRecipientCard"_s); }));
        QVERIFY(!payload->isExpanded());
        QCOMPARE(payload->mode(), BroadcastPayloadEditor::Mode::pairs);
        // One blank pair is left, not an empty list, so there is a row to type into when the
        // section is opened again.
        QCOMPARE(payload->pairs(), QList<broadcastpayload::Pair> { broadcastpayload::Pair() });
        // The mode outlives the send, just as the chosen group does after a group send.
        QCOMPARE(f.screen->targetMode(), AdminBroadcastNotificationsScreen::TargetMode::user);
    }

    // The mode switch drops the other mode's choice; typing over a chosen recipient
    // clears it and the send button with it.
    void choicesFollowTheMode()
    {
        Composer f;
        QVERIFY(f.open());
        f.type(u"adminBroadcastTitleField"_s, u"T"_s);
        f.type(u"adminBroadcastBodyField"_s, u"B"_s);
        f.chooseRole(u"driver"_s);
        // There and back without choosing anyone: the switch itself has to drop the role.
        f.mode(u"user"_s);
        f.mode(u"role"_s);
        // An invalid QVariant means that nothing is chosen; title and body are still filled, so
        // only this disables the button.
        QVERIFY(!testsupport::findChild<DropDown>(f.screen, u"adminBroadcastRole"_s)->value().isValid());
        QVERIFY(!f.send()->isEnabled());

        f.mode(u"user"_s);
        f.search(u"zainab"_s);
        f.recipients()->choose(0);
        f.harness.settle();
        QVERIFY(f.send()->isEnabled());
        // One typed letter is enough: the field no longer stands for the chosen person, so a send
        // must not reach them.
        testsupport::typeText(f.recipients()->lineEdit(), u"x"_s, false);
        f.harness.settle();
        QVERIFY(!f.screen->selectedRecipient());
        QVERIFY(!f.shows(u"selectedRecipientCard"_s));
        QVERIFY(!f.send()->isEnabled());

        // Empties the selection left by the step before, so the next search starts clean.
        f.recipients()->setSelected(std::nullopt);
        f.search(u"zainab"_s);
        f.recipients()->choose(0);
        // Now the other direction: leaving the user mode drops the recipient, and coming back
        // finds the field empty too, not with the old name in it.
        f.mode(u"role"_s);
        QVERIFY(!f.screen->selectedRecipient());
        f.mode(u"user"_s);
        QVERIFY(!f.send()->isEnabled());
        QCOMPARE(f.recipients()->lineEdit()->text(), QString());
    }

    // The recipient search is named on screen, above the field, and marked as a search;
    // both go with the user mode.
    void recipientSearchIsLabelled_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *locale : { "en", "ar", "ckb" })
            QTest::newRow(locale) << QString::fromLatin1(locale);
    }

    void recipientSearchIsLabelled()
    {
        QFETCH(QString, locale);
        Composer f(locale);
        QVERIFY(f.open());
        auto *label = testsupport::findChild<QLabel>(f.screen, u"adminBroadcastRecipientLabel"_s);
        // The label exists in role mode as well but is hidden, so it can be found before the
        // switch.
        QVERIFY(!label->isVisible());
        f.mode(u"user"_s);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), AppLocalizations(locale).t(u"admin_select_user"_s));
        // As its buddy, the field is tied to the label for keyboard shortcuts and assistive tools,
        // not just placed near it.
        QCOMPARE(label->buddy(), f.recipients()->lineEdit());
        // Both positions are mapped to the screen, because y values can be compared only within
        // one coordinate system. The smaller y is the higher one.
        QVERIFY(label->mapTo(f.screen, QPoint(0, 0)).y() < f.recipients()->mapTo(f.screen, QPoint(0, 0)).y());
        const auto actions = f.recipients()->lineEdit()->actions();
        // Found by object name, so other actions on the field do not disturb the check.
        const auto icon = std::find_if(actions.begin(), actions.end(), [](QAction *action) {
            return action->objectName() == u"adminBroadcastRecipientSearchIcon"_s;
        });
        QVERIFY(icon != actions.end());
        QVERIFY(!(*icon)->icon().isNull());
        // A QLineEdit creates a tool button for an action placed at one of its ends. Without one
        // the action would exist but its icon would not be seen.
        QVERIFY(!f.recipients()->lineEdit()->findChildren<QToolButton *>().isEmpty());
    }

    void blankTextsKeepSendDisabled_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // Neither text is empty, only blank: a check for length without trimming would let both
        // rows through.
        QTest::newRow("blank title") << u"   "_s << u"Body"_s;
        QTest::newRow("blank body") << u"Title"_s << u" \n "_s;
    }

    void blankTextsKeepSendDisabled()
    {
        QFETCH(QString, title);
        QFETCH(QString, body);
        Composer f;
        QVERIFY(f.open());
        // With a group chosen, the blank text is the one thing left that can keep the button
        // disabled.
        f.chooseRole(u"all"_s);
        f.type(u"adminBroadcastTitleField"_s, title);
        f.type(u"adminBroadcastBodyField"_s, body);
        QVERIFY(!f.send()->isEnabled());
    }

    // While a send runs its button is disabled and shows progress, so a second press
    // sends nothing; a refusal shows the server's message and keeps every field.
    void sendRunsOnceAndKeepsTheFormOnRefusal()
    {
        Composer f;
        QVERIFY(f.open());
        // The refusal is queued for the next POST and then held back, both before the click, so
        // the running state lasts until stopHolding().
        f.backend().once(u"POST"_s, broadcastPath, Reply::error(400, u"Title is too long."_s));
        f.backend().hold(u"POST"_s, broadcastPath);
        f.type(u"adminBroadcastTitleField"_s, u"Sale"_s);
        f.type(u"adminBroadcastBodyField"_s, u"Everything half off."_s);
        f.chooseRole(u"customer"_s);
        click(f.send());
        QVERIFY(waitUntil([&] { return f.confirmDialog(); }));
        f.answer(true);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, broadcastPath, 1));
        f.harness.settle();
        // Disabled alone could also mean a missing field; isLoading() tells that the send is
        // running.
        QVERIFY(!f.send()->isEnabled());
        QVERIFY(f.send()->isLoading());
        click(f.send());
        f.harness.settle();
        // For a group a working second press would open the question again, so no dialog means
        // that the press did nothing.
        QVERIFY(!f.confirmDialog());

        f.backend().stopHolding(u"POST"_s, broadcastPath);
        QVERIFY(waitUntil([&] { return f.shownMessage() == u"Title is too long."_s; }));
        QVERIFY(MessageBar::of(f.screen).isError());
        // Counted after the refusal has been shown, so it covers the second press as well.
        QCOMPARE(f.sends(), 1);
        QCOMPARE(testsupport::findChild<AppTextField>(f.screen, u"adminBroadcastTitleField"_s)->text(),
                 u"Sale"_s);
        QCOMPARE(testsupport::findChild<AppTextField>(f.screen, u"adminBroadcastBodyField"_s)->text(),
                 u"Everything half off."_s);
        // The kept fields are complete, so the button comes back without any typing and the admin
        // can try again.
        QVERIFY(waitUntil([&] { return f.send()->isEnabled() && !f.send()->isLoading(); }));
    }

    void payloadOutcomes_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("sent"); // the payload sent as compact JSON; "" none; "invalid"

        // A valid pair is typed and the section is then closed: the content stays behind and no
        // payload is sent.
        QTest::newRow("closed section")
            << false << u"pairs"_s << u"screen"_s << u"home"_s << QString() << QString();
        QTest::newRow("blank pair") << true << u"pairs"_s << QString() << QString() << QString() << QString();
        // A wholly blank pair is ignored, but a value whose key is missing is refused, since
        // dropping it would lose what the admin typed.
        QTest::newRow("value without key")
            << true << u"pairs"_s << QString() << u"x"_s << QString() << u"invalid"_s;
        // Key and value are both trimmed: " screen " and " home " arrive as "screen" and "home".
        QTest::newRow("pair") << true << u"pairs"_s << u" screen "_s << u" home "_s << QString()
                              << u"{\"screen\":\"home\"}"_s;
        // An empty object counts as no payload, so the key is left out and not sent as {}.
        QTest::newRow("empty object") << true << u"json"_s << QString() << QString() << u"{}"_s << QString();
        QTest::newRow("blank json") << true << u"json"_s << QString() << QString() << u"  "_s << QString();
        // Valid JSON is not enough; the outermost value has to be an object, so a list and a bare
        // number are refused.
        QTest::newRow("json list") << true << u"json"_s << QString() << QString() << u"[1]"_s << u"invalid"_s;
        QTest::newRow("json number") << true << u"json"_s << QString() << QString() << u"42"_s
                                     << u"invalid"_s;
        // Written as JSON, the 3 stays a number and does not become the text "3".
        QTest::newRow("json number kept")
            << true << u"json"_s << QString() << QString() << u"{\"count\": 3}"_s << u"{\"count\":3}"_s;
    }

    void payloadOutcomes()
    {
        QFETCH(bool, expanded);
        QFETCH(QString, mode);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, json);
        QFETCH(QString, sent);
        Composer f;
        QVERIFY(f.open());
        // A single user is sent to without a question, so the click on send leads straight to the
        // payload check.
        f.mode(u"user"_s);
        f.search(u"Hassan"_s);
        f.recipients()->choose(0);
        f.type(u"adminBroadcastTitleField"_s, u"T"_s);
        f.type(u"adminBroadcastBodyField"_s, u"B"_s);
        BroadcastPayloadEditor *payload = f.screen->payloadEditor();
        // Opened in each row, also the closed one, because the fields have to be typed into first;
        // the row's own state is set after that.
        payload->setExpanded(true);
        f.harness.settle();
        // Typed before the switch to JSON. In the JSON rows both are empty, so what is sent there
        // comes from the JSON field.
        f.type(u"payloadKey0"_s, key);
        f.type(u"payloadValue0"_s, value);
        if (mode == u"json"_s) {
            click(testsupport::findChild<SegmentedControl>(payload, u"payloadMode"_s)->button(u"json"_s));
            f.harness.settle();
            f.type(u"payloadJson"_s, json);
        }
        payload->setExpanded(expanded);
        f.harness.settle();
        click(f.send());
        if (sent == u"invalid"_s) {
            QVERIFY(waitUntil([&] { return f.shownMessage() == u"Routing payload is invalid."_s; }));
            QVERIFY(MessageBar::of(f.screen).isError());
            // The error is already shown, but a POST might still be on its way; the count is taken
            // when nothing is left to run.
            QVERIFY(f.harness.drain());
            QCOMPARE(f.sends(), 0);
            return;
        }
        QVERIFY(f.backend().waitForRequests(u"POST"_s, broadcastPath, 1));
        const QJsonObject body = f.lastSent();
        QCOMPARE(body.value("user_id").toString(), u"u-d1"_s);
        QVERIFY(!body.contains("target_role"));
        // An empty expectation means that the key is absent, which an empty object would not
        // satisfy.
        if (sent.isEmpty())
            QVERIFY(!body.contains("payload"));
        else
            QCOMPARE(QJsonDocument(body.value("payload").toObject()).toJson(QJsonDocument::Compact),
                     sent.toUtf8());
    }

    // A reload overtaken by a later one: its late answer does not bring back the older
    // recipients.
    void overtakenAudienceAnswerIsDropped()
    {
        Composer f;
        QVERIFY(f.open());
        // The next request gets "Late Comer" after 400 ms, and those after it get "New Comer" at
        // once, so the second reload is answered before the first.
        f.backend().once(u"GET"_s, "admin/customers/",
                         Reply::json(QJsonArray { customer(u"c-late"_s, u"Late Comer"_s) })
                             .withDelay(std::chrono::milliseconds(400)));
        f.backend().on(u"GET"_s, "admin/customers/",
                       Reply::json(QJsonArray { customer(u"c-new"_s, u"New Comer"_s) }));
        // Two reloads, the second asked while the first still waits.
        auto &admin = f.harness.read<AdminProvider>();
        // Opening the composer has already asked for the customers, so the first reload is
        // recognised by one request more than before.
        const int before = f.backend().requestCount(u"GET"_s, "admin/customers/");
        AdminBroadcastNotificationsScreen::detach(admin.loadBroadcastAudience());
        // Without this wait the second reload could ask first and take the slow reply meant for
        // the first.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, "admin/customers/", before + 1));
        AdminBroadcastNotificationsScreen::detach(admin.loadBroadcastAudience());
        // Tells that a reload has arrived, as the chip read "2 customers" before. It cannot tell
        // which one, since both replies hold a single customer; the ids below do that.
        QVERIFY(waitUntil(
            [&] { return f.find<QLabel>(u"adminAudienceCustomers"_s)->text() == u"1 customer"_s; }));
        // Outlasts the 400 ms delay, so the late answer has had its chance to overwrite the list.
        QTest::qWait(600);
        QVERIFY(f.idle());
        QStringList ids;
        for (const BroadcastRecipient &r : f.screen->recipients())
            ids.append(r.id);
        QVERIFY2(ids.contains(u"c-new"_s) && !ids.contains(u"c-late"_s), qPrintable(ids.join(u',')));
        f.mode(u"user"_s);
        // "comer" fits both names, so a single match shows that the late one is not offered beside
        // the new one.
        f.search(u"comer"_s);
        QCOMPARE(f.recipients()->matches().size(), 1);
        QCOMPARE(f.recipients()->matches().first().id, u"c-new"_s);
    }

    void looks_data() { testsupport::addLookRows(); }

    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Composer f(locale, { 1280, 1500 });
        // Set before opening, so the composer is built in the theme that is to be pictured.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        f.type(u"adminBroadcastTitleField"_s, u"Maintenance"_s);
        f.mode(u"user"_s);
        // A driver's vehicle as the server names it: not yet worded by the interface.
        const testsupport::AllowShownTexts vehicle { { u"motorbike"_s } };
        // The allowance above is an object that lives to the end of the test, so it also covers
        // the second picture.
        f.search(u"Hassan"_s);
        f.recipients()->choose(0);
        f.screen->payloadEditor()->setExpanded(true);
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_broadcast"_s, locale, dark).isEmpty());
        // One letter is enough to open the list of matches; that is checked first, as a picture
        // without it would miss its point.
        f.search(u"a"_s);
        QVERIFY(f.recipients()->isPopupVisible());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_broadcast_search"_s, locale, dark).isEmpty());
    }
};

// As the Q_OBJECT class is defined in this .cpp, the .moc include has to follow it.
KESTOVA_TEST(AdminBroadcastNotificationsScreenTest)

} // namespace adminbroadcastnotificationsscreentest
#include "admin_broadcast_notifications_screen_test.moc"
