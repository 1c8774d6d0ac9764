/*
 * Lists the customer's orders under a header that counts them, and keeps the list current while
 * the screen is open. The orders provider holds the data: the first load, pull to refresh, retry,
 * live messages and receipt confirmations all go through it, and rebuild() draws the counts and
 * cards from what it holds. firstFrame() starts _start(), which loads the orders first and opens
 * the socket afterwards. The screen's own state is small: the socket and the set of ids whose
 * confirmation is under way.
 */
#include "uis/screens/customer/orders_screen.h"

#include "classes/models/order/order_live_update.h"
#include "providers/locale_provider.h"
#include "providers/orders_provider.h"
#include "providers/theme_provider.h"
#include "services/network/web_socket_service.h"
#include "services/storage/secure_storage_service.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/record_list.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/gold_gradient_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/order/customer_order_card.h"
#include "utils/constants/dark_mode.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A value large above its label, on a translucent rounded tile of the header.
QWidget *statTile(QLabel *&value, QLabel *&label, const QString &name, QWidget *parent)
{
    // Both labels go back through the reference parameters so that rebuild() can fill them in. The
    // caption's object name is the value's name with a suffix: "ordersActiveCount" gives
    // "ordersActiveCountLabel".
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::xs);
    value = themedlabel::create(TextRole::headlineSmall, name, content, GoldGradientCard::inkTone(),
                                QFont::ExtraBold);
    label
        = themedlabel::create(TextRole::labelMedium, name + u"Label"_s, content, GoldGradientCard::inkTone());
    column->addWidget(value);
    column->addWidget(label);
    // Fill and border use the same ink tone as the text: at 0.12 the fill is a faint tint over the
    // gold, and at 0.0 the border does not show.
    return new AppCard(content,
                       { .padding = QMargins(16, 12, 16, 12),
                         .radius = 18,
                         .fill = GoldGradientCard::inkTone(),
                         .fillOpacity = 0.12,
                         .border = GoldGradientCard::inkTone(),
                         .borderOpacity = 0.0 },
                       parent);
}

} // namespace

OrdersScreen::OrdersScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"ordersScreen"_s);
}

void OrdersScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"orders"_s);
    // The handler reads _list when retry is pressed, not now, which is why it can be set before
    // the list is created below.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states);

    _list = new RecordList;
    _list->setObjectName(u"ordersList"_s);
    _list->setSpacing(appspacing::lg);
    // Room under the last card for the shell's floating cart button (16 above the
    // bottom, about 48 high), so the last order can be scrolled clear of it.
    constexpr int floatingButtonRoom = 16 + 56 + appspacing::lg;
    _list->setContentMargins(
        QMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl + floatingButtonRoom));
    _list->setRefreshHandler([this] { return read<OrdersProvider>().loadOrders(); });
    _states->setContent(_list);

    _header = new GoldGradientCard;
    _header->setObjectName(u"ordersHeader"_s);
    _title = themedlabel::create(TextRole::headlineSmall, u"ordersTitle"_s, _header,
                                 GoldGradientCard::inkTone(), QFont::ExtraBold);
    _subtitle = themedlabel::create(TextRole::bodyMedium, u"ordersSubtitle"_s, _header,
                                    GoldGradientCard::inkTone());
    _header->addWidget(_title);
    _header->column()->addSpacing(appspacing::sm);
    _header->addWidget(_subtitle);
    _header->column()->addSpacing(appspacing::xl);
    auto *stats = new QWidget(_header);
    auto *row = new QHBoxLayout(stats);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    // Equal stretch factors make the two tiles share the header's width evenly, however long their
    // captions are.
    row->addWidget(statTile(_activeValue, _activeLabel, u"ordersActiveCount"_s, stats), 1);
    row->addWidget(statTile(_completedValue, _completedLabel, u"ordersCompletedCount"_s, stats), 1);
    _header->addWidget(stats);
    // Below the header the list keeps the same gap as between cards.
    auto *headerBox = new QWidget;
    auto *headerLayout = new QVBoxLayout(headerBox);
    headerLayout->setContentsMargins(0, 0, 0, appspacing::lg);
    headerLayout->addWidget(_header);
    _list->setHeader(headerBox);
}

void OrdersScreen::rebuild()
{
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    OrdersProvider &provider = watch<OrdersProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QList<OrderModel> &orders = provider.orders();

    // Passes the provider's state on and goes no further unless the content view is the one
    // showing. While loading, empty or failed, the header and cards are left untouched, as they
    // are out of sight.
    if (_states->follow(
            { .hasData = !orders.isEmpty(),
              .busy = provider.isBusy(),
              .started = provider.hasStarted(),
              .error = provider.ordersError(),
              .empty = { .icon = u"inbox"_s, .titleKey = u"no_orders"_s, .messageKey = u"empty_state"_s } })
        != PageStates::State::content)
        return;

    // Canceled orders count in neither figure, so the two need not add up to the length of the
    // list. Five orders with two delivered and one canceled give completed 2 and active 2.
    int active = 0;
    int completed = 0;
    for (const OrderModel &order : orders) {
        if (order.isDelivered())
            ++completed;
        else if (!order.isCanceled())
            ++active;
    }
    _title->setText(texts.t(u"orders"_s));
    _subtitle->setText(texts.t(u"orders_subtitle"_s));
    _activeValue->setText(QString::number(active));
    _activeLabel->setText(texts.t(u"status_active"_s));
    _completedValue->setText(QString::number(completed));
    _completedLabel->setText(texts.t(u"status_completed"_s));

    QPointer<OrdersScreen> self(this);
    // A set has no fixed iteration order. Sorting makes the same ids always give the same list, so
    // the context does not differ between two passes when nothing has changed.
    QStringList confirming(_confirming.cbegin(), _confirming.cend());
    confirming.sort();
    const CustomerOrderCard::Context context { language, darkModeActive, provider.isBusy(), confirming };
    _list->setRecords<CustomerOrderCard>(
        orders,
        [self, context, texts](CustomerOrderCard &card, const OrderModel &order) {
            // The handlers are set once per card, while setOrder() runs on every call. They take
            // the id as an argument instead of capturing it, so they stay right if the card is
            // later given another order.
            if (!card.onOpen) {
                card.onOpen = [self](const QString &id) {
                    if (self)
                        self->_openOrder(id);
                };
                card.onConfirm = [self](const QString &id) {
                    if (self)
                        detach(self->_confirmReceipt(id));
                };
            }
            card.setOrder(order, context, texts);
        },
        context);
}

void OrdersScreen::firstFrame()
{
    detach(_start());
}

// The orders are loaded before the socket opens because handleLiveMessage() drops events for
// orders the provider does not hold. The screen can be closed during any wait, so self is checked
// after each one before a member is touched.
QCoro::Task<> OrdersScreen::_start()
{
    QPointer self(this);
    co_await read<OrdersProvider>().loadOrders();
    if (!self)
        co_return;
    const std::optional<QString> token = co_await read<SecureStorageService>().getAccessToken();
    // Without a token _socket stays null: no live events arrive and the fallback reload is never
    // set up. The loaded list still works, with refresh by hand.
    if (!self || !token || token->isEmpty())
        co_return;
    // The message handler can capture this directly, since the socket is a child of the screen.
    // The reload operation is handed away instead, so it carries a guarded pointer.
    _socket = new WebSocketService([this](const QJsonObject &message) { handleLiveMessage(message); }, this);
    WebSocketService::ReloadOperation reload = [self] { return _fallbackReload(self); };
    // The socket is this screen's child: closing the tab disposes of it mid-attempt too.
    co_await _socket->connect(std::move(reload), *token, u"ws/users/me/"_s);
}

// Static, with the pointer taken by value, so the coroutine keeps its own guarded copy and does
// not depend on the screen still being there.
QCoro::Task<> OrdersScreen::_fallbackReload(QPointer<OrdersScreen> self)
{
    if (!self)
        co_return;
    co_await self->read<OrdersProvider>().loadOrders();
}

// Parses the message, finds the order it names, checks that the event is newer, then stores a
// patched copy through the provider. A message failing one of these steps is dropped without a
// trace on screen.
void OrdersScreen::handleLiveMessage(const QJsonObject &message)
{
    const std::optional<OrderLiveUpdate> update = OrderLiveUpdate::fromMessage(message);
    if (!update)
        return;
    OrdersProvider &provider = read<OrdersProvider>();
    // An order the list does not hold is not made up from an event.
    const std::optional<OrderModel> order = provider.orderById(update->orderId);
    // Events can arrive late or after a reload that already brought their change. Applying an
    // older one would move the order back to a state it has left.
    if (!order || !update->isNewerThan(*order))
        return;
    provider.applyLocalUpdate(update->applyTo(*order));
}

// The id is taken by value because the coroutine outlives the button press, and a reference to the
// card's string could be gone by the time it resumes.
QCoro::Task<> OrdersScreen::_confirmReceipt(QString orderId)
{
    // A second press before the list shows the first one's progress sends nothing.
    QPointer self(this);
    if (_confirming.contains(orderId))
        co_return;
    // Marked before the request starts, so the rebuild passes the id to the cards while the wait
    // is still on.
    _confirming.insert(orderId);
    markNeedsRebuild();
    co_await GuardedAction::once(this, read<OrdersProvider>().confirmReceipt(orderId));
    if (!self)
        co_return;
    // Taken out once the wait returns, whatever came of it, because contains() above would
    // otherwise refuse every later press for this order.
    _confirming.remove(orderId);
    markNeedsRebuild();
}

void OrdersScreen::_openOrder(const QString &orderId)
{
    navigator().pushNamed(routenames::orderDetail, orderId);
}
