#pragma once

#include "classes/models/order/order_model.h"
#include "toolkit/screen.h"

#include <QList>

class QLabel;
class QVBoxLayout;
class PrimaryButton;
class QPushButton;

// The confirmation after a checkout: the orders the server made, one per store, each
// opening its order page, and two ways on (back to shopping, or to the order list). It
// shows exactly the records it was given and loads nothing. The checkout it replaced
// is gone, and the page has no way back but its two buttons.
// Parts: "ordersPlacedTitle", "ordersPlacedSubtitle", "ordersPlacedHeading",
// "ordersPlacedCard" (with "ordersPlacedStore", "ordersPlacedNumber",
// "ordersPlacedTotal", "orderStatusChip"), "ordersPlacedContinue", "ordersPlacedViewOrders".
class OrdersPlacedScreen : public Screen
{
    Q_OBJECT

public:
    explicit OrdersPlacedScreen(QList<OrderModel> orders, QWidget *parent = nullptr);

    const QList<OrderModel> &orders() const { return _orders; }

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_buildOrderCard(const OrderModel &order, QWidget *page);

    QList<OrderModel> _orders;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    QLabel *_heading = nullptr;
    QList<QLabel *> _totals;
    PrimaryButton *_continue = nullptr;
    QPushButton *_viewOrders = nullptr;
};
