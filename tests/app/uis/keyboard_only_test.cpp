// The sign-in and the account page used without a mouse, as a keyboard user and a
// screen reader use them: focus moves with Tab in reading order, keys act, and every
// control is found and pressed by its accessible name and action.
#include "fixtures/english_text.h"
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "support/widget_helpers.h"
#include "support_app/accessibility_helpers.h"
#include "support_app/app_harness.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/modal_overlay.h"
#include "uis/screens/auth/welcome_screen.h"
#include "uis/screens/shared/change_password_screen.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/password_field.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

// Plays two user journeys through a full app harness with scripted backend replies: signing in,
// then changing language, theme and password page and signing out of the account page. Each step
// acts through focus, a key event or an accessible action, then checks the widget, the request
// sent or the provider's state. Every test builds its own AppHarness, so neither depends on the
// other. Within a test the order matters: a reply is registered before the press that asks for it,
// and each Tab continues from the focus the step before left behind.
QLineEdit *editorOf(QWidget *screen, const QString &field)
{
    return testsupport::findChild<AppTextField>(screen, field)->lineEdit();
}

} // namespace

// Qt Test runs each private slot as a test function. A failed QVERIFY or QCOMPARE returns from the
// slot at once, so later steps can rely on what earlier ones checked, such as a non-null screen.
class KeyboardOnlyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInWithoutAMouse()
    {
        AppHarness h;
        // Comes before start, because the cast below needs the welcome screen as the root content.
        h.markOnboardingSeen();
        h.start();
        setLanguage(h, u"en"_s);
        auto *screen = qobject_cast<WelcomeScreen *>(h.rootContent());
        QVERIFY(screen);
        h.backend().on(u"POST"_s, "auth/login/",
                       Reply::json(QJsonObject { { "access_token", "access-1" },
                                                 { "refresh_token", "refresh-1" },
                                                 { "user", AppHarness::user(u"customer"_s) } }));

        // Every control of the form, in reading order, with the name a screen reader says.
        QLineEdit *name = editorOf(screen, u"welcomeFullName"_s);
        QLineEdit *phone = editorOf(screen, u"welcomePhone"_s);
        QLineEdit *password = editorOf(screen, u"welcomePassword"_s);
        // The eye button is a Tab stop of its own, between the password's editor and the terms.
        QToolButton *eye
            = testsupport::findChild<PasswordField>(screen, u"welcomePassword"_s)->toggleButton();
        auto *terms = testsupport::findChild<QAbstractButton>(screen, u"welcomeTerms"_s);
        auto *termsLink = testsupport::findChild<QAbstractButton>(screen, u"welcomeTermsText"_s);
        auto *login = testsupport::findChild<QAbstractButton>(screen, u"welcomeLogin"_s);
        auto *guest = testsupport::findChild<QAbstractButton>(screen, u"welcomeGuest"_s);
        QCOMPARE(accessibleName(name), english(u"full_name"_s));
        QCOMPARE(accessibleName(phone), english(u"phone_number"_s));
        QCOMPARE(accessibleName(password), english(u"password"_s));
        QCOMPARE(accessibleName(eye), english(u"show_password"_s));
        QVERIFY(accessibleName(terms).startsWith(english(u"accept_terms_prefix"_s).trimmed()));
        QVERIFY(accessibleName(termsLink).contains(english(u"accept_terms_link"_s)));
        QCOMPARE(accessibleName(login), english(u"continue_phone"_s));
        QCOMPARE(accessibleName(guest), english(u"browse_as_guest"_s));

        // Into the first field through its accessible focus action, then keys only.
        QVERIFY(accessibleAction(name, QAccessibleActionInterface::setFocusAction()));
        // pressTab takes no widget and moves on from the current focus, so the walk must not begin
        // until the name field holds it.
        QVERIFY(waitUntil([&] { return name->hasFocus(); }));
        QTest::keyClicks(name, u"Ali Hassan"_s);
        QCOMPARE(pressTab(), phone);
        // Typed in local form; the request checked below carries it in international form:
        // 07701234567 loses its leading 0 and gains +964, giving +9647701234567.
        QTest::keyClicks(phone, u"07701234567"_s);
        QCOMPARE(pressTab(), password);
        QTest::keyClicks(password, u"secret1"_s);
        QCOMPARE(pressTab(), eye);
        QTest::keyClick(eye, Qt::Key_Space);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        // The name tells what the next press will do, so it flips from show to hide once the
        // password is readable.
        QCOMPARE(accessibleName(eye), english(u"hide_password"_s));
        QCOMPARE(pressTab(), terms);
        QTest::keyClick(terms, Qt::Key_Space);
        QVERIFY(terms->isChecked());
        QCOMPARE(pressTab(), termsLink);
        QCOMPARE(pressTab(), login);
        QCOMPARE(pressTab(), guest);

        // The main action through assistive technology's press.
        QVERIFY(accessibleAction(login));
        // lastRequest is read only after the POST has arrived; before that it could not hold the
        // sign-in body.
        QVERIFY(h.backend().waitForRequests(u"POST"_s, "auth/login/", 1));
        const QJsonObject body = h.backend().lastRequest().jsonObject();
        QCOMPARE(body.value(u"full_name"_s).toString(), u"Ali Hassan"_s);
        QCOMPARE(body.value(u"phone_number"_s).toString(), u"+9647701234567"_s);
        QVERIFY(waitUntil([&] { return h.read<AuthProvider>().user().has_value(); }));
    }

    void theAccountPageWithoutAMouse()
    {
        AppHarness h;
        // Starting in Arabic makes the later choice of English a real change of locale.
        h.preferences().setValue(u"selected_locale"_s, u"ar"_s);
        h.signInAs(AppHarness::user(u"merchant"_s));
        h.backend().on(u"GET"_s, "chat/rooms/", Reply::json(QJsonArray {}));
        h.start();
        auto *screen = new WorkspaceProfileScreen;
        h.navigator().push(screen);
        h.settle();
        // The scripted answer is the same merchant with English as the preferred language, so the
        // server's reply agrees with the segment pressed.
        QJsonObject updated = AppHarness::user(u"merchant"_s);
        updated["preferred_language"] = "en";
        h.backend().on(u"PATCH"_s, "profile/", Reply::json(updated));

        // The language segments answer assistive technology's press (not only a click).
        auto *english = testsupport::findChild<QAbstractButton>(screen, u"segment_en"_s);
        // Read while the interface is still Arabic: the segment names its language in that
        // language's own words.
        QCOMPARE(accessibleName(english), u"English"_s);
        QCOMPARE(int(accessible(english)->role()), int(QAccessible::RadioButton));
        QVERIFY(accessibleAction(english));
        QVERIFY(waitUntil([&] { return h.read<LocaleProvider>().locale() == u"en"_s; }));
        QVERIFY(h.backend().waitForRequests(u"PATCH"_s, "profile/", 1));
        h.settle();
        QVERIFY(english->isChecked());
        QVERIFY(accessible(english)->state().checked);

        // Tab walks the settings in reading order; keys act on each.
        auto *passwordRow
            = testsupport::findChild<QAbstractButton>(screen, u"workspaceProfileChangePassword"_s);
        auto *themeRow = testsupport::findChild<QAbstractButton>(screen, u"workspaceProfileTheme"_s);
        QVERIFY(accessibleAction(passwordRow, QAccessibleActionInterface::setFocusAction()));
        QVERIFY(waitUntil([&] { return passwordRow->hasFocus(); }));
        // The row reads as one control: title, comma, subtitle. Both are in English because the
        // language was switched above.
        QCOMPARE(accessibleName(passwordRow),
                 ::english(u"change_password"_s) + u", "_s + ::english(u"change_password_subtitle"_s));
        // The languages are one stop, the chosen one; the arrows move among them.
        QCOMPARE(pressTab(), english);
        // Reaching the theme row on the very next Tab shows that the unchosen languages are not
        // stops.
        QCOMPARE(pressTab(), themeRow);
        ThemeProvider &theme = h.read<ThemeProvider>();
        // The starting theme is not assumed. If it was light, wasDark is false, and after Space
        // both isDark and the row's checked state must be true.
        const bool wasDark = theme.isDark();
        QTest::keyClick(themeRow, Qt::Key_Space);
        h.settle();
        QCOMPARE(theme.isDark(), !wasDark);
        QCOMPARE(int(accessible(themeRow)->role()), int(QAccessible::CheckBox));
        QCOMPARE(accessible(themeRow)->state().checked, !wasDark);

        // Enter on the password row opens the page; the app bar's back button, named
        // and pressed through its accessible action, returns.
        passwordRow->setFocus(Qt::TabFocusReason);
        QTest::keyClick(passwordRow, Qt::Key_Return);
        h.settle();
        auto *changePassword = h.currentPage<ChangePasswordScreen>();
        QVERIFY(changePassword);
        auto *back = testsupport::findChild<QAbstractButton>(changePassword, u"appBarBack"_s);
        QCOMPARE(accessibleName(back), ::english(u"back"_s));
        QVERIFY(accessibleAction(back));
        h.settle();
        // Compares pointers: going back must reveal the same screen instance, which stayed alive
        // under the password page.
        QCOMPARE(h.navigator().currentPage(), screen);

        // Sign-out: the question's answers are reached and pressed by keys.
        auto *logout = testsupport::findChild<QAbstractButton>(screen, u"logoutButton"_s);
        QCOMPARE(accessibleName(logout), ::english(u"logout"_s));
        QVERIFY(accessibleAction(logout));
        QVERIFY(waitUntil([&] { return ModalOverlay::topmost(screen) != nullptr; }));
        ModalOverlay *dialog = ModalOverlay::topmost(screen);
        // Searched inside the dialog, not the screen, so only the question's own answer can match.
        auto *yes = testsupport::findChild<QAbstractButton>(dialog, u"confirmYes"_s);
        QCOMPARE(accessibleName(yes), ::english(u"logout"_s));
        yes->setFocus(Qt::TabFocusReason);
        QTest::keyClick(yes, Qt::Key_Space);
        // Signing out ends when the provider holds no user, the reverse of the check that closes
        // the sign-in test.
        QVERIFY(waitUntil([&] { return !h.read<AuthProvider>().user().has_value(); }));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included after the class
// definition.
KESTOVA_TEST(KeyboardOnlyTest)
#include "keyboard_only_test.moc"
