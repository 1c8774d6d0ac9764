#pragma once

#include "classes/models/delivery/driver_shipment_model.h"

#include <QWidget>
#include <functional>

class AppCard;
class AppLocalizations;
class Pill;
class QBoxLayout;
class QLabel;
class QPushButton;

// One shipment in the driver's list: a strip in the status's colour down its leading
// edge, its code and status, its order, the address (or "address not available"), the
// items and payment with the driver's fee, when it was made, and a button naming its next
// step when there is one. The whole card and the button open the shipment's sheet.
// Parts: "shipmentCard" + "Code", "Status", "Order", "Divider", "Address", "Items",
// "Fee", "Created", "Action".
class DriverShipmentCard : public QWidget
{
public:
    DriverShipmentCard();

    void setShipment(const DriverShipmentModel &shipment, const AppLocalizations &texts,
                     std::function<void()> onTap);

private:
    class StatusStrip;

    void _buildHead(QBoxLayout *column, QWidget *content);
    void _buildFacts(QBoxLayout *column, QWidget *content);

    AppCard *_card = nullptr;
    StatusStrip *_strip = nullptr;
    QLabel *_code = nullptr;
    Pill *_status = nullptr;
    QLabel *_order = nullptr;
    QLabel *_address = nullptr;
    QLabel *_items = nullptr;
    Pill *_fee = nullptr;
    QWidget *_createdRow = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_action = nullptr;
    std::function<void()> _onTap;
};
