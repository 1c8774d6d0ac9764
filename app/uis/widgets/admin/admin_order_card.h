#pragma once

#include "classes/models/admin/admin_order_model.h"
#include "utils/localization/app_localizations.h"

#include <QString>
#include <QWidget>
#include <functional>

class Pill;
class QBoxLayout;
class QLabel;
class QPushButton;
class StatusEdge;

// One order in the administrator's list: an edge in the status's colour, the store and the
// total, the number and status, who bought, how it is paid and delivered, when it was
// placed, and the way to its detail sheet (the card itself or "view details").
// Parts: "adminOrderCard" + "Edge", "Merchant", "Total", "Number", "Status", "Customer",
// "Payment", "Delivery", "Created", "View".
class AdminOrderCard : public QWidget
{
public:
    // What the card shows beyond the order itself, and what opening it does.
    struct Context
    {
        AppLocalizations texts;
        QString language;
        std::function<void(QString)> onOpen;
    };

    AdminOrderCard();

    void setOrder(const AdminOrderModel &order, const Context &context);

private:
    void _buildHead(QBoxLayout *column, QWidget *content);
    void _buildFacts(QBoxLayout *column, QWidget *content);
    void _open();

    QString _id;
    StatusEdge *_edge = nullptr;
    QLabel *_merchant = nullptr;
    Pill *_total = nullptr;
    QLabel *_number = nullptr;
    Pill *_status = nullptr;
    QLabel *_customer = nullptr;
    QLabel *_payment = nullptr;
    QLabel *_delivery = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_view = nullptr;
    std::function<void(QString)> _onOpen;
};
