/*
 * Checks what the change password screen refuses, sends and shows, against a backend whose replies
 * the cases script. Building the fixture registers a success reply, starts the app and pushes the
 * screen; a case then fills the three fields, saves, and reads the outcome from the message bar,
 * the recorded requests and the fields. A case that needs another reply registers or holds it
 * after the fixture is built and before it saves. Replies arrive asynchronously, so whatever
 * depends on one is awaited, while local refusals are read straight after saving.
 */
#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "support_app/role_app.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/message_bar.h"
#include "uis/screens/shared/change_password_screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using testsupport::AppHarness;
using testsupport::click;
using testsupport::Reply;
using testsupport::runSync;

namespace {

const QString changePath = u"auth/change-password/"_s;

// Signs a merchant in and opens the screen. Every run of a case builds its own fixture, so typed
// text, replies and request counts do not carry over between data rows.
struct ChangePasswordFixture : testsupport::RoleApp
{
    ChangePasswordScreen *screen = nullptr;

    explicit ChangePasswordFixture(const QString &locale = u"en"_s)
        : RoleApp(locale, AppHarness::user(u"merchant"_s))
    {
        // Success is the default reply. A case may call on() again for the same method and path,
        // and the later reply is the one the screen gets; failureKeepsTheFields relies on this.
        backend().on(u"POST"_s, changePath, Reply::json(QJsonObject { { "detail", "ok" } }));
        harness.start();
        // The screen is created only once the harness has started, then handed to the navigator;
        // the fixture does not delete it. The settle that follows lets the page come up before a
        // case looks for its children.
        screen = new ChangePasswordScreen;
        harness.navigator().push(screen);
        harness.settle();
    }

    // Names are given without their suffix: "newPassword" finds the child called
    // "newPasswordField".
    AppTextField *field(const QString &name)
    {
        return testsupport::findChild<AppTextField>(screen, name + u"Field"_s);
    }
    // The inner editor is needed for what the wrapper is not asked for here: echo mode, focus and
    // key events.
    QLineEdit *edit(const QString &name) { return field(name)->lineEdit(); }

    void fill(const QString &current, const QString &newPassword, const QString &confirmation)
    {
        field(u"currentPassword"_s)->setText(current);
        field(u"newPassword"_s)->setText(newPassword);
        field(u"confirmPassword"_s)->setText(confirmation);
    }

    // Settling does not promise that a reply has arrived. Cases that depend on the reply still
    // have to wait for the bar's text or for the request.
    void save()
    {
        click(screen, u"saveButton"_s);
        harness.settle();
    }

    MessageBar &bar() { return MessageBar::of(screen); }
    int sent() { return backend().requestCount(u"POST"_s, changePath); }
};

} // namespace

class ChangePasswordScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows also fix the order of the checks: empty entries first, then the length of the new
    // password, then equality with the current one, and the confirmation last. Where an entry
    // breaks several rules, the expected key belongs to the earliest. The last column holds a
    // translation key, not the text shown.
    void validation_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("expectedKey");

        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "enter_valid_password";
        // Without an emptiness check on the confirmation this entry would fall through to the
        // mismatch message.
        QTest::newRow("only the confirmation empty") << "oldpass12"
                                                     << "newpass123"
                                                     << ""
                                                     << "enter_valid_password";
        // Three spaces are trimmed to nothing before the checks. Counted as they stand they would
        // be a password of three characters and give the length message instead.
        QTest::newRow("blanks are empty") << "oldpass12"
                                          << "   "
                                          << "   "
                                          << "enter_valid_password";
        QTest::newRow("seven characters, matching") << "oldpass12"
                                                    << "short77"
                                                    << "short77"
                                                    << "password_min_length_8";
        // Breaks three rules at once: seven characters, equal to the current password, and a
        // different confirmation. Only the length is reported.
        QTest::newRow("seven characters come before the other checks") << "short77"
                                                                       << "short77"
                                                                       << "different"
                                                                       << "password_min_length_8";
        QTest::newRow("same as current") << "samepass1"
                                         << "samepass1"
                                         << "samepass1"
                                         << "new_password_same_as_current";
        QTest::newRow("same as current with another confirmation") << "samepass1"
                                                                   << "samepass1"
                                                                   << "otherpass1"
                                                                   << "new_password_same_as_current";
        // Equality is judged after trimming: "  samepass1 " and "samepass1" are the same password,
        // though the raw texts differ.
        QTest::newRow("same as current but for surrounding spaces") << "  samepass1 "
                                                                    << "samepass1"
                                                                    << " samepass1"
                                                                    << "new_password_same_as_current";
        // Both entries have ten characters and differ from the current password, so the last
        // digit, 3 against 4, is all that can be refused.
        QTest::newRow("mismatch") << "oldpass12"
                                  << "newpass123"
                                  << "newpass124"
                                  << "password_mismatch";
    }

    void validation()
    {
        QFETCH(QString, current);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, expectedKey);
        ChangePasswordFixture f;
        f.fill(current, newPassword, confirmation);
        f.save();

        // No wait is needed, because a refused entry involves no request and the message is up
        // once save() returns.
        QVERIFY(f.bar().isShowing());
        QCOMPARE(f.bar().text(), f.t(expectedKey));
        // The comparison above uses the same lookup on both sides and would also hold if the
        // lookup merely gave back the key. This line demands a real text.
        QVERIFY(f.t(expectedKey) != expectedKey);
        QCOMPARE(f.sent(), 0);
        // Nothing typed is lost to a refused entry.
        QCOMPARE(f.field(u"currentPassword"_s)->text(), current);
        QCOMPARE(f.field(u"confirmPassword"_s)->text(), confirmation);
    }

    void successSendsTrimmedPasswordsAndClearsTheFields()
    {
        ChangePasswordFixture f;
        // Shown before saving, so that the end of the case can tell whether clearing the fields
        // also resets the echo mode.
        click(f.screen, u"newPasswordToggle"_s);
        QCOMPARE(f.edit(u"newPassword"_s)->echoMode(), QLineEdit::Normal);
        // The blanks sit on different sides of the new password and its confirmation, so the two
        // match only after trimming. Without it the screen would report a mismatch and send
        // nothing.
        f.fill(u" oldpass12 "_s, u"  newpass123"_s, u"newpass123  "_s);
        f.save();
        // Two separate waits: the first ends when the backend has the request, the second when the
        // screen has handled the reply. The fields are cleared on success, so they are read after
        // the second.
        QVERIFY(f.backend().waitForRequests(u"POST"_s, changePath, 1));
        QVERIFY(testsupport::waitUntil([&] { return f.bar().text() == f.t(u"change_password_success"_s); }));

        const QJsonObject body = f.backend().requests(u"POST"_s, changePath).first().jsonObject();
        QCOMPARE(body.value("current_password").toString(), u"oldpass12"_s);
        QCOMPARE(body.value("new_password").toString(), u"newpass123"_s);
        QVERIFY(!f.bar().isError());
        for (const QString &name : { u"currentPassword"_s, u"newPassword"_s, u"confirmPassword"_s })
            QCOMPARE(f.field(name)->text(), QString());
        // The session goes on, the screen stays, and a shown field stays shown.
        QVERIFY(f.harness.read<AuthProvider>().user().has_value());
        QCOMPARE(f.harness.currentPage<ChangePasswordScreen>(), f.screen);
        QCOMPARE(f.edit(u"newPassword"_s)->echoMode(), QLineEdit::Normal);
        // Only the new password was toggled; each field keeps its own echo mode.
        QCOMPARE(f.edit(u"currentPassword"_s)->echoMode(), QLineEdit::Password);
    }

    void failureKeepsTheFields_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("translated"); // `expected` is a translation key
        // A refusal with 400 shows the server's own sentence as it came, so this row compares
        // plain text.
        QTest::newRow("server refuses") << 400 << u"Current password is incorrect."_s << false;
        // The developers' text stays in the log; the user reads that it is not there yet.
        QTest::newRow("endpoint missing") << 404 << u"feature_not_available_yet"_s << true;
        QTest::newRow("not implemented") << 501 << u"feature_not_available_yet"_s << true;
    }

    void failureKeepsTheFields()
    {
        QFETCH(int, status);
        QFETCH(QString, expected);
        QFETCH(bool, translated);
        ChangePasswordFixture f;
        // The lookup goes through the screen, so a key can be turned into its text only after the
        // fixture exists.
        if (translated)
            expected = AppLocalizations::of(f.screen).t(expected);
        // Replaces the fixture's success reply, so it must come before save(). The body is the
        // same for every status; for 404 and 501 the expected text therefore also proves that the
        // body is not what the user reads.
        f.backend().on(u"POST"_s, changePath, Reply::error(status, u"Current password is incorrect."_s));
        f.fill(u"oldpass12"_s, u"newpass123"_s, u"newpass123"_s);
        f.save();
        QVERIFY(testsupport::waitUntil([&] { return f.bar().text() == expected; }));
        QVERIFY(f.bar().isError());
        QCOMPARE(f.field(u"currentPassword"_s)->text(), u"oldpass12"_s);
        QCOMPARE(f.field(u"newPassword"_s)->text(), u"newpass123"_s);
        QCOMPARE(f.field(u"confirmPassword"_s)->text(), u"newpass123"_s);
        // The busy flag is down again, so the user can retry.
        QVERIFY(testsupport::waitUntil(
            [&] { return !testsupport::findChild<PrimaryButton>(f.screen, u"saveButton"_s)->isLoading(); }));
        QVERIFY(testsupport::findChild<PrimaryButton>(f.screen, u"saveButton"_s)->isEnabled());
    }

    void secondSubmitWhileBusyIsIgnored()
    {
        ChangePasswordFixture f;
        // A held request stays unanswered until release(), which keeps the screen busy for as long
        // as the case needs.
        f.backend().hold(u"POST"_s, changePath);
        f.fill(u"oldpass12"_s, u"newpass123"_s, u"newpass123"_s);
        f.save();
        QVERIFY(f.backend().waitForRequests(u"POST"_s, changePath, 1));
        f.harness.settle();
        auto *save = testsupport::findChild<PrimaryButton>(f.screen, u"saveButton"_s);
        QVERIFY(save->isLoading());

        // Enter in the confirmation field is not stopped by the button's state.
        QLineEdit *confirmation = f.edit(u"confirmPassword"_s);
        confirmation->setFocus();
        QTest::keyClick(confirmation, Qt::Key_Return);
        // The second and third attempts, by key and by button, both fall into the busy time.
        f.save();
        // A request that must not happen cannot be awaited, so the case gives it a fixed time to
        // turn up before counting.
        QTest::qWait(200);
        QCOMPARE(f.backend().requestCount(u"POST"_s, changePath), 1);

        QCOMPARE(f.backend().release(u"POST"_s, changePath), 1);
        QVERIFY(testsupport::waitUntil([&] { return f.bar().text() == f.t(u"change_password_success"_s); }));
        // Waits once more after the reply, in case an ignored attempt had only been queued and
        // went out when the busy state ended.
        QTest::qWait(100);
        QCOMPARE(f.sent(), 1);
        QVERIFY(!save->isLoading());
    }

    // Nothing clicks the button here, so the one request can only come from the Return key.
    void enterInTheConfirmationSubmits()
    {
        ChangePasswordFixture f;
        f.fill(u"oldpass12"_s, u"newpass123"_s, u"newpass123"_s);
        QTest::keyClick(f.edit(u"confirmPassword"_s), Qt::Key_Return);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, changePath, 1));
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        ChangePasswordFixture f(locale);
        ThemeProvider &theme = f.harness.read<ThemeProvider>();
        // toggle() flips whatever is set, so it may run only when the current theme differs from
        // the wanted one.
        if (theme.isDark() != dark)
            theme.toggle();
        f.field(u"currentPassword"_s)->setText(u"oldpass12"_s);
        click(f.screen, u"currentPasswordToggle"_s);
        f.harness.settle();

        QCOMPARE(f.screen->layoutDirection(),
                 AppLocalizations::isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight);
        // The expected texts come from localizations built directly from the row's locale, not
        // from the screen, so a screen in the wrong language fails.
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"changePasswordTitle"_s)->text(),
                 AppLocalizations(locale).t(u"change_password"_s));
        QCOMPARE(testsupport::findChild<PrimaryButton>(f.screen, u"saveButton"_s)->label(),
                 AppLocalizations(locale).t(u"save_changes"_s));
        f.harness.settle();
        // The card follows the theme chosen after it was built.
        QCOMPARE(testsupport::findChild<AppCard>(f.screen, u"changePasswordCard"_s)->background(),
                 dark ? QColor(0x161614) : QColor(Qt::white));
        testsupport::grabLook(f.harness.window(), u"change_password"_s, locale, dark);
    }
};

KESTOVA_TEST(ChangePasswordScreenTest)
#include "change_password_screen_test.moc"
