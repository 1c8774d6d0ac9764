/*
 * Shows one merchant tab with two views, orders and returns, and repaints it from provider state.
 * build() makes the widgets once and without texts; rebuild() then fills the chips and one of the
 * two lists whenever a watched provider changes or markNeedsRebuild() is called. The chips only
 * change _returns and _filter, and the filter is applied twice: here over the orders already held,
 * and by the provider, which is asked for that status's own pages. Actions on an order card run as
 * detached coroutines that ask for a note, record the order in _running, await the provider and
 * then clear the record, so the screen may be gone by the time they resume.
 */
#include "uis/screens/merchant/merchant_orders_screen.h"

#include "classes/models/order/merchant_order_rules.h"
#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/bidi.h"
#include "toolkit/chip.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/load_more_footer.h"
#include "uis/widgets/common/notes_sheet.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/merchant_order_card.h"
#include "uis/widgets/merchant/merchant_refund_card.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The codes stand in the order of the chips. Except for "all", which means no narrowing, each is
// compared with order.status as it is and handed to the provider, so a code must match the status
// text exactly. _fillHeader() finds a chip's code by its position here.
const std::array<const char16_t *, 8> filterValues {
    u"all",       u"placed",   u"confirmed", u"ready_for_pickup", u"out_for_delivery", u"handover_pending",
    u"delivered", u"completed"
};

} // namespace

MerchantOrdersScreen::MerchantOrdersScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantOrders"_s);
}

// Creates every widget once, with empty chip texts; _fillHeader() supplies the texts on each
// rebuild, so a change of language needs no new widgets.
void MerchantOrdersScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _header = new QWidget(this);
    auto *header = new QVBoxLayout(_header);
    header->setContentsMargins(appspacing::lg, appspacing::md, appspacing::lg, appspacing::sm);
    header->setSpacing(appspacing::sm);
    auto *views = new QHBoxLayout;
    views->setSpacing(appspacing::sm);
    _ordersChip = new Chip({}, _header);
    _ordersChip->setObjectName(u"merchantOrdersOrdersChip"_s);
    _ordersChip->setCheckable(true);
    _returnsChip = new Chip({}, _header);
    _returnsChip->setObjectName(u"merchantOrdersReturnsChip"_s);
    _returnsChip->setCheckable(true);
    views->addWidget(_ordersChip, 1);
    views->addWidget(_returnsChip, 1);
    header->addLayout(views);
    // A tap on the chip already chosen keeps it chosen.
    connect(_ordersChip, &Chip::clicked, this, [this] {
        _returns = false;
        // The click has already toggled the checkable chip, so the rebuild is needed even when
        // _returns keeps its value: _fillHeader() sets both checked marks again from it, and
        // exactly one chip ends up checked.
        markNeedsRebuild();
    });
    connect(_returnsChip, &Chip::clicked, this, [this] {
        _returns = true;
        markNeedsRebuild();
    });

    _filterScroll = new QScrollArea(_header);
    _filterScroll->setObjectName(u"merchantOrdersFilters"_s);
    _filterScroll->setFrameShape(QFrame::NoFrame);
    _filterScroll->setWidgetResizable(true);
    _filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _filterScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *filterRow = new QWidget;
    auto *filters = new QHBoxLayout(filterRow);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(appspacing::sm);
    for (const char16_t *value : filterValues) {
        const QString code = QString::fromUtf16(value);
        auto *chip = new Chip({}, filterRow);
        chip->setObjectName(u"merchantOrdersFilter_"_s + code);
        chip->setCheckable(true);
        // The code is captured by value, since the handler runs long after the loop's variable is
        // gone.
        connect(chip, &Chip::clicked, this, [this, code] { _choose(code); });
        filters->addWidget(chip);
        // Appended in step with filterValues: chip 0 is "all", chip 1 is "placed", and so on.
        // _fillHeader() relies on the two having the same order and length.
        _filterChips.append(chip);
    }
    filters->addStretch(1);
    _filterScroll->setWidget(filterRow);
    header->addWidget(_filterScroll);
    layout->addWidget(_header);

    _states = new PageStates(this);
    _states->setPartNames(u"merchantOrders"_s);
    layout->addWidget(_states, 1);
    // Has to come before the lines below: _lists and _orders are null until it has run, and the
    // content, the retry and the refresh action all use them.
    _buildLists();
    _states->setContent(_lists);
    _states->setOnRetry([this] { detach(_orders->refresh()); });
    _states->addAction(_orders->refreshAction());
}

// Puts both lists into one content widget. They are never meant to be seen together: _showOrders()
// and _showReturns() each hide the other's list before filling their own.
void MerchantOrdersScreen::_buildLists()
{
    _lists = new QWidget;
    auto *lists = new QVBoxLayout(_lists);
    lists->setContentsMargins(0, 0, 0, 0);
    _orders = new RecordList;
    _orders->setObjectName(u"merchantOrdersList"_s);
    _refunds = new RecordList;
    _refunds->setObjectName(u"merchantReturnsList"_s);
    for (RecordList *list : { _orders, _refunds }) {
        list->setSpacing(16);
        list->setContentMargins(QMargins(appspacing::lg, appspacing::sm, appspacing::lg, appspacing::lg));
        // Both lists load through the same handler, because the dashboard load serves the orders
        // and the returns alike.
        list->setRefreshHandler([this] { return _load(); });
        lists->addWidget(list);
    }
    // The next page as the list's end comes into sight; the footer's button and retry too.
    _ordersFooter = new LoadMoreFooter;
    _ordersFooter->setObjectName(u"merchantOrdersMore"_s);
    _orders->setFooter(_ordersFooter);
    // One handler for two signals, so scrolling to the end and pressing the footer ask for the
    // next page in the same way.
    const auto more = [this] { detach(read<MerchantProvider>().loadMoreOrders()); };
    connect(_orders, &RecordList::nearEnd, this, more);
    connect(_ordersFooter, &LoadMoreFooter::loadMoreRequested, this, more);
}

// Runs again after each change of a watched provider. It settles first whether there is anything
// to show, then fills the header and the view that _returns selects.
void MerchantOrdersScreen::rebuild()
{
    MerchantProvider &merchant = watch<MerchantProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // The result is not used; the watch is there so that a change of theme also brings a rebuild.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // Until the store's lists are stored the whole tab is one loading block; a first load
    // that failed shows its error and a retry, never an empty list. Each list says below
    // when it has nothing to show.
    if (_states->follow({ .hasData = merchant.hasDashboard(),
                          .busy = merchant.isBusy(),
                          .started = merchant.hasStarted(MerchantProvider::Loaded::dashboard),
                          .error = merchant.loadError(MerchantProvider::Loaded::dashboard) })
        != PageStates::State::content) {
        // Without the store's data there is nothing to switch between or filter, so the chips go
        // too and come back with the content.
        _header->hide();
        return;
    }
    _header->show();
    _fillHeader(texts);
    if (_returns)
        _showReturns(merchant, texts, language);
    else
        _showOrders(merchant, texts, language);
}

void MerchantOrdersScreen::_fillHeader(const AppLocalizations &texts)
{
    _ordersChip->setText(texts.t(u"merchant_orders"_s));
    _returnsChip->setText(texts.t(u"merchant_returns"_s));
    _ordersChip->setChecked(!_returns);
    _returnsChip->setChecked(_returns);
    _filterScroll->setVisible(!_returns);
    // Chip i belongs to filterValues[i]. "all" is no order status, so its label comes from the
    // general texts and not from orderStatusLabel().
    for (int i = 0; i < _filterChips.size(); ++i) {
        const QString code = QString::fromUtf16(filterValues.at(size_t(i)));
        _filterChips.at(i)->setText(code == u"all" ? texts.t(u"all"_s) : texts.orderStatusLabel(code));
        _filterChips.at(i)->setChecked(code == _filter);
    }
    // Room for the scroll bar is reserved even while it is hidden, so the lists below don't jump
    // when it appears: a chip 32 high and a bar 12 high give 44. It is measured after the texts
    // are set, as they can change the chip's size hint, and constFirst() needs the chips that
    // build() made.
    _filterScroll->setFixedHeight(_filterChips.constFirst()->sizeHint().height()
                                  + _filterScroll->horizontalScrollBar()->sizeHint().height());
}

void MerchantOrdersScreen::_showReturns(const MerchantProvider &merchant, const AppLocalizations &texts,
                                        const QString &language)
{
    _orders->hide();
    _refunds->show();
    // The filtered orders are not needed in this view, and keeping them would hold on to the
    // provider's list they were taken from.
    _filtered = {};
    const QList<RefundRequestModel> &refunds = merchant.refunds();
    if (refunds.isEmpty()) {
        _states->showEmpty({ .icon = u"assignment_return"_s,
                             .titleKey = u"returns_empty_title"_s,
                             .messageKey = u"returns_empty_message"_s });
        return;
    }
    _states->showContent();
    // Amounts in the currency of the order returned, when the order is at hand.
    QHash<QString, QString> currencies;
    // Gathered once into a hash, so that a card looks its order up by id without walking through
    // all the orders again.
    for (const OrderModel &order : merchant.orders())
        currencies.insert(order.id, order.currency);
    const bool busy = merchant.isBusy();
    // The card callbacks can be called after the screen is destroyed; the guarded pointer is then
    // null and they do nothing.
    QPointer<MerchantOrdersScreen> self(this);
    _refunds->setRecords<MerchantRefundCard>(
        refunds,
        [self, texts, language, busy, currencies](MerchantRefundCard &card,
                                                  const RefundRequestModel &refund) {
            // A return whose order is not among merchant.orders() has no entry in the hash and
            // gets "IQD".
            MerchantRefundCard::Context context { texts, language, currencies.value(refund.orderId, u"IQD"_s),
                                                  busy };
            context.showOrderNumber = true;
            context.showCustomer = true;
            context.onViewOrder = [self, id = refund.orderId] {
                if (self)
                    self->_openOrder(id);
            };
            context.onDecide = [self, id = refund.id](const QString &status) {
                if (self)
                    detach(self->_updateRefundStatus(id, status));
            };
            card.setRefund(refund, context);
        });
}

namespace {

// The statuses the server narrows the orders to for a filter chip (none: every order).
QStringList statusesOf(const QString &filter)
{
    // The result is also compared with ordersStatuses(), to tell whether the provider already
    // holds what the filter asks for: "all" gives an empty list, "placed" gives a list with that
    // one code.
    return filter == u"all" ? QStringList() : QStringList { filter };
}

} // namespace

// Fills the orders' view from the pages read so far. An empty result has two meanings, kept apart
// below: nothing matches yet but pages remain, or there is nothing more to read.
void MerchantOrdersScreen::_showOrders(const MerchantProvider &merchant, const AppLocalizations &texts,
                                       const QString &language)
{
    _refunds->hide();
    _orders->show();
    const QList<OrderModel> shown = _ordersShown(merchant.orders());
    const PageCursor &pages = merchant.ordersPages();
    // Set before the early return below, so the footer has the current paging state on every path.
    _ordersFooter->setState(pages.hasMore(), pages.isLoadingMore(), pages.moreError());
    // The error check stops a failed page from being asked for again on each rebuild; the footer's
    // retry does that instead. The comparison of statuses holds this back while the provider still
    // has another filter's orders, as right after a chip is chosen, so the old list is not paged
    // further.
    if (shown.isEmpty() && pages.hasMore() && !pages.moreError()
        && merchant.ordersStatuses() == statusesOf(_filter)) {
        // None of the orders read is under the filter (a server that does not narrow
        // them), but more are to come: the next page, until one is.
        _states->showContent();
        detach(read<MerchantProvider>().loadMoreOrders());
    }
    // "No matching orders" is said only once the last page has been read. With none shown and more
    // to come, the empty list stays up with its footer, which shows the loading or the error.
    if (shown.isEmpty() && !pages.hasMore()) {
        _states->showEmpty({ .icon = u"receipt_long"_s,
                             .titleKey = u"no_matching_orders"_s,
                             .messageKey = u"matching_orders_empty_message"_s });
        return;
    }
    _states->showContent();
    // Returns counted per order: operator[] starts a new id at 0, so two returns for one order
    // give 2, and value() below gives 0 for an order with none.
    QHash<QString, int> refundCounts;
    for (const RefundRequestModel &refund : merchant.refunds())
        refundCounts[refund.orderId] += 1;
    const bool busy = merchant.isBusy();
    // The cards get a copy of the set as it is now, so each change to _running must be followed by
    // markNeedsRebuild() or the buttons keep their old state.
    const QSet<QString> running = _running;
    QPointer<MerchantOrdersScreen> self(this);
    _orders->setRecords<MerchantOrderCard>(
        shown,
        [self, texts, language, busy, refundCounts, running](MerchantOrderCard &card,
                                                             const OrderModel &order) {
            MerchantOrderCard::Context context { texts, language, refundCounts.value(order.id), busy,
                                                 running.contains(order.id) };
            context.onOpen = [self, id = order.id] {
                if (self)
                    self->_openOrder(id);
            };
            context.onStep = [self, id = order.id](const QString &step) {
                if (self)
                    detach(self->_updateOrderStatus(id, step));
            };
            context.onCash = [self, id = order.id] {
                if (self)
                    detach(self->_confirmCash(id));
            };
            card.setOrder(order, context);
        });
}

QList<OrderModel> MerchantOrdersScreen::_ordersShown(const QList<OrderModel> &orders)
{
    // Every order: the provider's list itself, shared, not copied.
    if (_filter == u"all") {
        // Nothing kept: it would hold a replaced list alive.
        _filtered = {};
        return orders;
    }
    // The list held last time shares its data with the provider's until the provider
    // changes it, so the same data and the same filter give the same orders.
    if (_filtered.filter != _filter || _filtered.source.constData() != orders.constData()
        || _filtered.source.size() != orders.size()) {
        // The pointer comparison above can be relied on because _filtered.source holds a share of
        // the data: a provider that changes its list must first detach to a new buffer, and the
        // old address can't be reused meanwhile. After a reset the stored filter is empty and
        // matches no code, so the list is made anew.
        QList<OrderModel> matching;
        for (const OrderModel &order : orders) {
            if (order.status == _filter)
                matching.append(order);
        }
        // The source is stored with the result; without it the next call would have nothing to
        // compare. From five orders of which two are "placed", that filter keeps the five as
        // source and the two as orders.
        _filtered = { orders, _filter, std::move(matching) };
    }
    return _filtered.orders;
}

// Starts its loads without waiting for them; rebuild() shows the results as the watched provider
// changes.
void MerchantOrdersScreen::firstFrame()
{
    // The holder reads the orders under the narrowing asked for last, perhaps by another
    // visit: the first page of the tab's own is asked for when they differ.
    MerchantProvider &merchant = read<MerchantProvider>();
    if (merchant.ordersStatuses() != statusesOf(_filter))
        detach(merchant.showOrders(statusesOf(_filter)));
    // A tab shown again soon after shows what is held; a pull to refresh loads.
    detach(merchant.loadDashboard(LoadPolicy::unlessFresh));
}

// Needs build() to have run, since both lists are used without a null check.
void MerchantOrdersScreen::startVisit()
{
    // Each visit starts on the store's orders, every one of them, from the top.
    _returns = false;
    _filter = u"all"_s;
    // Both lists are moved, also the hidden one, which may have been left halfway down.
    _orders->scrollToTop();
    _refunds->scrollToTop();
    markNeedsRebuild();
}

void MerchantOrdersScreen::_choose(const QString &filter)
{
    // Set before the request, because _showOrders() compares the provider's statuses with this
    // value. Choosing the current filter again also asks for its first page again.
    _filter = filter;
    markNeedsRebuild();
    detach(read<MerchantProvider>().showOrders(statusesOf(filter)));
}

// Unlike firstFrame(), this does not pass unlessFresh, as here the user has asked for a load.
QCoro::Task<> MerchantOrdersScreen::_load()
{
    co_await read<MerchantProvider>().loadDashboard();
}

// The ids are taken by value because the coroutine outlives the card callback that started it. The
// order counts as running only from the confirmed note to the end of the change, so a cancelled
// sheet leaves nothing to undo.
QCoro::Task<> MerchantOrdersScreen::_updateOrderStatus(QString orderId, QString nextStatus)
{
    QPointer self(this);
    if (_running.contains(orderId))
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    NotesSheet::Options question;
    question.title = texts.orderStatusLabel(nextStatus);
    question.label = texts.t(u"notes"_s);
    question.confirmText = question.title;
    const std::optional<QString> note = co_await NotesSheet::ask(this, std::move(question));
    // No value means the sheet was left without confirming, and nothing is sent. An empty note
    // does have a value and goes on; one of only spaces is trimmed to empty.
    if (!self || !note)
        co_return;
    _running.insert(orderId);
    markNeedsRebuild();
    QCoro::Task<> change
        = read<MerchantProvider>().updateMerchantOrderStatus(orderId, nextStatus, note->trimmed());
    co_await GuardedAction::once(this, std::move(change));
    // The screen may have been destroyed during the wait, so its members may be touched only after
    // this check.
    if (!self)
        co_return;
    _running.remove(orderId);
    markNeedsRebuild();
}

// Shares _running with _updateOrderStatus(), so while one of the two changes runs for an order,
// neither can be started for it again.
QCoro::Task<> MerchantOrdersScreen::_confirmCash(QString orderId)
{
    QPointer self(this);
    if (_running.contains(orderId))
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    NotesSheet::Options question;
    question.title = texts.t(u"confirm_cash_collection"_s);
    question.label = texts.t(u"notes"_s);
    question.confirmText = question.title;
    const std::optional<QString> note = co_await NotesSheet::ask(this, std::move(question));
    if (!self || !note)
        co_return;
    _running.insert(orderId);
    markNeedsRebuild();
    QCoro::Task<> change = read<MerchantProvider>().confirmCashCollected(orderId, note->trimmed());
    co_await GuardedAction::once(this, std::move(change));
    if (!self)
        co_return;
    _running.remove(orderId);
    markNeedsRebuild();
}

// Touches no member after the wait, so it needs no guarded pointer. It keeps no record in _running
// either; the return cards get the provider's busy state instead.
QCoro::Task<> MerchantOrdersScreen::_updateRefundStatus(QString refundId, QString status)
{
    QCoro::Task<> decision = read<MerchantProvider>().updateMerchantRefundStatus(refundId, status);
    co_await GuardedAction::once(this, std::move(decision));
}

void MerchantOrdersScreen::_openOrder(const QString &orderId)
{
    navigator().pushNamed(routenames::merchantOrderDetail, orderId);
}
