#pragma once

#include "classes/models/delivery/driver_shipment_model.h"
#include "classes/models/delivery/shipment_status_change.h"
#include "toolkit/screen.h"
#include "uis/widgets/shipment/shipment_detail_lines.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <optional>
#include <utility>

class AppLocalizations;
class AppTextField;
class DropDown;
class ErrorBox;
class NetworkImage;
class Pill;
class PrimaryButton;
class QLabel;
class QPushButton;
class QToolButton;
class SwitchRow;

// Where a driver works on one shipment, as the content of a full-height bottom sheet:
// the shipment's details and history, calling the customer and opening the customer's
// position in a web map, and the steps the shipment allows now (accept, pickup with the
// tracking code and the counted items, start of the delivery, delivery with the
// receiver's name, a proof photo and, for cash on delivery, the cash taken, or a failed
// delivery with its reason). Every step is checked here first; a refused check or a
// refused request shows its text in the sheet's error box and keeps the form. A step the
// server took closes the sheet with true. The shipment is the one given when opened.
//
// Parts: "shipmentSheetBack", "shipmentSheetCode", "shipmentSheetBadge",
// "shipmentSheetOrder", "shipmentSheetFee", detail values "detail_<label key>",
// "shipmentSheetCall", "shipmentSheetMap", "shipmentSheetPhoto", "timelineLine<i>",
// "shipmentSheetPickupCode", "shipmentSheetItemCount", "shipmentSheetReceiver",
// "shipmentSheetCashCollected", "shipmentSheetPhotoName", "shipmentSheetPickPhoto",
// "shipmentSheetRemovePhoto", "shipmentSheetReason", "shipmentSheetNote", "errorBox",
// "shipmentAction_<step>".
class DriverShipmentSheet : public Screen
{
    Q_OBJECT

public:
    explicit DriverShipmentSheet(DriverShipmentModel shipment, QWidget *parent = nullptr);

    const DriverShipmentModel &shipment() const { return _shipment; }
    const QStringList &actions() const { return _actions; }

    // The first refused check of `action` as its translation key, or none when it passes.
    std::optional<QString> validationKey(const QString &action) const;
    // What the status step `action` sends, from the form as it stands.
    ShipmentStatusChange statusChange(const QString &action) const;

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _perform(QString action);
    QCoro::Task<> _pickProofImage();
    QCoro::Task<bool> _launch(QUrl address);
    QCoro::Task<> _callCustomer();
    QCoro::Task<> _openCustomerLocation();
    void _clearError();
    QWidget *_section(QLabel *&title, const QString &name, QWidget *body);
    QWidget *_buildHeader();
    QWidget *_buildDetails();
    QWidget *_buildTimeline();
    QWidget *_buildPickup();
    QWidget *_buildProofForm();
    QWidget *_buildPhotoPicker();
    QList<ShipmentDetailLines::Line> _detailLines(const QList<std::pair<QString, QString>> &keys,
                                                  const AppLocalizations &texts) const;
    QString _detailValue(const QString &key, const AppLocalizations &texts) const;
    void _fillTimeline(const AppLocalizations &texts);
    void _fillForms(const AppLocalizations &texts);

    DriverShipmentModel _shipment;
    QStringList _actions;
    bool _isCashOnDelivery = false;
    bool _cashCollected = false;
    std::optional<QString> _photo;
    QString _reason;
    QString _error;
    // The step waiting for the server, if any.
    QString _running;

    QToolButton *_back = nullptr;
    QLabel *_code = nullptr;
    Pill *_badge = nullptr;
    QLabel *_order = nullptr;
    QLabel *_fee = nullptr;
    QLabel *_shipmentTitle = nullptr;
    ShipmentDetailLines *_customerLines = nullptr; // status, address, phone
    ShipmentDetailLines *_workLines = nullptr; // items and what the delivery recorded
    QWidget *_contactRow = nullptr;
    QPushButton *_call = nullptr;
    QPushButton *_map = nullptr;
    NetworkImage *_proofImage = nullptr;
    QLabel *_timelineTitle = nullptr;
    QList<QLabel *> _timelineLines;
    QWidget *_pickupSection = nullptr;
    QLabel *_pickupTitle = nullptr;
    AppTextField *_pickupCode = nullptr;
    QLabel *_pickupHint = nullptr;
    AppTextField *_itemCount = nullptr;
    QWidget *_proofSection = nullptr;
    QLabel *_proofTitle = nullptr;
    AppTextField *_receiver = nullptr;
    SwitchRow *_cashSwitch = nullptr;
    QLabel *_photoName = nullptr;
    QPushButton *_pickPhoto = nullptr;
    QPushButton *_removePhoto = nullptr;
    QWidget *_failureSection = nullptr;
    QLabel *_failureTitle = nullptr;
    DropDown *_reasonChoice = nullptr;
    QLabel *_noteTitle = nullptr;
    AppTextField *_note = nullptr;
    ErrorBox *_errorBox = nullptr;
    QList<PrimaryButton *> _actionButtons;
};
