#pragma once

#include "classes/models/order/order_model.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class AppCard;
class AppLocalizations;
class OrderStatusChip;
class PrimaryButton;
class QBoxLayout;
class QLabel;
class QPushButton;

// One order in the customer's list: its number, line count and payment method, its status,
// the payment state (green once paid, amber before) and the delivery method, the city and
// district it goes to, the total, a way to its page (the card itself or "details") and,
// while the customer can confirm the handover, the button that does, spinning while that
// confirmation is on its way.
// Parts: "ordersCard" + "Number", "Summary", "Status", "Payment" ("PaymentText"),
// "Delivery" ("DeliveryText"), "Place", "Total", "Details", "Confirm".
class CustomerOrderCard : public QWidget
{
public:
    // What a card reads beyond its order.
    struct Context
    {
        QString language;
        bool dark = false;
        bool busy = false;
        // The orders whose handover confirmation is on its way.
        QStringList confirming;

        bool operator==(const Context &) const = default;
    };

    // The address line: the snapshot's city and district that are not blank, as they stand.
    static QString placeLine(const OrderModel &order);

    std::function<void(const QString &)> onOpen;
    std::function<void(const QString &)> onConfirm;

    CustomerOrderCard();

    void setOrder(const OrderModel &order, const Context &context, const AppLocalizations &texts);

private:
    class InfoPill;

    void _buildHead(QBoxLayout *column, QWidget *content);
    void _buildFacts(QBoxLayout *column, QWidget *content);
    void _buildFoot(QBoxLayout *column, QWidget *content);

    QString _orderId;
    AppCard *_card = nullptr;
    QLabel *_number = nullptr;
    QLabel *_summary = nullptr;
    OrderStatusChip *_status = nullptr;
    InfoPill *_payment = nullptr;
    InfoPill *_delivery = nullptr;
    QWidget *_placeRow = nullptr;
    QLabel *_place = nullptr;
    QLabel *_total = nullptr;
    QPushButton *_details = nullptr;
    QWidget *_confirmGap = nullptr;
    PrimaryButton *_confirm = nullptr;
};
