#pragma once

#include "classes/models/delivery/driver_shipment_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class PageStates;
class RecordList;
class SegmentedControl;

// The driver's shipments in three sections: the queue (assigned, accepted and ready
// for pickup, most urgent first), the active ones (picked up, on the way, and any status
// this version does not know) and the finished ones. A card shows the shipment and its
// next step; a tap on it (or on its step button) opens the shipment sheet, where the
// step is taken. Loads the overview and then the shipments after its first frame and on
// refresh (F5); a failed load keeps what is shown. Starts on the queue.
// Parts: "driverShipmentsSections" (segments "segment_queue", "segment_open",
// "segment_completed"), "driverShipmentsLoading", "driverShipmentsEmpty",
// "driverShipmentsList" (rows "shipmentCard": "shipmentCardCode", "shipmentCardStatus",
// "shipmentCardOrder", "shipmentCardAddress", "shipmentCardItems", "shipmentCardFee",
// "shipmentCardCreated", "shipmentCardAction").
class DriverShipmentsScreen : public Screen
{
    Q_OBJECT

public:
    explicit DriverShipmentsScreen(QWidget *parent = nullptr);

    const QString &section() const { return _section; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _showShipmentSheet(DriverShipmentModel shipment);

    SegmentedControl *_sections = nullptr;
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    QString _section = QStringLiteral("queue");
};
