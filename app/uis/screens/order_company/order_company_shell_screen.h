#pragma once

#include "classes/models/delivery/driver_shipment_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class AdaptiveShellScaffold;
class AppLocalizations;
class LogisticsProvider;
class PageStates;
class QPushButton;
class QStackedWidget;
class RecordList;
class WorkspaceProfileScreen;

// The order company's console: the shipments merchants handed to the company, those
// without a driver first, each with a button to assign (or reassign) one of the
// company's drivers with a payout and a note; the company's drivers, with a button to
// add one; and the account page (WorkspaceProfileScreen: password, language, look,
// notifications, messages, the marketplace, sign-out). Loads both lists after its
// first frame; F5 reloads the tab shown. A finished shipment (delivered, failed,
// canceled, completed) offers no assignment, and no assignment starts while one runs.
// Parts: "orderCompanyShell", "orderCompanyLoading", "orderCompanyShipments" (empty
// "orderCompanyShipmentsEmpty", list "orderCompanyShipmentsList" of "companyShipmentCard":
// "companyShipmentCode", "companyShipmentStatus", "companyShipmentOrder",
// "companyShipmentPhone", "companyShipmentAddress", "companyShipmentPayment",
// "companyShipmentItems", "companyShipmentFee", "companyShipmentDriver",
// "companyShipmentAssign"), "orderCompanyDrivers" (empty "orderCompanyDriversEmpty",
// list "orderCompanyDriversList" of "companyDriverCard": "companyDriverName",
// "companyDriverDetails", "companyDriverStatus"), "orderCompanyAddDriver", and the
// third tab's "workspaceProfileScreen".
class OrderCompanyShellScreen : public Screen
{
    Q_OBJECT

public:
    static constexpr int profileTab = 2;

    explicit OrderCompanyShellScreen(QWidget *parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    void selectTab(int index);
    bool isAssigning() const { return _assigning; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _loadWorkspace();
    QCoro::Task<> _reloadShipments();
    QCoro::Task<> _reloadDrivers();
    QCoro::Task<> _showAssignDriverSheet(DriverShipmentModel shipment);
    QCoro::Task<> _showCreateDriverSheet();
    void _fillFrame(const AppLocalizations &texts);
    void _fillShipments(const LogisticsProvider &logistics, const AppLocalizations &texts);
    void _fillDrivers(const LogisticsProvider &logistics, const AppLocalizations &texts);

    AdaptiveShellScaffold *_frame = nullptr;
    PageStates *_states = nullptr;
    QStackedWidget *_pages = nullptr;
    QStackedWidget *_tabs = nullptr;
    WorkspaceProfileScreen *_profile = nullptr;
    PageStates *_shipmentStates = nullptr;
    RecordList *_shipments = nullptr;
    PageStates *_driverStates = nullptr;
    RecordList *_drivers = nullptr;
    QPushButton *_addDriver = nullptr;
    int _selectedIndex = 0;
    bool _assigning = false;
    QString _look;
};
