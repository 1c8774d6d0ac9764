/*
 * Exercises the sign-in page for signed-out users: the order of its form checks, the sign-in
 * request, guest entry, the password toggle and the link to the privacy page. Most tests go
 * through start(), which brings the page up as root in English, then fill the form with fill() and
 * press a button. The login answer is scripted before the click, and results are read from the
 * recorded requests, the auth provider, the navigator and the shown message. Opening links goes
 * through a fake launcher that counts its calls. The address rule behind the link is also tested
 * alone, as a static function.
 */
#include "providers/auth_provider.h"
#include "support/test_registry.h"
#include "toolkit/keyboard_focus.h"
#include "uis/screens/auth/auth_screens_fixture.h"
#include "uis/screens/auth/welcome_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/config/app_config.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace welcomescreentest {

using namespace Qt::StringLiterals;
using namespace authtests;
using namespace testsupport;

namespace {

// The body of a successful login: both tokens and the user. The tests use it for accepted sign-ins
// and also as bait where no request may be sent.
QJsonObject sessionAnswer()
{
    return { { u"access_token"_s, u"access-1"_s },
             { u"refresh_token"_s, u"refresh-1"_s },
             { u"user"_s, AppHarness::user(u"customer"_s) } };
}

// Sets the whole form to a known state. The values are typed as given, blanks included, since
// trimming is part of what is tested.
void fill(QWidget *screen, const QString &name, const QString &phone, const QString &password, bool terms)
{
    typeText(testsupport::findChild<AppTextField>(screen, u"welcomeFullName"_s)->lineEdit(), name);
    typeText(testsupport::findChild<AppTextField>(screen, u"welcomePhone"_s)->lineEdit(), phone);
    typeText(testsupport::findChild<AppTextField>(screen, u"welcomePassword"_s)->lineEdit(), password);
    auto *box = testsupport::findChild<QAbstractButton>(screen, u"welcomeTerms"_s);
    // A click toggles the box, so it is clicked only when its state differs; otherwise asking for
    // accepted terms twice would clear them.
    if (box->isChecked() != terms)
        click(box);
}

} // namespace

class WelcomeScreenTest : public QObject
{
    Q_OBJECT

private:
    // A signed-out device that has seen the introduction, in English.
    static WelcomeScreen *start(AppHarness &h)
    {
        // This has to precede the start, which decides on the first page; otherwise the cast below
        // could meet the introduction and give null.
        h.markOnboardingSeen();
        h.start();
        // The expected messages are looked up in English, so the page has to speak it too.
        setLanguage(h, u"en"_s);
        return qobject_cast<WelcomeScreen *>(h.rootContent());
    }

private slots:
    // Each row names the one message that must win. Rows with several mistakes at once fix the
    // order of the checks, so moving a check in the screen can break a row even though each check
    // still works.
    void refusesInvalidFormsInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("terms");
        QTest::addColumn<QString>("messageKey");

        const QString phone = u"07701234567"_s;
        // The name is judged after trimming: " A " has three characters but leaves one letter,
        // which is too short.
        QTest::newRow("one-letter name")
            << u" A "_s << phone << u"secret1"_s << true << u"enter_valid_full_name"_s;
        // All four inputs are wrong here, and the name must be reported first.
        QTest::newRow("name and everything empty")
            << QString() << QString() << QString() << false << u"enter_valid_full_name"_s;
        // Three blanks count as no number at all, which has its own message, apart from the one
        // for a malformed number.
        QTest::newRow("empty phone") << u"Ali"_s << u"   "_s << u"secret1"_s << true
                                     << u"enter_phone_number"_s;
        // Six characters as typed, but none after trimming, so the length has to be taken from the
        // trimmed text.
        QTest::newRow("six spaces as password")
            << u"Ali"_s << phone << u"      "_s << true << u"enter_valid_password"_s;
        // Seven characters as typed, five after trimming: still too short.
        QTest::newRow("five-letter password")
            << u"Ali"_s << phone << u" 12345 "_s << true << u"enter_valid_password"_s;
        // The number "123" is malformed and the terms are not accepted; the terms message must
        // win, so the number's form is judged last.
        QTest::newRow("terms before the phone is judged")
            << u"Ali"_s << u"123"_s << u"secret1"_s << false << u"must_accept_terms"_s;
        QTest::newRow("terms with a valid phone")
            << u"Ali"_s << phone << u"secret1"_s << false << u"must_accept_terms"_s;
        QTest::newRow("not a number")
            << u"Ali"_s << u"12345"_s << u"secret1"_s << true << u"enter_valid_iraqi_phone"_s;
        // The length and the 964 prefix match those of a valid number such as 9647701234567, but
        // the digit after the prefix is 1 instead of 7.
        QTest::newRow("13-digit landline")
            << u"Ali"_s << u"9641234567890"_s << u"secret1"_s << true << u"enter_valid_iraqi_phone"_s;
        // One digit short: the local form accepted elsewhere in these tests, 07701234567, has
        // eleven.
        QTest::newRow("10 digits starting 0")
            << u"Ali"_s << u"0770123456"_s << u"secret1"_s << true << u"enter_valid_iraqi_phone"_s;
    }

    void refusesInvalidFormsInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(bool, terms);
        QFETCH(QString, messageKey);

        AppHarness h;
        WelcomeScreen *screen = start(h);
        QVERIFY(screen);
        // A login that would succeed is set up on purpose. If a refused form were sent after all,
        // the user would be signed in and the checks below would fail.
        h.backend().on(u"POST"_s, "auth/login/", Reply::json(sessionAnswer()));
        fill(screen, name, phone, password, terms);
        click(screen, u"welcomeLogin"_s);
        h.settle();

        QCOMPARE(shownMessage(h), english(messageKey));
        // Pending work is let out before counting, because a count of zero proves nothing while a
        // request may still be on its way.
        QVERIFY(h.drain());
        QCOMPARE(h.backend().requestCount(u"POST"_s, "auth/login/"), 0);
        QVERIFY(!h.read<AuthProvider>().user());
    }

    // Covers the trimming and number rules on the way out as well as the way back: after the
    // sign-in, the pushed page must be gone and just the first page left.
    void validSignInSendsTheNormalisedNumberAndPopsToTheFirstPage()
    {
        AppHarness h;
        // The root is a welcome page too, with fields of the same names. That is why the form is
        // filled and clicked through the pushed screen and not through the window.
        QVERIFY(start(h));
        h.backend().on(u"POST"_s, "auth/login/", Reply::json(sessionAnswer()));
        // Pushed above the root router, as from a guest's sign-in prompt.
        auto *screen = new WelcomeScreen;
        h.navigator().push(screen);
        h.settle();
        // The number mixes Arabic-Indic digits, Persian digits and plain ones with blanks between
        // them. It must be sent as "+9647701234567"; the name and the password lose their outer
        // blanks.
        fill(screen, u"  Ali Hassan "_s, u"+٩٦٤ ۷۷۰ 123 4567"_s, u" secret1 "_s, true);
        click(screen, u"welcomeLogin"_s);

        QVERIFY(h.backend().waitForRequests(u"POST"_s, "auth/login/", 1));
        const QJsonObject body = h.backend().lastRequest().jsonObject();
        QCOMPARE(body.value(u"phone_number"_s).toString(), u"+9647701234567"_s);
        QCOMPARE(body.value(u"full_name"_s).toString(), u"Ali Hassan"_s);
        QCOMPARE(body.value(u"password"_s).toString(), u"secret1"_s);
        // The device id is not known to the test, so it is only required to be there.
        QVERIFY(!body.value(u"device_id"_s).toString().isEmpty());

        // Popping follows the answer, not the click, so the depth is polled until it falls back to
        // 1.
        QVERIFY(waitUntil([&] { return h.navigator().depth() == 1; }));
        QVERIFY(h.read<AuthProvider>().user());
        QVERIFY(shownMessage(h).isEmpty());
    }

    void failedSignInShowsTheServersMessageAndKeepsTheForm()
    {
        AppHarness h;
        WelcomeScreen *screen = start(h);
        QVERIFY(screen);
        h.backend().on(u"POST"_s, "auth/login/", Reply::error(400, u"Invalid phone number or password."_s));
        fill(screen, u"Ali"_s, u"07701234567"_s, u"secret1"_s, true);
        click(screen, u"welcomeLogin"_s);

        // Waits for the exact text, so another message showing up first would not end the wait.
        QVERIFY(waitUntil([&] { return shownMessage(h) == u"Invalid phone number or password."; }));
        h.settle();
        // The form must survive the failure, password and ticked terms included, so that the user
        // can correct one field and try again.
        QCOMPARE(testsupport::findChild<AppTextField>(screen, u"welcomePhone"_s)->text(), u"07701234567"_s);
        QCOMPARE(testsupport::findChild<AppTextField>(screen, u"welcomePassword"_s)->text(), u"secret1"_s);
        QVERIFY(testsupport::findChild<QAbstractButton>(screen, u"welcomeTerms"_s)->isChecked());
        QVERIFY(!testsupport::findChild<PrimaryButton>(screen, u"welcomeLogin"_s)->isLoading());
        QVERIFY(testsupport::findChild<QPushButton>(screen, u"welcomeGuest"_s)->isEnabled());
        // Comparing pointers shows that the page itself stayed, and not a new one in its place.
        QCOMPARE(h.rootContent(), screen);
    }

    void guestButtonIsDisabledWhileSigningIn()
    {
        AppHarness h;
        WelcomeScreen *screen = start(h);
        QVERIFY(screen);
        // The answer is a failure so that the page remains after the request ends and its buttons
        // can be seen coming back.
        h.backend().on(u"POST"_s, "auth/login/", Reply::error(400, u"Wrong password."_s));
        // With the answer held, the provider stays busy for as long as the checks in between need.
        h.backend().hold(u"POST"_s, "auth/login/");
        fill(screen, u"Ali"_s, u"07701234567"_s, u"secret1"_s, true);
        click(screen, u"welcomeLogin"_s);
        QVERIFY(h.backend().waitForRequests(u"POST"_s, "auth/login/", 1));
        h.settle();

        auto *guest = testsupport::findChild<QPushButton>(screen, u"welcomeGuest"_s);
        auto *login = testsupport::findChild<PrimaryButton>(screen, u"welcomeLogin"_s);
        QVERIFY(h.read<AuthProvider>().isBusy());
        QVERIFY(!guest->isEnabled());
        QVERIFY(login->isLoading());
        // Both clicks must come to nothing: no guest mode under a running sign-in, and no second
        // request.
        click(guest);
        click(login);
        h.settle();
        QVERIFY(!h.read<AuthProvider>().isGuest());
        QCOMPARE(h.backend().requestCount(u"POST"_s, "auth/login/"), 1);

        // From here the held failure is delivered; it has to release both buttons.
        h.backend().stopHolding(u"POST"_s, "auth/login/");
        QVERIFY(waitUntil([&] { return !h.read<AuthProvider>().isBusy(); }));
        h.settle();
        QVERIFY(guest->isEnabled());
        QVERIFY(!login->isLoading());
    }

    void guestButtonEntersGuestMode()
    {
        AppHarness h;
        WelcomeScreen *screen = start(h);
        QVERIFY(screen);
        click(screen, u"welcomeGuest"_s);
        // Guest mode is expected at once, without a wait; only the change of page is given time.
        QVERIFY(h.read<AuthProvider>().isGuest());
        QVERIFY(waitUntil([&] { return qobject_cast<WelcomeScreen *>(h.rootContent()) == nullptr; }));
    }

    void passwordToggleAndPhoneHint()
    {
        AppHarness h;
        WelcomeScreen *screen = start(h);
        QVERIFY(screen);
        // The inner line edit is kept, since its echo mode tells whether the password is readable.
        // The toggle is clicked twice to show that it works both ways.
        QLineEdit *password = testsupport::findChild<AppTextField>(screen, u"welcomePassword"_s)->lineEdit();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        click(screen, u"welcomePasswordToggle"_s);
        h.settle();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        click(screen, u"welcomePasswordToggle"_s);
        h.settle();
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        // The hint shows once the label has floated up, literally in English too.
        QLineEdit *phone = testsupport::findChild<AppTextField>(screen, u"welcomePhone"_s)->lineEdit();
        QVERIFY(phone->placeholderText().isEmpty());
        // The focus makes the label float. Before that the hint must be empty, or both texts would
        // share the field.
        phone->setFocus();
        h.settle();
        QCOMPARE(phone->placeholderText(), u"...9647+"_s);
    }

    void termsSentenceOpensThePrivacyPage()
    {
        AppHarness h;
        WelcomeScreen *screen = start(h);
        QVERIFY(screen);
        // The expected address comes from the very function that the page uses, so the scheme and
        // the path are also checked against literals.
        const QUrl expected = WelcomeScreen::privacyPolicyUrl(AppConfig::apiBaseUri());
        QCOMPARE(expected.scheme(), u"https"_s);
        QCOMPARE(expected.path(), u"/privacy.html"_s);

        click(screen, u"welcomeTermsText"_s);
        // The launch is asynchronous, so the list of opened addresses is polled before its content
        // is compared.
        QVERIFY(waitUntil([&] { return h.channels().urlLauncher.launched().size() == 1; }));
        QCOMPARE(h.channels().urlLauncher.launched(), QStringList { expected.toString() });
        // The sentence opens the page; it does not tick the box.
        QVERIFY(!testsupport::findChild<QAbstractButton>(screen, u"welcomeTerms"_s)->isChecked());

        // Nothing to open it with: only logged, nothing shown.
        h.channels().urlLauncher.setCanLaunch(false);
        click(screen, u"welcomeTermsText"_s);
        // The launcher is asked first whether it can open the address. The second question marks
        // this click as handled, while the launch count stays at 1 from the first click.
        QVERIFY(waitUntil([&] { return h.channels().urlLauncher.callCount(u"canLaunch"_s) == 2; }));
        h.settle();
        QCOMPARE(h.channels().urlLauncher.callCount(u"launch"_s), 1);
        QVERIFY(shownMessage(h).isEmpty());

        // A failing launcher is only logged too.
        h.channels().urlLauncher.setCanLaunch(true);
        // The prepared failure hits the next call, which is the question and not the launch: the
        // counts end at 3 questions and still 1 launch.
        h.channels().urlLauncher.failNext(u"unavailable"_s, u"no browser"_s);
        click(screen, u"welcomeTermsText"_s);
        QVERIFY(waitUntil([&] { return h.channels().urlLauncher.callCount(u"canLaunch"_s) == 3; }));
        h.settle();
        QCOMPARE(h.channels().urlLauncher.callCount(u"launch"_s), 1);
        QVERIFY(shownMessage(h).isEmpty());
    }

    // The focus ring is drawn 2 px inside the link's edge: the sentence keeps clear of it
    // on both sides, in either direction.
    void termsSentenceKeepsClearOfItsFocusRing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_s;
        QTest::newRow("ar") << u"ar"_s;
    }

    void termsSentenceKeepsClearOfItsFocusRing()
    {
        QFETCH(QString, language);
        AppHarness h;
        WelcomeScreen *screen = start(h);
        QVERIFY(screen);
        // The page is opened in English first, so the Arabic row also covers a page that is
        // mirrored while open.
        setLanguage(h, language);
        h.settle();
        auto *link = testsupport::findChild<QAbstractButton>(screen, u"welcomeTermsText"_s);
        auto *sentence = testsupport::findChild<QLabel>(link, u"welcomeTermsLabel"_s);
        // A link that has not been laid out would make the comparison meaningless, so its width is
        // checked first.
        QVERIFY(link->width() > 0);
        const int depth = keyboardfocus::ringDepth;
        // The link's area shrunk by the ring's depth on all four sides. With a depth of 2, a link
        // of 300 by 40 leaves 296 by 36, starting at 2,2. The sentence may touch this edge but not
        // cross it.
        const QRect inside = link->rect().adjusted(depth, depth, -depth, -depth);
        // geometry() is relative to the label's parent, so this comparison holds as long as the
        // label sits directly in the link.
        const QRect box = sentence->geometry();
        QVERIFY2(inside.contains(box),
                 qPrintable(u"sentence at %1,%2 %3x%4 in a link of %5x%6"_s.arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(link->width())
                                .arg(link->height())));
    }

    void privacyPageAddress_data()
    {
        QTest::addColumn<QUrl>("apiBase");
        QTest::addColumn<QString>("expected");

        // Built from the screen's own constant, so a change of the fallback host needs no change
        // here.
        const QString fallback
            = u"https://%1/privacy.html"_s.arg(QLatin1String(WelcomeScreen::fallbackPrivacyPolicyHost));
        QTest::newRow("https api") << QUrl(u"https://api.example.iq/api/v1/"_s)
                                   << u"https://api.example.iq/privacy.html"_s;
        // The port belongs to the host and must be kept, while the API path is replaced as a
        // whole.
        QTest::newRow("https api with port") << QUrl(u"https://api.example.iq:8443/api/v1/"_s)
                                             << u"https://api.example.iq:8443/privacy.html"_s;
        // An address without https is not reused for the privacy page; the fallback takes its
        // place, as it does for an empty address.
        QTest::newRow("http api") << QUrl(u"http://127.0.0.1:8737/api/v1/"_s) << fallback;
        QTest::newRow("no address") << QUrl() << fallback;
    }

    void privacyPageAddress()
    {
        QFETCH(QUrl, apiBase);
        QFETCH(QString, expected);
        QCOMPARE(WelcomeScreen::privacyPolicyUrl(apiBase).toString(), expected);
    }

    void screenshots()
    {
        // Tall enough for the whole form, the note included.
        AppHarness h(AppHarness::Options { .windowSize = QSize(1280, 1150) });
        WelcomeScreen *screen = start(h);
        QVERIFY(screen);
        // The same page is checked in each look, so its labels and its direction have to follow a
        // language switch while it is open.
        grabAllLooks(h, u"welcome"_s, [&](const QString &language, bool) {
            const AppLocalizations l10n(language);
            QCOMPARE(testsupport::findChild<PrimaryButton>(screen, u"welcomeLogin"_s)->label(),
                     l10n.t(u"continue_phone"_s));
            QCOMPARE(testsupport::findChild<QLabel>(screen, u"welcomeGuestText"_s)->text(),
                     l10n.t(u"browse_as_guest"_s));
            QCOMPARE(screen->layoutDirection(),
                     AppLocalizations::isRtl(language) ? Qt::RightToLeft : Qt::LeftToRight);
        });
    }
};

KESTOVA_TEST(WelcomeScreenTest)

} // namespace welcomescreentest
#include "welcome_screen_test.moc"
