/*
 * Runs the customer's order request list in a started app against a scripted backend and checks
 * what appears on screen. A test scripts the answers for one path, opens the screen through the
 * Requests fixture, waits until the list, the error or the empty state shows, and then reads the
 * cards by object name. Answers have to be scripted, and held where a state in between matters,
 * before the step that sends the request. One test also sends a request through the form first, to
 * check that the list picks it up from the provider they share.
 */
#include "classes/models/catalog/product_detail.h"
#include "providers/order_request_provider.h"
#include "support/test_registry.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/customer_fixture.h"
#include "uis/screens/customer/my_order_requests_screen.h"
#include "uis/screens/customer/submit_order_request_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/route_names.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace myorderrequestsscreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Loading the list (GET) and sending a new request (POST) share this path, so the method is what
// tells them apart when an answer is scripted or requests are counted.
const QString requestsPath = u"order-requests/"_s;

// Carries a title for each of three languages, so the title on a card shows which one the app
// picked. With the fixture's default locale "en" that is "Printed balloon".
QJsonObject snapshot()
{
    return QJsonObject { { "title_ar", "بالون مطبوع" },
                         { "title_ku", "باڵۆنی چاپکراو" },
                         { "title_en", "Printed balloon" },
                         { "cover_image", "https://img.example/press.png" } };
}

// Builds a pending request with quantity 2 and empty texts; keys in extra replace these defaults.
// request("oq-2", {status: closed}) therefore still has quantity 2 and the snapshot, and its card
// shows a single detail line, the quantity.
QJsonObject request(const QString &id, const QJsonObject &extra = {})
{
    return merged(QJsonObject { { "id", id },
                                { "product", snapshot() },
                                { "size", "" },
                                { "length", "" },
                                { "quantity", 2 },
                                { "pattern", "" },
                                { "color", "" },
                                { "grade", "" },
                                { "notes", "" },
                                { "status", "pending" },
                                { "response_notes", "" } },
                  extra);
}

// screen stays null until open() has run, and the lookups below go through it, so a test calls
// open() before any of them.
struct Requests : CustomerApp
{
    MyOrderRequestsScreen *screen = nullptr;

    explicit Requests(const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    { }

    // Starts the app only if the test has not done so already. That lets a test start it early, to
    // load the provider or send a request first, and still open the list in the same running app.
    void open()
    {
        if (!harness.isStarted())
            start();
        harness.navigator().pushNamed(routenames::myOrderRequests);
        harness.settle();
        screen = harness.currentPage<MyOrderRequestsScreen>();
        QVERIFY(screen);
    }
    // A widget that does not exist counts as not showing, so this can be polled while the screen
    // is still building. isVisible() also needs every ancestor to be visible, the screen included.
    bool showing(const QString &name)
    {
        auto *widget = screen->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }
    RecordList *list() { return testsupport::findChild<RecordList>(screen, u"myOrderRequestsList"_s); }
    // Tests poll this until it is non-null before they read a card, since rows exist only once an
    // answer has filled the list.
    QWidget *card(int index) { return list()->rowWidget(index); }
    // Asks for visibility relative to the card, so the result does not depend on whether the card
    // itself is on screen at that moment, only on whether the card hides the part.
    bool cardShows(int index, const QString &part)
    {
        auto *widget = card(index)->findChild<QWidget *>(part);
        return widget && widget->isVisibleTo(card(index));
    }
    QString cardText(int index, const QString &part)
    {
        return testsupport::readText(testsupport::findChild<QLabel>(card(index), part)->text());
    }
    // The detail lines shown, in order.
    QStringList details(int index)
    {
        QStringList shown;
        // Each card has six detail labels, numbered 0 to 5, and hides those without a value.
        // Skipping the hidden ones leaves the visible lines in label order, so a gap in the
        // numbering does not matter to the caller.
        for (int i = 0; i < 6; ++i) {
            auto *line = testsupport::findChild<QLabel>(card(index),
                                                        u"orderRequestCardDetail"_s + QString::number(i));
            if (line->isVisibleTo(card(index)))
                shown.append(testsupport::readText(line->text()));
        }
        return shown;
    }
};

} // namespace

// Each test builds its own Requests, so scripted answers, request counts and provider state do not
// carry over from one test or data row to the next.
class MyOrderRequestsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadingThenRequests()
    {
        Requests f;
        f.start();
        f.backend().on(u"GET"_s, requestsPath,
                       Reply::json(QJsonArray { request(u"oq-1"_s), request(u"oq-2"_s) }));
        // Keeps the answer back so that the loading state lasts long enough to be checked. Without
        // the hold the list could replace it before the checks run.
        f.backend().hold(u"GET"_s, requestsPath);
        f.open();
        QVERIFY(f.backend().waitForRequests(u"GET"_s, requestsPath, 1));
        QVERIFY(f.showing(u"myOrderRequestsLoading"_s));
        // The screen's own wording is expected in Arabic although the fixture runs in "en"; the
        // product title below, taken from the snapshot, does follow the locale.
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(), u"طلبات عروض الأسعار"_s);
        f.backend().stopHolding(u"GET"_s, requestsPath);
        QVERIFY(waitUntil([&] { return f.showing(u"myOrderRequestsList"_s) && f.card(1); }));
        QCOMPARE(f.cardText(0, u"orderRequestCardTitle"_s), u"Printed balloon"_s);

        // F5 loads again.
        QTest::keyClick(f.list(), Qt::Key_F5);
        // The count includes the first load, so a total of 2 proves that the key press sent
        // exactly the one further request that is waited for.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, requestsPath, 2));
    }

    // A failed first load is a failure with a retry, not "no requests".
    void failedLoadOffersARetry()
    {
        Requests f;
        f.backend().on(u"GET"_s, requestsPath, Reply::json(QJsonArray { request(u"oq-1"_s) }));
        // The one-off answer goes out before the standing one: the first GET gets the 503 and the
        // retry gets the list with oq-1. The test relies on the first load being a single request.
        f.backend().once(u"GET"_s, requestsPath, Reply::error(503, u"Quotes are resting."_s));
        f.open();
        QVERIFY(waitUntil([&] { return f.showing(u"myOrderRequestsError"_s); }));
        auto *error = testsupport::findChild<NetworkErrorWidget>(f.screen, u"myOrderRequestsError"_s);
        // The text comes from the server's error answer, not from a general failure message.
        QCOMPARE(error->messageLabel()->text(), u"Quotes are resting."_s);
        click(error->retryButton());
        QVERIFY(waitUntil([&] { return f.showing(u"myOrderRequestsList"_s) && f.card(0); }));
    }

    void emptyList()
    {
        Requests f;
        f.backend().on(u"GET"_s, requestsPath, Reply::json(QJsonArray {}));
        f.open();
        QVERIFY(waitUntil([&] { return f.showing(u"myOrderRequestsEmpty"_s); }));
        auto *empty = testsupport::findChild<EmptyState>(f.screen, u"myOrderRequestsEmpty"_s);
        QCOMPARE(empty->title(), u"لا توجد طلبات"_s);
        QCOMPARE(empty->message(), u"لم تقم بإرسال أي طلب عرض سعر بعد."_s);
    }

    void cards_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("status");
        // The tone travels as an int and is cast back in cards(), so the enum needs no metatype
        // registration to be a test column.
        QTest::addColumn<int>("tone");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("reply"); // "" for no reply box
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("title");

        // The reply box needs both the status "responded" and a non-empty response. This row has
        // both; the next one has a response but is closed, and the third is responded with an
        // empty text, so neither of those shows the box.
        QTest::newRow("responded with a reply")
            << request(u"oq-1"_s,
                       { { "status", "responded" },
                         { "response_notes", "310000 IQD, ready in a week" },
                         { "pattern", "BP-100" },
                         { "color", "أحمر" } })
            << u"تم الرد"_s << int(Tone::success)
            << QStringList { u"العدد: 2"_s, u"الباترن: BP-100"_s, u"اللون: أحمر"_s }
            << u"رد التاجر: 310000 IQD, ready in a week"_s << true << u"Printed balloon"_s;
        QTest::newRow("closed keeps its reply back")
            << request(u"oq-2"_s, { { "status", "closed" }, { "response_notes", "No longer made." } })
            << u"مغلق"_s << int(Tone::muted) << QStringList { u"العدد: 2"_s } << QString() << true
            << u"Printed balloon"_s;
        QTest::newRow("responded with an empty reply")
            << request(u"oq-3"_s, { { "status", "responded" } }) << u"تم الرد"_s << int(Tone::success)
            << QStringList { u"العدد: 2"_s } << QString() << true << u"Printed balloon"_s;
        // Fixes the order of the lines: size, length, quantity, pattern, colour, grade. The grade
        // is printed as the raw code the server sent.
        QTest::newRow("every detail, grade as its code")
            << request(u"oq-4"_s,
                       { { "size", "10cm" },
                         { "length", "200cm" },
                         { "pattern", "wave" },
                         { "color", "white" },
                         { "grade", "excellent_1" } })
            << u"قيد الانتظار"_s << int(Tone::warning)
            << QStringList { u"المقاس: 10cm"_s,  u"الطول: 200cm"_s, u"العدد: 2"_s,
                             u"الباترن: wave"_s, u"اللون: white"_s, u"الدرجة: excellent_1"_s }
            << QString() << true << u"Printed balloon"_s;
        // Three fallbacks at once: a null product leaves the title empty and hides the image,
        // quantity 0 is shown as 1, and a status the app does not know gets the label and tone of
        // a pending request.
        QTest::newRow("no snapshot, quantity 0, unknown status")
            << request(u"oq-5"_s,
                       { { "product", QJsonValue::Null }, { "quantity", 0 }, { "status", "archived" } })
            << u"قيد الانتظار"_s << int(Tone::warning) << QStringList { u"العدد: 1"_s } << QString() << false
            << QString();
        // The lambda is there because removing a key needs a modifiable object. A missing quantity
        // reads as 1, just like 0 above, and blanking only the picture leaves the title in place.
        QTest::newRow("quantity absent, snapshot without a picture") <<
            [] {
                QJsonObject json
                    = request(u"oq-6"_s, { { "product", merged(snapshot(), { { "cover_image", "" } }) } });
                json.remove(u"quantity"_s);
                return json;
            }() << u"قيد الانتظار"_s << int(Tone::warning) << QStringList { u"العدد: 1"_s }
                                                                     << QString() << false
                                                                     << u"Printed balloon"_s;
    }

    void cards()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, status);
        QFETCH(int, tone);
        QFETCH(QStringList, details);
        QFETCH(QString, reply);
        QFETCH(bool, image);
        QFETCH(QString, title);
        Requests f;
        f.backend().on(u"GET"_s, requestsPath, Reply::json(QJsonArray { json }));
        f.open();
        QVERIFY(waitUntil([&] { return f.showing(u"myOrderRequestsList"_s) && f.card(0); }));
        auto *pill = testsupport::findChild<Pill>(f.card(0), u"orderRequestCardStatus"_s);
        QCOMPARE(pill->text(), status);
        QCOMPARE(pill->color(), toneColor(Tone(tone)));
        QCOMPARE(f.details(0), details);
        // An empty expected reply means the box must be hidden, so its text is compared only when
        // there is one.
        QCOMPARE(f.cardShows(0, u"orderRequestCardReply"_s), !reply.isEmpty());
        if (!reply.isEmpty())
            QCOMPARE(f.cardText(0, u"orderRequestCardReplyText"_s), reply);
        QCOMPARE(f.cardShows(0, u"orderRequestCardImage"_s), image);
        QCOMPARE(f.cardText(0, u"orderRequestCardTitle"_s), title);
    }

    void notesShowOnlyWhenGiven()
    {
        Requests f;
        f.backend().on(u"GET"_s, requestsPath,
                       Reply::json(QJsonArray { request(u"oq-1"_s, { { "notes", "للحفلات المدرسية" } }),
                                                request(u"oq-2"_s) }));
        f.open();
        // Both rows must exist before the checks, because the second card proves that the notes
        // label is hidden when the notes are empty.
        QVERIFY(waitUntil([&] { return f.card(0) && f.card(1); }));
        QVERIFY(f.cardShows(0, u"orderRequestCardNotes"_s));
        QCOMPARE(f.cardText(0, u"orderRequestCardNotes"_s), u"للحفلات المدرسية"_s);
        QVERIFY(!f.cardShows(1, u"orderRequestCardNotes"_s));
    }

    // A request sent from the form is on top when the list opens, before its reload answers.
    void sentRequestShowsFirst()
    {
        Requests f;
        f.start();
        f.backend().on(u"GET"_s, requestsPath, Reply::json(QJsonArray { request(u"oq-1"_s) }));
        // The answer carries notes that the test never enters in the form, so finding "fresh" on a
        // card proves the card was built from the server's answer.
        f.backend().on(u"POST"_s, requestsPath,
                       Reply::json(request(u"oq-9"_s, { { "notes", "fresh" } }), 201));
        // Puts oq-1 into the provider before anything is sent, so the new request has an existing
        // list to be placed on top of.
        runSync(f.harness.read<OrderRequestProvider>().loadMyRequests());
        f.harness.navigator().pushNamed(
            routenames::submitOrderRequest,
            ProductDetail::fromJson(product(u"press"_s, { { "product_type", "balloon_press" } })));
        f.harness.settle();
        click(f.harness.currentPage<SubmitOrderRequestScreen>(), u"orderRequestSubmit"_s);
        QVERIFY(
            waitUntil([&] { return f.harness.window()->findChild<QWidget *>(u"orderRequestSentDialog"_s); }));
        click(f.harness.window(), u"orderRequestSentOk"_s);
        // The form has to be gone before the list is opened, so that the list is pushed from where
        // the form was left.
        QVERIFY(waitUntil([&] { return !f.harness.currentPage<SubmitOrderRequestScreen>(); }));

        // From here on no GET is answered, and the scripted one would return oq-1 alone. Two rows
        // with "fresh" on top can then only come from what the provider already holds.
        f.backend().hold(u"GET"_s, requestsPath);
        f.open();
        QVERIFY(waitUntil([&] { return f.card(1) != nullptr; }));
        QCOMPARE(f.cardText(0, u"orderRequestCardNotes"_s), u"fresh"_s);
        f.backend().stopHolding(u"GET"_s, requestsPath);
    }

    // A reload that fails keeps the list and says so.
    void failedReloadKeepsTheList()
    {
        Requests f;
        f.backend().on(u"GET"_s, requestsPath, Reply::error(500, u"Down."_s));
        // The reverse of the failed first load: the one-off answer lets the first GET succeed, and
        // the standing 500 meets the F5 reload.
        f.backend().once(u"GET"_s, requestsPath, Reply::json(QJsonArray { request(u"oq-1"_s) }));
        f.open();
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        QTest::keyClick(f.list(), Qt::Key_F5);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, requestsPath, 2));
        // The bar is searched for in the window, not in the screen, and may not exist yet on the
        // first polls, hence the null check.
        QVERIFY(waitUntil([&] {
            auto *bar = f.harness.window()->findChild<QLabel *>(u"messageBarText"_s);
            return bar && bar->isVisible() && bar->text() == u"Down."_s;
        }));
        QVERIFY(f.showing(u"myOrderRequestsList"_s));
        QVERIFY(f.card(0));
    }

    void looks_data() { testsupport::addLookRows(); }

    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // The rows cover locale and dark mode; the three requests put a replied, a pending and a
        // closed card without a snapshot into one picture.
        Requests f(locale);
        f.setDark(dark);
        f.start();
        f.backend().on(
            u"GET"_s, requestsPath,
            Reply::json(QJsonArray {
                request(u"oq-1"_s,
                        { { "status", "responded" },
                          { "pattern", "BP-100" },
                          { "color", "أحمر" },
                          { "notes", "للحفلات المدرسية" },
                          { "response_notes", "السعر 310000 دينار للقطعتين" } }),
                request(u"oq-2"_s, { { "size", "10cm" }, { "length", "200cm" }, { "grade", "short" } }),
                request(u"oq-3"_s, { { "status", "closed" }, { "product", QJsonValue::Null } }),
            }));
        f.open();
        QVERIFY(waitUntil([&] { return f.card(2) != nullptr; }));
        QTest::qWait(100);
        // The request's details are what the customer typed.
        const testsupport::AllowShownTexts userData { { u"short"_s } };
        // The "short" allowed above is the grade of oq-2, which the card prints as its raw code in
        // every locale.
        testsupport::grabLook(f.harness.window(), u"my_order_requests"_s, locale, dark);
    }
};

// The class uses Q_OBJECT inside a .cpp, so the .moc include at the end of the file has to stay
// for its meta-object to be compiled in.
KESTOVA_TEST(MyOrderRequestsScreenTest)

} // namespace myorderrequestsscreentest
#include "my_order_requests_screen_test.moc"
