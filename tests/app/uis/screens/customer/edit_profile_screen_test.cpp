/*
 * Checks the edit profile screen from the filled-in form to the saved account. EditApp signs a
 * user in with a chosen stored language and scripts a profile answer built from the submitted
 * parts, so a test can follow a value from the form through the request into the auth provider.
 * The tests cover local validation, errors from the server, the avatar, the language and the save
 * button. The interface language and the stored language are set separately, because the interface
 * may change only once the server has accepted.
 */
#include "account_fixture.h"
#include "support/test_registry.h"
#include "toolkit/drop_down.h"
#include "toolkit/navigator.h"
#include "uis/screens/customer/edit_profile_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"

#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace editprofilescreentest {

using namespace accounttest;
using testsupport::click;
using testsupport::runSync;
using testsupport::waitUntil;

namespace {

struct EditApp : AccountApp
{
    EditProfileScreen *screen = nullptr;

    // `locale` is the language of the interface and `preferred` the one stored in the account.
    // They can differ, which shows which of the two a value was taken from.
    explicit EditApp(const QString &locale = u"en"_s, const QString &preferred = u"ar"_s)
        : AccountApp(u"guest"_s, locale)
    {
        // The base is built as a guest so that this constructor can sign in its own user. The flag
        // must then be cleared, or start() would enter guest mode over that sign-in.
        guest = false;
        QJsonObject user = AppHarness::user();
        user["preferred_language"] = preferred;
        harness.signInAs(user);
        // The server keeps what it is sent.
        backend().on(u"PATCH"_s, u"profile/"_s, [](const RecordedRequest &request) {
            // Starts from the standard user and overwrites what was sent, so fields that the form
            // does not have keep their usual values.
            QJsonObject profile = AppHarness::user();
            // The three text parts are read without a check, so an update has to carry all of
            // them, even when a value is empty or unchanged.
            for (const char *key : { "full_name", "email", "preferred_language" })
                profile[QLatin1String(key)] = request.part(QString::fromLatin1(key))->text();
            // The avatar part is optional: without a newly picked picture the profile keeps the
            // one of the standard user.
            if (const auto *avatar = request.part(u"avatar"_s))
                profile["avatar"] = u"/media/avatars/"_s + avatar->fileName;
            return Reply::json(QJsonObject { { "data", profile } });
        });
    }

    // Starts the application itself, so a test must not call start() as well. Answers that have to
    // be in place from the beginning are scripted before it.
    void open()
    {
        start();
        harness.navigator().pushNamed(routenames::editProfile);
        harness.settle();
        screen = harness.currentPage<EditProfileScreen>();
        QVERIFY(screen);
    }

    AppTextField *field(const QString &name) { return testsupport::findChild<AppTextField>(screen, name); }
    void type(const QString &name, const QString &text)
    {
        testsupport::typeText(field(name)->lineEdit(), text);
    }
    void save() { click(screen, u"editProfileSave"_s); }
    // The newest update; at least one must have arrived, so callers wait for the request first.
    const RecordedRequest lastUpdate() { return backend().requests(u"PATCH"_s, u"profile/"_s).last(); }
};

} // namespace

class EditProfileScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The stored language differs from that of the interface, "ckb" against "en", so the drop-down
    // is shown to follow the account. Without an avatar the placeholder stands in its place.
    void startsFromTheAccount()
    {
        EditApp f(u"en"_s, u"ckb"_s);
        f.open();
        QCOMPARE(f.field(u"editProfileFullName"_s)->text(), u"Zainab Kareem"_s);
        QCOMPARE(f.field(u"editProfileEmail"_s)->text(), u"zainab@example.iq"_s);
        QCOMPARE(testsupport::findChild<DropDown>(f.screen, u"editProfileLanguage"_s)->value().toString(),
                 u"ckb"_s);
        QVERIFY(visibleIn(f.screen, u"editProfileAvatarPlaceholder"_s));
    }

    void validation_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nameError"); // keys; empty: valid
        QTest::addColumn<QString>("emailError");
        // An empty value also means that the form must be refused and nothing sent; validation()
        // picks its branch by it.
        QTest::addColumn<QString>("sentName");
        // Four characters are typed but two remain after trimming, and it is the trimmed length
        // that counts.
        QTest::newRow("two characters")
            << u" Al "_s << QString() << u"enter_valid_full_name"_s << QString() << QString();
        // Three characters are the shortest name accepted, here with the blanks around it dropped
        // before sending.
        QTest::newRow("three characters with spaces")
            << u"  Ali  "_s << QString() << QString() << QString() << u"Ali"_s;
        QTest::newRow("no dot after the at sign")
            << u"Zainab"_s << u"zainab@example"_s << QString() << u"enter_valid_email_address"_s << QString();
        QTest::newRow("white space inside") << u"Zainab"_s << u"zai nab@example.iq"_s << QString()
                                            << u"enter_valid_email_address"_s << QString();
        QTest::newRow("two at signs")
            << u"Zainab"_s << u"a@b@c.iq"_s << QString() << u"enter_valid_email_address"_s << QString();
        // The e-mail is optional: blanks are trimmed to an empty text, which passes the check and
        // is sent as such.
        QTest::newRow("empty e-mail is fine")
            << u"Zainab"_s << u"   "_s << QString() << QString() << u"Zainab"_s;
        // Both fields are checked in one go, so the second error shows without the first being
        // mended.
        QTest::newRow("both wrong") << u"Z"_s << u"z@"_s << u"enter_valid_full_name"_s
                                    << u"enter_valid_email_address"_s << QString();
    }

    void validation()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, email);
        QFETCH(QString, nameError);
        QFETCH(QString, emailError);
        QFETCH(QString, sentName);
        EditApp f;
        f.open();
        f.type(u"editProfileFullName"_s, fullName);
        f.type(u"editProfileEmail"_s, email);
        f.save();
        if (sentName.isEmpty()) {
            f.harness.settle();
            // An empty key expects an empty error, so a valid field must stay unmarked while the
            // other one is refused.
            QCOMPARE(f.field(u"editProfileFullName"_s)->error(),
                     nameError.isEmpty() ? QString() : f.t(nameError));
            QCOMPARE(f.field(u"editProfileEmail"_s)->error(),
                     emailError.isEmpty() ? QString() : f.t(emailError));
            // Work still under way is finished before counting, or a late request could slip past
            // the expected zero.
            QVERIFY(f.harness.drain());
            QCOMPARE(f.backend().requestCount(u"PATCH"_s, u"profile/"_s), 0);
            return;
        }
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, u"profile/"_s, 1));
        const RecordedRequest request = f.lastUpdate();
        QCOMPARE(request.part(u"full_name"_s)->text(), sentName);
        // The part is sent even for an empty e-mail, which lets a user clear the address.
        QCOMPARE(request.part(u"email"_s)->text(), email.trimmed());
        QVERIFY(!request.part(u"avatar"_s));
    }

    void languageIsAppliedAfterTheServerAccepts()
    {
        EditApp f(u"ar"_s, u"ar"_s);
        f.open();
        // Holding the answer back keeps the save in flight, so the state between request and
        // answer can be looked at without a race.
        f.backend().hold(u"PATCH"_s, u"profile/"_s);
        auto *language = testsupport::findChild<DropDown>(f.screen, u"editProfileLanguage"_s);
        // Setting the index from code does not emit activated(), which QComboBox keeps for the
        // user's own choice. The signal is emitted by hand so that the drop-down takes the value.
        language->box()->setCurrentIndex(2);
        emit language->box()->activated(2);
        f.harness.settle();
        QCOMPARE(language->value().toString(), u"en"_s);
        f.save();
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, u"profile/"_s, 1));
        f.harness.settle();
        // Not before the server has answered.
        QCOMPARE(f.harness.read<LocaleProvider>().locale(), u"ar"_s);
        // The button is off while the update is under way, so a second press cannot send it twice.
        QVERIFY(!testsupport::findChild<PrimaryButton>(f.screen, u"editProfileSave"_s)->isEnabled());
        QCOMPARE(f.lastUpdate().part(u"preferred_language"_s)->text(), u"en"_s);
        // Once the answer is let through, the interface language changes, the screen closes and
        // the account carries the new language.
        f.backend().stopHolding(u"PATCH"_s, u"profile/"_s);
        QVERIFY(waitUntil([&] { return f.harness.read<LocaleProvider>().locale() == u"en"_s; }));
        QVERIFY(waitUntil([&] { return f.harness.currentPage<EditProfileScreen>() == nullptr; }));
        QCOMPARE(f.harness.read<AuthProvider>().user()->preferredLanguage, u"en"_s);
    }

    void refusedChangeKeepsEverything()
    {
        EditApp f(u"ar"_s, u"ar"_s);
        // Replaces the accepting answer that the constructor set for the same path.
        f.backend().on(u"PATCH"_s, u"profile/"_s, Reply::error(400, u"This e-mail is taken."_s));
        f.open();
        f.type(u"editProfileEmail"_s, u"taken@example.iq"_s);
        auto *language = testsupport::findChild<DropDown>(f.screen, u"editProfileLanguage"_s);
        language->box()->setCurrentIndex(2);
        emit language->box()->activated(2);
        f.save();
        QVERIFY(waitUntil([&] { return f.bar().isShowing() && f.bar().isError(); }));
        QVERIFY(!f.bar().text().isEmpty());
        // The application's state stays as it was before the save, while the form below keeps what
        // was typed and chosen so that it can be corrected.
        QCOMPARE(f.harness.read<LocaleProvider>().locale(), u"ar"_s);
        QCOMPARE(f.harness.read<AuthProvider>().user()->email, u"zainab@example.iq"_s);
        QCOMPARE(f.harness.currentPage<EditProfileScreen>(), f.screen);
        QCOMPARE(f.field(u"editProfileEmail"_s)->text(), u"taken@example.iq"_s);
        QCOMPARE(language->value().toString(), u"en"_s);
        // Settling lets the failed save finish, after which the button must be usable again.
        f.harness.settle();
        QVERIFY(testsupport::findChild<PrimaryButton>(f.screen, u"editProfileSave"_s)->isEnabled());
    }

    // The server's field errors stand under the fields they name, in its words; the
    // name stops at the server's length.
    void serverFieldErrorsOnTheirFields()
    {
        EditApp f;
        // The local checks have to pass for this answer to be reached, so the name typed below is
        // long enough and the e-mail stays as stored.
        f.backend().on(u"PATCH"_s, u"profile/"_s,
                       Reply::jsonText(R"({"success":false,"message":"Invalid input.","errors":[)"
                                       R"({"field":"full_name","message":"Use at most 120 characters."},)"
                                       R"({"field":"email","message":"Enter a valid e-mail."}]})",
                                       400));
        f.open();
        // The field is emptied first so that the length counted below comes from the typed text
        // alone.
        f.field(u"editProfileFullName"_s)->setText(QString());
        f.type(u"editProfileFullName"_s, QString(130, u'a'));
        // 130 characters are typed and the field takes the first 120; the rest is dropped while
        // typing, not at saving.
        QCOMPARE(f.field(u"editProfileFullName"_s)->text().size(), 120);
        f.save();
        QVERIFY(waitUntil([&] { return f.field(u"editProfileFullName"_s)->hasError(); }));
        QCOMPARE(f.field(u"editProfileFullName"_s)->error(), u"Use at most 120 characters."_s);
        QCOMPARE(f.field(u"editProfileEmail"_s)->error(), u"Enter a valid e-mail."_s);
        // The general message goes to the bar while the two field messages stay with their fields.
        QVERIFY(f.bar().isError());
        QCOMPARE(f.bar().text(), u"Invalid input."_s);
        QCOMPARE(f.harness.currentPage<EditProfileScreen>(), f.screen);
    }

    // The avatar is re-encoded by the picker and sent under its bare file name.
    void avatarIsSentUnderItsBareFileName()
    {
        QTemporaryDir folder;
        // The name has a space in it to show that it reaches the server unchanged, apart from the
        // extension.
        const QString picked = folder.filePath(u"holiday photo.png"_s);
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(picked));
        EditApp f;
        // The file selector's answer is queued before the camera button is pressed, as the picker
        // takes it from there instead of asking a user.
        f.harness.channels().fileSelector.queuePath(picked);
        f.open();
        click(f.screen, u"editProfileCamera"_s);
        // The picture is read and encoded before it appears, so the preview is waited for; saving
        // earlier could send the form without it.
        QVERIFY(waitUntil([&] { return visibleIn(f.screen, u"editProfilePickedAvatar"_s); }));
        QVERIFY(!visibleIn(f.screen, u"editProfileAvatarPlaceholder"_s));
        f.save();
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, u"profile/"_s, 1));
        const auto *avatar = f.lastUpdate().part(u"avatar"_s);
        QVERIFY(avatar);
        QCOMPARE(avatar->fileName, u"holiday photo.jpg"_s);
        QCOMPARE(avatar->contentType, QByteArray("image/jpeg"));
        QVERIFY(QImage::fromData(avatar->data).size() == QSize(40, 40));
        QVERIFY(waitUntil([&] { return f.harness.currentPage<EditProfileScreen>() == nullptr; }));
        // The address is the one the scripted answer makes from the sent file name, so it shows
        // that the account was updated from the answer and not from the local file.
        QCOMPARE(f.harness.read<AuthProvider>().user()->avatar, u"/media/avatars/holiday photo.jpg"_s);
    }

    void cancelledPickKeepsThePicture()
    {
        EditApp f;
        // A cancelled choice is queued as an answer of its own, and the form must look as it did
        // before.
        f.harness.channels().fileSelector.queueCancel();
        f.open();
        click(f.screen, u"editProfileCamera"_s);
        f.harness.settle();
        QVERIFY(!visibleIn(f.screen, u"editProfilePickedAvatar"_s));
        QVERIFY(visibleIn(f.screen, u"editProfileAvatarPlaceholder"_s));
    }

    // A stored language the application does not offer is shown as no choice and sent
    // back as it is, and the interface keeps its language.
    void unknownStoredLanguageIsSentUnchanged()
    {
        // "tr" is stored but not among the languages offered. Saving the form untouched must not
        // replace it by the first entry of the list.
        EditApp f(u"en"_s, u"tr"_s);
        f.open();
        auto *language = testsupport::findChild<DropDown>(f.screen, u"editProfileLanguage"_s);
        QVERIFY(!language->isListed());
        f.save();
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, u"profile/"_s, 1));
        QCOMPARE(f.lastUpdate().part(u"preferred_language"_s)->text(), u"tr"_s);
        QVERIFY(waitUntil([&] { return f.harness.currentPage<EditProfileScreen>() == nullptr; }));
        // The save succeeds with "tr", yet the interface stays in English because there is no such
        // language to change to.
        QCOMPARE(f.harness.read<LocaleProvider>().locale(), u"en"_s);
    }

    void saveIsDisabledWhileTheAccountIsBusy()
    {
        EditApp f;
        f.open();
        // The delay of 400 ms leaves time to see the button disabled while the password change is
        // still running.
        f.backend().on(u"POST"_s, u"auth/change-password/"_s,
                       Reply::json(QJsonObject {}).withDelay(std::chrono::milliseconds(400)));
        // The change is started and kept in `change`, not waited for, so the screen can be checked
        // meanwhile. runSync() then takes it over and waits for its end.
        auto change = f.harness.read<AuthProvider>().changePassword(u"old-password"_s, u"new-password"_s);
        f.harness.settle();
        auto *save = testsupport::findChild<PrimaryButton>(f.screen, u"editProfileSave"_s);
        QVERIFY(!save->isEnabled());
        runSync(std::move(change));
        f.harness.settle();
        // The same button is looked at again, so it must come back by itself, without the screen
        // being opened anew.
        QVERIFY(save->isEnabled());
    }

    void reachedFromTheProfilesEditButton()
    {
        // Uses the plain account fixture and not EditApp, because the screen has to be reached
        // through the button and not by pushing its route.
        AccountApp f;
        ProfileScreen *profile = f.openProfile();
        click(profile, u"profileEdit"_s);
        f.harness.settle();
        QVERIFY(f.harness.currentPage<EditProfileScreen>());
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        EditApp f(locale);
        // The theme is chosen before the start, so the first pages are already made in it.
        f.setDark(dark);
        f.start();
        f.harness.navigator().pushNamed(routenames::editProfile);
        f.harness.settle();
        f.screen = f.harness.currentPage<EditProfileScreen>();
        // An invalid address is saved on purpose, so the picture also shows how a field error
        // looks in each language and theme.
        f.type(u"editProfileEmail"_s, u"not-an-email"_s);
        f.save();
        f.harness.settle();
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"customer_edit_profile"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(EditProfileScreenTest)

} // namespace editprofilescreentest
#include "edit_profile_screen_test.moc"
