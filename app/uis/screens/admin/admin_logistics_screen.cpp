#include "uis/screens/admin/admin_logistics_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "toolkit/device_actions.h"
#include "toolkit/dialog.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/flow_layout.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "toolkit/star_row.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_driver_applications_tab.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/screens/admin/logistics/admin_drivers_tab.h"
#include "uis/screens/admin/logistics/admin_order_companies_tab.h"
#include "uis/screens/admin/logistics/admin_shipments_tab.h"
#include "uis/screens/admin/logistics/admin_zones_tab.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/list_tab.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/merchant/status_edge.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

AdminLogisticsScreen::AdminLogisticsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminLogistics"_s);
}

int AdminLogisticsScreen::urgency(const AdminShipmentModel &shipment)
{
    int score = 0;
    if (shipment.needsRecovery())
        score += 3;
    if (shipment.needsCodReconciliation())
        score += 2;
    if (shipment.isAwaitingAssignment())
        score += 1;
    return score;
}

QList<AdminShipmentModel> AdminLogisticsScreen::byUrgency(QList<AdminShipmentModel> shipments)
{
    std::stable_sort(shipments.begin(), shipments.end(),
                     [](const AdminShipmentModel &left, const AdminShipmentModel &right) {
                         return urgency(left) > urgency(right);
                     });
    return shipments;
}

void AdminLogisticsScreen::selectTab(int tab)
{
    _tab = qBound(0, tab, int(tabCount) - 1);
    markNeedsRebuild();
}

void AdminLogisticsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminLogistics"_s);
    _states->setObjectName(u"adminLogisticsStates"_s);
    layout->addWidget(_states);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _tabs = new TabBar(page);
    _tabs->setObjectName(u"adminLogisticsTabs"_s);
    _tabs->setScrollable(true);
    connect(_tabs, &TabBar::currentChanged, this, [this](int index) { selectTab(index); });
    column->addWidget(_tabs);
    _views = new QStackedWidget(page);
    column->addWidget(_views, 1);
    _states->setContent(page);
    _states->setOnRetry([this] { detach(_retryAll()); });
    // The tabs are screens: placed where they find the providers, on the page in place.
    for (int tab = 0; tab < tabCount; ++tab)
        _views->addWidget(_makeTab(tab));
}

// The view of one tab; each reloads its own list.
QWidget *AdminLogisticsScreen::_makeTab(int tab)
{
    const auto reload = [this, tab] { return _loadTab(tab); };
    switch (tab) {
    case shipmentsTab:
        return _withReload(new AdminShipmentsTab, reload);
    case driversTab:
        return _withReload(new AdminDriversTab, reload);
    case companiesTab:
        return _withReload(new AdminOrderCompaniesTab, reload);
    case applicationsTab:
        _applications = new AdminDriverApplicationsTab;
        _applications->setOnReload(reload);
        return _applications;
    default:
        return _withReload(new AdminZonesTab, reload);
    }
}

QWidget *AdminLogisticsScreen::_withReload(LogisticsListTab *tab, std::function<QCoro::Task<>()> reload)
{
    tab->setOnReload(std::move(reload));
    return tab;
}

AdminProvider::Held AdminLogisticsScreen::_held(int tab)
{
    switch (tab) {
    case shipmentsTab:
        return AdminProvider::Held::shipments;
    case driversTab:
        return AdminProvider::Held::drivers;
    case companiesTab:
        return AdminProvider::Held::orderCompanies;
    case applicationsTab:
        return AdminProvider::Held::driverApplications;
    default:
        return AdminProvider::Held::deliveryZones;
    }
}

bool AdminLogisticsScreen::_isEmpty(int tab) const
{
    const AdminProvider &admin = read<AdminProvider>();
    switch (tab) {
    case shipmentsTab:
        return admin.shipments().isEmpty();
    case driversTab:
        return admin.drivers().isEmpty();
    case companiesTab:
        return admin.orderCompanies().isEmpty();
    case applicationsTab:
        return admin.driverApplications().isEmpty();
    default:
        return admin.deliveryZones().isEmpty();
    }
}

void AdminLogisticsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // While nothing is held the whole page follows the loads; then each tab its own list.
    bool nothing = true;
    std::optional<QString> lastFailure; // of the lists in the order they load
    for (int tab : { driversTab, companiesTab, applicationsTab, shipmentsTab, zonesTab }) {
        nothing = nothing && _isEmpty(tab);
        if (const std::optional<QString> failure = admin.loadError(_held(tab)))
            lastFailure = failure;
    }
    const PageStates::Load page { .hasData = !nothing,
                                  .busy = admin.isLoading(),
                                  .started = admin.hasStarted(_held(driversTab)),
                                  .error = nothing ? lastFailure : std::nullopt,
                                  .standsEmpty = true };
    if (nothing && _states->follow(page) != PageStates::State::content)
        return;
    const QStringList labels { texts.t(u"admin_shipments"_s), texts.t(u"admin_drivers"_s),
                               texts.t(u"order_companies"_s), texts.t(u"driver_application_requests"_s),
                               texts.t(u"admin_delivery_zones"_s) };
    if (labels != _tabLabels) {
        _tabs->setTabs(labels);
        _tabLabels = labels;
    }
    _tabs->setCurrentIndex(_tab);
    _views->setCurrentIndex(_tab);
    _states->follow(page);
}

void AdminLogisticsScreen::firstFrame()
{
    detach(_loadAll());
}

QCoro::Task<> AdminLogisticsScreen::_loadAll()
{
    QPointer self(this);
    for (int tab : { driversTab, companiesTab, applicationsTab, shipmentsTab, zonesTab }) {
        // A screen that has been left (hidden at once, deleted later) starts no more loads.
        if (!self || !self->isVisible())
            co_return;
        co_await _loadTab(tab);
    }
}

QCoro::Task<> AdminLogisticsScreen::_loadTab(int tab)
{
    QPointer self(this);
    AdminProvider &admin = read<AdminProvider>();
    switch (tab) {
    case shipmentsTab:
        co_await admin.loadShipments();
        break;
    case driversTab:
        co_await admin.loadDrivers();
        break;
    case companiesTab:
        co_await admin.loadOrderCompanies();
        break;
    case applicationsTab:
        co_await admin.loadDriverApplications();
        break;
    default:
        co_await admin.loadDeliveryZones();
        break;
    }
    if (!self)
        co_return;
    markNeedsRebuild();
}

QCoro::Task<> AdminLogisticsScreen::_retryAll()
{
    QPointer self(this);
    AdminProvider &admin = read<AdminProvider>();
    co_await admin.refreshAll();
    if (!self)
        co_return;
    markNeedsRebuild();
}
