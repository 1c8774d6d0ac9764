/*
 * Tests the workspace profile screen as a signed-in user meets it, against a scripted backend and
 * inside a running app harness. Replies are registered first, then the app starts and the screen
 * is pushed, because the screen asks for its chat rooms on its first frame. A test then clicks
 * controls or drives a provider, lets the harness settle, and checks widgets by object name along
 * with the requests the backend recorded. Many tests share one fixture for this opening; those
 * that need other replies at the first frame, or no user at all, build the app themselves.
 */
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/locale_provider.h"
#include "providers/notifications_provider.h"
#include "providers/theme_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/role_app.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "uis/screens/shared/change_password_screen.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::click;
using testsupport::Reply;
using testsupport::runSync;
using testsupport::waitUntil;

namespace {

// Builds a chat room list reply with one room per count and ids running from "1". For example {
// 90, 9 } gives rooms "1" and "2" holding 90 and 9 unread messages, and an empty list gives an
// empty array.
QJsonArray rooms(const QList<int> &unreadCounts)
{
    QJsonArray list;
    int id = 0;
    for (int unread : unreadCounts)
        list.append(QJsonObject { { "id", QString::number(++id) }, { "unread_count", unread } });
    return list;
}

// A started app with the profile screen already pushed and settled. By default the user is a
// merchant and the language is English.
struct WorkspaceProfileFixture : testsupport::RoleApp
{
    // Null until the constructor body has started the app. The fixture never deletes it, since the
    // screen is handed to the navigator.
    WorkspaceProfileScreen *screen = nullptr;

    explicit WorkspaceProfileFixture(QJsonObject user = AppHarness::user(u"merchant"_s),
                                     const QString &locale = u"en"_s, QList<QWidget *> extraSections = {})
        : RoleApp(locale, user)
    {
        // Both room paths get an empty list before the start, since the role decides which one the
        // first load asks for. With no rooms there is no unread count, so a test begins without a
        // badge.
        backend().on(u"GET"_s, "chat/rooms/", Reply::json(rooms({})));
        backend().on(u"GET"_s, "admin/chat/rooms/", Reply::json(rooms({})));
        harness.start();
        screen = new WorkspaceProfileScreen(std::move(extraSections));
        harness.navigator().push(screen);
        harness.settle();
    }

    QLabel *label(const QString &name) { return testsupport::findChild<QLabel>(screen, name); }
    // Visibility is judged relative to the screen, so a widget counts as shown when neither it nor
    // a parent below the screen is hidden, whether or not the window itself is on display.
    bool shown(const QString &name)
    {
        return testsupport::findChild<QWidget>(screen, name)->isVisibleTo(screen);
    }
    MessageBar &bar() { return MessageBar::of(screen); }

    QWidget *dialog()
    {
        // The search begins at the window because the dialog need not be a child of the screen.
        // Only a visible match counts, so a closed dialog whose widget still exists is treated as
        // gone.
        const QList<QWidget *> dialogs = harness.window()->findChildren<QWidget *>(u"confirmDialog"_s);
        for (QWidget *each : dialogs) {
            if (each->isVisible())
                return each;
        }
        // Null means that no dialog is open, which the sign-out test relies on when it waits for a
        // refused dialog to close.
        return nullptr;
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name ending in _data supplies
// its rows.
class WorkspaceProfileScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows stand on both sides of the limit: 90 + 9 = 99 is still written out, while 60 + 40 =
    // 100 is the first sum shown as "99+". Rooms without unread messages must show no badge, not a
    // zero.
    void messagesBadge_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QList<int>>("unreadCounts");
        QTest::addColumn<QString>("badge"); // empty: no badge
        QTest::newRow("none") << u"merchant"_s << QList<int> { 0, 0 } << QString();
        QTest::newRow("99") << u"merchant"_s << QList<int> { 90, 9 } << u"99"_s;
        QTest::newRow("100") << u"driver"_s << QList<int> { 60, 40 } << u"99+"_s;
        QTest::newRow("far above") << u"merchant"_s << QList<int> { 250 } << u"99+"_s;
        QTest::newRow("administrator rooms") << u"admin"_s << QList<int> { 7 } << u"7"_s;
    }

    void messagesBadge()
    {
        QFETCH(QString, role);
        QFETCH(QList<int>, unreadCounts);
        QFETCH(QString, badge);
        AppHarness::Options options;
        WorkspaceProfileFixture f(AppHarness::user(role));
        // An administrator's rooms come from a path of their own, and the flag given to loadRooms
        // below has to agree with it, or the counts would be registered where nobody asks.
        const char *path = role == u"admin" ? "admin/chat/rooms/" : "chat/rooms/";
        // The first frame asked for the rooms already; answer a second load with the counts.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, path, 1));
        f.backend().on(u"GET"_s, path, Reply::json(rooms(unreadCounts)));
        runSync(f.harness.read<ChatProvider>().loadRooms(role == u"admin"));
        f.harness.settle();

        // Visibility is compared for all rows, but the text only where a badge is expected, as a
        // hidden label's text is of no interest.
        QCOMPARE(f.shown(u"messagesBadge"_s), !badge.isEmpty());
        if (!badge.isEmpty())
            QCOMPARE(f.label(u"messagesBadge"_s)->text(), badge);
    }

    // Unlike the badge test above, nothing here calls loadRooms: the badge can only come from the
    // load the screen starts itself. The shared fixture would answer that load with an empty list,
    // so the app is built by hand with 3 + 2 = 5 unread messages.
    void firstFrameLoadsTheRoomsForTheBadge()
    {
        testsupport::RoleApp app(u"en"_s, AppHarness::user(u"merchant"_s));
        app.backend().on(u"GET"_s, "chat/rooms/", Reply::json(rooms({ 3, 2 })));
        app.harness.start();
        auto *screen = new WorkspaceProfileScreen;
        app.harness.navigator().push(screen);
        QVERIFY(waitUntil(
            [&] { return testsupport::findChild<QLabel>(screen, u"messagesBadge"_s)->isVisibleTo(screen); }));
        QCOMPARE(testsupport::findChild<QLabel>(screen, u"messagesBadge"_s)->text(), u"5"_s);
        // A merchant's screen must not touch the administrators' path.
        QCOMPARE(app.backend().requestCount(u"GET"_s, "admin/chat/rooms/"), 0);
    }

    // The server's unread count shows before the notifications page is ever opened: a
    // driver or a company is not told "all caught up" while something waits.
    void firstFrameLoadsTheUnreadCount_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("driver") << u"driver"_s;
        QTest::newRow("delivery company") << u"order_company"_s;
    }
    void firstFrameLoadsTheUnreadCount()
    {
        QFETCH(QString, role);
        AppHarness harness;
        // The language and the user are put in place before the start, so the first frame already
        // runs signed in and in English.
        harness.preferences().setValue(u"selected_locale"_s, u"en"_s);
        harness.signInAs(AppHarness::user(role));
        harness.backend().on(u"GET"_s, "chat/rooms/", Reply::json(rooms({})));
        harness.backend().on(u"GET"_s, "notifications/unread-count/",
                             Reply::json(QJsonObject { { "unread_count", 1 } }));
        harness.start();
        auto *screen = new WorkspaceProfileScreen;
        harness.navigator().push(screen);
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<QWidget>(screen, u"notificationsDot"_s)->isVisibleTo(screen);
        }));
        QCOMPARE(testsupport::findChild<QLabel>(screen, u"notificationsSubtitle"_s)->text(),
                 u"1 "_s + AppLocalizations::of(screen).t(u"unread_count"_s));
        // The full list was never requested, so the 1 in the subtitle came from the unread-count
        // reply.
        QCOMPARE(harness.backend().requestCount(u"GET"_s, "notifications/"), 0);
    }

    void displayNameFallsBackToThePhone()
    {
        QJsonObject user = AppHarness::user(u"driver"_s);
        // Both fields are present but empty, so the fallback has to treat an empty string as a
        // missing name.
        user["full_name"] = "";
        user["email"] = "";
        WorkspaceProfileFixture f(user);
        const QString phone = user.value("phone_number").toString();
        // U+2066 and U+2069 are the Unicode left-to-right isolate and its end mark. They keep the
        // number in its own order inside right-to-left text, and a comparison without them would
        // fail.
        QCOMPARE(f.label(u"accountName"_s)->text(), QChar(0x2066) + phone + QChar(0x2069));
        QCOMPARE(f.label(u"workspaceProfileAccountName"_s)->text(), QChar(0x2066) + phone + QChar(0x2069));
        // The two places treat a missing email differently: one hides its line, the other keeps it
        // and shows a hint.
        QVERIFY(!f.shown(u"accountEmail"_s));
        QCOMPARE(f.label(u"workspaceProfileAccountEmail"_s)->text(), f.t(u"no_email_added_yet"_s));
    }

    void accountShowsNameAndEmail()
    {
        WorkspaceProfileFixture f;
        QCOMPARE(f.label(u"accountName"_s)->text(), u"Zainab Kareem"_s);
        QCOMPARE(f.label(u"accountEmail"_s)->text(), u"\u2066zainab@example.iq\u2069"_s);
        QCOMPARE(f.label(u"workspaceProfileAccountEmail"_s)->text(), u"\u2066zainab@example.iq\u2069"_s);
        QVERIFY(f.shown(u"accountAvatarPlaceholder"_s));
    }

    void notificationsSubtitle()
    {
        WorkspaceProfileFixture f;
        QVERIFY(!f.shown(u"notificationsDot"_s));
        QCOMPARE(f.label(u"notificationsSubtitle"_s)->text(), f.t(u"all_caught_up"_s));

        // Two of the three notifications are unread, so the subtitle must begin with "2 ";
        // counting the whole list would give 3.
        f.backend().on(u"GET"_s, "notifications/",
                       Reply::json(QJsonArray { QJsonObject { { "id", "1" }, { "is_read", false } },
                                                QJsonObject { { "id", "2" }, { "is_read", true } },
                                                QJsonObject { { "id", "3" }, { "is_read", false } } }));
        runSync(f.harness.read<NotificationsProvider>().load());
        f.harness.settle();
        QVERIFY(f.shown(u"notificationsDot"_s));
        QCOMPARE(f.label(u"notificationsSubtitle"_s)->text(), u"2 "_s + f.t(u"unread_count"_s));
    }

    // The button depends on the role and on whether the user is already browsing: a customer never
    // gets it, and a merchant loses it while browsing.
    void browseButton_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("browsing");
        QTest::addColumn<bool>("shown");
        QTest::newRow("customer") << u"customer"_s << false << false;
        QTest::newRow("merchant") << u"merchant"_s << false << true;
        QTest::newRow("admin") << u"admin"_s << false << true;
        QTest::newRow("merchant browsing") << u"merchant"_s << true << false;
    }

    void browseButton()
    {
        QFETCH(QString, role);
        QFETCH(bool, browsing);
        QFETCH(bool, shown);
        WorkspaceProfileFixture f(AppHarness::user(role));
        AuthProvider &auth = f.harness.read<AuthProvider>();
        if (browsing)
            auth.openCustomerMarketplace();
        f.harness.settle();
        QCOMPARE(f.shown(u"browseMarketplaceButton"_s), shown);
        // The remaining steps click the button, which is only possible in the rows that show it.
        if (!shown)
            return;
        QCOMPARE(testsupport::findChild<PrimaryButton>(f.screen, u"browseMarketplaceButton"_s)->label(),
                 f.t(u"browse_marketplace"_s));
        click(f.screen, u"browseMarketplaceButton"_s);
        f.harness.settle();
        // The click switches the provider into browsing, and the screen must react by hiding the
        // button that caused it.
        QVERIFY(auth.isBrowsingCustomerMarketplace());
        QVERIFY(!f.shown(u"browseMarketplaceButton"_s));
    }

    void languageSwitchesBeforeTheProfileUpdate_data()
    {
        QTest::addColumn<bool>("updateFails");
        QTest::newRow("update succeeds") << false;
        QTest::newRow("update fails") << true;
    }

    void languageSwitchesBeforeTheProfileUpdate()
    {
        QFETCH(bool, updateFails);
        WorkspaceProfileFixture f(AppHarness::user(u"merchant"_s), u"ar"_s);
        LocaleProvider &locale = f.harness.read<LocaleProvider>();
        QCOMPARE(locale.locale(), u"ar"_s);
        QVERIFY(testsupport::findChild<QAbstractButton>(f.screen, u"segment_ar"_s)->isChecked());
        QJsonObject updated = AppHarness::user(u"merchant"_s);
        updated["preferred_language"] = "en";
        f.backend().on(u"PATCH"_s, "profile/",
                       updateFails ? Reply::error(500, u"Profile service is down."_s) : Reply::json(updated));
        // Holding the reply keeps the update unfinished, which gives the test a moment to see that
        // the language has changed without waiting for the server.
        f.backend().hold(u"PATCH"_s, "profile/");

        click(f.screen, u"segment_en"_s);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, "profile/", 1));
        // Switched while the update is still on its way.
        QCOMPARE(locale.locale(), u"en"_s);
        // The update sends the current name and email along with the new language, while the
        // avatar part is left out because no picture was chosen.
        const auto request = f.backend().requests(u"PATCH"_s, "profile/").first();
        QCOMPARE(request.part(u"preferred_language"_s)->text(), u"en"_s);
        QCOMPARE(request.part(u"full_name"_s)->text(), u"Zainab Kareem"_s);
        QCOMPARE(request.part(u"email"_s)->text(), u"zainab@example.iq"_s);
        QVERIFY(!request.part(u"avatar"_s));

        f.backend().stopHolding(u"PATCH"_s, "profile/");
        // Both outcomes end in English: a failed update shows an error bar but does not bring
        // Arabic back. On success the bar stays hidden, so the end of the request is recognised by
        // the provider no longer being busy.
        if (updateFails) {
            QVERIFY(waitUntil([&] { return f.bar().isShowing() && f.bar().isError(); }));
            QVERIFY(!f.bar().text().isEmpty());
        } else {
            QVERIFY(waitUntil([&] { return !f.harness.read<AuthProvider>().isBusy(); }));
            f.harness.settle();
            QVERIFY(!f.bar().isShowing());
        }
        QCOMPARE(locale.locale(), u"en"_s);
        f.harness.settle();
        QVERIFY(testsupport::findChild<QAbstractButton>(f.screen, u"segment_en"_s)->isChecked());
        // The expected heading is looked up in English directly, so a screen that kept its Arabic
        // texts would fail here. The layout direction must have turned as well.
        QCOMPARE(f.label(u"workspaceProfileLanguageHeading"_s)->text(),
                 AppLocalizations(u"en"_s).t(u"language"_s));
        QCOMPARE(f.screen->layoutDirection(), Qt::LeftToRight);
    }

    void themeSwitchToggles()
    {
        WorkspaceProfileFixture f;
        ThemeProvider &theme = f.harness.read<ThemeProvider>();
        // The starting look is read rather than assumed, so the checks hold from either one.
        const bool wasDark = theme.isDark();
        auto *toggle = testsupport::findChild<QAbstractButton>(f.screen, u"workspaceProfileThemeSwitch"_s);
        QCOMPARE(toggle->isChecked(), wasDark);
        click(toggle);
        f.harness.settle();
        QCOMPARE(theme.isDark(), !wasDark);
        QCOMPARE(toggle->isChecked(), !wasDark);
        // The text names the look now in force, not the one a further click would bring: after
        // switching to dark it reads as dark mode.
        QCOMPARE(f.label(u"workspaceProfileThemeText"_s)->text(),
                 f.t(!wasDark ? u"dark_mode"_s : u"light_mode"_s));
    }

    // Three ways of refusing and one of agreeing; only the last may end the session.
    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("cancel") << u"cancel"_s << false;
        QTest::newRow("dismissed") << u"dismiss"_s << false;
        QTest::newRow("escape") << u"escape"_s << false;
        QTest::newRow("confirm") << u"confirm"_s << true;
    }

    void signOutAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, signedOut);
        WorkspaceProfileFixture f;
        f.backend().on(u"POST"_s, "auth/logout/", Reply::empty());
        click(f.screen, u"logoutButton"_s);
        f.harness.settle();
        QWidget *dialog = f.dialog();
        QVERIFY(dialog);
        QCOMPARE(testsupport::findChild<QAbstractButton>(dialog, u"confirmNo"_s)->text(), f.t(u"cancel"_s));
        QCOMPARE(testsupport::findChild<QAbstractButton>(dialog, u"confirmYes"_s)->text(), f.t(u"logout"_s));
        // Opening the dialog alone must not send the logout request.
        QVERIFY(!f.backend().requestCount(u"POST"_s, "auth/logout/"));

        if (answer == u"cancel") {
            click(dialog, u"confirmNo"_s);
        } else if (answer == u"dismiss") {
            // Closes the overlay without pressing either button, which has to count as a refusal.
            ModalOverlay::of(dialog)->dismiss();
        } else if (answer == u"escape") {
            // The key goes to the cancel button, so Escape has to take effect from a control
            // inside the dialog.
            QTest::keyClick(testsupport::findChild<QAbstractButton>(dialog, u"confirmNo"_s), Qt::Key_Escape);
        } else {
            click(dialog, u"confirmYes"_s);
        }
        AuthProvider &auth = f.harness.read<AuthProvider>();
        if (signedOut) {
            // The user is cleared some time after the click, hence the wait. A chosen sign-out
            // must also not be reported as an expired session.
            QVERIFY(waitUntil([&] { return !auth.user().has_value(); }));
            QCOMPARE(f.backend().requestCount(u"POST"_s, "auth/logout/"), 1);
            QVERIFY(!auth.sessionExpired());
        } else {
            QVERIFY(waitUntil([&] { return !f.dialog(); }));
            // Waits a little after the dialog has closed, so that a logout request sent late would
            // still be counted by the check for zero.
            QTest::qWait(100);
            QVERIFY(auth.user().has_value());
            QCOMPARE(f.backend().requestCount(u"POST"_s, "auth/logout/"), 0);
        }
    }

    void extraSectionsStandBetweenSettingsAndNotifications()
    {
        auto *first = new QLabel(u"First extra"_s);
        first->setObjectName(u"extraOne"_s);
        auto *second = new QLabel(u"Second extra"_s);
        second->setObjectName(u"extraTwo"_s);
        // A QPointer becomes null when its object is deleted. The inner block destroys the
        // fixture, and the screen with it, before the pointer is checked at the end.
        QPointer<QLabel> watch(first);
        {
            WorkspaceProfileFixture f(AppHarness::user(u"driver"_s), u"en"_s, { first, second });
            f.harness.settle();
            // Positions are mapped into the screen's coordinates, because y() is relative to a
            // widget's own parent and could not be compared between cards with different parents.
            const auto top = [&](const QString &name) {
                QWidget *widget = testsupport::findChild<QWidget>(f.screen, name);
                return widget->mapTo(f.screen, QPoint(0, 0)).y();
            };
            QVERIFY(f.shown(u"extraOne"_s));
            QVERIFY(top(u"settingsCard"_s) < top(u"extraOne"_s));
            QVERIFY(top(u"extraOne"_s) < top(u"extraTwo"_s));
            QVERIFY(top(u"extraTwo"_s) < top(u"notificationsCard"_s));
            QVERIFY(top(u"notificationsCard"_s) < top(u"messagesCard"_s));
        }
        // The screen owned them.
        QVERIFY(watch.isNull());
    }

    // The shells that embed the page as their own tab say so; a parent given as the
    // second argument stays a parent (it must not turn into that flag).
    void shellTabFlagAndParent()
    {
        QWidget holder;
        // Declared after its parent, this screen is destroyed first and removes itself from the
        // holder, so the holder does not try to delete a stack object. The second screen is on the
        // heap and is deleted by the holder.
        WorkspaceProfileScreen plain({}, &holder);
        QCOMPARE(plain.parentWidget(), &holder);
        QVERIFY(!plain.isShellTab());
        auto *tab = new WorkspaceProfileScreen({ new QLabel(u"card"_s) }, true, &holder);
        QCOMPARE(tab->parentWidget(), &holder);
        QVERIFY(tab->isShellTab());
    }

    void linksPushTheirRoutes()
    {
        WorkspaceProfileFixture f;
        Navigator &navigator = f.harness.navigator();
        // The depth with the profile on top is the reference: each link must add exactly one page,
        // and each pop must return to this same screen before the next link is clicked.
        const int depth = navigator.depth();
        click(f.screen, u"workspaceProfileChangePassword"_s);
        f.harness.settle();
        QVERIFY(f.harness.currentPage<ChangePasswordScreen>());
        navigator.pop();
        f.harness.settle();
        for (const QString &control :
             { u"workspaceProfileEdit"_s, u"notificationsCard"_s, u"messagesCard"_s }) {
            click(f.screen, control);
            f.harness.settle();
            QCOMPARE(navigator.depth(), depth + 1);
            navigator.pop();
            f.harness.settle();
            QCOMPARE(navigator.currentPage(), f.screen);
        }
    }

    // Without a user the content stays hidden and the first frame asks for no rooms.
    void signedOutShowsNothing()
    {
        testsupport::RoleApp app(u"en"_s);
        app.harness.start();
        auto *screen = new WorkspaceProfileScreen;
        app.push(screen);
        QVERIFY(!testsupport::findChild<QWidget>(screen, u"workspaceProfileScroll"_s)->isVisibleTo(screen));
        QCOMPARE(app.backend().requestCount(u"GET"_s, "chat/rooms/"), 0);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        testsupport::RoleApp app(locale, AppHarness::user(u"merchant"_s),
                                 AppHarness::Options { .windowSize = QSize(900, 1200) });
        AppHarness &harness = app.harness;
        // A count of 120 makes the picture show the capped "99+" badge.
        app.backend().on(u"GET"_s, "chat/rooms/", Reply::json(rooms({ 120 })));
        app.backend().on(u"GET"_s, "notifications/",
                         Reply::json(QJsonArray { QJsonObject { { "id", "1" }, { "is_read", false } } }));
        // The look is set and the notifications are loaded before the screen is created, so it is
        // built with both in place.
        app.setDark(dark);
        harness.start();
        runSync(harness.read<NotificationsProvider>().load());
        auto *screen = new WorkspaceProfileScreen;
        harness.navigator().push(screen);
        // The rooms arrive after the first frame; without this wait the picture could be taken
        // before the badge appears.
        QVERIFY(waitUntil(
            [&] { return testsupport::findChild<QLabel>(screen, u"messagesBadge"_s)->isVisibleTo(screen); }));
        harness.settle();

        QCOMPARE(testsupport::findChild<QLabel>(screen, u"messagesBadge"_s)->text(), u"99+"_s);
        QCOMPARE(screen->layoutDirection(),
                 AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(
            testsupport::findChild<QAbstractButton>(screen, u"workspaceProfileThemeSwitch"_s)->isChecked(),
            dark);
        QCOMPARE(testsupport::findChild<QLabel>(screen, u"logoutText"_s)->text(),
                 AppLocalizations(locale).t(u"logout"_s));
        harness.settle();
        testsupport::grabLook(harness.window(), u"workspace_profile"_s, locale, dark);
    }
};

// The moc include that follows has to stay below the class: Q_OBJECT is used in a source file
// here, and the generated code needs the full class definition.
KESTOVA_TEST(WorkspaceProfileScreenTest)
#include "workspace_profile_screen_test.moc"
