/*
 * Drives the customer's AI chat page through its own widgets against a scripted backend, then
 * checks the request sent, the tiles shown and the messages the provider keeps. The test functions
 * build their own Chat, which sets a default answer with three products, open the page by its
 * route and then type, click or pick a picture. A reply is changed, or the chat path held, before
 * the click that sends, since the click starts the request. Answers arrive later through the event
 * loop, so a test waits for a request, a tile or the provider's loading flag before it reads the
 * result.
 */
#include "providers/ai_provider.h"
#include "support/channel_fakes.h"
#include "support/test_registry.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/customer/ai_chat_message_tile.h"
#include "uis/screens/customer/ai_chat_screen.h"
#include "uis/screens/customer/customer_fixture.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/product/product_card.h"
#include "utils/constants/route_names.h"

#include <QAccessible>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace aichatscreentest {

using namespace customertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Replies are registered, held and counted under this same path, so a different spelling in one
// place would make a test wait for a request that is counted elsewhere.
const QString chatPath = u"ai/chat/"_s;

// Wraps the message in the success and data envelope. When no products are given the key is still
// there with an empty array, which is the case answerWithoutProductsHasNoToggle sends.
QJsonObject answer(const QString &message, const QJsonArray &products = {})
{
    return QJsonObject { { "success", true },
                         { "data", QJsonObject { { "message", message }, { "products", products } } } };
}

// A suggestion as the assistant sends it: the store by "name" only, no list price.
QJsonObject suggestion(const QString &slug)
{
    // The merchant carries an id and a name but no language-specific names;
    // textQuestionWithSuggestions relies on this when it expects storeNameEn to be filled from the
    // plain name.
    QJsonObject json
        = product(slug, { { "merchant", QJsonObject { { "id", "s-1" }, { "name", "Baghdad Silk" } } } });
    json.remove(u"base_price_minor"_s);
    return json;
}

// The app signed in as a customer, plus the steps and lookups the tests share. The lookups search
// the widgets anew at each call, so they follow tiles that are added or removed between two calls.
struct Chat : CustomerApp
{
    // Set by open() and null before it. Once the chat page is popped it must not be used until
    // open() has run again; a test reads the provider or the window in between.
    AIChatScreen *screen = nullptr;
    QTemporaryDir folder;

    explicit Chat(const QString &locale = u"en"_s)
        : CustomerApp(u"customer"_s, locale)
    {
        // A test that needs another answer registers the same path again, and the later reply
        // takes the place of this one.
        backend().on(u"POST"_s, chatPath,
                     Reply::json(answer(u"Here are silks."_s,
                                        QJsonArray { suggestion(u"silk-1"_s), suggestion(u"silk-2"_s),
                                                     suggestion(u"silk-3"_s) })));
        // Serves the detail page behind a suggestion. textQuestionWithSuggestions clicks the
        // second card, silk-2, so the record agrees with the card.
        backend().on(u"GET"_s, u"products/*/"_s, Reply::json(product(u"silk-2"_s)));
    }

    // Starts the app unless it runs already, because looks() starts it beforehand and
    // answerAfterThePageClosed() opens the page twice. A failing QVERIFY marks the test as failed
    // but returns from this helper alone.
    void open()
    {
        if (!harness.isStarted())
            start();
        harness.navigator().pushNamed(routenames::aiChat);
        harness.settle();
        screen = harness.currentPage<AIChatScreen>();
        QVERIFY(screen);
    }
    QLineEdit *input() { return testsupport::findChild<QLineEdit>(screen, u"aiChatInput"_s); }
    TapWidget *send() { return testsupport::findChild<TapWidget>(screen, u"aiChatSend"_s); }
    QToolButton *imageButton() { return testsupport::findChild<QToolButton>(screen, u"aiChatImageButton"_s); }
    // A widget that does not exist counts as not showing, so a test can ask about a part whether
    // the page hides it or has not built it.
    bool showing(const QString &name)
    {
        auto *widget = screen->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(screen) && widget->isVisible();
    }
    // The settle between typing and clicking lets the page take in the text and enable the button.
    // Nothing is awaited after the click, so the caller waits for a request or a tile itself.
    void ask(const QString &text)
    {
        testsupport::typeText(input(), text);
        harness.settle();
        click(send());
    }
    // Gives null past the end instead of failing, so waitUntil can poll for an answer that is
    // still on its way. In a fresh conversation the question is tile 0 and its answer tile 1.
    AIChatMessageTile *tile(int index)
    {
        const QList<AIChatMessageTile *> tiles = screen->messageTiles();
        return index < tiles.size() ? tiles.at(index) : nullptr;
    }
    // The tile must exist already; wait for tile(index) to be non-null before reading an answer's
    // text.
    QString tileText(int index)
    {
        return testsupport::readText(
            testsupport::findChild<QLabel>(tile(index), u"aiChatBubbleText"_s)->text());
    }
    QWidget *tilePart(int index, const QString &name) { return tile(index)->findChild<QWidget *>(name); }
    QString toggleText(int index)
    {
        return testsupport::readText(
            testsupport::findChild<QLabel>(tile(index), u"aiChatProductsToggleText"_s)->text());
    }
    // The bar is looked up in the window, not in the page, so it can still be read after the page
    // has closed. A missing bar and a hidden one both give an empty string, which the tests take
    // as no message.
    QString messageText()
    {
        auto *bar = harness.window()->findChild<QLabel *>(u"messageBarText"_s);
        return bar && bar->isVisible() ? bar->text() : QString();
    }
    // Null when the bar offers no action; failures() uses this to tell errors that can be retried
    // from those that cannot.
    QPushButton *messageAction()
    {
        auto *action = harness.window()->findChild<QPushButton *>(u"messageBarAction"_s);
        return action && action->isVisible() ? action : nullptr;
    }
    // A request counts as soon as it reaches the backend, even while its reply is held:
    // textQuestionWithSuggestions sees 1 here before the answer is released.
    int asked() { return backend().requestCount(u"POST"_s, chatPath); }
    // A file of `bytes` bytes that the picker hands on as chosen (no picture to re-encode).
    QString fileOf(const QString &name, qint64 bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // The file is flushed and closed when it leaves scope at the return, so it has its full
        // size by the time the picker opens the path.
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(bytes, 'x'));
        return path;
    }
    // A small real picture; the picker re-encodes it as "<name>.jpg".
    QString pictureOf(const QString &name)
    {
        const QString path = folder.filePath(name);
        QImage image(40, 30, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled. The save below takes its format
        // from the file name's suffix, so the name must end in one Qt can write, such as .png.
        image.fill(Qt::darkYellow);
        image.save(path);
        return path;
    }
    // Goes the whole way from the image button through the choice of source to the chosen file.
    // The preview may still be on its way on return, so callers that need it wait for
    // aiChatImagePreview.
    void pick(const QString &path, const QString &source = u"aiChatImageSourceGallery"_s)
    {
        // The fake selector answers from its queue, so the path has to be there before the source
        // is clicked.
        harness.channels().fileSelector.queuePath(path);
        click(imageButton());
        QVERIFY(waitUntil([&] { return harness.window()->findChild<QWidget *>(source) != nullptr; }));
        click(harness.window()->findChild<QWidget *>(source));
        harness.settle();
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// one it is named after. The body runs once per row with a new Chat, so no conversation carries
// over from one row to the next.
class AIChatScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyConversationAndSendable()
    {
        Chat f;
        f.open();
        QVERIFY(f.showing(u"aiChatEmpty"_s));
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"appBarTitle"_s)->text(),
                 u"Smart Shopping Assistant"_s);
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"aiChatEmptyMessage"_s)->text(),
                 u"Ask AI about products and query using images"_s);
        QCOMPARE(f.input()->placeholderText(), u"Type a message or select an image..."_s);
        QCOMPARE(testsupport::findChild<QToolButton>(f.screen, u"aiChatClear"_s)->toolTip(), u"Clear"_s);
        QVERIFY(!f.send()->isEnabled());
        // A screen reader meets the send button while there is nothing to send: a button
        // named "Send" that is unavailable, not a panel without an action.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(f.send());
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), u"Send"_s);
        QVERIFY(face->state().disabled);
        // Blank text counts as nothing to send: three spaces leave the button disabled, while the
        // word typed further down enables it.
        testsupport::typeText(f.input(), u"   "_s);
        f.harness.settle();
        QVERIFY(!f.send()->isEnabled());
        click(f.send());
        // Return goes to the input and not to the button, so the disabled button alone would not
        // stop it; the count below covers both ways of sending.
        QTest::keyClick(f.input(), Qt::Key_Return);
        f.harness.settle();
        QCOMPARE(f.asked(), 0);
        testsupport::typeText(f.input(), u"silk"_s);
        f.harness.settle();
        QVERIFY(f.send()->isEnabled());
    }

    void textQuestionWithSuggestions()
    {
        Chat f;
        f.open();
        // Held before the question is asked, or the answer could arrive before the thinking state
        // has been looked at.
        f.backend().hold(u"POST"_s, chatPath);
        // The blanks around the text are there to be trimmed: both the request and the customer's
        // bubble must hold "silk scarves".
        f.ask(u"  silk scarves "_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, chatPath, 1));
        // Compares the whole body, so an additional key, such as an empty image, would fail too.
        QCOMPARE(f.backend().lastRequest().jsonObject(), (QJsonObject { { "message", "silk scarves" } }));
        f.harness.settle();
        // The question shows at once, the input is empty and nothing more can go.
        QCOMPARE(f.input()->text(), QString());
        QCOMPARE(f.tileText(0), u"silk scarves"_s);
        QVERIFY(f.showing(u"aiChatThinking"_s));
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"aiChatThinkingText"_s)->text(),
                 u"Gemini is thinking..."_s);
        // With text in the input again, the button can be disabled for one reason alone: the first
        // answer is still out.
        testsupport::typeText(f.input(), u"more"_s);
        f.harness.settle();
        QVERIFY(!f.send()->isEnabled());
        QVERIFY(!f.imageButton()->isEnabled());
        QTest::keyClick(f.input(), Qt::Key_Return);
        click(f.send());
        f.harness.settle();
        QCOMPARE(f.asked(), 1);

        f.backend().stopHolding(u"POST"_s, chatPath);
        QVERIFY(waitUntil([&] { return f.tile(1) != nullptr; }));
        f.harness.settle();
        QVERIFY(!f.showing(u"aiChatThinking"_s));
        QCOMPARE(f.tileText(1), u"Here are silks."_s);
        // The customer's own entry has no products; the answer's start hidden.
        QVERIFY(!f.tilePart(0, u"aiChatProductsToggle"_s)->isVisibleTo(f.tile(0)));
        // The number is the count of products in the answer, here the three suggestions that Chat
        // registers by default.
        QCOMPARE(f.toggleText(1), u"Show suggested products (3)"_s);
        QVERIFY(!f.tilePart(1, u"aiChatProductCarousel"_s)->isVisibleTo(f.tile(1)));

        click(f.tilePart(1, u"aiChatProductsToggle"_s));
        // Opening is awaited because the carousel fades in, while the later click that closes it
        // is checked at once.
        QVERIFY(waitUntil([&] { return f.tilePart(1, u"aiChatProductCarousel"_s)->isVisibleTo(f.tile(1)); }));
        QCOMPARE(f.toggleText(1), u"Hide suggested products"_s);
        const QList<ProductCard *> cards = f.tile(1)->productCards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards.at(0)->width(), 155);
        // The store's name arrives as "name" alone.
        QCOMPARE(cards.at(0)->product().merchant.storeNameEn, u"Baghdad Silk"_s);

        // The click is aimed at the AppCard inside the product card, the widget that says whether
        // the card is interactive.
        click(cards.at(1)->findChild<AppCard *>(u"productCard"_s));
        QVERIFY(waitUntil([&] { return f.harness.currentPage<ProductDetailScreen>() != nullptr; }));

        // Back on the page the conversation and the open carousel are as they were.
        f.harness.navigator().pop();
        f.harness.settle();
        QCOMPARE(f.tileText(1), u"Here are silks."_s);
        QVERIFY(f.tile(1)->productsShown());
        click(f.tilePart(1, u"aiChatProductsToggle"_s));
        QCOMPARE(f.toggleText(1), u"Show suggested products (3)"_s);
    }

    // Once the carousel has faded in, the window shows the suggested tiles without any
    // hover: at each tile's centre the window's own pixels (its backing store, what the
    // screen gets) are the tile's, as a fresh rendering of the tile has them, and not
    // the page's.
    void suggestionsShowOnTheWindow_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("ar") << u"ar"_s;
        QTest::newRow("en") << u"en"_s;
    }

    // Compares two pictures of the same tile: grab() has the widgets paint themselves afresh,
    // while grabWindow() reads what the window holds. A card that paints correctly but was not
    // brought to the window shows up only in the second.
    void suggestionsShowOnTheWindow()
    {
        QFETCH(QString, locale);
        Chat f(locale);
        f.open();
        f.ask(u"silk"_s);
        QVERIFY(waitUntil([&] { return f.tile(1) != nullptr; }));
        f.harness.settle();
        click(f.tilePart(1, u"aiChatProductsToggle"_s));

        QWidget *window = f.harness.window();
        AIChatMessageTile *tile = f.tile(1);
        const QList<ProductCard *> cards = tile->productCards();
        QCOMPARE(cards.size(), 3);
        // The page beside the carousel, in its indent.
        QWidget *carousel = f.tilePart(1, u"aiChatProductCarousel"_s);
        // A point 24 pixels left of the carousel at half its height, in the tile's coordinates.
        // With the carousel at x = 40 and 200 high, it is x = 16, 100 below the carousel's top.
        const QPoint pageSpot = carousel->mapTo(tile, QPoint(-24, carousel->height() / 2));
        const auto centreOf = [&](ProductCard *card) { return card->mapTo(tile, card->rect().center()); };
        QString unlike;
        const bool shown = waitUntil([&] {
            // Widget positions serve directly as pixel positions in both images, which holds at a
            // device pixel ratio of 1.
            const QImage rendered = tile->grab().toImage();
            const QImage onWindow = window->screen()->grabWindow(window->winId()).toImage();
            const QColor page = onWindow.pixelColor(tile->mapTo(window, pageSpot));
            // Emptied on each attempt, so a failure reports the cards of the last attempt and not
            // those that were merely late.
            unlike.clear();
            for (ProductCard *card : cards) {
                const QPoint centre = centreOf(card);
                // This colour goes into the report; the verdict rests on the window's colour
                // differing from the page's.
                const QColor drawn = rendered.pixelColor(centre);
                const QColor seen = onWindow.pixelColor(tile->mapTo(window, centre));
                // On the window each card is painted over the page (the fault: the page's
                // colour where a card stands until the pointer passes over it).
                if (seen == page)
                    unlike += u"%1: drawn %2, on the window %3, page %4; "_s.arg(
                        card->product().slug, drawn.name(), seen.name(), page.name());
            }
            return unlike.isEmpty();
        });
        QVERIFY2(shown, qPrintable(unlike));
        // Had the pointer been over a card, hovering could have repainted it and the check above
        // would prove nothing.
        for (ProductCard *card : cards)
            QVERIFY(!card->underMouse());
    }

    // A product the assistant names without a slug is shown, but leads nowhere.
    void suggestionWithoutSlugIsNoLink()
    {
        Chat f;
        QJsonObject bare = suggestion(u"bare"_s);
        bare.insert(u"slug"_s, u""_s);
        // Takes the place of the default answer, with the product without a slug first and an
        // ordinary one after it for comparison.
        f.backend().on(u"POST"_s, chatPath,
                       Reply::json(answer(u"One match."_s, { bare, suggestion(u"silk-1"_s) })));
        f.open();
        f.ask(u"silk"_s);
        QVERIFY(waitUntil([&] { return f.tile(1) != nullptr; }));
        f.harness.settle();
        click(f.tilePart(1, u"aiChatProductsToggle"_s));
        const QList<ProductCard *> cards = f.tile(1)->productCards();
        QCOMPARE(cards.size(), 2);
        auto *bareCard = cards.at(0)->findChild<AppCard *>(u"productCard"_s);
        QVERIFY(!bareCard->isInteractive());
        // The ordinary card has to stay a link, otherwise a carousel whose cards all ignore clicks
        // would pass as well.
        QVERIFY(cards.at(1)->findChild<AppCard *>(u"productCard"_s)->isInteractive());
        click(bareCard);
        f.harness.settle();
        QCOMPARE(f.harness.currentPage<AIChatScreen>(), f.screen);
    }

    void answerWithoutProductsHasNoToggle()
    {
        Chat f;
        f.backend().on(u"POST"_s, chatPath, Reply::json(answer(u"Hello!"_s)));
        f.open();
        f.ask(u"hi"_s);
        QVERIFY(waitUntil([&] { return f.tile(1) != nullptr; }));
        f.harness.settle();
        // The toggle is part of the tile even without products, so the test asks whether it is
        // hidden, not whether it is missing.
        QVERIFY(!f.tilePart(1, u"aiChatProductsToggle"_s)->isVisibleTo(f.tile(1)));
    }

    // A photo alone: sent under its bare file name, without a "message" part; the
    // customer's bubble has no text.
    void photoQuestion()
    {
        Chat f;
        f.open();
        f.pick(f.pictureOf(u"red dress.png"_s), u"aiChatImageSourceCamera"_s);
        QVERIFY(waitUntil([&] { return f.showing(u"aiChatImagePreview"_s); }));
        QCOMPARE(testsupport::findChild<QLabel>(f.screen, u"aiChatImageName"_s)->toolTip(),
                 u"red dress.jpg"_s);
        QVERIFY(f.send()->isEnabled());
        click(f.send());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, chatPath, 1));
        const testsupport::RecordedRequest sent = f.backend().lastRequest();
        // With a picture the question travels as form parts instead of a JSON object. A missing
        // part tests as false, so the image is checked before its file name is read.
        QVERIFY(!sent.part(u"message"_s));
        QVERIFY(sent.part(u"image"_s));
        QCOMPARE(sent.part(u"image"_s)->fileName, u"red dress.jpg"_s);
        f.harness.settle();
        QVERIFY(!f.showing(u"aiChatImagePreview"_s));
        QVERIFY(waitUntil([&] { return f.tile(1) != nullptr; }));
        QCOMPARE(f.tileText(0), QString());
    }

    void photoWithText()
    {
        Chat f;
        f.open();
        f.pick(f.pictureOf(u"sofa.png"_s));
        QVERIFY(waitUntil([&] { return f.showing(u"aiChatImagePreview"_s); }));
        // The text is typed after the photo is chosen, and both must leave in a single request.
        f.ask(u"like this"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, chatPath, 1));
        const testsupport::RecordedRequest sent = f.backend().lastRequest();
        QCOMPARE(sent.part(u"message"_s)->text(), u"like this"_s);
        QCOMPARE(sent.part(u"image"_s)->fileName, u"sofa.jpg"_s);
    }

    void removingThePhoto()
    {
        Chat f;
        f.open();
        f.pick(f.pictureOf(u"sofa.png"_s));
        QVERIFY(waitUntil([&] { return f.showing(u"aiChatImagePreview"_s); }));
        click(f.screen, u"aiChatImageRemove"_s);
        f.harness.settle();
        QVERIFY(!f.showing(u"aiChatImagePreview"_s));
        // The input is empty here, so the photo was all there was to send; without it the button
        // must be disabled again.
        QVERIFY(!f.send()->isEnabled());
    }

    // The limit is 5 MB: a photo of exactly that size is taken, a byte more is refused
    // before anything is sent.
    void photoSizeLimit_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("taken");
        // 5 MB is counted in binary units: 5 * 1024 * 1024 = 5242880 bytes. The next row is one
        // more, so the pair pins the limit as inclusive.
        QTest::newRow("exactly 5 MB") << qint64(5242880) << true;
        QTest::newRow("a byte more") << qint64(5242881) << false;
    }

    void photoSizeLimit()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, taken);
        Chat f;
        f.open();
        f.pick(f.fileOf(u"scan.raw"_s, bytes));
        f.harness.settle();
        // Once the queue is empty the path has been handed over, so a missing preview then means a
        // refusal and not a pick still under way.
        QVERIFY(waitUntil([&] { return f.harness.channels().fileSelector.pendingAnswers() == 0; }));
        f.harness.settle();
        QCOMPARE(f.showing(u"aiChatImagePreview"_s), taken);
        if (!taken) {
            QVERIFY(waitUntil([&] { return f.messageText() == u"Image is too large (max 5MB)"_s; }));
            QVERIFY(!f.send()->isEnabled());
        }
        QCOMPARE(f.asked(), 0);
    }

    void cancelledPickKeepsNothing()
    {
        Chat f;
        f.open();
        f.harness.channels().fileSelector.queueCancel();
        click(f.imageButton());
        QVERIFY(waitUntil(
            [&] { return f.harness.window()->findChild<QWidget *>(u"aiChatImageSourceGallery"_s); }));
        click(f.harness.window()->findChild<QWidget *>(u"aiChatImageSourceGallery"_s));
        // Waits until the cancel has been delivered; before that, the missing preview and message
        // would say nothing about how the page handles it.
        QVERIFY(waitUntil([&] { return f.harness.channels().fileSelector.pendingAnswers() == 0; }));
        f.harness.settle();
        QVERIFY(!f.showing(u"aiChatImagePreview"_s));
        QCOMPARE(f.messageText(), QString());
    }

    // An empty message column means the wording is left open and some text is enough. The retry
    // column tells whether the bar must offer an action: not for the two 429 replies, but for the
    // server error and the dropped connection.
    void failures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("retry");
        // Without the server's words the limit is told in the interface's language.
        const QString dailyLimit
            = u"You have reached the daily limit of requests (10). Please try again tomorrow."_s;
        QTest::newRow("daily limit with the server's words")
            << Reply::jsonText(R"({"data":{"message":"Ten questions a day."}})", 429)
            << u"Ten questions a day."_s << false;
        QTest::newRow("daily limit without words") << Reply::empty(429) << dailyLimit << false;
        QTest::newRow("server down") << Reply::error(500, u"Model offline"_s) << u"Model offline"_s << true;
        QTest::newRow("connection dropped") << Reply::drop() << QString() << true;
    }

    void failures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        QFETCH(bool, retry);
        Chat f;
        f.open();
        f.backend().on(u"POST"_s, chatPath, reply);
        f.ask(u"silk"_s);
        QVERIFY(waitUntil([&] { return !f.messageText().isEmpty(); }));
        if (!message.isEmpty())
            QCOMPARE(f.messageText(), message);
        QCOMPARE(f.messageAction() != nullptr, retry);
        // The question stays, without an answer.
        QCOMPARE(f.screen->messageTiles().size(), 1);
        QCOMPARE(f.tileText(0), u"silk"_s);
        QVERIFY(MessageBar::of(f.screen).isError());
        if (!retry)
            return;
        // The retry asks the same question again; the conversation shows it twice.
        QCOMPARE(f.messageAction()->text(), u"Retry"_s);
        // The reply is changed before Retry is clicked, since the click sends at once and would
        // otherwise meet the same failure.
        f.backend().on(u"POST"_s, chatPath, Reply::json(answer(u"Here are silks."_s)));
        // Counting from here makes the wait look for the new request: one was made so far, so it
        // waits for the second.
        const int before = f.asked();
        click(f.messageAction());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, chatPath, before + 1));
        QCOMPARE(f.backend().lastRequest().jsonObject(), (QJsonObject { { "message", "silk" } }));
        // The failed question is tile 0, the repeated one tile 1 and the answer tile 2.
        QVERIFY(waitUntil([&] { return f.tile(2) != nullptr; }));
        QCOMPARE(f.tileText(1), u"silk"_s);
        QCOMPARE(f.tileText(2), u"Here are silks."_s);
    }

    void clearEmptiesTheConversation()
    {
        Chat f;
        f.open();
        f.ask(u"silk"_s);
        QVERIFY(waitUntil([&] { return f.tile(1) != nullptr; }));
        // Cleared while the next answer is out: the answer alone remains.
        f.backend().hold(u"POST"_s, chatPath);
        // The path is held after the first answer has come, so just this second question is left
        // waiting when the conversation is cleared.
        f.ask(u"wool"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, chatPath, 2));
        click(f.screen, u"aiChatClear"_s);
        f.harness.settle();
        QVERIFY(f.showing(u"aiChatEmpty"_s));
        QCOMPARE(f.screen->messageTiles().size(), 0);
        f.backend().stopHolding(u"POST"_s, chatPath);
        // After the clear the tiles count from zero again, so the late answer is tile 0; the
        // question "wool" does not come back with it.
        QVERIFY(waitUntil([&] { return f.tile(0) != nullptr; }));
        f.harness.settle();
        QCOMPARE(f.screen->messageTiles().size(), 1);
        QCOMPARE(f.tileText(0), u"Here are silks."_s);
    }

    // An answer that comes after the page closed is the provider's; the page, gone, does
    // nothing with it, and shows it when opened again.
    void answerAfterThePageClosed_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answered") << false;
        QTest::newRow("failed") << true;
    }

    void answerAfterThePageClosed()
    {
        QFETCH(bool, fails);
        Chat f;
        if (fails)
            f.backend().on(u"POST"_s, chatPath, Reply::error(500, u"Model offline"_s));
        f.open();
        f.backend().hold(u"POST"_s, chatPath);
        f.ask(u"silk"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, chatPath, 1));
        // The page closes while its request is out. From here until open() the test looks at the
        // provider and the window.
        f.harness.navigator().pop();
        f.harness.settle();
        f.backend().stopHolding(u"POST"_s, chatPath);
        QVERIFY(waitUntil([&] { return !f.harness.read<AIProvider>().isLoading(); }));
        f.harness.settle();
        QCOMPARE(f.messageText(), QString());
        // A failure leaves the question alone, one message; an answer makes it two. The page
        // opened below must build the same number of tiles from them.
        QCOMPARE(f.harness.read<AIProvider>().messages().size(), fails ? 1 : 2);
        f.open();
        QCOMPARE(f.screen->messageTiles().size(), fails ? 1 : 2);
    }

    // Another user starts an empty conversation; an answer still out for the earlier
    // one is dropped.
    void answerForAnEarlierUserIsDropped()
    {
        Chat f;
        f.open();
        f.backend().hold(u"POST"_s, chatPath);
        f.ask(u"silk"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, chatPath, 1));
        // The user changes in the provider itself while the page stays open, so the page has to
        // empty through the provider's change and not by being opened anew.
        f.harness.read<AIProvider>().updateUser(u"u-2"_s);
        f.harness.settle();
        QVERIFY(f.showing(u"aiChatEmpty"_s));
        f.backend().stopHolding(u"POST"_s, chatPath);
        // A dropped answer leaves no sign to wait for, so a fixed pause gives it time to arrive
        // before the conversation is checked to be still empty.
        QTest::qWait(100);
        f.harness.settle();
        QVERIFY(f.showing(u"aiChatEmpty"_s));
        QVERIFY(f.harness.read<AIProvider>().messages().isEmpty());
        QVERIFY(f.send()->isEnabled() == false);
    }

    // The bubbles keep their sides in Arabic; the text inside reads right to left.
    void sidesAndDirection_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("ar") << u"ar"_s;
        QTest::newRow("en") << u"en"_s;
    }

    void sidesAndDirection()
    {
        QFETCH(QString, locale);
        Chat f(locale);
        f.open();
        f.ask(u"silk"_s);
        QVERIFY(waitUntil([&] { return f.tile(1) != nullptr; }));
        f.harness.settle();
        QTest::qWait(50);
        // Maps a part's centre into its tile, so that parts nested at different depths can be
        // compared on one horizontal axis.
        const auto centre = [&](int index, const QString &part) {
            QWidget *widget = f.tilePart(index, part);
            return widget->mapTo(f.tile(index), widget->rect().center()).x();
        };
        // The customer's bubble at the right with the avatar after it; the assistant's at the left.
        QVERIFY(centre(0, u"aiChatUserAvatar"_s) > centre(0, u"aiChatBubble"_s));
        QVERIFY(centre(0, u"aiChatBubble"_s) > f.tile(0)->width() / 2);
        QVERIFY(centre(1, u"aiChatAssistantAvatar"_s) < centre(1, u"aiChatBubble"_s));
        QVERIFY(centre(1, u"aiChatBubble"_s) < f.tile(1)->width() / 2);
        auto *text = testsupport::findChild<QLabel>(f.tile(1), u"aiChatBubbleText"_s);
        QCOMPARE(text->layoutDirection(), locale == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        // The alignment can carry vertical flags as well, so the right-hand bit is tested alone.
        QCOMPARE(bool(text->alignment() & Qt::AlignRight), locale == u"ar");
    }

    void looks_data() { testsupport::addLookRows(); }

    // Takes three pictures per row: the empty page, a conversation with open suggestions and a
    // chosen photo, and the wait for an answer.
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Chat f(locale);
        // The theme is set before the start so that the page is built with it; open() then finds
        // the app running and does not start it again.
        f.setDark(dark);
        f.start();
        f.open();
        testsupport::grabLook(f.harness.window(), u"ai_chat_empty"_s, locale, dark);
        f.ask(locale == u"en" ? u"Do you have silk?"_s : u"هل لديكم حرير؟"_s);
        QVERIFY(waitUntil([&] { return f.tile(1) != nullptr; }));
        f.harness.settle();
        click(f.tilePart(1, u"aiChatProductsToggle"_s));
        f.pick(f.pictureOf(u"curtain.png"_s));
        QVERIFY(waitUntil([&] { return f.showing(u"aiChatImagePreview"_s); }));
        // Leaves time for the carousel's fade, so the picture is not taken halfway through it.
        QTest::qWait(400);
        f.harness.settle();
        testsupport::grabLook(f.harness.window(), u"ai_chat_conversation"_s, locale, dark);
        f.backend().hold(u"POST"_s, chatPath);
        click(f.send());
        QVERIFY(f.backend().waitForRequests(u"POST"_s, chatPath, 2));
        QTest::qWait(400);
        testsupport::grabLook(f.harness.window(), u"ai_chat_thinking"_s, locale, dark);
        // The held answer is released and awaited, so the test does not end with a request still
        // out.
        f.backend().stopHolding(u"POST"_s, chatPath);
        QVERIFY(waitUntil([&] { return !f.harness.read<AIProvider>().isLoading(); }));
    }
};

KESTOVA_TEST(AIChatScreenTest)

} // namespace aichatscreentest
#include "ai_chat_screen_test.moc"
