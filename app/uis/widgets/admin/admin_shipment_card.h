#pragma once

#include "classes/models/admin/admin_shipment_model.h"
#include "utils/localization/app_localizations.h"

#include <QString>
#include <QWidget>
#include <functional>

class AppCard;
class Pill;
class QBoxLayout;
class QLabel;
class QPushButton;
class StatusEdge;
class ToneIcon;

// A shipment in the administrator's logistics list: its tracking code (a tap copies it),
// status, the store and the customer, who carries it (or a warning that nobody does), an
// alert when it failed or waits for a cash review (amber when the cash review is all), the
// payment and the total, and a button that opens it. Parts: "adminShipmentCard" +
// "Code", "Status", "Merchant", "MerchantPhone", "Customer", "CustomerPhone",
// "Assignment", "Alert", "FailedReason", "ExceptionCode", "NeedsRecovery", "NeedsCod",
// "Method", "PaymentStatus", "Total", "Created", "Manage".
class AdminShipmentCard : public QWidget
{
public:
    struct Context
    {
        AppLocalizations texts;
        QString language;
        std::function<void(QString)> onManage; // the shipment's id
    };

    AdminShipmentCard();

    void setShipment(const AdminShipmentModel &shipment, const Context &context);

private:
    void _buildTop(QBoxLayout *column, QWidget *content);
    void _buildParties(QBoxLayout *column, QWidget *content);
    void _buildAlert(QBoxLayout *column, QWidget *content);
    void _buildMoney(QBoxLayout *column, QWidget *content);
    void _buildFooter(QBoxLayout *column, QWidget *content);
    void _showAssignment(const AdminShipmentModel &shipment, const AppLocalizations &texts);
    void _showAlert(const AdminShipmentModel &shipment, const AppLocalizations &texts);

    QString _id;
    QString _tracking;
    std::function<void(QString)> _onManage;
    StatusEdge *_edge = nullptr;
    Pill *_code = nullptr;
    Pill *_status = nullptr;
    QLabel *_merchant = nullptr;
    QLabel *_merchantPhone = nullptr;
    QLabel *_customer = nullptr;
    QLabel *_customerPhone = nullptr;
    ToneIcon *_assignmentIcon = nullptr;
    QLabel *_assignment = nullptr;
    QWidget *_alert = nullptr;
    AppCard *_alertCard = nullptr;
    QLabel *_failedReason = nullptr;
    QLabel *_exceptionCode = nullptr;
    QLabel *_needsRecovery = nullptr;
    QLabel *_needsCod = nullptr;
    Pill *_method = nullptr;
    Pill *_paymentStatus = nullptr;
    QLabel *_total = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_manage = nullptr;
};
