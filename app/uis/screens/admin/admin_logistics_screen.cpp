/*
 * Puts five logistics lists behind one tabbed console and loads them one after another once the
 * first frame is shown. _table ties each tab to its view, its held list in AdminProvider and its
 * load; the loading loop, a tab's pull and its retry all go through _loadTab, which asks for a
 * rebuild afterwards. rebuild sums the lists up into one state for the whole section. urgency and
 * byUrgency stand apart and only order shipments.
 */
#include "uis/screens/admin/admin_logistics_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "uis/screens/admin/admin_driver_applications_tab.h"
#include "uis/screens/admin/logistics/admin_drivers_tab.h"
#include "uis/screens/admin/logistics/admin_order_companies_tab.h"
#include "uis/screens/admin/logistics/admin_shipments_tab.h"
#include "uis/screens/admin/logistics/admin_zones_tab.h"

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The lists load one after another in this order; the section's first answer is the
// drivers'.
constexpr std::array loadOrder { AdminLogisticsScreen::driversTab, AdminLogisticsScreen::companiesTab,
                                 AdminLogisticsScreen::applicationsTab, AdminLogisticsScreen::shipmentsTab,
                                 AdminLogisticsScreen::zonesTab };
// Only the number of entries is checked; that no tab is listed twice has to be kept by hand.
static_assert(loadOrder.size() == AdminLogisticsScreen::tabCount, "every tab loads");

} // namespace

// _table runs before the base class is constructed, so it may store the console pointer in its
// lambdas but must not call anything on it.
AdminLogisticsScreen::AdminLogisticsScreen(QWidget *parent)
    : TabbedConsole({ .name = u"adminLogistics"_s, .scrollable = true }, _table(this), parent)
{ }

QList<TabbedConsole::Tab> AdminLogisticsScreen::_table(AdminLogisticsScreen *console)
{
    using Held = AdminProvider::Held;
    // A tab's view, whose pull and retry run the tab's load through the section.
    const auto tab = [console](int index, const char16_t *label, Held held, auto makeView) {
        return Tab { .label = label,
                     .make =
                         [console, index, makeView] {
                             auto *view = makeView();
                             view->setOnReload([console, index] { return console->_loadTab(index); });
                             return static_cast<QWidget *>(view);
                         },
                     .list = [console, held]() -> const HeldState & {
                         return console->read<AdminProvider>().held(held);
                     },
                     .load = [console, held] { return console->read<AdminProvider>().load(held); } };
    };
    // Each row has to stand at the position its constant names: tabs().at(index) finds a tab by
    // position, while its view reloads by the constant. The assertion below checks the count, not
    // the order.
    QList<Tab> tabs {
        tab(shipmentsTab, u"admin_shipments", Held::shipments, [] { return new AdminShipmentsTab; }),
        tab(driversTab, u"admin_drivers", Held::drivers, [] { return new AdminDriversTab; }),
        tab(companiesTab, u"order_companies", Held::orderCompanies,
            [] { return new AdminOrderCompaniesTab; }),
        tab(applicationsTab, u"driver_application_requests", Held::driverApplications,
            [] { return new AdminDriverApplicationsTab; }),
        tab(zonesTab, u"admin_delivery_zones", Held::deliveryZones, [] { return new AdminZonesTab; }),
    };
    Q_ASSERT(tabs.size() == tabCount);
    return tabs;
}

// Adds 3, 2 and 1 for the conditions that hold, giving 0 to 6. A shipment needing recovery alone
// scores 3, the same as one needing reconciliation and awaiting assignment (2 + 1).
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

// Sorts its own copy, highest score first, and equal scores keep their incoming order. Shipments
// A, B, C, D scoring 1, 3, 0, 3 come out as B, D, A, C.
QList<AdminShipmentModel> AdminLogisticsScreen::byUrgency(QList<AdminShipmentModel> shipments)
{
    std::stable_sort(shipments.begin(), shipments.end(),
                     [](const AdminShipmentModel &left, const AdminShipmentModel &right) {
                         return urgency(left) > urgency(right);
                     });
    return shipments;
}

void AdminLogisticsScreen::build()
{
    buildConsole();
    states()->setOnRetry([this] { detach(_retryAll()); });
}

void AdminLogisticsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    watch<LocaleProvider>();
    watch<ThemeProvider>();

    // While nothing is held the whole page follows the loads; then each tab its own list.
    bool nothing = true;
    std::optional<QString> lastFailure; // of the lists in the order they load
    // A later failure replaces an earlier one: if drivers and zones both failed, the zones' error
    // is kept. It is passed on only while every list is empty, so one filled list is enough to
    // hide it at section level.
    for (const int index : loadOrder) {
        const HeldState &list = tabs().at(index).list();
        nothing = nothing && list.isEmpty();
        if (list.loadError())
            lastFailure = list.loadError();
    }
    followSection({ .hasData = !nothing,
                    .busy = admin.isLoading(),
                    .started = tabs().at(loadOrder.front()).list().hasStarted(),
                    .error = nothing ? lastFailure : std::nullopt,
                    .standsEmpty = true });
}

void AdminLogisticsScreen::firstFrame()
{
    detach(_loadAll());
}

QCoro::Task<> AdminLogisticsScreen::_loadAll()
{
    QPointer self(this);
    // Visibility is tested before each load, so leaving the screen lets the running load finish
    // but starts no further one.
    for (const int index : loadOrder) {
        // A screen that has been left (hidden at once, deleted later) starts no more loads.
        if (!self || !self->isVisible())
            co_return;
        co_await _loadTab(index);
    }
}

QCoro::Task<> AdminLogisticsScreen::_loadTab(int tab)
{
    // The screen may be deleted during the load, so the guard comes before the rebuild request.
    QPointer self(this);
    co_await tabs().at(tab).load();
    if (!self)
        co_return;
    markNeedsRebuild();
}

QCoro::Task<> AdminLogisticsScreen::_retryAll()
{
    QPointer self(this);
    AdminProvider &admin = read<AdminProvider>();
    // Unlike the first loading, a retry of the whole page makes a single provider call and does
    // not follow loadOrder.
    co_await admin.refreshAll();
    if (!self)
        co_return;
    markNeedsRebuild();
}
