#pragma once

#include "classes/models/admin/admin_driver_model.h"
#include "classes/models/admin/admin_shipment_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <optional>

class AppLocalizations;
class AppTextField;
class DropDown;
class GuardedAction;
class PrimaryButton;
class QAbstractButton;
class QHBoxLayout;
class QPushButton;

// One shipment as the administrator manages it, as it was when the sheet opened: status
// and payment chips, the route with call and copy buttons, the money, the operational
// details, the proof photo and the delivery address as captured; the manage form (driver,
// status, failed reason, note) with Save; the recovery actions of a failed shipment; and
// the cash settlement actions of a delivered cash-on-delivery shipment whose cash is still
// open. Every action is one update of the shipment with the note; no two run at once, and
// every action button waits while one runs. Success closes the sheet with true (a reload
// that failed after the change does not undo it); a refusal keeps the sheet, its choices
// and texts, and says why.
// Parts ("adminShipmentSheet" + ...): "Code", "Copy", "Close", "StatusChip",
// "MethodChip", "PaymentChip", "RecoveryChip", "CodChip", "Merchant", "MerchantCall",
// "MerchantCopy", "Customer", "CustomerCall", "CustomerCopy", "DeliveryFee", "Commission",
// "Total", "Details" (items "adminShipmentSheetItem" read out as their label and
// value), "Photo", "Snapshot", "Driver", "Status", "FailedReason", "Note",
// "Save", "Recovery", "ReturnToQueue", "ReadyForPickup", "Reassign", "CancelOrder",
// "Cod", "CodNote", "ConfirmCustomer", "ConfirmMerchant", "Finalize", "NoAction".
class AdminShipmentSheet : public Screen
{
    Q_OBJECT

public:
    AdminShipmentSheet(AdminShipmentModel shipment, QList<AdminDriverModel> drivers, QString locale,
                       QWidget *parent = nullptr);

    // The statuses the form offers, in its order.
    static const QStringList &statuses();

protected:
    void build() override;
    void rebuild() override;

private:
    struct Update
    {
        std::optional<QString> assignedDriverId;
        std::optional<QString> codAction;
        std::optional<QString> currentStatus;
        std::optional<QString> exceptionCode;
        std::optional<QString> failedReason;
        std::optional<QString> recoveryAction;
    };
    QCoro::Task<> _send(QAbstractButton *pressed, Update update);
    void _save();
    QWidget *_section(const QString &title, QWidget *body, const QString &name = {});
    QHBoxLayout *_buildHeader(const AppLocalizations &texts);
    QWidget *_buildChips(const AppLocalizations &texts) const;
    QWidget *_buildRoute(const AppLocalizations &texts);
    QWidget *_buildParty(QWidget *route, const QString &part, const QString &role, const QString &name,
                         const QString &phone);
    QWidget *_buildSettlement(const AppLocalizations &texts) const;
    QWidget *_buildDetails(const AppLocalizations &texts) const;
    QWidget *_buildProofPhoto() const;
    QWidget *_buildSnapshot(const AppLocalizations &texts) const;
    QWidget *_buildManageForm(const AppLocalizations &texts);
    QWidget *_buildRecovery(const AppLocalizations &texts);
    QWidget *_buildCod(const AppLocalizations &texts);
    QPushButton *_actionButton(QWidget *parent, const QString &part, const QString &text,
                               const QString &style, std::function<Update()> update);

    AdminShipmentModel _shipment;
    QList<AdminDriverModel> _drivers;
    QString _locale;
    QString _driverId; // the chosen driver, empty for none
    QString _status; // the chosen status
    DropDown *_driver = nullptr;
    DropDown *_statusField = nullptr;
    AppTextField *_failedReason = nullptr;
    AppTextField *_note = nullptr;
    PrimaryButton *_saveButton = nullptr;
    QPushButton *_reassign = nullptr;
    QList<QPushButton *> _actions; // every action button but Save
    QAbstractButton *_pressed = nullptr;
    GuardedAction *_acting = nullptr;
};
