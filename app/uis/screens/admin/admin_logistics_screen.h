#pragma once

#include "classes/models/admin/admin_shipment_model.h"
#include "providers/admin_provider.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class AdminDriverApplicationsTab;
class LogisticsListTab;
class PageStates;
class QStackedWidget;
class TabBar;
struct AdminDeliveryZoneModel;
struct AdminDriverModel;
struct AdminOrderCompanyModel;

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
class AdminLogisticsScreen : public Screen
{
    Q_OBJECT

public:
    enum Tab { shipmentsTab, driversTab, companiesTab, applicationsTab, zonesTab, tabCount };

    explicit AdminLogisticsScreen(QWidget *parent = nullptr);

    int currentTab() const { return _tab; }
    void selectTab(int tab);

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
    QCoro::Task<> _loadAll();
    // One tab's load; records whether it failed. `quiet`: no message bar for a failure.
    QCoro::Task<> _loadTab(int tab);
    QCoro::Task<> _retryAll();
    QWidget *_makeTab(int tab);
    static QWidget *_withReload(LogisticsListTab *tab, std::function<QCoro::Task<>()> reload);
    bool _isEmpty(int tab) const;
    // The list a tab shows.
    static AdminProvider::Held _held(int tab);

    PageStates *_states = nullptr;
    TabBar *_tabs = nullptr;
    QStackedWidget *_views = nullptr;
    AdminDriverApplicationsTab *_applications = nullptr;
    QStringList _tabLabels;
    int _tab = 0;
};
