/*
 * Drives the merchant's price-request screen against a fake backend and checks what its cards and
 * its answer sheet show and send. Each test puts the list reply in place, opens the screen through
 * the Quotes fixture, finds widgets by object name and compares their texts. The answer tests also
 * set a PATCH reply before tapping the reply button, then follow the sheet from typing to sending
 * and read the body the backend recorded. The backend's replies must be set before the step that
 * asks for them, and the event loop must settle before a changed card is read.
 */
#include "support/test_registry.h"
#include "support/wait_or_fail.h"
#include "toolkit/pill.h"
#include "uis/screens/merchant/merchant_order_requests_screen.h"
#include "uis/screens/merchant/merchant_store_fixture.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace merchantorderrequestsscreentest {

using namespace merchantstore;

namespace {

// Builds a pending request with every field filled. Entries of `extra` go over the defaults, so a
// test names just what differs: { "status", "closed" } changes the status and leaves the customer,
// size and notes as they are.
QJsonObject quote(const QString &id, const QJsonObject &extra = {})
{
    return merged(
        QJsonObject { { "id", id },
                      { "customer_name", "Zainab Ali" },
                      { "customer_phone", "+9647701000001" },
                      { "product", QJsonObject { { "title_ar", "حرير أحمر" }, { "title_en", "Red silk" } } },
                      { "size", "L" },
                      { "length", "3 m" },
                      { "quantity", 2 },
                      { "color", "red" },
                      { "notes", "For a wedding" },
                      { "status", "pending" } },
        extra);
}

// The app with the request screen open, plus lookups by object name. A test calls openScreen()
// first, because cards() reads `screen` directly.
struct Quotes : StoreApp
{
    using StoreApp::StoreApp;

    // Null until openScreen() has run.
    MerchantOrderRequestsScreen *screen = nullptr;

    // The list reply is set before the page opens, since opening the page is what asks for it. A
    // QVERIFY that fails in here returns from this helper and not from the test that called it.
    void openScreen(const QJsonArray &requests)
    {
        backend().on(u"GET"_s, u"merchant/order-requests/"_s, Reply::json(requests));
        screen = open<MerchantOrderRequestsScreen>(u"/merchant-order-requests"_s);
        QVERIFY(screen);
    }
    // Searches again on every call, so a test that calls it after an answer gets the cards that
    // exist then.
    QList<AppCard *> cards() { return screen->findChildren<AppCard *>(u"merchantQuoteCard"_s); }
    // A missing label and an empty one both give an empty string. Where the difference matters, a
    // test has to look for the label itself.
    static QString inCard(AppCard *card, const QString &name)
    {
        auto *label = card->findChild<QLabel *>(name);
        return label ? testsupport::readText(label->text()) : QString();
    }
    // The detail lines share one object name, so they are told apart by position: the result keeps
    // the order in which findChildren() returns them.
    static QStringList details(AppCard *card)
    {
        QStringList texts;
        for (QLabel *label : card->findChildren<QLabel *>(u"quoteDetail"_s))
            texts << testsupport::readText(label->text());
        return texts;
    }
    // Null while no sheet is open, which is how the tests wait for it to close. It is looked up in
    // the window, not in the screen.
    QWidget *sheet() { return window()->findChild<QWidget *>(u"merchantQuoteSheet"_s); }
    // Waits for a PATCH to this request's own path and returns the body of the latest one. The
    // wait comes first because last() needs a list that is not empty.
    QJsonObject sent(const QString &id)
    {
        testsupport::expectInTime(
            waitUntil([&] {
                return backend().requestCount(u"PATCH"_s, u"merchant/order-requests/"_s + id + u"/"_s) > 0;
            }),
            "the answer to be sent");
        return backend()
            .requests(u"PATCH"_s, u"merchant/order-requests/"_s + id + u"/"_s)
            .last()
            .jsonObject();
    }
};

} // namespace

class MerchantOrderRequestsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheRequests()
    {
        // English is chosen on purpose: the labels expected below are Arabic all the same.
        Quotes app(u"en"_s);
        app.openScreen({ quote(u"q-1"_s),
                         QJsonObject { { "id", "q-2" },
                                       { "customer_phone_number", "+9647509990000" },
                                       { "product", QJsonObject { { "title_ku", "ئاوریشم" } } },
                                       { "quantity", 0 } },
                         quote(u"q-3"_s, { { "status", "closed" }, { "product", QJsonValue::Null } }),
                         quote(u"q-4"_s, { { "status", "responded" } }) });
        QCOMPARE(app.backend().requestCount(u"GET"_s, u"merchant/order-requests/"_s), 1);
        const QList<AppCard *> cards = app.cards();
        QCOMPARE(cards.size(), 4);
        // Arabic texts in every language; the product title chosen for Arabic.
        QCOMPARE(Quotes::inCard(cards[0], u"quoteCustomer"_s), u"Zainab Ali"_s);
        QCOMPARE(cards[0]->findChild<Pill *>(u"quoteStatus"_s)->text(), u"قيد الانتظار"_s);
        // The phone number sits between U+2066 and U+2069, a left-to-right isolate, so its plus
        // sign and digits keep their order inside Arabic text.
        QCOMPARE(Quotes::inCard(cards[0], u"quotePhone"_s), u"\u2066+9647701000001\u2069"_s);
        QCOMPARE(Quotes::inCard(cards[0], u"quoteProduct"_s), u"حرير أحمر"_s);
        QCOMPARE(Quotes::details(cards[0]),
                 (QStringList { u"المقاس: L"_s, u"الطول: 3 m"_s, u"العدد: 2"_s, u"اللون: red"_s }));
        QCOMPARE(Quotes::inCard(cards[0], u"quoteNotes"_s), u"For a wedding"_s);
        // No name, the other phone key, a Kurdish-only title, quantity 0 read as 1.
        QCOMPARE(Quotes::inCard(cards[1], u"quoteCustomer"_s), u"عميل"_s);
        QCOMPARE(Quotes::inCard(cards[1], u"quotePhone"_s), u"\u2066+9647509990000\u2069"_s);
        QCOMPARE(Quotes::inCard(cards[1], u"quoteProduct"_s), u"ئاوریشم"_s);
        // Size, length and color are missing from q-2 and leave no line behind, so the quantity
        // stands alone.
        QCOMPARE(Quotes::details(cards[1]), QStringList { u"العدد: 1"_s });
        // Looks for the label directly, because inCard() would give the same empty string for a
        // label that is there without text.
        QVERIFY(!cards[1]->findChild<QLabel *>(u"quoteNotes"_s));
        // A product that is null still yields a card, just without a title.
        QCOMPARE(Quotes::inCard(cards[2], u"quoteProduct"_s), QString());
    }

    // The tone travels as an int column and is cast back in the test. An empty status in the
    // "missing" row stands for a request without that key, which must read as pending.
    void statusLabels_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::newRow("pending") << u"pending"_s << u"قيد الانتظار"_s << int(Tone::warning);
        QTest::newRow("missing") << u""_s << u"قيد الانتظار"_s << int(Tone::warning);
        QTest::newRow("responded") << u"responded"_s << u"تم الرد"_s << int(Tone::success);
        QTest::newRow("closed") << u"closed"_s << u"مغلق"_s << int(Tone::muted);
    }
    void statusLabels()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(int, tone);
        Quotes app;
        QJsonObject request = quote(u"q-1"_s);
        // Removes the key rather than sending an empty string, so the screen meets a request that
        // has no status at all.
        if (status.isEmpty())
            request.remove(u"status"_s);
        else
            request.insert(u"status"_s, status);
        app.openScreen({ request });
        auto *pill = app.cards().first()->findChild<Pill *>(u"quoteStatus"_s);
        QVERIFY(pill);
        QCOMPARE(pill->text(), label);
        QCOMPARE(pill->color(), toneColor(Tone(tone)));
    }

    void emptyList()
    {
        Quotes app;
        app.openScreen({});
        QCOMPARE(app.screen->findChild<PageStates *>()->state(), PageStates::State::empty);
    }

    // Follows one answer through: typed, trimmed, sent, sheet closed, card updated, and the sheet
    // opened again with the stored text.
    void answersARequest()
    {
        Quotes app;
        app.openScreen({ quote(u"q-1"_s) });
        app.backend().on(u"PATCH"_s, u"merchant/order-requests/q-1/"_s,
                         Reply::json(quote(u"q-1"_s,
                                           { { "status", "responded" },
                                             { "response_notes", "45,000 IQD, ready in 3 days" } })));
        click(app.cards().first()->findChild<QPushButton *>(u"quoteReply"_s));
        app.harness.settle();
        QVERIFY(app.sheet());
        app.type(u"merchantQuoteSheetText"_s, u"  45,000 IQD, ready in 3 days "_s);
        app.press(u"merchantQuoteSheetSend"_s);
        // Compares the whole body, so an extra key would fail as well as a wrong one. The spaces
        // typed around the text must be gone.
        QCOMPARE(
            app.sent(u"q-1"_s),
            (QJsonObject { { "status", "responded" }, { "response_notes", "45,000 IQD, ready in 3 days" } }));
        // The sheet closes some time after the request is recorded, so its end is waited for
        // before the card is read.
        QVERIFY(waitUntil([&] { return !app.sheet(); }));
        app.harness.settle();
        QCOMPARE(app.cards().first()->findChild<Pill *>(u"quoteStatus"_s)->text(), u"تم الرد"_s);
        // Opened again, the sheet starts from the earlier answer.
        click(app.cards().first()->findChild<QPushButton *>(u"quoteReply"_s));
        app.harness.settle();
        QCOMPARE(app.part<AppTextField>(u"merchantQuoteSheetText"_s)->text(),
                 u"45,000 IQD, ready in 3 days"_s);
    }

    // An answer needs a text; closing does not.
    void emptyAnswerIsRefusedButCloseIsNot()
    {
        Quotes app;
        app.openScreen({ quote(u"q-1"_s) });
        app.backend().on(u"PATCH"_s, u"merchant/order-requests/q-1/"_s,
                         Reply::json(quote(u"q-1"_s, { { "status", "closed" } })));
        click(app.cards().first()->findChild<QPushButton *>(u"quoteReply"_s));
        app.harness.settle();
        app.type(u"merchantQuoteSheetText"_s, u"   "_s);
        app.press(u"merchantQuoteSheetSend"_s);
        QVERIFY(app.part<AppTextField>(u"merchantQuoteSheetText"_s)->hasError());
        QVERIFY(app.sheet());
        // Counted before the close button is pressed, because closing sends its PATCH to this same
        // path.
        QCOMPARE(app.backend().requestCount(u"PATCH"_s, u"merchant/order-requests/q-1/"_s), 0);
        app.press(u"merchantQuoteSheetClose"_s);
        // The three blanks typed earlier are trimmed away here too, so closing sends an empty
        // response_notes.
        QCOMPARE(app.sent(u"q-1"_s), (QJsonObject { { "status", "closed" }, { "response_notes", "" } }));
        QVERIFY(waitUntil([&] { return !app.sheet(); }));
        app.harness.settle();
        QCOMPARE(app.cards().first()->findChild<Pill *>(u"quoteStatus"_s)->text(), u"مغلق"_s);
    }

    // After a refusal the server's message is shown and the sheet stays open with the typed text,
    // so the merchant can try again. The card keeps its pending label.
    void refusedAnswerKeepsTheSheet()
    {
        Quotes app;
        app.openScreen({ quote(u"q-1"_s) });
        app.backend().on(u"PATCH"_s, u"merchant/order-requests/q-1/"_s,
                         Reply::error(400, u"This request is already closed."_s));
        click(app.cards().first()->findChild<QPushButton *>(u"quoteReply"_s));
        app.harness.settle();
        app.type(u"merchantQuoteSheetText"_s, u"Price: 20,000"_s);
        app.press(u"merchantQuoteSheetSend"_s);
        QCOMPARE(app.message(), u"This request is already closed."_s);
        QVERIFY(app.sheet());
        QCOMPARE(app.part<AppTextField>(u"merchantQuoteSheetText"_s)->text(), u"Price: 20,000"_s);
        app.harness.settle();
        QCOMPARE(app.cards().first()->findChild<Pill *>(u"quoteStatus"_s)->text(), u"قيد الانتظار"_s);
    }

    void screenshots_data() { testsupport::addLookRows(); }
    // Takes two pictures per locale and look: the list with one card in each status, then the
    // sheet with an answer typed. `userData` lives to the end of the function and so covers both.
    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Quotes app(locale);
        app.setDark(dark);
        app.openScreen({ quote(u"q-1"_s),
                         quote(u"q-2"_s, { { "status", "responded" }, { "customer_name", "Karwan" } }),
                         quote(u"q-3"_s, { { "status", "closed" }, { "notes", "" } }) });
        // The colour is what the customer typed in the request.
        const testsupport::AllowShownTexts userData { { u"red"_s } };
        testsupport::grabLook(app.window(), u"merchant_order_requests"_s, locale, dark);
        click(app.cards().first()->findChild<QPushButton *>(u"quoteReply"_s));
        app.harness.settle();
        app.type(u"merchantQuoteSheetText"_s, u"السعر 45,000 دينار، جاهز خلال 3 أيام"_s);
        testsupport::grabLook(app.window(), u"merchant_order_requests_sheet"_s, locale, dark);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included below,
// once the class is complete.
KESTOVA_TEST(MerchantOrderRequestsScreenTest)

} // namespace merchantorderrequestsscreentest
#include "merchant_order_requests_screen_test.moc"
