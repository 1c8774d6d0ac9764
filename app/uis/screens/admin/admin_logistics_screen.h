#pragma once

#include "classes/models/admin/admin_shipment_model.h"
#include "uis/widgets/common/tabbed_console.h"

#include <QCoroTask>
#include <QList>

// The logistics section of the administration console: five tabs over the lists the
// administration provider keeps: shipments (the most urgent first, each opening its
// management sheet), drivers, delivery companies, driver applications and delivery zones,
// with the forms to add and edit drivers, companies and zones. After the first frame the
// five lists load one after another (drivers, companies, applications, shipments, zones),
// stopping when the screen goes away.
// While nothing is held the whole page shows the loading block, or the last failure with a
// retry that reloads the whole console. Once anything is held, each tab stands alone: a
// tab whose own load failed shows that failure with a retry of its load, never an empty
// list; a tab already showing records keeps them and a failed refresh is said in the
// message bar.
// Parts: "adminLogisticsLoading", "adminLogisticsError", "adminLogisticsTabs";
// per tab ("adminShipments", "adminDrivers", "adminOrderCompanies", "adminZones"):
// <tab>"States" (parts <tab>"Error", <tab>"Empty"), <tab>"List", <tab>"Add" (not for
// shipments). Shipments: header "adminShipmentsSummary" ("...Total", "...Recovery",
// "...Cod"), rows "adminShipmentCard". Drivers: rows "adminDriverCard" ("...Edit",
// "...Ban", "...Unban", "...Delete"). Companies: rows "adminOrderCompanyCard"
// ("...Edit"). Zones: rows "adminZoneCard" ("...Edit"). Applications:
// "adminDriverApplicationsTab".
class AdminLogisticsScreen : public TabbedConsole
{
    Q_OBJECT

public:
    // The tabs in the bar's order.
    enum TabIndex { shipmentsTab, driversTab, companiesTab, applicationsTab, zonesTab, tabCount };

    explicit AdminLogisticsScreen(QWidget *parent = nullptr);

    // How urgent a shipment is: 3 failed, 2 delivered cash awaiting settlement, 1 waiting
    // for a driver, 0 otherwise.
    static int urgency(const AdminShipmentModel &shipment);
    // The shipments most urgent first; equal urgency keeps the given order.
    static QList<AdminShipmentModel> byUrgency(QList<AdminShipmentModel> shipments);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    static QList<Tab> _table(AdminLogisticsScreen *console);
    QCoro::Task<> _loadAll();
    // One tab's load, then the section follows what it brought.
    QCoro::Task<> _loadTab(int tab);
    QCoro::Task<> _retryAll();
};
