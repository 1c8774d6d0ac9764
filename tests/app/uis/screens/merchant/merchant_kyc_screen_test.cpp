/*
 * Checks the merchant's identity form against canned server replies: what it shows in several
 * account states, what it uploads, and what stays after a refusal. Kyc sets the status and upload
 * replies before it opens the page, so they are in place when the page asks. A test then types,
 * queues pictures and presses buttons, and looks at the page or at the recorded upload. The page
 * closing is taken as the sign that a submission went through.
 */
#include "support/test_registry.h"
#include "uis/screens/merchant/merchant_kyc_screen.h"
#include "uis/screens/merchant/merchant_store_fixture.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/merchant/document_tile.h"

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantkycscreentest {

using namespace merchantstore;

namespace {

const QString kycPath = u"merchant/onboarding/kyc/"_s;

// A full record as the status reply carries it. Keys in extra replace the defaults: a
// "review_notes" of "The back photo is blurred." takes the place of the empty note, while the
// three document paths stay.
QJsonObject kycRecord(const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "legal_name", "Baghdad Silk LLC" },
                                { "national_id_or_business_id", "BG-20931" },
                                { "document_front", "/media/uploads/kyc/front.jpg" },
                                { "document_back", "/media/uploads/kyc/back.jpg" },
                                { "business_license", "/media/uploads/kyc/licence%20scan.jpg" },
                                { "review_notes", "" } },
                  extra);
}

struct Kyc : StoreApp
{
    using StoreApp::StoreApp;

    // Null until openScreen() has run. It points at the page the app shows and is not owned here.
    MerchantKycScreen *screen = nullptr;

    // The upload is answered with success by default, so a test that wants a refusal sets its own
    // reply after this call.
    void openScreen(const QJsonObject &status)
    {
        backend().on(u"GET"_s, u"**merchant/onboarding/status/"_s, Reply::json(status));
        backend().on(u"POST"_s, kycPath, Reply::json(QJsonObject { { "status", "pending" } }));
        screen = open<MerchantKycScreen>(u"/merchant-kyc"_s);
        QVERIFY(screen);
    }
    // Reads the second line of a document row; the kinds in use are front, back and license.
    // text() returns a copy, so stripping the marks leaves the label itself as it was.
    QString tile(const QString &kind)
    {
        // Without the marks that keep a file name in its own direction.
        return part<TapRow>(u"merchantKycDoc_"_s + kind)
            ->subtitleLabel()
            ->text()
            .remove(QChar(0x2068))
            .remove(QChar(0x2069));
    }
    // True as soon as the current page is not this form. It does not tell why the form was left,
    // so the tests also look at the recorded request.
    bool closed() { return !harness.currentPage<MerchantKycScreen>(); }
};

} // namespace

// Qt Test runs the private slots and feeds each one from the slot of the same name ending in
// _data, if there is one. Q_OBJECT in a .cpp file needs the .moc include at the end.
class MerchantKycScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The account's state, and the reviewer's notes when there are some.
    void states_data()
    {
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("notes");
        QTest::newRow("not submitted")
            << QJsonObject { { "merchant_exists", false } } << u"draft"_s << QString();
        QTest::newRow("pending") << onboarding(u"pending"_s, { { "kyc", kycRecord() } }) << u"pending"_s
                                 << QString();
        QTest::newRow("approved") << onboarding(u"approved"_s, { { "kyc", kycRecord() } }) << u"approved"_s
                                  << QString();
        QTest::newRow("rejected with reason") << onboarding(
            u"rejected"_s, { { "kyc", kycRecord({ { "review_notes", "The back photo is blurred." } }) } })
                                              << u"rejected"_s << u"The back photo is blurred."_s;
    }
    void states()
    {
        QFETCH(QJsonObject, status);
        QFETCH(QString, label);
        QFETCH(QString, notes);
        Kyc app;
        app.openScreen(status);
        // The column holds a status key, not a shown text. A reply with "merchant_exists" false
        // carries no status at all, and the form must then read as draft.
        QCOMPARE(app.text(u"merchantKycStatus"_s), app.texts().merchantStatusLabel(label));
        QCOMPARE(app.text(u"merchantKycStatusText"_s), app.t(u"kyc_required_activation"_s));
        QCOMPARE(app.visible(u"merchantKycNotes"_s), !notes.isEmpty());
        if (!notes.isEmpty())
            QCOMPARE(app.text(u"merchantKycNotes"_s), notes);
    }

    void firstSubmission()
    {
        Kyc app;
        app.openScreen(QJsonObject { { "merchant_exists", false } });
        QCOMPARE(app.tile(u"front"_s), app.t(u"choose_image"_s));
        QCOMPARE(app.part<AppTextField>(u"merchantKycLegalName"_s)->text(), QString());
        app.type(u"merchantKycLegalName"_s, u" Sara Trading "_s);
        app.type(u"merchantKycNationalId"_s, u"199012345678"_s);
        // The picture is queued before the press, because the press is what asks for one. It goes
        // in as front.png and comes back as front.jpg, the name that both the tile and the upload
        // carry.
        app.queuePicture(u"front.png"_s);
        app.press(u"merchantKycDoc_front"_s);
        QVERIFY(waitUntil([&] { return app.tile(u"front"_s) == u"front.jpg"; }));
        app.queuePicture(u"licence.png"_s);
        app.press(u"merchantKycDoc_license"_s);
        QVERIFY(waitUntil([&] { return app.tile(u"license"_s) == u"licence.jpg"; }));
        // The back photo is missing: nothing is sent.
        app.press(u"merchantKycSubmit"_s);
        QCOMPARE(app.message(), app.t(u"validation_error"_s));
        QCOMPARE(app.backend().requestCount(u"POST"_s, kycPath), 0);
        app.queuePicture(u"back.png"_s);
        app.press(u"merchantKycDoc_back"_s);
        QVERIFY(waitUntil([&] { return app.tile(u"back"_s) == u"back.jpg"; }));
        app.press(u"merchantKycSubmit"_s);
        QVERIFY(waitUntil([&] { return app.closed(); }));
        const testsupport::RecordedRequest sent = app.backend().requests(u"POST"_s, kycPath).first();
        // Typed as " Sara Trading ": the outer spaces are gone in what is sent.
        QCOMPARE(sent.part(u"legal_name"_s)->text(), u"Sara Trading"_s);
        QCOMPARE(sent.part(u"national_id_or_business_id"_s)->text(), u"199012345678"_s);
        QCOMPARE(sent.part(u"document_front"_s)->fileName, u"front.jpg"_s);
        QCOMPARE(sent.part(u"document_back"_s)->fileName, u"back.jpg"_s);
        QCOMPARE(sent.part(u"business_license"_s)->fileName, u"licence.jpg"_s);
    }

    // Documents on record are kept: only the changed name is sent.
    void documentsOnRecordAreKept()
    {
        Kyc app;
        app.openScreen(onboarding(u"rejected"_s, { { "kyc", kycRecord() } }));
        QCOMPARE(app.part<AppTextField>(u"merchantKycLegalName"_s)->text(), u"Baghdad Silk LLC"_s);
        QCOMPARE(app.part<AppTextField>(u"merchantKycNationalId"_s)->text(), u"BG-20931"_s);
        // The tile shows the last part of the recorded path with percent codes decoded, so
        // "/media/uploads/kyc/licence%20scan.jpg" reads "licence scan.jpg". The line below it says
        // that the file stays.
        QCOMPARE(app.tile(u"front"_s), u"front.jpg\n"_s + app.t(u"current_file_will_be_kept"_s));
        QCOMPARE(app.tile(u"license"_s), u"licence scan.jpg\n"_s + app.t(u"current_file_will_be_kept"_s));
        app.type(u"merchantKycLegalName"_s, u"Baghdad Silk Trading LLC"_s);
        app.press(u"merchantKycSubmit"_s);
        QVERIFY(waitUntil([&] { return app.closed(); }));
        const testsupport::RecordedRequest sent = app.backend().requests(u"POST"_s, kycPath).first();
        QCOMPARE(sent.part(u"legal_name"_s)->text(), u"Baghdad Silk Trading LLC"_s);
        // The parts are absent, not empty, so an untouched document is not sent as a blank one.
        QVERIFY(!sent.part(u"document_front"_s));
        QVERIFY(!sent.part(u"document_back"_s));
        QVERIFY(!sent.part(u"business_license"_s));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("server path") << u"/uploads/kyc/front.jpg"_s << u"front.jpg"_s;
        // The query is dropped and %20 becomes a space: "a%20b.jpg?sig=1" gives "a b.jpg".
        QTest::newRow("web address") << u"https://cdn.example.iq/kyc/a%20b.jpg?sig=1"_s << u"a b.jpg"_s;
        QTest::newRow("bare name") << u"licence.jpg"_s << u"licence.jpg"_s;
        // With no path to take a name from, the host stands in for it.
        QTest::newRow("no path") << u"https://cdn.example.iq"_s << u"cdn.example.iq"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void fileNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        // addressName() returns an optional; value_or() makes no value and an empty name count as
        // the same.
        QCOMPARE(DocumentTile::addressName(address).value_or(QString()), name);
    }

    void refusedSubmissionKeepsTheForm()
    {
        Kyc app;
        app.openScreen(onboarding(u"pending"_s, { { "kyc", kycRecord() } }));
        // This must come after openScreen(), which has already given the same path a success
        // reply.
        app.backend().on(u"POST"_s, kycPath, Reply::error(400, u"The identity number does not match."_s));
        app.queuePicture(u"new back.png"_s);
        app.press(u"merchantKycDoc_back"_s);
        QVERIFY(waitUntil([&] { return app.tile(u"back"_s) == u"new back.jpg"; }));
        app.press(u"merchantKycSubmit"_s);
        QCOMPARE(app.message(), u"The identity number does not match."_s);
        QVERIFY(!app.closed());
        // The new pick stands alone, without the line about keeping the current file. The refusal
        // has not put the recorded back.jpg in its place again.
        QCOMPARE(app.tile(u"back"_s), u"new back.jpg"_s);
    }

    void screenshots_data() { testsupport::addLookRows(); }
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Kyc app(locale);
        app.setDark(dark);
        // The empty "document_back" puts a tile without a file beside two that have one. The note
        // stays Arabic whatever the row's locale.
        app.openScreen(onboarding(u"rejected"_s,
                                  { { "kyc",
                                      kycRecord({ { "review_notes", "صورة الوجه الخلفي غير واضحة" },
                                                  { "document_back", "" } }) } }));
        testsupport::grabLook(app.window(), u"merchant_kyc"_s, locale, dark);
    }
};

KESTOVA_TEST(MerchantKycScreenTest)

} // namespace merchantkycscreentest
#include "merchant_kyc_screen_test.moc"
