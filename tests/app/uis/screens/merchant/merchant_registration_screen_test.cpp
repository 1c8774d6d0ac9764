/*
 * Drives the merchant registration form against a fake backend and checks which requests a save
 * sends and what the page shows. A test sets up a Registration, opens the form with a canned
 * onboarding status, types and picks by object name, presses save and reads the recorded requests
 * back. A new store goes out as one multipart POST with its documents, and the logo or banner
 * follows in a PATCH of the profile. A failure between the two leaves a store that exists, so the
 * retry tests expect the second save to use PATCH alone.
 */
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "uis/screens/merchant/merchant_registration_screen.h"
#include "uis/screens/merchant/merchant_store_fixture.h"
#include "uis/widgets/common/tap_row.h"

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantregistrationscreentest {

using namespace merchantstore;

namespace {

// Both paths serve to set the answers and to count the requests; a count of 0 means something only
// while the two uses match.
const QString registerPath = u"merchant/onboarding/register/"_s;
const QString profilePath = u"merchant/profile/"_s;

// Answers the POST and the PATCH alike, whatever was sent, so the tests judge a save by the
// recorded request and not by the store that comes back.
QJsonObject registeredStore()
{
    return QJsonObject { { "data", QJsonObject { { "id", "s-9" }, { "store_name_ar", "متجر سارا" } } } };
}

// A user without a store yet.
QJsonObject noStore()
{
    return QJsonObject { { "merchant_exists", false },
                         { "kyc_submitted", false },
                         { "payout_configured", false } };
}

struct Registration : StoreApp
{
    using StoreApp::StoreApp;

    // Set by openScreen. A raw pointer does not turn null when the page is deleted, so closed()
    // asks the harness for the current page instead.
    MerchantRegistrationScreen *screen = nullptr;

    // Installs the successful answers before the page opens, so that a request made while opening
    // finds one. A test that needs a refusal, a single failure or a held request sets it after
    // this call, over these answers.
    void openScreen(const QJsonObject &status = noStore())
    {
        backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(status));
        backend().on(u"POST"_s, registerPath, Reply::json(registeredStore()));
        backend().on(u"PATCH"_s, profilePath, Reply::json(registeredStore()));
        screen = open<MerchantRegistrationScreen>(u"/merchant-registration"_s);
        // A failing QVERIFY leaves this helper only, not the test that called it.
        QVERIFY(screen);
    }
    // Keeps the order and any duplicates, so comparing the result with a list checks the sequence
    // of the parts as well as their names.
    QStringList partNames(const testsupport::RecordedRequest &request)
    {
        QStringList names;
        for (const testsupport::MultipartPart &part : request.parts)
            names << part.name;
        return names;
    }
    // Needs at least one recorded registration, since last() must not be called on an empty list;
    // the callers wait for closed() first.
    testsupport::RecordedRequest lastRegistration()
    {
        return backend().requests(u"POST"_s, registerPath).last();
    }
    bool closed() { return !harness.currentPage<MerchantRegistrationScreen>(); }
    QString tileSubtitle(const QString &kind)
    {
        // Without the marks that keep a file name in its own direction.
        return part<TapRow>(u"merchantRegistrationDoc_"_s + kind)
            ->subtitleLabel()
            ->text()
            .remove(QChar(0x2068))
            .remove(QChar(0x2069));
    }
    // The picture is queued before the press, because the press is what asks the file selector for
    // it. The wait ends when the tile no longer shows the prompt. On a second pick of the same
    // kind the prompt is already gone, so those callers compare the file name themselves.
    void pick(const QString &kind, const QString &file)
    {
        queuePicture(file);
        press(u"merchantRegistrationDoc_"_s + kind);
        testsupport::expectInTime(waitUntil([&] { return tileSubtitle(kind) != t(u"choose_image"_s); }),
                                  "the document to be picked");
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name with _data
// exists. Every test builds its own Registration, so recorded requests and typed text do not carry
// over.
class MerchantRegistrationScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two spaces make a field that is not empty but blank: such a value has to count as not
    // filled in.
    void requiresTheArabicNameAndPhone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::newRow("nothing") << u""_s << u""_s;
        QTest::newRow("no phone") << u"متجر سارا"_s << u"  "_s;
        QTest::newRow("no name") << u"  "_s << u"07701234567"_s;
    }
    void requiresTheArabicNameAndPhone()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        Registration app;
        app.openScreen();
        app.type(u"merchantRegistrationNameAr"_s, name);
        app.type(u"merchantRegistrationPhone"_s, phone);
        // The English name is filled in every row, to show that it does not stand in for the
        // Arabic one.
        app.type(u"merchantRegistrationNameEn"_s, u"Sara Store"_s);
        app.press(u"merchantRegistrationSave"_s);
        QCOMPARE(app.message(), app.t(u"validation_error"_s));
        QCOMPARE(app.backend().requestCount(u"POST"_s, registerPath), 0);
        QVERIFY(!app.closed());
    }

    // Only the Arabic name and a phone: the name stands for all three, both switches on,
    // no files, no profile request.
    void fillsTheOtherLanguagesFromArabic()
    {
        Registration app;
        app.openScreen();
        QVERIFY(app.part<SwitchRow>(u"merchantRegistrationDelivery"_s)->isChecked());
        QVERIFY(app.part<SwitchRow>(u"merchantRegistrationPickup"_s)->isChecked());
        // The spaces around the name are deliberate: the Kurdish and English names are expected
        // below without them.
        app.type(u"merchantRegistrationNameAr"_s, u" متجر سارا "_s);
        app.type(u"merchantRegistrationPhone"_s, u"07701234567"_s);
        app.type(u"merchantRegistrationDescriptionAr"_s, u"أقمشة فاخرة"_s);
        // Of the two other descriptions only the English one is typed. It must be sent as typed,
        // while the empty Kurdish one takes the Arabic text.
        app.type(u"merchantRegistrationDescriptionEn"_s, u"Fine fabrics"_s);
        // The switch starts on, so one press turns it off and the request carries "false";
        // delivery is left alone and carries "true".
        app.press(u"merchantRegistrationPickup"_s);
        app.press(u"merchantRegistrationSave"_s);
        QVERIFY(waitUntil([&] { return app.closed(); }));
        const testsupport::RecordedRequest sent = app.lastRegistration();
        // Comparing the whole list also proves that no document part was sent. It comes before the
        // lines that dereference part(), which tests false for a name that was not sent.
        QCOMPARE(app.partNames(sent),
                 (QStringList { u"store_name_ar"_s, u"store_name_ku"_s, u"store_name_en"_s,
                                u"support_phone"_s, u"description_ar"_s, u"description_ku"_s,
                                u"description_en"_s, u"delivery_enabled"_s, u"pickup_enabled"_s }));
        QCOMPARE(sent.part(u"store_name_ku"_s)->text(), u"متجر سارا"_s);
        QCOMPARE(sent.part(u"store_name_en"_s)->text(), u"متجر سارا"_s);
        QCOMPARE(sent.part(u"description_ku"_s)->text(), u"أقمشة فاخرة"_s);
        QCOMPARE(sent.part(u"description_en"_s)->text(), u"Fine fabrics"_s);
        QCOMPARE(sent.part(u"delivery_enabled"_s)->text(), u"true"_s);
        QCOMPARE(sent.part(u"pickup_enabled"_s)->text(), u"false"_s);
        QCOMPARE(app.backend().requestCount(u"PATCH"_s, profilePath), 0);
    }

    // A store that exists fills the form; a missing pickup flag reads as off.
    void prefillsTheStoredStore()
    {
        Registration app;
        QJsonObject status = onboarding(u"pending"_s);
        // toObject() returns a copy, so the changed store has to be put back into the status
        // below, or the form would open without the additions.
        QJsonObject store = status.value(u"merchant"_s).toObject();
        store.insert(u"support_phone"_s, u"+9647701112222"_s);
        store.insert(u"delivery_enabled"_s, true);
        store.insert(u"description_ar"_s, u"حرير طبيعي"_s);
        status.insert(u"merchant"_s, store);
        app.openScreen(status);
        QCOMPARE(app.part<AppTextField>(u"merchantRegistrationNameAr"_s)->text(), u"حرير بغداد"_s);
        QCOMPARE(app.part<AppTextField>(u"merchantRegistrationNameEn"_s)->text(), u"Baghdad Silk"_s);
        QCOMPARE(app.part<AppTextField>(u"merchantRegistrationPhone"_s)->text(), u"+9647701112222"_s);
        QVERIFY(app.part<SwitchRow>(u"merchantRegistrationDelivery"_s)->isChecked());
        // Differs from a new store, where both switches start on: once a store exists, its stored
        // flags decide, and an absent one does not fall back to that default.
        QVERIFY(!app.part<SwitchRow>(u"merchantRegistrationPickup"_s)->isChecked());
    }

    // Documents go with the registration under their bare names; the logo alone goes
    // with the profile request; a second pick replaces the first, a cancelled one keeps it.
    void uploads()
    {
        Registration app;
        app.openScreen();
        app.type(u"merchantRegistrationNameAr"_s, u"متجر سارا"_s);
        app.type(u"merchantRegistrationPhone"_s, u"07701234567"_s);
        // The space in the name has to survive up to the request, where only the ending differs:
        // "id front.png" is sent as "id front.jpg".
        app.pick(u"front"_s, u"id front.png"_s);
        app.pick(u"license"_s, u"first licence.png"_s);
        app.pick(u"license"_s, u"licence.png"_s);
        QCOMPARE(app.tileSubtitle(u"license"_s), u"licence.jpg"_s);
        // Pressed directly and not through pick(), which would queue a file. A cancelled selection
        // changes nothing that could be waited for, hence settle() before the tile is compared.
        app.harness.channels().fileSelector.queueCancel();
        app.press(u"merchantRegistrationDoc_license"_s);
        app.harness.settle();
        QCOMPARE(app.tileSubtitle(u"license"_s), u"licence.jpg"_s);
        QCOMPARE(app.tileSubtitle(u"back"_s), app.t(u"choose_image"_s));
        app.pick(u"logo"_s, u"logo.png"_s);
        app.press(u"merchantRegistrationSave"_s);
        QVERIFY(waitUntil([&] { return app.closed(); }));
        const testsupport::RecordedRequest sent = app.lastRegistration();
        QCOMPARE(sent.part(u"document_front"_s)->fileName, u"id front.jpg"_s);
        QCOMPARE(sent.part(u"business_license"_s)->fileName, u"licence.jpg"_s);
        // A kind that was not picked gets no part at all, not an empty one.
        QVERIFY(!sent.part(u"document_back"_s));
        const auto profile = app.backend().requests(u"PATCH"_s, profilePath);
        QCOMPARE(profile.size(), 1);
        // The logo is the only part: neither the form's fields nor the documents are repeated in
        // the profile request.
        QCOMPARE(app.partNames(profile.first()), QStringList { u"logo"_s });
        QCOMPARE(profile.first().part(u"logo"_s)->fileName, u"logo.jpg"_s);
    }

    void tooLargePictureIsRefused()
    {
        Registration app;
        app.openScreen();
        // A noisy picture well over 5 MB even as a JPEG.
        const QString path = app.folder.filePath(u"huge.png"_s);
        // 4000 x 3000 is 12 million pixels. The size alone would not do, since an even picture
        // compresses well, so the loop fills it with values that jump between neighbours.
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            // At y = 1 the pixel x = 1 gets red (7919 + 104729) % 256 = 8, and x = 2 gets 247. The
            // largest sum, about 346 million, fits an int, so no channel turns negative.
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256);
        }
        QVERIFY(image.save(path));
        // pick() would not do here: it waits for the prompt to leave the tile, and a refused
        // picture leaves the prompt in place.
        app.harness.channels().fileSelector.queuePath(path);
        app.press(u"merchantRegistrationDoc_banner"_s);
        QCOMPARE(app.message(), app.t(u"image_too_large_5mb"_s));
        QCOMPARE(app.tileSubtitle(u"banner"_s), app.t(u"choose_image"_s));
    }

    void failedRegistrationSendsNothingElse()
    {
        Registration app;
        app.openScreen();
        // Takes the place of the successful answer that openScreen installed, so it has to come
        // after that call.
        app.backend().on(u"POST"_s, registerPath, Reply::error(400, u"Store name is taken."_s));
        app.type(u"merchantRegistrationNameAr"_s, u"متجر سارا"_s);
        app.type(u"merchantRegistrationPhone"_s, u"07701234567"_s);
        // With a banner chosen there is a profile request to hold back; without one the count of 0
        // at the end would prove nothing.
        app.pick(u"banner"_s, u"banner.png"_s);
        app.press(u"merchantRegistrationSave"_s);
        QVERIFY(!app.message().isEmpty());
        QVERIFY(app.messageIsError());
        QVERIFY(!app.closed());
        QCOMPARE(app.backend().requestCount(u"PATCH"_s, profilePath), 0);
    }

    // The registration went through, the banner did not: pressing save again sends only
    // the banner, also after a field changed (the store exists now).
    // After the registration went through and the picture failed, saving again never
    // registers twice: an unchanged form sends only the picture; a changed one first
    // sends what changed (the rest stays as registered), then the picture.
    void retryUpdatesWhatChangedThenSendsThePictures_data()
    {
        QTest::addColumn<QString>("newPhone"); // empty: the form is left as it was
        // The whole JSON body expected of the update. An empty object means that no update is sent
        // at all.
        QTest::addColumn<QJsonObject>("update");
        QTest::newRow("unchanged") << QString() << QJsonObject {};
        QTest::newRow("phone changed")
            << u"07709998888"_s << QJsonObject { { "support_phone", "07709998888" } };
    }
    void retryUpdatesWhatChangedThenSendsThePictures()
    {
        QFETCH(QString, newPhone);
        QFETCH(QJsonObject, update);
        Registration app;
        app.openScreen();
        // Fails the first PATCH only; later ones get the successful answer from openScreen.
        app.backend().once(u"PATCH"_s, profilePath, Reply::error(500, u"Upload failed."_s));
        app.type(u"merchantRegistrationNameAr"_s, u"متجر سارا"_s);
        app.type(u"merchantRegistrationPhone"_s, u"07701234567"_s);
        app.pick(u"banner"_s, u"banner.png"_s);
        app.press(u"merchantRegistrationSave"_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, profilePath, 1));
        QVERIFY(waitUntil([&] { return !app.message().isEmpty(); }));
        QVERIFY(!app.closed());
        QCOMPARE(app.backend().requestCount(u"POST"_s, registerPath), 1);
        // The message alone is not enough to go on: save is disabled while a request runs, and a
        // press made too early would be lost.
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        if (!newPhone.isEmpty())
            app.type(u"merchantRegistrationPhone"_s, newPhone);
        app.press(u"merchantRegistrationSave"_s);
        QVERIFY(waitUntil([&] { return app.closed(); }));
        QCOMPARE(app.backend().requestCount(u"POST"_s, registerPath), 1);
        // The list includes the failed upload. An unchanged form gives that one and the repeated
        // banner, 2 in all; a new phone adds the update between them, which makes 3.
        const QList<testsupport::RecordedRequest> patches = app.backend().requests(u"PATCH"_s, profilePath);
        // After the failed picture: the update when something changed, then the picture.
        QCOMPARE(patches.size(), update.isEmpty() ? 2 : 3);
        if (!update.isEmpty()) {
            QVERIFY(patches.at(1).isJson());
            QCOMPARE(patches.at(1).jsonObject(), update);
        }
        // The kind of body tells the two PATCH requests apart: the update is JSON, the picture is
        // multipart.
        QVERIFY(!patches.last().isJson());
        QCOMPARE(app.partNames(patches.last()), QStringList { u"banner"_s });
    }

    // An identity document picked again after the picture failed is sent with the next
    // save (the registration is not made again), before the picture; one left as it was
    // is not sent twice.
    void retrySendsARePickedIdentityDocument_data()
    {
        QTest::addColumn<bool>("repick");
        QTest::newRow("picked again") << true;
        QTest::newRow("left as it was") << false;
    }
    void retrySendsARePickedIdentityDocument()
    {
        QFETCH(bool, repick);
        Registration app;
        app.openScreen();
        app.backend().once(u"PATCH"_s, profilePath, Reply::error(500, u"Upload failed."_s));
        app.type(u"merchantRegistrationNameAr"_s, u"متجر سارا"_s);
        app.type(u"merchantRegistrationPhone"_s, u"07701234567"_s);
        // This first document goes out with the registration that succeeds, so it is sent again
        // only if it is picked again.
        app.pick(u"front"_s, u"id-front.png"_s);
        app.pick(u"banner"_s, u"banner.png"_s);
        app.press(u"merchantRegistrationSave"_s);
        QVERIFY(app.backend().waitForRequests(u"PATCH"_s, profilePath, 1));
        QVERIFY(waitUntil([&] { return !app.message().isEmpty(); }));
        QVERIFY(waitUntil([&] { return !app.merchant().isBusy(); }));
        app.harness.settle();
        if (repick)
            app.pick(u"front"_s, u"id-front-sharper.png"_s);
        app.press(u"merchantRegistrationSave"_s);
        QVERIFY(waitUntil([&] { return app.closed(); }));
        QCOMPARE(app.backend().requestCount(u"POST"_s, registerPath), 1);
        const QList<testsupport::RecordedRequest> patches = app.backend().requests(u"PATCH"_s, profilePath);
        // Skips the failed banner upload and joins the part names of what followed. The order is
        // checked, document before banner, but not how the parts are spread over requests.
        QStringList sent;
        for (const testsupport::RecordedRequest &patch : patches.mid(1))
            sent += app.partNames(patch);
        const QStringList expected
            = repick ? QStringList { u"document_front"_s, u"banner"_s } : QStringList { u"banner"_s };
        QCOMPARE(sent, expected);
        if (repick)
            QCOMPARE(patches.at(1).part(u"document_front"_s)->fileName, u"id-front-sharper.jpg"_s);
    }

    void saveIsDisabledWhileSending()
    {
        Registration app;
        app.openScreen();
        // Keeps the registration unanswered, so that the state between sending and the answer
        // lasts long enough to be looked at.
        app.backend().hold(u"POST"_s, registerPath);
        app.type(u"merchantRegistrationNameAr"_s, u"متجر سارا"_s);
        app.type(u"merchantRegistrationPhone"_s, u"07701234567"_s);
        app.press(u"merchantRegistrationSave"_s);
        QVERIFY(app.backend().waitForRequests(u"POST"_s, registerPath, 1));
        app.harness.settle();
        QVERIFY(!app.part<PrimaryButton>(u"merchantRegistrationSave"_s)->isEnabled());
        // A press on the disabled button must have no effect. The count is taken after the page
        // has closed, when a second registration would have been recorded too.
        app.press(u"merchantRegistrationSave"_s);
        app.backend().stopHolding(u"POST"_s, registerPath);
        QVERIFY(waitUntil([&] { return app.closed(); }));
        QCOMPARE(app.backend().requestCount(u"POST"_s, registerPath), 1);
    }

    void screenshots_data() { testsupport::addLookRows(); }
    // The language goes in through the constructor and the theme is set before the page opens. One
    // document is picked, so the picture shows a filled tile beside empty ones.
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Registration app(locale);
        app.setDark(dark);
        app.openScreen();
        app.type(u"merchantRegistrationNameAr"_s, u"متجر سارا"_s);
        app.type(u"merchantRegistrationPhone"_s, u"07701234567"_s);
        app.pick(u"front"_s, u"id-front.png"_s);
        testsupport::grabLook(app.window(), u"merchant_registration"_s, locale, dark);
    }
};

// The moc file is included below because a class with Q_OBJECT is declared in this source file.
// The include stands outside the namespace, as moc writes qualified names.
KESTOVA_TEST(MerchantRegistrationScreenTest)

} // namespace merchantregistrationscreentest
#include "merchant_registration_screen_test.moc"
