#pragma once

#include "classes/models/delivery/driver_shipment_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class AppLocalizations;
class LogisticsProvider;
class PageStates;
class RecordList;

// The order company's shipments, those without a driver first (the server's order within
// each group), each with a button to assign (or reassign) one of the company's drivers
// with a payout and a note; a finished shipment offers none, and no assignment starts
// while one runs. It stands under the console's page states, which follow the
// workspace's first load.
// Parts: "orderCompanyShipments" (empty "orderCompanyShipmentsEmpty", list
// "orderCompanyShipmentsList" of "companyShipmentCard": "companyShipmentCode",
// "companyShipmentStatus", "companyShipmentOrder", "companyShipmentPhone",
// "companyShipmentAddress", "companyShipmentPayment", "companyShipmentItems",
// "companyShipmentFee", "companyShipmentDriver", "companyShipmentAssign").
class OrderCompanyShipmentsTab : public Screen
{
    Q_OBJECT

public:
    explicit OrderCompanyShipmentsTab(QWidget *parent = nullptr);

    bool isAssigning() const { return _assigning; }

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _showAssignDriverSheet(DriverShipmentModel shipment);

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    bool _assigning = false;
};
