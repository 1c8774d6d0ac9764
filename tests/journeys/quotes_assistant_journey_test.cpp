/*
 * Follows the customer's chat with the assistant in two journeys: one leads from a question
 * through a suggested product and its quote form to the list of requests, the other uses up the
 * day's questions. Both sign in as the demo customer and enter the chat by the same action of the
 * shell. In the first, the product id and title are taken from the suggestion and carried to the
 * end, where the title identifies the request in the list and the id identifies it in the
 * backend's answer.
 */
#include "journey_harness.h"
#include "providers/ai_provider.h"
#include "support/test_registry.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/ai_chat_message_tile.h"
#include "uis/screens/customer/ai_chat_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/my_order_requests_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/customer/profile_screen.h"
#include "uis/screens/customer/submit_order_request_screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/product/product_card.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace journeys;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testsupport::click;
using testsupport::waitUntil;

namespace { } // namespace

// Qt Test runs each private slot as a test of its own. Both build their own JourneyApp and sign in
// again, so neither relies on pages the other left open.
class QuotesAssistantJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The demo customer asks the assistant for balloon presses, opens one of its
    // suggestions, asks its store for a price quote and finds the request among theirs,
    // next to the store's earlier reply.
    void assistantSuggestionToAPriceQuote()
    {
        // No language is set here, yet the title, the status and the reply prefix are compared in
        // Arabic, so the journey relies on the app starting in that language.
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error());
        QVERIFY(app.signIn(demoaccounts::customer));
        QWidget *window = app.harness().window();
        QVERIFY(app.waitFor<CustomerShellScreen>());

        // The assistant, from the shell's action.
        click(window, u"customerShellAssistant"_s);
        AIChatScreen *chat = app.waitFor<AIChatScreen>();
        QVERIFY(chat);
        // The chat has to start empty, because the answer is recognised below by position: two
        // tiles mean the question at index 0 and the answer at index 1.
        QVERIFY(testsupport::findChild<QWidget>(chat, u"aiChatEmpty"_s)->isVisible());
        testsupport::typeText(testsupport::findChild<QLineEdit>(chat, u"aiChatInput"_s),
                              u"أبحث عن مكبس بالونات"_s);
        app.harness().settle();
        click(chat, u"aiChatSend"_s);
        QVERIFY(waitUntil([&] { return chat->messageTiles().size() == 2; }, 15s));
        app.harness().settle();
        AIChatMessageTile *answer = chat->messageTiles().at(1);
        QVERIFY(!testsupport::findChild<QLabel>(answer, u"aiChatBubbleText"_s)->text().isEmpty());
        QVERIFY(
            testsupport::findChild<QLabel>(answer, u"aiChatProductsToggleText"_s)->text().contains(u"4"_s));
        click(answer, u"aiChatProductsToggle"_s);
        // The cards are awaited because first() must not be called on an empty list.
        QVERIFY(waitUntil([&] { return answer->productsShown() && !answer->productCards().isEmpty(); }));
        ProductCard *suggested = answer->productCards().first();
        // The assistant found what is sold by request.
        QVERIFY(suggested->product().requiresOrderRequest());
        // Id and title are copied before the click, so the later comparisons do not depend on the
        // card outliving the change of page.
        const QString productId = suggested->product().id;
        const QString title = suggested->product().localizedTitle(u"ar"_s);
        click(suggested->findChild<AppCard *>(u"productCard"_s));

        // Its page offers a price quote instead of the cart.
        ProductDetailScreen *page = app.waitFor<ProductDetailScreen>();
        QVERIFY(page);
        // The button is looked up again on each poll, as it may be created or shown only once the
        // product has loaded.
        QVERIFY(waitUntil(
            [&] {
                auto *quote = page->findChild<QWidget *>(u"productQuote"_s);
                return quote && quote->isVisible();
            },
            15s));
        click(page, u"productQuote"_s);
        SubmitOrderRequestScreen *form = app.waitFor<SubmitOrderRequestScreen>();
        QVERIFY(form);
        typeInto(form, u"orderRequestSize"_s, u"60cm"_s);
        // The quantity is typed as an Arabic-Indic digit; the check at the end expects the backend
        // to hold the integer 3, which covers the conversion too.
        typeInto(form, u"orderRequestQuantity"_s, u"٣"_s);
        typeInto(form, u"orderRequestColor"_s, u"أزرق"_s);
        typeInto(form, u"orderRequestNotes"_s, u"للعيد"_s);
        click(form, u"orderRequestSubmit"_s);
        QVERIFY(waitUntil(
            [&] { return window->findChild<QWidget *>(u"orderRequestSentDialog"_s) != nullptr; }, 15s));
        click(window, u"orderRequestSentOk"_s);
        // The way back starts only once the product page is current again, after the dialog has
        // been closed.
        QVERIFY(app.waitFor<ProductDetailScreen>());

        // Back to the shell, then the profile tab's shortcut to the customer's requests: the
        // new one on top, waiting, with what was asked.
        while (app.harness().navigator().depth() > 1) {
            // Goes back page by page until the shell alone is left at depth 1. Settling after each
            // press lets the depth and the current page be read anew for the next round.
            click(app.harness().navigator().currentPage(), u"appBarBack"_s);
            app.harness().settle();
        }
        auto *shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);
        click(shell->findChild<QWidget *>(u"shellDestination4"_s));
        ProfileScreen *profile = nullptr;
        QVERIFY(waitUntil([&] { return (profile = shell->findChild<ProfileScreen *>()) != nullptr; }));
        QWidget *shortcut = nullptr;
        QVERIFY(waitUntil(
            [&] {
                shortcut = profile->findChild<QWidget *>(u"profileQuoteRequests"_s);
                return shortcut && shortcut->isVisible();
            },
            15s));
        // Scrolled into sight, as the customer scrolls down the profile to it.
        for (QWidget *up = shortcut->parentWidget(); up; up = up->parentWidget()) {
            // Stops at the nearest enclosing scroll area. If there were none, the walk would end
            // at the topmost widget without scrolling.
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(shortcut);
                break;
            }
        }
        app.harness().settle();
        click(shortcut);
        MyOrderRequestsScreen *requests = app.waitFor<MyOrderRequestsScreen>();
        QVERIFY(requests);
        auto *list = testsupport::findChild<RecordList>(requests, u"myOrderRequestsList"_s);
        // Waiting for row 1 ensures that at least two requests are shown: the new one at row 0 and
        // an older one for the reply check.
        QVERIFY(waitUntil([&] { return list->isVisible() && list->rowWidget(1) != nullptr; }, 15s));
        QWidget *mine = list->rowWidget(0);
        QCOMPARE(testsupport::findChild<QLabel>(mine, u"orderRequestCardTitle"_s)->text(), title);
        QCOMPARE(testsupport::findChild<Pill>(mine, u"orderRequestCardStatus"_s)->text(), u"قيد الانتظار"_s);
        QCOMPARE(testsupport::findChild<QLabel>(mine, u"orderRequestCardNotes"_s)->text(), u"للعيد"_s);
        // An earlier request the store has answered shows its reply.
        bool replySeen = false;
        // Ends at the first index without a row widget: with three rows it looks at 1 and 2 and
        // stops at 3. Row 0 is left out as the request just sent.
        for (int i = 1; list->rowWidget(i); ++i) {
            auto *reply = list->rowWidget(i)->findChild<QLabel *>(u"orderRequestCardReplyText"_s);
            // isVisibleTo() asks whether the label would show if its row did, so a reply counts
            // even when its row is not on screen.
            if (reply && reply->isVisibleTo(list->rowWidget(i)) && reply->text().startsWith(u"رد التاجر: "_s))
                replySeen = true;
        }
        QVERIFY(replySeen);

        // The store holds it as sent.
        const QString token = backendToken(app.backend().baseUrl(), demoaccounts::customer);
        const QJsonArray held
            = backendCall(app.backend().baseUrl(), "GET", u"order-requests/"_s, token).toArray();
        // An answer that is not an array becomes an empty one, and this check stops the test
        // before first() is called on it.
        QVERIFY(!held.isEmpty());
        const QJsonObject first = held.first().toObject();
        // The first entry must be the request from this run. The product id ties it to the
        // assistant's suggestion, and size and color are compared with what was typed.
        QCOMPARE(first.value(u"product_id"_s).toString(), productId);
        QCOMPARE(first.value(u"quantity"_s).toInt(), 3);
        QCOMPARE(first.value(u"size"_s).toString(), u"60cm"_s);
        QCOMPARE(first.value(u"color"_s).toString(), u"أزرق"_s);
        QCOMPARE(first.value(u"status"_s).toString(), u"pending"_s);
    }

    // The assistant answers ten questions a day; the eleventh is refused without a retry.
    void assistantDailyLimit()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error());
        QVERIFY(app.signIn(demoaccounts::customer));
        QWidget *window = app.harness().window();
        QVERIFY(app.waitFor<CustomerShellScreen>());
        click(window, u"customerShellAssistant"_s);
        AIChatScreen *chat = app.waitFor<AIChatScreen>();
        QVERIFY(chat);
        // Found once and used for eleven rounds, so the chat has to keep the same input field from
        // one question to the next.
        auto *input = testsupport::findChild<QLineEdit>(chat, u"aiChatInput"_s);
        for (int i = 1; i <= 11; ++i) {
            testsupport::typeText(input, u"sponge %1"_s.arg(i));
            app.harness().settle();
            click(chat, u"aiChatSend"_s);
            // Waits for the provider to finish instead of counting tiles, because the eleventh
            // question adds no answer and a wait for one would run out.
            QVERIFY(waitUntil([&] { return !app.harness().read<AIProvider>().isLoading(); }, 15s));
            app.harness().settle();
        }
        // Ten answered, the eleventh question stays without an answer.
        QCOMPARE(chat->messageTiles().size(), 21);
        auto *bar = window->findChild<QLabel *>(u"messageBarText"_s);
        QVERIFY(bar && bar->isVisible());
        QVERIFY(bar->text().contains(u"(10)"_s));
        auto *action = window->findChild<QWidget *>(u"messageBarAction"_s);
        // A missing action and a hidden one both count as no retry being offered.
        QVERIFY(!action || !action->isVisible());
    }
};

KESTOVA_TEST(QuotesAssistantJourneyTest)
#include "quotes_assistant_journey_test.moc"
