/*
 * Opens the admin page of one store against a scripted backend and checks what the page shows and
 * what it sends. Detail signs in, pushes the route with the store's id and waits for the load to
 * end. A store is found only if the list reply holding it was set before openPage, because the
 * page picks its store out of that list. The tests then press buttons, answer the confirmation and
 * read back widgets, page state and recorded requests. Replies can be held to look at a busy page,
 * or replaced between steps to give a second outcome.
 */
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/app_bar.h"
#include "toolkit/image_viewer.h"
#include "toolkit/not_found_page.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_merchant_detail_screen.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/tone_icon.h"

#include <QPushButton>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminmerchantdetailscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Path of the whole list, which the page loads from. It ends in a slash, so a single store's path
// is this plus its id and another slash, such as "m/".
const QString merchantsPath = u"admin/merchants/"_s;

// `extra` is merged over the defaults, so a test can replace a single field:
// documentOpensInTheViewer turns the empty kyc_document_front into an address and leaves the rest
// as it is.
QJsonObject fullStore(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    return merchant(id, status,
                    merged({ { "support_phone", "+9647509998877" },
                             { "kyc_legal_name", "Baghdad Silk LLC" },
                             { "kyc_review_status", "approved" },
                             { "kyc_review_notes", "All clear" },
                             { "kyc_document_front", "" },
                             { "kyc_document_back", "" },
                             { "kyc_business_license", "" },
                             { "payout_method", "bank_transfer" },
                             { "payout_verified", true },
                             { "wallet_available_minor", 185000 },
                             { "wallet_pending_minor", 40000 },
                             { "pickup_enabled", true },
                             { "commission_rate_bps", 333 },
                             { "created_at", "2026-11-02T10:00:00Z" } },
                           extra));
}

// The helpers below read through `page`, which stays null until openPage has found it, so openPage
// has to succeed before any of them except confirm is used.
struct Detail : Console
{
    AdminMerchantDetailScreen *page = nullptr;

    explicit Detail(const QString &locale = u"en"_s, QSize size = { 1280, 2200 })
        : Console(locale, size)
    { }

    // Signed in, then the page of `id` opened by its route and its load over.
    bool openPage(const QString &id)
    {
        start();
        // The console's own start-up requests are waited for first, so that they do not mix with
        // those of the page.
        if (!idle())
            return false;
        harness.navigator().pushNamed(u"/admin-merchant-detail"_s, id);
        harness.settle();
        page = window()->findChild<AdminMerchantDetailScreen *>();
        // The null check comes first because the lambda reads through `page`. Leaving the loading
        // state is enough here: an empty or failed page also gives true, so callers check
        // pageState for the outcome.
        return page && waitUntil([&] {
                   return testsupport::findChild<PageStates>(page, u"adminMerchantDetailStates"_s)->state()
                       != PageStates::State::loading;
               })
            && idle();
    }
    PageStates::State pageState()
    {
        return testsupport::findChild<PageStates>(page, u"adminMerchantDetailStates"_s)->state();
    }
    // The names in the tests are the ends of object names: "Slug" reads the widget
    // adminMerchantDetailSlug.
    QString label(const QString &name) { return text(page, u"adminMerchantDetail"_s + name); }
    QPushButton *button(const QString &name)
    {
        return testsupport::findChild<QPushButton>(page, u"adminMerchantDetail"_s + name);
    }
    // Searched from the window, not from the page. A null result means that no confirmation is
    // open, and answer relies on that both to wait for it and to see it close.
    QWidget *confirm() { return window()->findChild<QWidget *>(u"adminMerchantDetailConfirm"_s); }
    void answer(bool yes)
    {
        // A failing QVERIFY leaves answer, not the test that called it; the test is marked as
        // failed but goes on with its next line.
        QVERIFY(waitUntil([&] { return confirm() != nullptr; }));
        click(confirm(), yes ? u"confirmYes"_s : u"confirmNo"_s);
        testsupport::expectInTime(waitUntil([&] { return !confirm(); }), "the confirmation to close");
        harness.settle();
    }
};

} // namespace

class AdminMerchantDetailScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheStore()
    {
        Detail f;
        // The wanted store comes second, so a page that took the first entry instead of matching
        // the id would fail on the name.
        f.backend().on(
            u"GET"_s, merchantsPath,
            Reply::json(QJsonArray { merchant(u"x"_s, u"pending"_s), fullStore(u"m"_s, u"approved"_s) }));
        QVERIFY(f.openPage(u"m"_s));
        QCOMPARE(f.pageState(), PageStates::State::content);
        QCOMPARE(f.label(u"Name"_s), u"Store m"_s);
        QCOMPARE(f.label(u"Slug"_s), u"@store-m"_s);
        QCOMPARE(f.label(u"Owner"_s), u"Owner m"_s);
        // The two marks around the number are the Unicode left-to-right isolate and its end; they
        // keep the plus sign in front when the text around it runs right to left.
        QCOMPARE(f.label(u"Support"_s), u"\u2066+9647509998877\u2069"_s);
        QCOMPARE(f.label(u"LegalName"_s), u"Baghdad Silk LLC"_s);
        QCOMPARE(f.label(u"Kyc"_s), u"Approved"_s);
        QCOMPARE(f.label(u"Notes"_s), u"All clear"_s);
        QCOMPARE(f.label(u"PayoutMethod"_s), u"Bank transfer"_s);
        QCOMPARE(f.label(u"PayoutVerified"_s), u"verified"_s);
        // Amounts are shown undivided in spite of their "minor" field names: 185000 becomes IQD
        // 185,000.
        QCOMPARE(testsupport::findChild<StatTile>(f.page, u"adminMerchantDetailAvailable"_s)->value(),
                 u"IQD 185,000"_s);
        QCOMPARE(testsupport::findChild<StatTile>(f.page, u"adminMerchantDetailPending"_s)->value(),
                 u"IQD 40,000"_s);
        // 333 basis points are 3.33 percent, shown with one decimal as 3.3%.
        QCOMPARE(f.label(u"Commission"_s), u"3.3%"_s);
        QCOMPARE(f.label(u"Created"_s), u"Created at: Nov 2, 2026"_s);
        // Pickup on, delivery off.
        QCOMPARE(testsupport::findChild<ToneIcon>(f.page, u"adminMerchantDetailPerm_3"_s)->name(),
                 u"check_circle"_s);
        QCOMPARE(testsupport::findChild<ToneIcon>(f.page, u"adminMerchantDetailPerm_4"_s)->name(),
                 u"cancel"_s);
        // Documents not uploaded: their label and "Not uploaded", no button.
        QVERIFY(!f.button(u"Doc_front"_s)->isVisible());
        QCOMPARE(f.label(u"DocMissing_front"_s), u"ID Front: Not uploaded"_s);
        // Ban and Unban exclude each other by status; an approved store offers the first.
        QVERIFY(f.button(u"Ban"_s)->isVisible());
        QVERIFY(!f.button(u"Unban"_s)->isVisible());
    }

    // An empty name has two fallbacks, "Merchant" in the app bar and "Store" in the heading, while
    // an empty slug hides its label instead of leaving a bare "@".
    void namelessStore()
    {
        Detail f;
        f.backend().on(u"GET"_s, merchantsPath,
                       Reply::json(QJsonArray {
                           merchant(u"m"_s, u"pending"_s, { { "store_name_en", "" }, { "slug", "" } }) }));
        QVERIFY(f.openPage(u"m"_s));
        QCOMPARE(testsupport::findChild<AppBar>(f.page, u"adminMerchantDetailAppBar"_s)->title(),
                 u"Merchant"_s);
        QCOMPARE(f.label(u"Name"_s), u"Store"_s);
        QVERIFY(!testsupport::findChild<QLabel>(f.page, u"adminMerchantDetailSlug"_s)->isVisible());
        // No commission rate is passed for this store, and the label still gives a number.
        QCOMPARE(f.label(u"Commission"_s), u"0.0%"_s);
    }

    // The message follows the failure's status and network flag, not its words.
    void loadFailures_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer at all
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("404") << 404 << u"Gone"_s << u"Merchant not found"_s;
        // This text and the next are bait: they hold the words "not found" and "network" under
        // status 500, so choosing the message by words would pick the wrong one.
        QTest::newRow("500 saying not found")
            << 500 << u"Lookup not found in cache"_s << u"Failed to load merchant details"_s;
        QTest::newRow("500 saying network")
            << 500 << u"network of stores offline"_s << u"Failed to load merchant details"_s;
        QTest::newRow("no answer") << 0 << QString() << u"Network error. Please check your connection."_s;
    }
    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, serverText);
        QFETCH(QString, shown);
        Detail f;
        QVERIFY(f.openPage(u"m"_s)); // an empty list: not found
        QCOMPARE(f.pageState(), PageStates::State::empty);
        QCOMPARE(f.find<EmptyState>(u"adminMerchantDetailEmpty"_s)->title(), u"Merchant not found"_s);
        // Set once the page is open, so it answers the retry and not the first load. Status 0
        // drops the connection instead of sending an error.
        f.backend().on(u"GET"_s, merchantsPath, status ? Reply::error(status, serverText) : Reply::drop());
        // The first load has already asked for this path; without clearing, the wait below would
        // be met by that old request.
        f.backend().clearRequests();
        click(f.find<PageStates>(u"adminMerchantDetailStates"_s)->emptyAction());
        QVERIFY(f.backend().waitForRequests(u"GET"_s, merchantsPath, 1));
        // The order matters: before the retry's request goes out the page is still in its old
        // empty state, which would satisfy this wait at once.
        QVERIFY(waitUntil([&] { return f.pageState() != PageStates::State::loading; }));
        // A 404 is an answer about the store and gives the empty state; the other failures give
        // the error state, whose message sits in a different widget.
        if (status == 404) {
            QCOMPARE(f.pageState(), PageStates::State::empty);
            QCOMPARE(f.find<EmptyState>(u"adminMerchantDetailEmpty"_s)->title(), shown);
        } else {
            QCOMPARE(f.pageState(), PageStates::State::failed);
            QCOMPARE(f.find<NetworkErrorWidget>(u"adminMerchantDetailError"_s)->messageLabel()->text(),
                     shown);
        }
    }

    // Goes through a cancelled ban, a ban watched while its request is held, and an unban. Each
    // status change is checked by its request body and by which button is offered afterwards.
    void banAndUnban()
    {
        Detail f;
        f.backend().on(u"GET"_s, merchantsPath, Reply::json(QJsonArray { fullStore(u"m"_s, u"approved"_s) }));
        // Echoes the status it was sent, so the same handler serves the ban and the later unban.
        f.backend().on(u"PATCH"_s, merchantsPath + u"m/"_s, [](const testsupport::RecordedRequest &request) {
            return Reply::json(fullStore(u"m"_s, request.jsonObject().value("status").toString()));
        });
        QVERIFY(f.openPage(u"m"_s));
        // Cancelled: nothing sent.
        click(f.button(u"Ban"_s));
        f.answer(false);
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, merchantsPath + u"m/"_s), 0);

        // The list changes before the ban is sent, so that a reload after the PATCH reads "banned"
        // and does not bring the old status back.
        f.backend().on(u"GET"_s, merchantsPath, Reply::json(QJsonArray { fullStore(u"m"_s, u"banned"_s) }));
        f.backend().hold(u"PATCH"_s, merchantsPath + u"m/"_s);
        click(f.button(u"Ban"_s));
        f.answer(true);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, merchantsPath + u"m/"_s, 1));
        f.harness.settle();
        // With the PATCH still unanswered, both actions are locked, so a delete cannot be started
        // on top of a ban.
        QVERIFY(!f.button(u"Ban"_s)->isEnabled());
        QVERIFY(!f.button(u"Delete"_s)->isEnabled());
        f.backend().stopHolding(u"PATCH"_s, merchantsPath + u"m/"_s);
        QVERIFY(waitUntil([&] {
            return f.pageState() == PageStates::State::content && f.button(u"Unban"_s)->isVisible();
        }));
        // The whole body is compared: a ban sends the status alone and touches no other field of
        // the store.
        QCOMPARE(f.lastBody(u"PATCH"_s, merchantsPath + u"m/"_s), (QJsonObject { { "status", "banned" } }));
        QVERIFY(!f.button(u"Ban"_s)->isVisible());

        f.backend().on(u"GET"_s, merchantsPath, Reply::json(QJsonArray { fullStore(u"m"_s, u"approved"_s) }));
        // Unbanning has no status of its own; it sends "approved".
        click(f.button(u"Unban"_s));
        f.answer(true);
        QVERIFY(waitUntil(
            [&] { return f.pageState() == PageStates::State::content && f.button(u"Ban"_s)->isVisible(); }));
        QCOMPARE(f.lastBody(u"PATCH"_s, merchantsPath + u"m/"_s), (QJsonObject { { "status", "approved" } }));
    }

    void deleteClosesThePage()
    {
        Detail f;
        f.backend().on(u"GET"_s, merchantsPath, Reply::json(QJsonArray { fullStore(u"m"_s, u"approved"_s) }));
        // The single refusal answers the first DELETE, and the lasting 204 below answers the
        // second.
        f.backend().once(u"DELETE"_s, merchantsPath + u"m/"_s, Reply::error(400, u"Open orders remain."_s));
        f.backend().on(u"DELETE"_s, merchantsPath + u"m/"_s, Reply::empty(204));
        QVERIFY(f.openPage(u"m"_s));
        click(f.button(u"Delete"_s));
        f.answer(true);
        QVERIFY(waitUntil(
            [&] { return message(f.page) == u"Failed to delete merchant: Open orders remain."_s; }));
        QVERIFY(f.window()->findChild<AdminMerchantDetailScreen *>());
        // The button is locked during the request, so a second click made before it is enabled
        // again would be lost.
        QVERIFY(waitUntil([&] { return f.button(u"Delete"_s)->isEnabled(); }));
        click(f.button(u"Delete"_s));
        f.answer(true);
        // Looked up from the window again, because `page` must not be read once the page has
        // closed.
        QVERIFY(waitUntil([&] { return !f.window()->findChild<AdminMerchantDetailScreen *>(); }));
        // The scripted list still holds the store, so it is gone by the provider's own removal and
        // not by rereading the list.
        QVERIFY(f.harness.read<AdminProvider>().merchants().isEmpty());
    }

    void documentOpensInTheViewer()
    {
        Detail f;
        f.backend().on(
            u"GET"_s, merchantsPath,
            Reply::json(QJsonArray {
                fullStore(u"m"_s, u"approved"_s,
                          { { "kyc_document_front",
                              f.backend().baseUrl().resolved(QUrl(u"/media/front.png"_s)).toString() } }) }));
        QVERIFY(f.openPage(u"m"_s));
        QVERIFY(f.button(u"Doc_front"_s)->isVisible());
        click(f.button(u"Doc_front"_s));
        QVERIFY(waitUntil(
            [&] { return f.window()->findChild<ImageViewer *>(u"imagePreviewViewer"_s) != nullptr; }));
        // The picture is missing here: the viewer shows its failure box.
        QVERIFY(waitUntil([&] {
            // The wait above has seen the viewer open, which is why the result can be used here
            // without a null check.
            return f.window()->findChild<ImageViewer *>(u"imagePreviewViewer"_s)->state()
                == ImageViewer::State::failed;
        }));
        click(f.window()->findChild<QToolButton *>(u"imagePreviewClose"_s));
        QVERIFY(waitUntil([&] { return !f.window()->findChild<ImageViewer *>(u"imagePreviewViewer"_s); }));
    }

    // The route takes the id as a text; anything else gives the not-found page.
    void wrongArgumentIsNotFound_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("merchant") << u"/admin-merchant-detail"_s;
        QTest::newRow("customer") << u"/admin-customer-detail"_s;
    }
    void wrongArgumentIsNotFound()
    {
        QFETCH(QString, route);
        Detail f;
        f.start();
        QVERIFY(f.idle());
        // A number stands for an argument of the wrong type; the second push, further down, gives
        // no argument at all.
        f.harness.navigator().pushNamed(route, RouteArgument(42));
        f.harness.settle();
        QVERIFY(qobject_cast<NotFoundPage *>(f.harness.navigator().currentPage()));
        // Taken off first, so that the second check cannot be met by the not-found page of the
        // first push.
        f.harness.navigator().pop();
        f.harness.navigator().pushNamed(route);
        f.harness.settle();
        QVERIFY(qobject_cast<NotFoundPage *>(f.harness.navigator().currentPage()));
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Detail f(locale, { 1280, 1700 });
        f.backend().on(u"GET"_s, merchantsPath,
                       Reply::json(QJsonArray {
                           fullStore(u"m"_s, u"banned"_s,
                                     { { "store_name_ar", "حرير بغداد" },
                                       { "kyc_document_front", "https://example.invalid/a.png" } }) }));
        // The theme is set before the page is opened, so the page is built in it.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.openPage(u"m"_s));
        // This asks only that a picture came out; the test itself compares no pixels.
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_merchant_detail"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminMerchantDetailScreenTest)

} // namespace adminmerchantdetailscreentest
#include "admin_merchant_detail_screen_test.moc"
