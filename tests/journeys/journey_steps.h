#pragma once

// Steps that several journeys take through the real screens, whoever is signed in:
// going back to the workspace, signing out through its own control, opening the
// notifications page and finding one notification on it, grabbing the window.

#include "classes/models/notification/in_app_notification_model.h"
#include "classes/models/order/merchant_order_rules.h"
#include "journey_harness.h"
#include "providers/cart_provider.h"
#include "providers/notifications_provider.h"
#include "support/wait_or_fail.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_grid.h"
#include "toolkit/record_list.h"
#include "uis/screens/customer/cart_screen.h"
#include "uis/screens/customer/checkout_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/notifications_screen.h"
#include "uis/screens/customer/order_detail_screen.h"
#include "uis/screens/customer/orders_placed_screen.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/screens/customer/product_detail_screen.h"
#include "uis/screens/customer/search_screen.h"
#include "uis/screens/merchant/merchant_order_detail_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/order/order_status_chip.h"
#include "uis/widgets/product/product_card.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace journeys {

// The visible child of that name below the root, or nullptr.
inline QWidget *visibleChild(QWidget *root, const QString &name)
{
    for (QWidget *each : root->findChildren<QWidget *>(name)) {
        if (each->isVisible())
            return each;
    }
    return nullptr;
}

// The workspace on top: the shell pushed over the first page (as "view my orders" does),
// or the root view's own.
inline QWidget *workspace(JourneyApp &app)
{
    testsupport::AppHarness &harness = app.harness();
    return harness.navigator().canPop() ? harness.navigator().currentPage() : harness.rootContent();
}

// Back to the workspace: the back arrow of each page above it, as a user presses it.
inline bool backToWorkspace(JourneyApp &app)
{
    testsupport::AppHarness &harness = app.harness();
    for (int page = 0; page < 8 && harness.navigator().canPop(); ++page) {
        QWidget *top = harness.navigator().currentPage();
        QWidget *back = top ? visibleChild(top, QStringLiteral("appBarBack")) : nullptr;
        if (!back)
            return top != nullptr; // a workspace itself
        testsupport::click(back);
        if (!testsupport::waitUntil([&] { return harness.navigator().currentPage() != top; }))
            return false;
        harness.settle();
    }
    return true;
}

// Answers yes to the sign-out question when one is asked.
inline void answerSignOutQuestion(QWidget *window)
{
    QWidget *question = nullptr;
    const bool asked = testsupport::waitUntil(
        [&] { return (question = window->findChild<QWidget *>(QStringLiteral("confirmDialog"))) != nullptr; },
        std::chrono::seconds(3));
    if (asked)
        testsupport::click(question, QStringLiteral("confirmYes"));
}

// Signs the current user out with the workspace's own control; true once the welcome
// screen shows.
inline bool signOutThroughScreens(JourneyApp &app)
{
    testsupport::AppHarness &harness = app.harness();
    QWidget *window = harness.window();
    AuthProvider &auth = harness.read<AuthProvider>();
    if (!auth.user() || !backToWorkspace(app))
        return false;
    QWidget *shell = workspace(app);
    switch (auth.user()->role) {
    case AppRole::customer:
        testsupport::click(shell, QStringLiteral("shellDestination4"));
        harness.settle();
        if (!pressWhenReady(shell, QStringLiteral("profileLogout")))
            return false;
        break;
    case AppRole::merchant:
        testsupport::click(shell, QStringLiteral("merchantShellLogout"));
        answerSignOutQuestion(window);
        break;
    case AppRole::admin:
        testsupport::click(shell, QStringLiteral("adminShellLogout"));
        answerSignOutQuestion(window);
        break;
    case AppRole::orderCompany:
    case AppRole::driver:
        // The account page is the last destination of both consoles.
        testsupport::click(shell, QStringLiteral("shellDestination2"));
        harness.settle();
        if (!pressWhenReady(shell, QStringLiteral("logoutButton")))
            return false;
        answerSignOutQuestion(window);
        break;
    default:
        return false;
    }
    return testsupport::waitUntil(
        [&] {
            return !auth.user().has_value()
                && testsupport::hasChild<QWidget>(window, QStringLiteral("welcomePhone"));
        },
        std::chrono::seconds(10));
}

// The next user of the same desk: the current one signs out, the next signs in on the
// welcome screen.
inline bool nextUser(JourneyApp &app, const demoaccounts::Account &account,
                     const QString &fullName = QStringLiteral("Demo User"))
{
    return signOutThroughScreens(app) && app.signIn(account, fullName);
}

// Opens the signed-in user's notifications page from the workspace.
inline NotificationsScreen *openNotifications(JourneyApp &app)
{
    testsupport::AppHarness &harness = app.harness();
    AuthProvider &auth = harness.read<AuthProvider>();
    if (!auth.user() || !backToWorkspace(app))
        return nullptr;
    QWidget *shell = workspace(app);
    switch (auth.user()->role) {
    case AppRole::customer:
        testsupport::click(shell, QStringLiteral("customerShellNotifications"));
        break;
    case AppRole::merchant:
        testsupport::click(shell, QStringLiteral("merchantShellNotifications"));
        break;
    case AppRole::driver:
        testsupport::click(shell, QStringLiteral("driverShellNotifications"));
        break;
    case AppRole::orderCompany:
    case AppRole::admin: {
        // The account page, the last destination, leads to them.
        const QString last = auth.user()->role == AppRole::admin ? QStringLiteral("shellDestination12")
                                                                 : QStringLiteral("shellDestination2");
        testsupport::click(shell, last);
        harness.settle();
        QWidget *card = nullptr;
        if (!testsupport::waitUntil(
                [&] { return (card = visibleChild(shell, QStringLiteral("notificationsCard"))) != nullptr; }))
            return nullptr;
        testsupport::click(card);
        break;
    }
    default:
        return nullptr;
    }
    return app.waitFor<NotificationsScreen>();
}

// The card on the notifications page of the newest notification of `kind` (about the
// order `orderId` when given), brought into sight once the page has loaded; nullptr when
// the page does not list it under the title the interface gives that kind.
inline QWidget *notificationCard(JourneyApp &app, NotificationsScreen *page, const QString &kind,
                                 const QString &orderId = {})
{
    auto *list = page->findChild<RecordList *>(QStringLiteral("notificationsList"));
    NotificationsProvider &provider = app.harness().read<NotificationsProvider>();
    if (!list
        || !testsupport::waitUntil(
            [&] { return list->isVisible() && list->count() > 0 && !provider.isLoading(); },
            std::chrono::seconds(15)))
        return nullptr;
    const QList<InAppNotificationModel> all = provider.notifications();
    for (int i = 0; i < all.size(); ++i) {
        const InAppNotificationModel &each = all.at(i);
        if (each.notificationType != kind
            || (!orderId.isEmpty() && each.payload.value(QStringLiteral("order_id")).toString() != orderId))
            continue;
        list->scrollToIndex(i);
        QWidget *row = nullptr;
        if (!testsupport::waitUntil([&] { return (row = list->rowWidget(i)) && row->isVisible(); }))
            return nullptr;
        app.harness().settle();
        auto *title = row->findChild<QLabel *>(QStringLiteral("notificationCardTitle"));
        const QString expected = AppLocalizations::of(page).notificationTitle(each);
        return title && title->text() == expected && !expected.isEmpty() ? row : nullptr;
    }
    return nullptr;
}

// The window as the user sees it now, checked in the language shown.
inline void grabStep(JourneyApp &app, const QString &name)
{
    testsupport::AppHarness &harness = app.harness();
    harness.settle();
    const QString language = harness.read<LocaleProvider>().locale();
    testsupport::grabToPng(harness.window(), name + QStringLiteral("_") + language, language);
}

// The window in Arabic, then in Kurdish and in English, and back to Arabic.
inline void grabStepInEveryLanguage(JourneyApp &app, const QString &name)
{
    for (const QString &language : { QStringLiteral("ckb"), QStringLiteral("en"), QStringLiteral("ar") }) {
        grabStep(app, name);
        app.setLanguage(language);
    }
}

// The status an order status chip of that name below the root shows ("" when none).
inline QString chipStatus(QWidget *root, const QString &name)
{
    auto *chip = root ? root->findChild<OrderStatusChip *>(name) : nullptr;
    return chip ? chip->status() : QString();
}

// What the label (or pill) of that name below the root reads, without isolates ("" when
// none).
inline QString labelShown(QWidget *root, const QString &name)
{
    QWidget *part = root ? root->findChild<QWidget *>(name) : nullptr;
    if (auto *label = qobject_cast<QLabel *>(part))
        return shownText(label->text());
    if (auto *pill = qobject_cast<Pill *>(part))
        return shownText(pill->text());
    return {};
}

// What follows "label: " on a line of the form "label: value".
inline QString valueAfterColon(const QString &line)
{
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    return colon < 0 ? QString() : line.mid(colon + 2).trimmed();
}

// The row of `list` whose label `codePart` reads `code`, scrolled into sight.
inline QWidget *rowShowing(testsupport::AppHarness &harness, RecordList *list, const QString &code,
                           const QString &codePart)
{
    for (int i = 0; i < list->count(); ++i) {
        list->scrollToIndex(i);
        harness.settle(1);
        QWidget *row = list->rowWidget(i);
        if (row && labelShown(row, codePart) == code)
            return row;
    }
    return nullptr;
}

// Confirms, with a note, the notes sheet that a step asks for.
inline bool answerNotesSheet(JourneyApp &app, const QString &note)
{
    QWidget *window = app.harness().window();
    NotesSheet *notes = nullptr;
    if (!testsupport::waitUntil(
            [&] { return (notes = window->findChild<NotesSheet *>()) && notes->isVisible(); }))
        return false;
    app.harness().settle();
    testsupport::typeText(notes, QStringLiteral("appTextFieldInput"), note);
    testsupport::click(notes->confirmButton());
    return testsupport::waitUntil([&] { return !window->findChild<NotesSheet *>(); },
                                  std::chrono::seconds(10));
}

// The signed-in customer searches for `query`, puts the first product of the store
// `storeSlug` among the results in the cart and orders it with `deliveryMethod` and the
// checkout's first payment method, cash on delivery; the placed order, or nothing (the step that failed is in
// `failure`). Grabs the cart, the checkout and the confirmation as <shots>-cart, -checkout and -placed.
inline std::optional<OrderModel> orderFromTheCart(JourneyApp &app, const QString &query,
                                                  const QString &storeSlug, const QString &deliveryMethod,
                                                  const QString &shots, QByteArray &failure)
{
    using namespace std::chrono_literals;
    testsupport::AppHarness &harness = app.harness();
    auto *shell = app.waitFor<CustomerShellScreen>();
    if (!shell) {
        failure = "the customer's shell did not show";
        return std::nullopt;
    }
    testsupport::click(shell, QStringLiteral("shellDestination2"));
    SearchScreen *search = nullptr;
    if (!testsupport::waitUntil(
            [&] { return (search = qobject_cast<SearchScreen *>(shell->scaffold()->body())); })) {
        failure = "the search did not open";
        return std::nullopt;
    }
    testsupport::typeText(
        testsupport::findChild<AppTextField>(search, QStringLiteral("searchField"))->editor(), query);
    auto *grid = testsupport::findChild<RecordGrid>(search, QStringLiteral("searchGrid"));
    if (!testsupport::waitUntil([&] { return grid->rowWidget(0) != nullptr; }, 15s)) {
        failure = "the search found nothing";
        return std::nullopt;
    }
    ProductCard *card = nullptr;
    QStringList seen;
    for (int i = 0; i < grid->count() && !card; ++i) {
        grid->scrollToIndex(i);
        harness.settle(1);
        auto *each = static_cast<ProductCard *>(grid->rowWidget(i));
        if (each)
            seen.append(each->product().merchant.slug);
        if (each && each->product().merchant.slug == storeSlug && !each->product().requiresOrderRequest())
            card = each;
    }
    if (!card) {
        failure = "the search shows no product of " + storeSlug.toUtf8() + ", only of "
            + seen.join(u',').toUtf8();
        return std::nullopt;
    }
    QWidget *results = harness.navigator().currentPage();
    testsupport::click(card->findChild<QWidget *>(QStringLiteral("productCardTitle")));
    testsupport::expectInTime(
        testsupport::waitUntil([&] { return harness.navigator().currentPage() != results; }),
        "the product page to open");
    auto *product = app.waitFor<ProductDetailScreen>();
    CartProvider &cart = harness.read<CartProvider>();
    if (!product || !pressWhenReady(product, QStringLiteral("productAddToCart"))
        || !testsupport::waitUntil([&] { return !cart.cart().items.isEmpty(); }, 10s)) {
        failure = "the product did not go into the cart";
        return std::nullopt;
    }
    testsupport::click(product, QStringLiteral("appBarBack"));
    testsupport::expectInTime(
        testsupport::waitUntil([&] { return harness.currentPage<ProductDetailScreen>() == nullptr; }),
        "the product page to close");

    testsupport::click(shell, QStringLiteral("customerShellCart"));
    auto *cartPage = app.waitFor<CartScreen>();
    if (!cartPage || !testsupport::waitUntil([&] { return cartPage->list()->count() > 0; }, 10s)) {
        failure = "the cart shows nothing";
        return std::nullopt;
    }
    grabStep(app, shots + QStringLiteral("-cart"));
    testsupport::click(cartPage, QStringLiteral("cartCheckout"));
    auto *checkout = app.waitFor<CheckoutScreen>();
    auto *place
        = checkout ? checkout->findChild<PrimaryButton *>(QStringLiteral("checkoutPlaceOrder")) : nullptr;
    const auto ready = [&] {
        return testsupport::waitUntil([&] { return place->isEnabled() && !place->isLoading(); }, 10s);
    };
    if (!place || !ready()) {
        failure = "the checkout does not take the order";
        return std::nullopt;
    }
    testsupport::click(testsupport::findChild<QWidget>(checkout, QStringLiteral("checkoutDelivery")),
                       QStringLiteral("segment_") + deliveryMethod);
    harness.settle();
    if (!ready()) {
        failure = "the checkout does not take the delivery method";
        return std::nullopt;
    }
    grabStep(app, shots + QStringLiteral("-checkout"));
    testsupport::click(place);
    auto *placed = app.waitFor<OrdersPlacedScreen>(15s);
    if (!placed || placed->orders().size() != 1) {
        grabStep(app, shots + QStringLiteral("-not-placed"));
        failure = "no order was placed";
        return std::nullopt;
    }
    grabStep(app, shots + QStringLiteral("-placed"));
    const OrderModel order = placed->orders().constFirst();
    testsupport::click(placed, QStringLiteral("ordersPlacedViewOrders"));
    harness.settle();
    return order;
}

// The signed-in customer's order page of `orderId`, from the orders tab.
inline OrderDetailScreen *openCustomerOrder(JourneyApp &app, const QString &orderId)
{
    using namespace std::chrono_literals;
    testsupport::AppHarness &harness = app.harness();
    if (!backToWorkspace(app))
        return nullptr;
    auto *shell = qobject_cast<CustomerShellScreen *>(workspace(app));
    if (!shell)
        return nullptr;
    testsupport::click(shell, QStringLiteral("shellDestination3"));
    OrdersScreen *orders = nullptr;
    if (!testsupport::waitUntil(
            [&] { return (orders = shell->findChild<OrdersScreen *>()) && orders->isVisible(); }))
        return nullptr;
    QWidget *row = nullptr;
    const bool listed = testsupport::waitUntil(
        [&] {
            return (row = rowShowing(harness, orders->list(), merchantorderrules::orderNumber(orderId),
                                     QStringLiteral("ordersCardNumber")))
                != nullptr;
        },
        15s);
    if (!listed)
        return nullptr;
    testsupport::click(testsupport::findChild<QPushButton>(row, QStringLiteral("ordersCardDetails")));
    OrderDetailScreen *page = app.waitFor<OrderDetailScreen>();
    if (!page || page->orderId() != orderId
        || !testsupport::waitUntil([&] { return page->order().has_value(); }, 15s))
        return nullptr;
    harness.settle();
    return page;
}

// The signed-in store's order page of `orderId`, from the orders tab.
inline MerchantOrderDetailScreen *openMerchantOrder(JourneyApp &app, const QString &orderId)
{
    using namespace std::chrono_literals;
    testsupport::AppHarness &harness = app.harness();
    if (!backToWorkspace(app))
        return nullptr;
    auto *shell = qobject_cast<MerchantShellScreen *>(workspace(app));
    if (!shell)
        return nullptr;
    testsupport::click(shell, QStringLiteral("shellDestination2"));
    harness.settle();
    RecordList *list = nullptr;
    QWidget *row = nullptr;
    const bool listed = testsupport::waitUntil(
        [&] {
            list = shell->findChild<RecordList *>(QStringLiteral("merchantOrdersList"));
            return list
                && (row = rowShowing(harness, list, merchantorderrules::orderNumber(orderId),
                                     QStringLiteral("merchantOrderCardNumber")))
                != nullptr;
        },
        15s);
    if (!listed)
        return nullptr;
    testsupport::click(row->findChild<QWidget *>(QStringLiteral("appCard")));
    auto *page = app.waitFor<MerchantOrderDetailScreen>();
    if (!page
        || !testsupport::waitUntil(
            [&] { return !chipStatus(page, QStringLiteral("merchantOrderStatus")).isEmpty(); }, 15s))
        return nullptr;
    harness.settle();
    return page;
}

// The signed-in store's wallet tab once it has loaded.
inline QWidget *openMerchantWallet(JourneyApp &app)
{
    testsupport::AppHarness &harness = app.harness();
    if (!backToWorkspace(app))
        return nullptr;
    QWidget *shell = workspace(app);
    testsupport::click(shell, QStringLiteral("shellDestination3"));
    QWidget *wallet = nullptr;
    const bool shown = testsupport::waitUntil(
        [&] {
            wallet = visibleChild(shell, QStringLiteral("merchantWallet"));
            auto *available
                = wallet ? wallet->findChild<StatTile *>(QStringLiteral("merchantWalletAvailable")) : nullptr;
            return available && available->isVisible() && !available->value().isEmpty();
        },
        std::chrono::seconds(15));
    if (!shown)
        return nullptr;
    harness.settle();
    return wallet;
}

// The commission the demo backend takes of the store `storeSlug` on goods worth `goods`.
inline qint64 commissionOf(const QUrl &base, const QString &storeSlug, qint64 goods)
{
    const QString token = backendToken(base, demoaccounts::admin);
    const QJsonValue answer = backendCall(base, "GET", QStringLiteral("admin/merchants/"), token);
    const QJsonArray stores
        = answer.isArray() ? answer.toArray() : answer.toObject().value(QStringLiteral("results")).toArray();
    for (const QJsonValue &each : stores) {
        if (each.toObject().value(QStringLiteral("slug")).toString() == storeSlug)
            return goods * each.toObject().value(QStringLiteral("commission_rate_bps")).toInteger() / 10000;
    }
    return -1;
}

// A figure of the demo store's wallet in dinars as the demo backend's ledger has it
// ("available_balance_minor", "owed_to_platform_minor" ...).
inline qint64 heldWalletFigure(const QUrl &base, const QString &key)
{
    return backendCall(base, "GET", QStringLiteral("merchant/wallet/"),
                       backendToken(base, demoaccounts::merchant))
        .toObject()
        .value(key)
        .toInteger(-1);
}

// The available balance the demo backend holds for the demo store.
inline qint64 heldAvailableBalance(const QUrl &base)
{
    return heldWalletFigure(base, QStringLiteral("available_balance_minor"));
}

// A figure of the administrator's settlement report in dinars ("owed_by_merchants_minor",
// "driver_cash_held_minor" ...).
inline qint64 heldSettlementFigure(const QUrl &base, const QString &key)
{
    return backendCall(base, "GET", QStringLiteral("admin/dashboard/"),
                       backendToken(base, demoaccounts::admin))
        .toObject()
        .value(QStringLiteral("settlement_report"))
        .toObject()
        .value(key)
        .toInteger(-1);
}

// The cash a driver holds in dinars, on its way to the stores.
inline qint64 heldDriverCash(const QUrl &base, const demoaccounts::Account &driver)
{
    return backendCall(base, "GET", QStringLiteral("driver/overview/"), backendToken(base, driver))
        .toObject()
        .value(QStringLiteral("cash_in_hand_minor"))
        .toInteger(-1);
}

} // namespace journeys
