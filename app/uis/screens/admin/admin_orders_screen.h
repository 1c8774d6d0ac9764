#pragma once

#include "classes/models/admin/admin_order_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class PageStates;
class Pill;
class RecordList;

// The orders section of the administration console: every order of the platform, newest
// first (orders without a time last), under a card that counts all orders, the completed
// ones and the open ones (neither completed nor canceled). A card or its "View details"
// button loads the order's full record and opens its detail sheet in a draggable sheet
// (from 0.55 to 0.95 of the page, starting at 0.82); a failed load is shown in the
// message bar and opens nothing. Read-only otherwise. A first load that failed shows the
// error with a retry.
// Parts: "adminOrdersLoading", "adminOrdersError", "adminOrdersEmpty", "adminOrdersList"
// with the header "adminOrdersSummary" ("...All", "...Completed", "...Open") and rows
// "adminOrderCard" ("...Edge", "...Merchant", "...Total", "...Number", "...Status",
// "...Customer", "...Payment", "...Delivery", "...Created", "...View").
class AdminOrdersScreen : public Screen
{
    Q_OBJECT

public:
    explicit AdminOrdersScreen(QWidget *parent = nullptr);

    // The list as shown: newest first by creation time, an order without one counting as
    // the start of 1970 (local time); equal times keep the server's order.
    static QList<AdminOrderModel> sorted(const QList<AdminOrderModel> &orders);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _showOrderSheet(QString orderId);

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    Pill *_all = nullptr;
    Pill *_completed = nullptr;
    Pill *_open = nullptr;
    // An order's record loads now: further taps wait for it.
    bool _opening = false;
    // The holder's list last shown, and what was made of it.
    QList<AdminOrderModel> _sortedFrom;
    QList<AdminOrderModel> _sorted;
    qsizetype _completedCount = 0;
    qsizetype _openCount = 0;
};
