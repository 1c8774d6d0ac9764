// The keyboard alone, with no mouse event at all from the welcome screen on: the demo
// customer signs in, searches, opens a product, adds it to the cart, takes one more piece
// of it and removes a line left in the cart from before, checks out with cash on delivery
// and opens the placed order; the demo administrator signs in, approves the store waiting
// for review, sends a notification to every customer and approves an advertising campaign
// (the arrows choose among tabs and statuses, Space turns its switch on). Every control is reached with Tab
// (or Shift+Tab) and pressed with Enter or Space, every field typed into where Tab left the focus.
#include "journey_harness.h"
#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "support/test_registry.h"
#include "support_app/accessibility_helpers.h"
#include "toolkit/message_bar.h"
#include "toolkit/record_grid.h"
#include "toolkit/segmented_control.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_ad_campaigns_screen.h"
#include "uis/screens/admin/admin_broadcast_notifications_screen.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/checkout_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_placed_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/customer/search_screen.h"
#include "utils/localization/app_localizations.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace journeys;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace keyboardjourney {

// Counts every mouse event the application receives.
class MouseEventCounter : public QObject
{
public:
    int count = 0;
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ++count;
            seen.append(QString::fromLatin1(watched->metaObject()->className()) + u' '
                        + watched->objectName());
            break;
        default:
            break;
        }
        return false;
    }
};

// Tab (forward, then back) until the focus is on `target` or inside it; false when a
// whole round in each direction never reached it.
bool tabTo(QWidget *target)
{
    const auto reached = [target] {
        QWidget *focused = QApplication::focusWidget();
        return focused && (focused == target || target->isAncestorOf(focused));
    };
    for (const bool forward : { true, false }) {
        for (int step = 0; step < 250 && !reached(); ++step) {
            QWidget *focused = QApplication::focusWidget();
            if (!focused)
                focused = target->window();
            QTest::keyClick(focused, forward ? Qt::Key_Tab : Qt::Key_Backtab);
            QCoreApplication::processEvents();
        }
        if (reached())
            return true;
    }
    return false;
}

// Tabs to `target` once it can act, and presses Enter on it.
bool pressWithKeys(QWidget *target, std::chrono::milliseconds timeout = 10s)
{
    if (!target)
        return false;
    if (!waitUntil([&] { return target->isVisible() && target->isEnabled(); }, timeout))
        return false;
    if (!tabTo(target))
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return true;
}

// Tabs to the field and types `text` into it, key by key.
bool typeWithKeys(QWidget *field, const QString &text)
{
    if (!field || !tabTo(field))
        return false;
    QTest::keyClicks(QApplication::focusWidget(), text);
    return true;
}

// Signs in on the welcome screen with the keys alone: each field reached with Tab and
// typed into, the terms ticked with Space, the form sent with Enter.
bool signInWithKeys(JourneyApp &app, const demoaccounts::Account &account)
{
    QWidget *window = app.harness().window();
    if (!waitUntil([&] { return testsupport::hasChild<QWidget>(window, u"welcomePhone"_s); }))
        return false;
    const auto editorOf = [window](const QString &name) {
        auto *field = testsupport::findChild<AppTextField>(window, name);
        return field->editor();
    };
    const QString phone = QString::fromLatin1(account.phone);
    const QString local = phone.startsWith(u"+964"_s) ? u"0"_s + phone.mid(4) : phone;
    if (!typeWithKeys(editorOf(u"welcomeFullName"_s), u"Demo User"_s)
        || !typeWithKeys(editorOf(u"welcomePhone"_s), local)
        || !typeWithKeys(editorOf(u"welcomePassword"_s), QString::fromLatin1(account.password)))
        return false;
    auto *terms = testsupport::findChild<QAbstractButton>(window, u"welcomeTerms"_s);
    if (!tabTo(terms))
        return false;
    if (!terms->isChecked())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (!terms->isChecked() || !pressWithKeys(testsupport::findChild<QWidget>(window, u"welcomeLogin"_s)))
        return false;
    auto &auth = app.harness().read<AuthProvider>();
    const bool signedIn = waitUntil(
        [&] {
            return auth.user().has_value()
                && auth.user()->role == appRoleFromApi(QString::fromLatin1(account.role));
        },
        15s);
    app.harness().settle();
    return signedIn;
}

// The quantity of the cart's line `id`, 0 when it is gone.
qint64 lineQuantity(const CartProvider &cart, const QString &id)
{
    for (const CartItemModel &line : cart.cart().items) {
        if (line.id == id)
            return line.quantity;
    }
    return 0;
}

// The button `name` ("cartLinePlus", ...) of the cart's line `id`, found by its title.
QWidget *lineButton(CartScreen *page, const CartProvider &cart, const QString &id, const QString &name)
{
    QString title;
    for (const CartItemModel &line : cart.cart().items) {
        if (line.id == id)
            title = line.localizedTitle(u"en"_s);
    }
    for (QWidget *card : page->findChildren<QWidget *>(u"cartLine"_s)) {
        const auto *label = card->findChild<QLabel *>(u"cartLineTitle"_s);
        if (card->isVisible() && label && label->text() == title)
            return card->findChild<QWidget *>(name);
    }
    return nullptr;
}

// The workspace's section of that name (a key of the texts) in the switcher.
QWidget *destinationNamed(QWidget *window, const QString &key)
{
    const QString name = AppLocalizations(u"en"_s).t(key);
    for (QWidget *destination : window->findChildren<QWidget *>()) {
        if (destination->objectName().startsWith(u"shellDestination"_s) && destination->isVisible()
            && testsupport::accessibleName(destination) == name)
            return destination;
    }
    return nullptr;
}

// The window shown and active, so that the keys reach the focused control.
bool activate(JourneyApp &app)
{
    QWidget *window = app.harness().window();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace keyboardjourney

using namespace keyboardjourney;

class KeyboardJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void customerBuysWithTheKeyboardAlone()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QVERIFY(activate(app));
        MouseEventCounter mice;
        qApp->installEventFilter(&mice);
        QVERIFY(signInWithKeys(app, demoaccounts::customer));
        auto *shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);
        QWidget *window = app.harness().window();
        const QUrl base = app.backend().baseUrl();

        // A line left in the cart from an earlier visit (another product than the one
        // searched for below), read by the application when it opens the cart.
        const QJsonValue products = backendCall(base, "GET", u"products/"_s);
        const QJsonArray list
            = products.isArray() ? products.toArray() : products.toObject().value(u"results"_s).toArray();
        QVERIFY(list.size() > 1);
        const QJsonObject first = list.first().toObject();
        const QJsonObject other = list.last().toObject();
        const QJsonObject earlier
            = backendCall(base, "POST", u"cart/items/"_s, backendToken(base, demoaccounts::customer),
                          { { "product_id", other.value(u"id"_s) }, { "quantity", 1 } })
                  .toObject();
        QString earlierLine;
        for (const QJsonValue &line : earlier.value(u"items"_s).toArray())
            earlierLine = line.toObject().value(u"id"_s).toString();
        QVERIFY(!earlierLine.isEmpty());

        // The search section, found by its name in the switcher.
        QVERIFY(pressWithKeys(destinationNamed(window, u"search"_s)));
        SearchScreen *search = nullptr;
        QVERIFY(
            waitUntil([&] { return (search = window->findChild<SearchScreen *>()) && search->isVisible(); }));
        // A word of a product the demo backend sells.
        QString word = first.value(u"title_en"_s).toString();
        if (word.isEmpty())
            word = first.value(u"title"_s).toString();
        word = word.section(u' ', 0, 0);
        QVERIFY2(!word.isEmpty(), qPrintable(QString::fromUtf8(QJsonDocument(first).toJson())));
        QVERIFY(typeWithKeys(testsupport::findChild<QWidget>(search, u"searchField"_s), word));
        RecordGrid *grid = testsupport::findChild<RecordGrid>(search, u"searchGrid"_s);
        QVERIFY(waitUntil([&] { return grid->count() > 0 && grid->rowWidget(0); }, 15s));

        // The first result, opened with Enter.
        QWidget *card = grid->rowWidget(0)->findChild<QWidget *>(u"productCard"_s);
        QVERIFY(pressWithKeys(card ? card : grid->rowWidget(0)));
        auto *product = app.waitFor<ProductDetailScreen>();
        QVERIFY(product);
        auto &cart = app.harness().read<CartProvider>();
        const int lines = int(cart.cart().items.size());
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(product, u"productAddToCart"_s), 15s));
        QVERIFY(waitUntil([&] { return int(cart.cart().items.size()) > lines; }, 10s));

        // Back with Escape, then the cart from the shell.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return app.harness().currentPage<ProductDetailScreen>() == nullptr; }));
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(shell, u"customerShellCart"_s)));
        auto *cartPage = app.waitFor<CartScreen>();
        QVERIFY(cartPage);
        QVERIFY(waitUntil([&] { return cart.cart().items.size() == 2 && !cart.isBusy(); }, 10s));
        app.harness().settle();
        QString addedLine;
        for (const CartItemModel &line : cart.cart().items) {
            if (line.id != earlierLine)
                addedLine = line.id;
        }
        QVERIFY(!addedLine.isEmpty());

        // One more piece of the product just added, with Enter on its "+".
        QVERIFY(pressWithKeys(lineButton(cartPage, cart, addedLine, u"cartLinePlus"_s)));
        QVERIFY(waitUntil([&] { return lineQuantity(cart, addedLine) == 2 && !cart.isBusy(); }, 10s));
        app.harness().settle();
        // The line left from before, removed with Enter on its "remove".
        QVERIFY(pressWithKeys(lineButton(cartPage, cart, earlierLine, u"cartLineRemove"_s)));
        QVERIFY(waitUntil([&] { return cart.cart().items.size() == 1 && !cart.isBusy(); }, 10s));
        app.harness().settle();
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(cartPage, u"cartCheckout"_s), 15s));

        // Cash on delivery, the default address, placed with Enter.
        auto *checkout = app.waitFor<CheckoutScreen>();
        QVERIFY(checkout);
        auto *place = testsupport::findChild<PrimaryButton>(checkout, u"checkoutPlaceOrder"_s);
        QVERIFY(waitUntil([&] { return place->isEnabled() && !place->isLoading(); }, 15s));
        QVERIFY(pressWithKeys(place));
        auto *placed = app.waitFor<OrdersPlacedScreen>(15s);
        QVERIFY(placed);
        QVERIFY(!placed->orders().isEmpty());
        QCOMPARE(placed->orders().first().paymentMethod, u"cash_on_delivery"_s);
        // What the cart held after its changes: the one line, two pieces.
        QCOMPARE(placed->orders().size(), 1);
        QCOMPARE(placed->orders().first().items.size(), 1);
        QCOMPARE(placed->orders().first().items.first().quantity, 2);

        // The placed order, opened with Enter.
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(placed, u"ordersPlacedCard"_s)));
        QVERIFY(app.waitFor<OrderDetailScreen>(15s));

        qApp->removeEventFilter(&mice);
        QVERIFY2(mice.count == 0, qPrintable(mice.seen.join(u", "_s)));
    }

    void administratorApprovesAStoreBroadcastsAndApprovesACampaignWithTheKeyboardAlone()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        QVERIFY(activate(app));
        MouseEventCounter mice;
        qApp->installEventFilter(&mice);
        QVERIFY(signInWithKeys(app, demoaccounts::admin));
        auto *shell = app.waitFor<AdminShellScreen>();
        QVERIFY(shell);
        QWidget *window = app.harness().window();
        const QUrl base = app.backend().baseUrl();
        const QString token = backendToken(base, demoaccounts::admin);

        // The stores: the one waiting for review, approved with Enter on its button.
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(shell, u"shellDestination2"_s)));
        QAbstractButton *approve = nullptr;
        QVERIFY(waitUntil(
            [&] {
                for (auto *button : window->findChildren<QAbstractButton *>(u"adminMerchantCardApprove"_s)) {
                    if (button->isVisible() && button->isEnabled())
                        approve = button;
                }
                return approve != nullptr;
            },
            15s));
        // The demo's one store waiting for review.
        QVERIFY(pressWithKeys(approve));
        QVERIFY(waitUntil(
            [&] {
                const QJsonValue answer = backendCall(base, "GET", u"admin/merchants/"_s, token);
                const QJsonArray records
                    = answer.isArray() ? answer.toArray() : answer.toObject().value(u"results"_s).toArray();
                for (const QJsonValue &record : records) {
                    if (record.toObject().value(u"id"_s).toString() == u"s-13"_s)
                        return record.toObject().value(u"status"_s).toString() == u"approved"_s;
                }
                return false;
            },
            10s));

        // The broadcast: title, body, every customer, sent and confirmed with the keys.
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(shell, u"shellDestination10"_s)));
        AdminBroadcastNotificationsScreen *composer = nullptr;
        QVERIFY(waitUntil([&] {
            return (composer = window->findChild<AdminBroadcastNotificationsScreen *>())
                && composer->isVisible();
        }));
        QVERIFY(typeWithKeys(
            testsupport::findChild<AppTextField>(composer, u"adminBroadcastTitleField"_s)->editor(),
            u"Winter sale"_s));
        QVERIFY(typeWithKeys(
            testsupport::findChild<AppTextField>(composer, u"adminBroadcastBodyField"_s)->editor(),
            u"Half off on blankets this week."_s));
        auto *role = testsupport::findChild<DropDown>(composer, u"adminBroadcastRole"_s);
        QVERIFY(tabTo(role));
        QVERIFY(chooseByKeyboard(role, u"customer"_s));
        app.harness().settle();
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(composer, u"adminBroadcastSend"_s)));
        QWidget *confirm = nullptr;
        QVERIFY(
            waitUntil([&] { return (confirm = window->findChild<QWidget *>(u"adminBroadcastConfirm"_s)); }));
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(confirm, u"confirmYes"_s)));
        const MessageBar &bar = MessageBar::of(composer);
        QVERIFY(waitUntil([&] { return bar.isShowing() && bar.isSuccess(); }, 10s));

        // A campaign waiting for review, approved and switched on: the pending tab chosen
        // with an arrow, the campaign's sheet opened with Enter, "approved" chosen with an
        // arrow, the switch turned on with Space, saved with Enter.
        const auto campaignRecords = [&] {
            const QJsonValue answer = backendCall(base, "GET", u"admin/ad-campaigns/"_s, token);
            return answer.isArray() ? answer.toArray() : answer.toObject().value(u"results"_s).toArray();
        };
        QStringList pending;
        for (const QJsonValue &record : campaignRecords()) {
            if (record.toObject().value(u"approval_status"_s).toString() == u"pending"_s)
                pending.append(record.toObject().value(u"id"_s).toString());
        }
        QVERIFY(!pending.isEmpty());
        QVERIFY(pressWithKeys(destinationNamed(window, u"admin_ad_campaigns"_s)));
        AdminAdCampaignsScreen *campaigns = nullptr;
        QVERIFY(waitUntil([&] {
            return (campaigns = window->findChild<AdminAdCampaignsScreen *>()) && campaigns->isVisible();
        }));
        auto *tabs = testsupport::findChild<TabBar>(campaigns, u"adminCampaignsTabs"_s);
        QVERIFY(tabTo(tabs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 1);
        app.harness().settle();
        QAbstractButton *review = nullptr;
        QVERIFY(waitUntil([&] {
            for (auto *button : campaigns->findChildren<QAbstractButton *>(u"adminCampaignCardReview"_s)) {
                if (button->isVisible() && !review)
                    review = button;
            }
            return review != nullptr;
        }));
        QVERIFY(pressWithKeys(review));
        QWidget *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = window->findChild<QWidget *>(u"adminCampaignSheet"_s)); }));
        auto *status = testsupport::findChild<SegmentedControl>(sheet, u"adminCampaignSheetStatus"_s);
        QVERIFY(tabTo(status));
        QCOMPARE(status->value(), std::optional(u"pending"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(status->value(), std::optional(u"approved"_s));
        app.harness().settle();
        QVERIFY(tabTo(testsupport::findChild<QWidget>(sheet, u"adminCampaignSheetActive"_s)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(pressWithKeys(testsupport::findChild<QWidget>(sheet, u"adminCampaignSheetSave"_s)));
        // One of the campaigns that waited is now approved and running; the others wait.
        QVERIFY(waitUntil(
            [&] {
                int approvedAndRunning = 0;
                int stillPending = 0;
                for (const QJsonValue &value : campaignRecords()) {
                    const QJsonObject record = value.toObject();
                    if (!pending.contains(record.value(u"id"_s).toString()))
                        continue;
                    const QString state = record.value(u"approval_status"_s).toString();
                    approvedAndRunning += state == u"approved"_s && record.value(u"is_active"_s).toBool();
                    stillPending += state == u"pending"_s;
                }
                return approvedAndRunning == 1 && stillPending == pending.size() - 1;
            },
            10s));

        qApp->removeEventFilter(&mice);
        QVERIFY2(mice.count == 0, qPrintable(mice.seen.join(u", "_s)));
    }
};

KESTOVA_TEST(KeyboardJourneyTest)
#include "keyboard_journey_test.moc"
