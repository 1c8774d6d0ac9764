#pragma once

#include "classes/models/order/order_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QSet>

class AppLocalizations;
class Chip;
class LoadMoreFooter;
class MerchantProvider;
class PageStates;
class QScrollArea;
class RecordList;

// The merchant's store orders tab: two views chosen by chips at the top, the store's
// orders under a status filter and the store's return requests. An order card moves
// the order one step along the ladder with a note, confirms the cash of a cash-on-
// delivery order after a note, or opens the order page; while a driver carries the
// order the steps are the driver's and the card says so. A return card opens its order
// and, while the return waits, rejects or approves it. Loads the dashboard after its
// first frame; F5 and the refresh load it again. A first load that failed shows the
// error with a retry. The orders come page by page: a status chip asks the server for
// that status's first page (and the orders read are narrowed to it at once), and the
// list asks for the next page as its end comes into sight; its footer shows the page on
// its way, or a failed one with a retry. The tab starts on every order: when the holder
// was left narrowed to a status, its first frame asks for the first page of every order.
// Parts: "merchantOrdersOrdersChip", "merchantOrdersReturnsChip", "merchantOrdersFilters"
// (chips "merchantOrdersFilter_<value>"), "merchantOrdersLoading", "merchantOrdersError",
// "merchantOrdersEmpty", "merchantOrdersList" (rows "merchantOrderCard", footer
// "merchantOrdersMore"), "merchantReturnsList" (rows "merchantReturnCard").

class MerchantOrdersScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantOrdersScreen(QWidget *parent = nullptr);

    const QString &filter() const { return _filter; }
    bool showsReturns() const { return _returns; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;
    void startVisit() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _updateOrderStatus(QString orderId, QString nextStatus);
    QCoro::Task<> _confirmCash(QString orderId);
    QCoro::Task<> _updateRefundStatus(QString refundId, QString status);
    void _openOrder(const QString &orderId);
    // The orders' and the returns' lists, the orders' with its footer of further pages.
    void _buildLists();
    // The filter chosen: the orders read narrowed at once, its first page asked for.
    void _choose(const QString &filter);
    void _fillHeader(const AppLocalizations &texts);
    void _showReturns(const MerchantProvider &merchant, const AppLocalizations &texts,
                      const QString &language);
    void _showOrders(const MerchantProvider &merchant, const AppLocalizations &texts,
                     const QString &language);
    // The orders under the filter, in the provider's order.
    QList<OrderModel> _ordersShown(const QList<OrderModel> &orders);

    QWidget *_header = nullptr;
    Chip *_ordersChip = nullptr;
    Chip *_returnsChip = nullptr;
    QScrollArea *_filterScroll = nullptr;
    QList<Chip *> _filterChips;
    PageStates *_states = nullptr;
    QWidget *_lists = nullptr;
    RecordList *_orders = nullptr;
    LoadMoreFooter *_ordersFooter = nullptr;
    RecordList *_refunds = nullptr;
    QString _filter = QStringLiteral("all");
    bool _returns = false;
    // The orders whose change runs now: their buttons wait for it.
    QSet<QString> _running;
    // The last filtered list, kept while the provider's list and the filter stay.
    struct Filtered
    {
        QList<OrderModel> source;
        QString filter;
        QList<OrderModel> orders;
    };
    Filtered _filtered;
};
