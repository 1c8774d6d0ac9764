/*
 * Runs the profile completion screen in the application harness against a scripted backend. Each
 * test signs in a user whose profile is incomplete, which makes this screen the root page, then
 * sets the answer to the PATCH on "profile/" before it saves. What the form sent is read from the
 * recorded request, and the outcome from the root page, the locale and the shown message. The
 * application starts in Arabic, so a changed locale is the sign that a save took effect. Replies
 * arrive asynchronously, hence the waits before most checks on results.
 */
#include "providers/auth_provider.h"
#include "support/test_registry.h"
#include "toolkit/drop_down.h"
#include "uis/screens/auth/auth_screens_fixture.h"
#include "uis/screens/auth/profile_completion_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace profilecompletionscreentest {

using namespace Qt::StringLiterals;
using namespace authtests;
using namespace testsupport;

namespace {

// The false marks the profile as incomplete; a user made with true is taken on to the workspace
// instead. The language is overwritten so that a test can tell the stored choice from the
// application's own locale.
QJsonObject incompleteUser(const QString &language)
{
    QJsonObject user = AppHarness::user(u"customer"_s, false);
    user.insert(u"preferred_language"_s, language);
    return user;
}

// Picks the drop-down entry shown under `label` as a user does.
void choose(DropDown *dropDown, const QString &label)
{
    // The inner combo box is needed because the entry is looked up by its visible label, not by
    // the code it stands for.
    QComboBox *box = dropDown->box();
    const int index = box->findText(label);
    // findText() gives -1 for a label that is not listed. QVERIFY2 then leaves this helper alone,
    // so the calling test runs on to its own checks.
    QVERIFY2(index >= 0, qPrintable(label));
    box->setCurrentIndex(index);
    // Qt emits activated() for a user's choice only, not for setCurrentIndex(), so it is sent by
    // hand after the index is in place.
    Q_EMIT box->activated(index);
}

} // namespace

class ProfileCompletionScreenTest : public QObject
{
    Q_OBJECT

private:
    // The user has to be signed in before the start, since the root page is chosen from the
    // signed-in user. The cast gives null if another page came up, so each test checks the result
    // first.
    static ProfileCompletionScreen *start(AppHarness &h, const QJsonObject &user)
    {
        h.signInAs(user);
        h.start();
        return qobject_cast<ProfileCompletionScreen *>(h.rootContent());
    }

private slots:
    void fillsTheFormFromTheUser()
    {
        AppHarness h;
        ProfileCompletionScreen *screen = start(h, incompleteUser(u"en"_s));
        QVERIFY(screen);
        h.settle();
        // The name and the email come from the harness's default user, so a change to that user
        // has to be followed here.
        QCOMPARE(testsupport::findChild<AppTextField>(screen, u"profileFullName"_s)->text(),
                 u"Zainab Kareem"_s);
        QCOMPARE(testsupport::findChild<AppTextField>(screen, u"profileEmail"_s)->text(),
                 u"zainab@example.iq"_s);
        auto *language = testsupport::findChild<DropDown>(screen, u"profileLanguage"_s);
        // The drop-down's value is the language code, while its box shows the language's own
        // label; both must match the stored choice.
        QCOMPARE(language->value().toString(), u"en"_s);
        QCOMPARE(language->box()->currentText(), u"English"_s);
        // The application stays Arabic until a save.
        QCOMPARE(h.read<LocaleProvider>().locale(), u"ar"_s);
    }

    void savingSendsTheChoiceAndSwitchesTheLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen"); // the entry picked; empty: keep the stored one
        QTest::addColumn<QString>("expected");
        QTest::addColumn<Qt::LayoutDirection>("direction");

        // Nothing is picked here, so the stored "en" alone must turn the Arabic application to
        // English and left to right when it is saved.
        QTest::newRow("english user keeps english") << u"en"_s << QString() << u"en"_s << Qt::LeftToRight;
        // Arabic and Kurdish both run right to left, so in this row it is the locale "ckb", not
        // the direction, that shows the switch.
        QTest::newRow("arabic user picks kurdish") << u"ar"_s << u"کوردی"_s << u"ckb"_s << Qt::RightToLeft;
    }

    void savingSendsTheChoiceAndSwitchesTheLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        QFETCH(Qt::LayoutDirection, direction);

        AppHarness h;
        ProfileCompletionScreen *screen = start(h, incompleteUser(stored));
        QVERIFY(screen);
        // The answer describes the user after the save: profile complete, with the expected
        // language. The complete flag is what lets the screen give way at the end.
        QJsonObject saved = AppHarness::user(u"customer"_s, true);
        saved.insert(u"preferred_language"_s, expected);
        h.backend().on(u"PATCH"_s, "profile/", Reply::json(QJsonObject { { u"data"_s, saved } }));

        if (!chosen.isEmpty()) {
            choose(testsupport::findChild<DropDown>(screen, u"profileLanguage"_s), chosen);
            h.settle();
            // The pick changes the form alone; the locale has to stay "ar" until the server has
            // answered.
            QCOMPARE(screen->preferredLanguage(), expected);
            QCOMPARE(h.read<LocaleProvider>().locale(), u"ar"_s);
        }
        // The blanks around the name test the trimming: "  Zainab K.  " must be sent as "Zainab
        // K.".
        typeText(testsupport::findChild<AppTextField>(screen, u"profileFullName"_s)->lineEdit(),
                 u"  Zainab K.  "_s);
        click(screen, u"profileSave"_s);

        QVERIFY(h.backend().waitForRequests(u"PATCH"_s, "profile/", 1));
        const RecordedRequest request = h.backend().lastRequest();
        // Checked before it is read, because part() gives a null pointer for a part the request
        // does not have.
        QVERIFY(request.part(u"full_name"_s));
        QCOMPARE(request.part(u"full_name"_s)->text(), u"Zainab K."_s);
        QCOMPARE(request.part(u"email"_s)->text(), u"zainab@example.iq"_s);
        QCOMPARE(request.part(u"preferred_language"_s)->text(), expected);
        // No picture was chosen, so the part must be left out altogether.
        QVERIFY(!request.part(u"avatar"_s));

        // The request has been seen by now, but its answer is handled later, so the locale is
        // polled for.
        QVERIFY(waitUntil([&] { return h.read<LocaleProvider>().locale() == expected; }));
        h.settle();
        QCOMPARE(QGuiApplication::layoutDirection(), direction);
        // The completed profile takes the user on to the workspace.
        QVERIFY(
            waitUntil([&] { return qobject_cast<ProfileCompletionScreen *>(h.rootContent()) == nullptr; }));
    }

    void failedSaveShowsTheFailureAndKeepsEverything()
    {
        AppHarness h;
        ProfileCompletionScreen *screen = start(h, incompleteUser(u"en"_s));
        QVERIFY(screen);
        h.backend().on(u"PATCH"_s, "profile/", Reply::error(400, u"Full name is required."_s));
        typeText(testsupport::findChild<AppTextField>(screen, u"profileFullName"_s)->lineEdit(), QString());
        click(screen, u"profileSave"_s);

        QVERIFY(h.backend().waitForRequests(u"PATCH"_s, "profile/", 1));
        // Nothing is checked here: the empty name goes to the server, which decides.
        QCOMPARE(h.backend().lastRequest().part(u"full_name"_s)->text(), QString());
        QVERIFY(waitUntil([&] { return !shownMessage(h).isEmpty(); }));
        QCOMPARE(shownMessage(h), u"Full name is required."_s);
        h.settle();
        QCOMPARE(h.read<LocaleProvider>().locale(), u"ar"_s);
        // The same pointer means that the screen was kept, not replaced by a fresh one refilled
        // from the user.
        QCOMPARE(h.rootContent(), screen);
        QCOMPARE(testsupport::findChild<AppTextField>(screen, u"profileEmail"_s)->text(),
                 u"zainab@example.iq"_s);
        // A button still loading would keep the user from trying again.
        QVERIFY(!testsupport::findChild<PrimaryButton>(screen, u"profileSave"_s)->isLoading());
    }

    void oneSaveAtATime()
    {
        AppHarness h;
        ProfileCompletionScreen *screen = start(h, incompleteUser(u"ar"_s));
        QVERIFY(screen);
        h.backend().on(u"PATCH"_s, "profile/",
                       Reply::json(QJsonObject { { u"data"_s, incompleteUser(u"ar"_s) } }));
        // Holding back the answer keeps the first save in flight, which gives the second click
        // something to collide with. It must be set before the first click.
        h.backend().hold(u"PATCH"_s, "profile/");
        auto *save = testsupport::findChild<PrimaryButton>(screen, u"profileSave"_s);
        click(save);
        QVERIFY(h.backend().waitForRequests(u"PATCH"_s, "profile/", 1));
        h.settle();
        QVERIFY(save->isLoading());
        click(save);
        h.settle();
        // The count is taken after settling, so that a second request would have had time to
        // arrive.
        QCOMPARE(h.backend().requestCount(u"PATCH"_s, "profile/"), 1);
        h.backend().stopHolding(u"PATCH"_s, "profile/");
        // The provider is done before the screen is looked at; the button follows its state.
        QVERIFY(waitUntil([&] { return !h.read<AuthProvider>().isBusy(); }));
        h.settle();
        // Still incomplete: the screen stays, ready again.
        QCOMPARE(h.rootContent(), screen);
        QVERIFY(!save->isLoading());
    }

    void screenshots()
    {
        AppHarness h;
        ProfileCompletionScreen *screen = start(h, incompleteUser(u"ar"_s));
        QVERIFY(screen);
        // The check runs for each look while the same screen stays open, so the texts must follow
        // a language change without a rebuild.
        grabAllLooks(h, u"profile_completion"_s, [&](const QString &language, bool) {
            const AppLocalizations l10n(language);
            QCOMPARE(testsupport::findChild<QLabel>(screen, u"profileTitle"_s)->text(),
                     l10n.t(u"complete_profile"_s));
            QCOMPARE(testsupport::findChild<QLabel>(screen, u"profileDescription"_s)->text(),
                     l10n.t(u"complete_profile_desc"_s));
            // The comparisons above use the same lookup on both sides and would agree on a missing
            // text too; one literal pins the real wording.
            if (language == u"en"_s)
                QCOMPARE(l10n.t(u"complete_profile"_s), u"Complete Profile"_s);
            QCOMPARE(testsupport::findChild<PrimaryButton>(screen, u"profileSave"_s)->label(),
                     AppLocalizations(language).t(u"save_and_continue"_s));
        });
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// after it, where the full class is known.
KESTOVA_TEST(ProfileCompletionScreenTest)

} // namespace profilecompletionscreentest
#include "profile_completion_screen_test.moc"
