#pragma once

#include "classes/models/order/order_model.h"
#include "utils/localization/app_localizations.h"

#include <QString>
#include <QWidget>
#include <functional>

class AppCard;
class OrderStatusChip;
class Pill;
class PrimaryButton;
class QBoxLayout;
class QLabel;
class QPushButton;
class StatusEdge;

// One order of the store: a status edge on the leading side, the number and status, the
// total and the line count, the customer, the payment method, the place and the time,
// the returns asked for, and the order's next step, the driver's lock or the cash button.
// Parts: "merchantOrderCard" + "Number", "Status", "Total", "Items", "Customer",
// "Payment", "Place", "Created", "Returns", "Step", "Lock" ("LockText"), "Cash".
class MerchantOrderCard : public QWidget
{
public:
    // What the card shows beyond the order itself, and what its buttons do.
    struct Context
    {
        AppLocalizations texts;
        QString language;
        int refundCount = 0;
        bool busy = false;
        bool running = false;
        std::function<void()> onOpen;
        std::function<void(QString)> onStep;
        std::function<void()> onCash;
    };

    MerchantOrderCard();

    void setOrder(const OrderModel &order, const Context &context);

private:
    void _buildHead(QBoxLayout *column, QWidget *content);
    void _buildFacts(QBoxLayout *column, QWidget *content);
    void _buildActions(QBoxLayout *column, QWidget *content);
    void _showActions(const OrderModel &order, const Context &context);

    AppCard *_card = nullptr;
    StatusEdge *_edge = nullptr;
    QLabel *_number = nullptr;
    OrderStatusChip *_status = nullptr;
    QLabel *_total = nullptr;
    QLabel *_items = nullptr;
    QLabel *_customer = nullptr;
    QLabel *_payment = nullptr;
    QLabel *_place = nullptr;
    QLabel *_created = nullptr;
    Pill *_returns = nullptr;
    PrimaryButton *_step = nullptr;
    AppCard *_lock = nullptr;
    QLabel *_lockText = nullptr;
    QPushButton *_cash = nullptr;
    std::function<void()> _onCash;
};
