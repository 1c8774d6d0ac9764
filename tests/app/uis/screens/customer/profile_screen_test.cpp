/*
 * Checks the customer's profile page: which role cards it offers, the identity lines, unread
 * badges, the language switch, logout and the address book. A test builds an AccountApp with a
 * role, a locale and addresses, replaces backend answers where it needs others, and opens the page
 * with openProfile() or through the customer shell. Results are read from widgets by object name
 * and from the requests that the backend recorded. Answers that the page loads while opening must
 * be registered before it is opened. Where a test expects that no request is sent, it drains the
 * harness first, so that a late request would still be counted.
 */
#include "account_fixture.h"
#include "providers/chat_provider.h"
#include "providers/merchant_provider.h"
#include "providers/notifications_provider.h"
#include "support/test_registry.h"
#include "support_app/reading_order.h"
#include "toolkit/navigator.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/shared/driver_application_screen.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace profilescreentest {

using namespace accounttest;
using testsupport::click;
using testsupport::runSync;
using testsupport::waitUntil;

namespace {

// The role-dependent parts of the page. roleSections() walks this list and not the row's own, so a
// part named in a row but missing here would never be checked.
const QStringList roleParts { u"profileMerchantStatusCard"_s, u"profileRequestMerchant"_s,
                              u"profileRequestDriver"_s,      u"profileDriverStatusCard"_s,
                              u"profileReturnToWorkspace"_s,  u"profileMerchantConsole"_s };

// Builds one chat room per count, with ids "1", "2" and so on, so that the rooms stay distinct.
// For example { 60, 40 } gives two rooms whose unread messages add up to 100.
QJsonArray rooms(const QList<int> &unreadCounts)
{
    QJsonArray list;
    int id = 0;
    for (int unread : unreadCounts)
        list.append(QJsonObject { { "id", QString::number(++id) }, { "unread_count", unread } });
    return list;
}

} // namespace

class ProfileScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opens the shell at tab index 4 and expects the real page there, not the shell's
    // "unavailable" placeholder. The screenshots rely on the same index.
    void isTheShellsProfileTab()
    {
        AccountApp f;
        f.start();
        f.harness.navigator().pushNamed(u"/customer"_s, QVariantMap { { "tab", 4 } });
        f.harness.settle();
        auto *shell = f.harness.currentPage<CustomerShellScreen>();
        QVERIFY(shell);
        // Waits for the page instead of looking once, so the test does not depend on the tab being
        // built within the first settle.
        QVERIFY(waitUntil([&] { return shell->findChild<ProfileScreen *>() != nullptr; }));
        QVERIFY(!shell->findChild<QWidget *>(u"customerShellUnavailable"_s));
    }

    // Each row names the full set of parts that may be visible; the parts of roleParts that a row
    // leaves out are checked to be hidden.
    void roleSections_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("browsing");
        QTest::addColumn<QJsonObject>("onboarding"); // empty: none held
        QTest::addColumn<bool>("driverApplication");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("merchantStatus"); // the status card's subtitle key
        QTest::newRow("customer, nothing asked yet")
            << u"customer"_s << false << QJsonObject() << false
            << QStringList { u"profileRequestMerchant"_s, u"profileRequestDriver"_s } << QString();
        // A store without a status counts as pending, so the status card replaces the request
        // button and shows the generic pending text.
        QTest::newRow("customer whose store exists without a status")
            << u"customer"_s << false << QJsonObject { { "merchant_exists", true } } << false
            << QStringList { u"profileMerchantStatusCard"_s, u"profileRequestDriver"_s }
            << u"status_pending_generic"_s;
        QTest::newRow("customer with a suspended store and a driver application")
            << u"customer"_s << false
            << QJsonObject { { "merchant_exists", true }, { "merchant_status", "suspended" } } << true
            << QStringList { u"profileMerchantStatusCard"_s, u"profileDriverStatusCard"_s }
            << u"status_suspended"_s;
        // Holding an onboarding record is not enough: with merchant_exists false the request
        // button stays, as if nothing had been asked.
        QTest::newRow("customer with a store record that does not exist")
            << u"customer"_s << false << QJsonObject { { "merchant_exists", false } } << true
            << QStringList { u"profileRequestMerchant"_s, u"profileDriverStatusCard"_s } << QString();
        // A merchant who browses the marketplace gets the way back to the workspace, and one at
        // home gets the console entry. The two never show together.
        QTest::newRow("merchant browsing the marketplace")
            << u"merchant"_s << true << QJsonObject() << false
            << QStringList { u"profileReturnToWorkspace"_s } << QString();
        QTest::newRow("merchant at home") << u"merchant"_s << false << QJsonObject() << false
                                          << QStringList { u"profileMerchantConsole"_s } << QString();
        QTest::newRow("administrator at home") << u"admin"_s << false << QJsonObject() << false
                                               << QStringList { u"profileMerchantConsole"_s } << QString();
        QTest::newRow("driver browsing") << u"driver"_s << true << QJsonObject() << false
                                         << QStringList { u"profileReturnToWorkspace"_s } << QString();
        // A role the page does not know gets none of the parts, not those of a customer.
        QTest::newRow("unknown role")
            << u"helper"_s << false << QJsonObject() << false << QStringList {} << QString();
    }

    // Runs in a fixed order: stubs, start, provider state, clearing the recorded requests, and
    // only then the page, so that the counts at the end belong to the page alone.
    void roleSections()
    {
        QFETCH(QString, role);
        QFETCH(bool, browsing);
        QFETCH(QJsonObject, onboarding);
        QFETCH(bool, driverApplication);
        QFETCH(QStringList, shown);
        QFETCH(QString, merchantStatus);
        AccountApp f(role);
        if (driverApplication)
            f.backend().on(u"GET"_s, u"driver/applications/me/"_s,
                           Reply::json(QJsonObject { { "id", "da-1" }, { "status", "pending" } }));
        f.backend().on(u"GET"_s, u"merchant/onboarding/status/"_s, Reply::json(onboarding));
        f.start();
        // Loaded by hand because the page does not ask for the onboarding status on behalf of a
        // customer, which the zero count further down confirms. The card can then only show what
        // the provider already holds.
        if (!onboarding.isEmpty())
            runSync(f.harness.read<MerchantProvider>().loadDashboard());
        if (browsing)
            f.harness.read<AuthProvider>().openCustomerMarketplace();
        // The administration's own dashboard asks for its chat rooms as it opens: let that
        // request go out before counting the profile's own.
        if (role == u"admin" && !browsing)
            QVERIFY(f.backend().waitForRequests(u"GET"_s, u"admin/chat/rooms/"_s, 1));
        f.harness.settle();
        // The load above used the very path that is counted below, so without clearing it a
        // customer row with a store would fail the zero check.
        f.backend().clearRequests();
        ProfileScreen *screen = f.openProfile();
        // Administrators ask for their rooms under another path than the other roles, so the sum
        // of both counts serves each row as the sign that the page has begun loading.
        QVERIFY(waitUntil([&] {
            return f.backend().requestCount(u"GET"_s, u"chat/rooms/"_s)
                + f.backend().requestCount(u"GET"_s, u"admin/chat/rooms/"_s)
                > 0;
        }));
        f.harness.settle();
        // Compares visibility in both directions, so a part that shows up unexpectedly fails as
        // well as one that is missing. The part's name is the failure message.
        for (const QString &part : roleParts)
            QVERIFY2(visibleIn(screen, part) == shown.contains(part), qPrintable(part));
        if (!merchantStatus.isEmpty())
            QCOMPARE(labelText(screen, u"profileMerchantStatusSubtitle"_s), f.t(merchantStatus));
        // Only a merchant's own page loads the merchant dashboard.
        if (role == u"merchant") {
            QVERIFY(f.backend().waitForRequests(u"GET"_s, u"merchant/onboarding/status/"_s, 1));
        } else {
            // A zero count proves something only once outstanding work is done; without the drain
            // a request about to leave would go unnoticed.
            QVERIFY(f.harness.drain());
            QCOMPARE(f.backend().requestCount(u"GET"_s, u"merchant/onboarding/status/"_s), 0);
        }
        // Exactly one request for an administrator: opening the page must not ask for the rooms
        // twice.
        QCOMPARE(f.backend().requestCount(u"GET"_s, u"admin/chat/rooms/"_s), role == u"admin" ? 1 : 0);
    }

    // Also follows the driver button to the application page, which the status card opens too once
    // an application exists.
    void requestButtonsComeMerchantFirst()
    {
        AccountApp f;
        ProfileScreen *screen = f.openProfile();
        auto *merchant = testsupport::findChild<PrimaryButton>(screen, u"profileRequestMerchant"_s);
        auto *driver = testsupport::findChild<PrimaryButton>(screen, u"profileRequestDriver"_s);
        // The positions are mapped to the screen because each y() is relative to the button's own
        // parent, and the two buttons need not share one.
        QVERIFY(merchant->mapTo(screen, QPoint()).y() < driver->mapTo(screen, QPoint()).y());
        QCOMPARE(merchant->label(), f.t(u"request_merchant_account"_s));
        QCOMPARE(driver->label(), f.t(u"request_driver_account"_s));
        click(driver);
        f.harness.settle();
        QVERIFY(f.harness.currentPage<DriverApplicationScreen>());
    }

    // The three pending codes share one text. A code without a text of its own has an empty label
    // here, which makes the test expect the code itself in readable form.
    void driverApplicationCard_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("pending") << u"pending"_s << u"status_pending_generic"_s;
        QTest::newRow("merchant review") << u"pending_merchant_review"_s << u"status_pending_generic"_s;
        QTest::newRow("admin review") << u"pending_admin_review"_s << u"status_pending_generic"_s;
        QTest::newRow("approved") << u"approved"_s << u"status_approved"_s;
        QTest::newRow("rejected") << u"rejected"_s << u"status_rejected"_s;
        QTest::newRow("a code of its own") << u"on_hold_now"_s << QString();
    }

    // An existing application swaps the request button for the status card, whatever its status,
    // and the card leads to the application page.
    void driverApplicationCard()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        AccountApp f;
        f.backend().on(u"GET"_s, u"driver/applications/me/"_s,
                       Reply::json(QJsonObject { { "id", "da-1" }, { "status", status } }));
        ProfileScreen *screen = f.openProfile();
        QVERIFY(visibleIn(screen, u"profileDriverStatusCard"_s));
        QVERIFY(!visibleIn(screen, u"profileRequestDriver"_s));
        QCOMPARE(labelText(screen, u"profileDriverStatusTitle"_s), f.t(u"driver_application_status"_s));
        // The unknown code "on_hold_now" is shown with its underscores turned into spaces, as "on
        // hold now".
        QCOMPARE(labelText(screen, u"profileDriverStatusSubtitle"_s),
                 label.isEmpty() ? u"on hold now"_s : f.t(label));
        click(screen, u"profileDriverStatusCard"_s);
        f.harness.settle();
        QVERIFY(f.harness.currentPage<DriverApplicationScreen>());
    }

    // Name and e-mail are each left out once, to reach the two fallbacks separately.
    void identity_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("email");
        QTest::newRow("name and e-mail") << u"Zainab Kareem"_s << u"zainab@example.iq"_s;
        QTest::newRow("no name") << QString() << u"zainab@example.iq"_s;
        QTest::newRow("no e-mail") << u"Zainab Kareem"_s << QString();
    }

    // The phone number stands in for a missing name in the page's heading, while the account row
    // below keeps the name empty.
    void identity()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, email);
        QJsonObject user = AppHarness::user();
        user["full_name"] = fullName;
        user["email"] = email;
        // The app is set up as a guest so that the test can sign in its own edited user record,
        // and the fixture's guest flag is cleared to match.
        AccountApp f(u"guest"_s);
        f.guest = false;
        f.harness.signInAs(user);
        ProfileScreen *screen = f.openProfile();
        const QString phone = user.value("phone_number").toString();
        // U+2066 and U+2069 open and close a left-to-right isolate. It keeps the order of a phone
        // number intact inside right-to-left text; a real name is shown without it.
        QCOMPARE(labelText(screen, u"profileName"_s),
                 fullName.isEmpty() ? QChar(0x2066) + phone + QChar(0x2069) : fullName);
        QCOMPARE(labelText(screen, u"profilePhone"_s), QChar(0x2066) + phone + QChar(0x2069));
        QCOMPARE(visibleIn(screen, u"profileEmail"_s), !email.isEmpty());
        QCOMPARE(labelText(screen, u"profileAccountName"_s), fullName);
        // The e-mail is isolated like the phone number. The hint for a missing address is ordinary
        // translated text and is not wrapped.
        QCOMPARE(labelText(screen, u"profileAccountEmail"_s),
                 email.isEmpty() ? f.t(u"no_email_added_yet"_s) : QChar(0x2066) + email + QChar(0x2069));
        QVERIFY(visibleIn(screen, u"profileAvatarPlaceholder"_s));
    }

    // The rows sit on both sides of the limit: 90 + 9 = 99 is still shown as a number, 60 + 40 =
    // 100 becomes "99+". Split counts also prove that the rooms are summed.
    void unreadBadges_data()
    {
        QTest::addColumn<QList<int>>("unreadCounts");
        QTest::addColumn<QString>("badge"); // empty: none
        QTest::newRow("none") << QList<int> { 0 } << QString();
        QTest::newRow("99") << QList<int> { 90, 9 } << u"99"_s;
        QTest::newRow("100") << QList<int> { 60, 40 } << u"99+"_s;
        QTest::newRow("far above") << QList<int> { 500 } << u"99+"_s;
    }

    void unreadBadges()
    {
        QFETCH(QList<int>, unreadCounts);
        QFETCH(QString, badge);
        AccountApp f;
        f.backend().on(u"GET"_s, u"chat/rooms/"_s, Reply::json(rooms(unreadCounts)));
        ProfileScreen *screen = f.openProfile();
        // The row without a badge never gets above zero, so the condition lets it pass at once
        // instead of running into the timeout.
        QVERIFY(waitUntil(
            [&] { return f.harness.read<ChatProvider>().unreadMessagesCount() > 0 || badge.isEmpty(); }));
        f.harness.settle();
        QCOMPARE(visibleIn(screen, u"profileMessagesBadge"_s), !badge.isEmpty());
        if (!badge.isEmpty())
            QCOMPARE(labelText(screen, u"profileMessagesBadge"_s), badge);
        // Nothing unread in the notifications holder: all caught up, no dot.
        QVERIFY(!visibleIn(screen, u"profileNotificationsDot"_s));
        QCOMPARE(labelText(screen, u"profileNotificationsSubtitle"_s), f.t(u"all_caught_up"_s));

        // Replaces the notifications answer while the page is already open. The dot and the
        // subtitle must follow the provider's reload without the page being opened again; two
        // unread entries give a text starting with "2 ".
        f.backend().on(u"GET"_s, u"notifications/"_s,
                       Reply::json(QJsonArray { QJsonObject { { "id", "1" }, { "is_read", false } },
                                                QJsonObject { { "id", "2" }, { "is_read", false } } }));
        runSync(f.harness.read<NotificationsProvider>().load());
        f.harness.settle();
        QVERIFY(visibleIn(screen, u"profileNotificationsDot"_s));
        QCOMPARE(labelText(screen, u"profileNotificationsSubtitle"_s), u"2 "_s + f.t(u"unread_count"_s));
    }

    // The app runs in English, yet this row's title is expected as a fixed Arabic text. The
    // wishlist row is the counter-check that its neighbours do follow the language.
    void quoteShortcutSpeaksArabicInEveryLanguage()
    {
        AccountApp f(u"customer"_s, u"en"_s);
        ProfileScreen *screen = f.openProfile();
        auto *row = testsupport::findChild<TapRow>(screen, u"profileQuoteRequests"_s);
        QCOMPARE(row->titleLabel()->text(), u"طلبات عروض الأسعار"_s);
        QCOMPARE(testsupport::findChild<TapRow>(screen, u"profileWishlist"_s)->titleLabel()->text(),
                 f.t(u"wishlist"_s));
    }

    // Logging out shows no confirmation, unlike deleting an address, so the absence of a dialog is
    // part of the expected behaviour.
    void logoutActsAtOnce()
    {
        AccountApp f;
        f.backend().on(u"POST"_s, u"auth/logout/"_s, Reply::empty());
        ProfileScreen *screen = f.openProfile();
        click(screen, u"profileLogout"_s);
        f.harness.settle();
        // Checked before waiting for the logout, since a dialog would be on screen at this point
        // and the user would still be signed in.
        QVERIFY(!f.dialog());
        QVERIFY(waitUntil([&] { return !f.harness.read<AuthProvider>().user().has_value(); }));
    }

    // The language changes on the device first and is then reported to the server. A refused
    // report shows an error but does not switch the page back.
    void failedProfileUpdateKeepsTheNewLanguage()
    {
        AccountApp f(u"customer"_s, u"ar"_s);
        f.backend().on(u"PATCH"_s, u"profile/"_s, Reply::error(500, u"Profile service is down."_s));
        ProfileScreen *screen = f.openProfile();
        click(screen, u"segment_en"_s);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, u"profile/"_s, 1));
        const auto request = f.backend().requests(u"PATCH"_s, u"profile/"_s).first();
        // The update is sent in parts and carries the unchanged full name beside the new language.
        // The avatar part is absent, so a language switch does not touch the picture.
        QCOMPARE(request.part(u"preferred_language"_s)->text(), u"en"_s);
        QCOMPARE(request.part(u"full_name"_s)->text(), u"Zainab Kareem"_s);
        QVERIFY(!request.part(u"avatar"_s));
        QVERIFY(waitUntil([&] { return f.bar().isShowing() && f.bar().isError(); }));
        QCOMPARE(f.harness.read<LocaleProvider>().locale(), u"en"_s);
        f.harness.settle();
        // The fixture was created with "ar", so the expected heading is taken from a table built
        // for "en", which shows that the open page was retranslated.
        QCOMPARE(labelText(screen, u"profileLanguageHeading"_s), AppLocalizations(u"en"_s).t(u"language"_s));
    }

    // The first address has blank optional texts and the default mark, the second has an empty
    // building and real texts, so each line of a card is seen both ways.
    void addressBook()
    {
        AccountApp f(u"customer"_s, u"en"_s,
                     { address(u"a-1"_s, u"Home"_s,
                               { { "is_default", true }, { "landmark", "   " }, { "delivery_notes", "  " } }),
                       address(u"a-2"_s, u"Work"_s,
                               { { "building", "" },
                                 { "landmark", "Near the bridge" },
                                 { "delivery_notes", "Call first" } }) });
        ProfileScreen *screen = f.openProfile();
        QVERIFY(!visibleIn(screen, u"profileNoAddressesCard"_s));
        QCOMPARE(labelText(screen, u"addressLabel0"_s), u"Home"_s);
        QVERIFY(visibleIn(screen, u"addressDefaultIcon0"_s));
        QVERIFY(visibleIn(screen, u"addressDefaultPill0"_s));
        // The summary joins city, district, street and building with commas, in this order.
        QCOMPARE(labelText(screen, u"addressSummary0"_s), u"Baghdad, Karrada, Street 62, 14"_s);
        // A landmark of spaces shows no line; notes of spaces still show.
        QVERIFY(!screen->findChild<QLabel *>(u"addressLandmark0"_s));
        QVERIFY(visibleIn(screen, u"addressNotes0"_s));
        QCOMPARE(labelText(screen, u"addressLabel1"_s), u"Work"_s);
        // The icon must not exist at all on the second card; a hidden one would fail this check.
        QVERIFY(!screen->findChild<QWidget *>(u"addressDefaultIcon1"_s));
        // The empty building is skipped together with its comma, so the text ends at "Street 62".
        QCOMPARE(labelText(screen, u"addressSummary1"_s), u"Baghdad, Karrada, Street 62"_s);
        QCOMPARE(labelText(screen, u"addressLandmark1"_s), f.t(u"landmark"_s) + u": Near the bridge"_s);
        QVERIFY(testsupport::findChild<QLabel>(screen, u"addressNotes1"_s)->font().italic());
    }

    // A direction control typed into one part of an address ends with that part: the
    // parts after it stand where they would without it.
    void directionControlStaysInItsPart_data()
    {
        // Each district holds a control that is never closed. Under the Unicode bidirectional
        // rules its effect would last to the end of the paragraph and reorder the street and
        // building that follow.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QJsonObject>("parts");
        QTest::addColumn<QString>("district");
        const QJsonObject latin { { "city", "Baghdad" }, { "street", "Street 62" }, { "building", "14" } };
        const QJsonObject arabic { { "city", "بغداد" }, { "street", "شارع الرشيد" }, { "building", "١٤" } };
        // In these rows the control pulls against the direction of the text around it:
        // right-to-left ones stand in the Latin address, left-to-right ones in the Arabic address.
        // A control that agrees with its surroundings might move nothing and prove nothing.
        QTest::newRow("right-to-left override") << u"en"_s << latin << u"Karrada\u202E"_s;
        QTest::newRow("left-to-right override") << u"ar"_s << arabic << u"الكرادة\u202D"_s;
        QTest::newRow("right-to-left embedding") << u"en"_s << latin << u"Karrada\u202B"_s;
        QTest::newRow("left-to-right embedding") << u"ar"_s << arabic << u"الكرادة\u202A"_s;
        QTest::newRow("left-to-right isolate") << u"ar"_s << arabic << u"الكرادة\u2066"_s;
        QTest::newRow("right-to-left isolate") << u"en"_s << latin << u"Karrada\u2067"_s;
        // A first-strong isolate takes its direction from the first strong letter after it. The
        // Arabic word makes it right-to-left inside a Latin address, which is why the control
        // stands in front here and not at the end.
        QTest::newRow("first-strong isolate") << u"en"_s << latin << u"\u2068الكرادة"_s;
    }

    void directionControlStaysInItsPart()
    {
        QFETCH(QString, locale);
        QFETCH(QJsonObject, parts);
        QFETCH(QString, district);
        // The district is added last, so the rows can share the same three other parts.
        parts.insert(u"district"_s, district);
        AccountApp f(u"customer"_s, locale, { address(u"a-1"_s, u"Home"_s, parts) });
        ProfileScreen *screen = f.openProfile();
        auto *summary = testsupport::findChild<QLabel>(screen, u"addressSummary0"_s);
        // Measures the drawn text instead of comparing strings, because invisible controls change
        // the string without telling where the parts end up. Less than half a pixel is accepted as
        // rounding.
        const qreal shift = testsupport::shiftOutside(summary, district);
        QVERIFY2(shift < 0.5, qPrintable(u"moved by %1 px: %2"_s.arg(shift).arg(summary->text())));
    }

    // The fixture is built without addresses, so the hint card takes the place of the list and no
    // address card is created.
    void emptyAddressBook()
    {
        AccountApp f;
        ProfileScreen *screen = f.openProfile();
        QVERIFY(visibleIn(screen, u"profileNoAddressesCard"_s));
        QCOMPARE(labelText(screen, u"profileNoAddresses"_s), f.t(u"no_addresses_yet"_s));
        QCOMPARE(labelText(screen, u"profileNoAddressesPrompt"_s), f.t(u"add_delivery_address_prompt"_s));
        QVERIFY(!screen->findChild<QWidget *>(u"addressCard0"_s));
    }

    // Closing the dialog without pressing a button is a case of its own and must count as a
    // refusal, just like the cancel button.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("cancel") << u"cancel"_s << false;
        QTest::newRow("dismissed") << u"dismiss"_s << false;
        QTest::newRow("delete") << u"delete"_s << true;
    }

    // Deletes the second of two addresses, so that a mix-up between the card's index and the
    // address id would show.
    void deleteAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        AccountApp f(u"customer"_s, u"en"_s, { address(u"a-1"_s, u"Home"_s), address(u"a-2"_s, u"Work"_s) });
        ProfileScreen *screen = f.openProfile();
        click(screen, u"addressDelete1"_s);
        f.harness.settle();
        QWidget *dialog = f.dialog();
        QVERIFY(dialog);
        QCOMPARE(labelText(dialog, u"dialogTitle"_s), f.t(u"delete_address"_s));
        // The question quotes the label of the address, so the customer sees which one is about to
        // go.
        QCOMPARE(labelText(dialog, u"dialogMessage"_s), f.t(u"remove_confirm"_s) + u" \"Work\"?"_s);
        if (answer == u"cancel")
            click(dialog, u"confirmNo"_s);
        else if (answer == u"dismiss")
            ModalOverlay::of(dialog)->dismiss();
        else
            click(dialog, u"confirmYes"_s);
        if (deleted) {
            // Card 1 belongs to the address "a-2": the request must carry the id, not the
            // position.
            QVERIFY(f.backend().waitForRequests(u"DELETE"_s, u"addresses/a-2/"_s, 1));
            QVERIFY(waitUntil([&] { return !screen->findChild<QWidget *>(u"addressCard1"_s); }));
            QCOMPARE(labelText(screen, u"addressLabel0"_s), u"Home"_s);
        } else {
            // After the drain the wildcard count covers a DELETE for either address, so one sent
            // for the wrong card would be noticed too.
            QVERIFY(f.harness.drain());
            QCOMPARE(f.backend().requestCount(u"DELETE"_s, u"addresses/*/"_s), 0);
            QVERIFY(screen->findChild<QWidget *>(u"addressCard1"_s));
        }
    }

    // The card may go only after the server has agreed. On a refusal the server's own message
    // appears in the bar and the card stays.
    void failedDeleteKeepsTheCard()
    {
        AccountApp f(u"customer"_s, u"en"_s, { address(u"a-1"_s, u"Home"_s) });
        f.backend().on(u"DELETE"_s, u"addresses/*/"_s,
                       Reply::error(409, u"The address is used by an open order."_s));
        ProfileScreen *screen = f.openProfile();
        click(screen, u"addressDelete0"_s);
        f.harness.settle();
        click(f.dialog(), u"confirmYes"_s);
        // Waits for the error first: checking the card right after the click would pass even if it
        // were removed later.
        QVERIFY(waitUntil([&] { return f.bar().isShowing() && f.bar().isError(); }));
        QCOMPARE(f.bar().text(), u"The address is used by an open order."_s);
        QVERIFY(screen->findChild<QWidget *>(u"addressCard0"_s));
    }

    void screenshots_data() { testsupport::addLookRows(); }

    // Takes three pictures of one page: as it opens, at the address book, and at its very end.
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // User data that equals a table text: the label the customer gave the address.
        const testsupport::AllowShownTexts userData { { u"Home"_s } };
        AccountApp f(
            u"customer"_s, locale,
            { address(u"a-1"_s, u"Home"_s, { { "is_default", true }, { "delivery_notes", "Ring twice" } }),
              address(u"a-2"_s, u"Work"_s, { { "landmark", "Near the bridge" } }) });
        // Gives the messages row a badge of 3. The wait further down holds the first picture back
        // until that count has arrived.
        f.backend().on(u"GET"_s, u"chat/rooms/"_s, Reply::json(rooms({ 3 })));
        f.setDark(dark);
        f.start();
        // Goes through the shell rather than openProfile(), so the picture shows the page as a tab
        // of the shell.
        f.harness.navigator().pushNamed(u"/customer"_s, QVariantMap { { "tab", 4 } });
        f.harness.settle();
        QVERIFY(waitUntil([&] { return f.harness.read<ChatProvider>().unreadMessagesCount() == 3; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_profile"_s, locale, dark).isEmpty());
        // Further down: the address book and the entries below it.
        auto *profile = f.harness.window()->findChild<ProfileScreen *>();
        QVERIFY(profile);
        auto *scroll = testsupport::findChild<QScrollArea>(profile, u"profileScroll"_s);
        // With margins of 0 the page scrolls just far enough to bring the support card into view,
        // which leaves the address book above it in the picture.
        scroll->ensureWidgetVisible(testsupport::findChild<QWidget>(profile, u"profileSupportCard"_s), 0, 0);
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_profile_addresses"_s, locale, dark)
                     .isEmpty());
        // The maximum is read after the page has settled, when its full height is known.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        f.harness.settle();
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"customer_profile_end"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(ProfileScreenTest)

} // namespace profilescreentest
#include "profile_screen_test.moc"
