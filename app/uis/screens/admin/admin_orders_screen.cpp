/*
 * Lists the orders the provider holds, newest first, under three chips with the counts, and opens
 * one in a sheet. firstFrame() starts the load, and rebuild() sorts and counts the list when the
 * provider hands out a different one, then fills the chips and the cards. A tap on a card gives
 * its id to _showOrderSheet(), which loads the full order before it shows the sheet. One flag,
 * _opening, covers that load for the whole screen.
 */
#include "uis/screens/admin/admin_orders_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/flow_layout.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_order_detail_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_order_card.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/status_edge.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

AdminOrdersScreen::AdminOrdersScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminOrders"_s);
}

QList<AdminOrderModel> AdminOrdersScreen::sorted(const QList<AdminOrderModel> &orders)
{
    // Each order's time read once, as a number: compared in place, two QDateTime would
    // be copied and converted at every comparison.
    const qint64 epoch = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    // Pairs of time and position are sorted instead of the orders, which are copied only once, at
    // the end, in the final sequence. Times 500, none and 900, with an epoch of 0, give (500,0),
    // (0,1), (900,2) and so the positions 2, 0, 1.
    std::vector<std::pair<qint64, qsizetype>> keys;
    keys.reserve(size_t(orders.size()));
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const std::optional<QDateTime> &created = orders.at(i).createdAt;
        // An order without a time counts as made at the start of 1970, which puts it after every
        // order with a later date.
        keys.emplace_back(created ? created->toMSecsSinceEpoch() : epoch, i);
    }
    // Stable, so orders with the same time, and those without one, keep the provider's sequence
    // and do not jump about between loads. The comparison has to stay strict: with >= equal times
    // would break the rules of the sort.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<AdminOrderModel> result;
    result.reserve(orders.size());
    for (const auto &[time, index] : keys)
        result.append(orders.at(index));
    return result;
}

void AdminOrdersScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminOrders"_s);
    _states->setObjectName(u"adminOrdersStates"_s);
    layout->addWidget(_states);
    _list = new RecordList;
    _list->setObjectName(u"adminOrdersList"_s);
    _list->setSpacing(appspacing::lg);
    _list->setContentMargins(QMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl));
    _list->setRefreshHandler([this] { return read<AdminProvider>().loadOrders(); });

    // The counts ride at the head of the list, one row's gap above the first order.
    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, appspacing::lg);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, appspacing::sm, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto chip = [chips, flow](const QString &name, Tone tone) {
        // Made without text: rebuild() writes the words and the count, so the chips follow the
        // language.
        auto *pill = new Pill({}, chips);
        pill->setObjectName(name);
        pill->setTone(tone);
        pill->setPadding(QMargins(12, 6, 12, 6));
        flow->addWidget(pill);
        return pill;
    };
    _all = chip(u"adminOrdersSummaryAll"_s, Tone::accent);
    _completed = chip(u"adminOrdersSummaryCompleted"_s, Tone::success);
    _open = chip(u"adminOrdersSummaryOpen"_s, Tone::warning);
    auto *summary = new AppCard(chips);
    summary->setObjectName(u"adminOrdersSummary"_s);
    headerLayout->addWidget(summary);
    _list->setHeader(header);

    _states->setContent(_list);
    _states->setOnRetry([this] { detach(read<AdminProvider>().loadOrders()); });
    _states->addAction(_list->refreshAction());
}

void AdminOrdersScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // Anything but content leaves here, before the sorted list and the counts are touched, so they
    // stay as the last shown list left them.
    if (_states->follow(
            { .hasData = !admin.orders().isEmpty(),
              .busy = admin.isLoading(),
              .started = admin.hasStarted(AdminProvider::Held::orders),
              .error = admin.loadError(AdminProvider::Held::orders),
              .empty
              = { .icon = u"receipt_long"_s, .titleKey = u"empty_state"_s, .messageKey = u"no_orders"_s } })
        != PageStates::State::content)
        return;
    // Sorted and counted once for each list the holder hands out, not at every rebuild (a
    // change of language or look, a row's action): the list held here keeps the holder's
    // block alive, so the same address is the same list.
    const QList<AdminOrderModel> &held = admin.orders();
    if (held.constData() != _sortedFrom.constData() || held.size() != _sortedFrom.size()) {
        // The copy shares the holder's block, so it costs little, and a holder that changes its
        // list has to move to a new block first. That makes the addresses differ and brings the
        // next rebuild back in here.
        _sortedFrom = held;
        _sorted = sorted(held);
        // Counted apart from each other, so the two numbers need not add up to the total.
        _completedCount = std::count_if(held.begin(), held.end(),
                                        [](const AdminOrderModel &o) { return o.isCompleted(); });
        _openCount
            = std::count_if(held.begin(), held.end(), [](const AdminOrderModel &o) { return o.isOpen(); });
    }
    const QList<AdminOrderModel> &orders = _sorted;
    // Outside the branch above, because the words must change with the language even when the list
    // is the same.
    _all->setText(texts.t(u"orders"_s) + u": "_s + QString::number(orders.size()));
    _completed->setText(texts.t(u"status_completed"_s) + u": "_s + QString::number(_completedCount));
    _open->setText(texts.t(u"open_orders"_s) + u": "_s + QString::number(_openCount));

    QPointer<AdminOrdersScreen> self(this);
    // One context serves all cards: each card passes its own id to the callback, so nothing of a
    // single order is captured here.
    AdminOrderCard::Context context { texts, language, [self](const QString &id) {
                                         if (self)
                                             detach(self->_showOrderSheet(id));
                                     } };
    _list->setRecords<AdminOrderCard>(orders, [context](AdminOrderCard &card, const AdminOrderModel &order) {
        card.setOrder(order, context);
    });
}

void AdminOrdersScreen::firstFrame()
{
    detach(read<AdminProvider>().loadOrders());
}

QCoro::Task<> AdminOrdersScreen::_showOrderSheet(QString orderId)
{
    QPointer self(this);
    // While one order loads, a tap on any card is ignored, not only on the same one, so two quick
    // taps cannot open two sheets.
    if (_opening)
        co_return;
    _opening = true;
    // A page that was left meanwhile (hidden until it is deleted) opens nothing and says
    // nothing.
    const GuardedAction::Failure whileInSight { .show = [this](const QString &words) {
        if (isVisible())
            showMessage(words, { .error = true });
    } };
    QCoro::Task<OrderModel> loading = read<AdminProvider>().loadOrderDetail(orderId);
    const std::optional<OrderModel> order
        = co_await GuardedAction::once(this, std::move(loading), whileInSight);
    // The screen may have been deleted during the load; _opening can be written only after this
    // check.
    if (!self)
        co_return;
    // Cleared before the next test, so a failed load or a hidden page does not block later taps.
    // It covers the loading only, not the time the sheet is open.
    _opening = false;
    // No order means that the load failed, and whileInSight has had its chance to say so.
    if (!order || !isVisible())
        co_return;
    auto *sheet = new AdminOrderDetailSheet(*order, AppLocalizations::of(this).locale());
    BottomSheet::Options options;
    // The sheet opens at 0.82 and can be dragged between 0.55 and 0.95; the initial size has to
    // stay within the other two.
    options.draggable = BottomSheet::Sizes { .initial = 0.82, .min = 0.55, .max = 0.95 };
    co_await presentFullHeight(this, sheet, u"adminOrderBottomSheet"_s, std::move(options));
}
