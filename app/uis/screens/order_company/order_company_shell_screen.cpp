#include "uis/screens/order_company/order_company_shell_screen.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "uis/screens/order_company/order_company_drivers_tab.h"
#include "uis/screens/order_company/order_company_shipments_tab.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/app_shell/shell_tabs.h"
#include "uis/widgets/common/page_states.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The account page of a workspace without a way to the marketplace of its own: the
// company's user signs out, changes the password, the language and the look there.
QWidget *makeCompanyProfile()
{
    return new WorkspaceProfileScreen({}, true);
}

constexpr auto companyTabs = shellTable<OrderCompanyShellScreen::tabCount>(
    ShellTab { u"shipments", u"local_shipping", u"local_shipping", u"admin_shipments",
               makeShellPage<OrderCompanyShipmentsTab> },
    ShellTab { u"drivers", u"people", u"people", u"admin_drivers", makeShellPage<OrderCompanyDriversTab> },
    ShellTab { u"profile", u"person_outline", u"person", u"profile", makeCompanyProfile });

} // namespace

std::span<const ShellTab> OrderCompanyShellScreen::tabs()
{
    return companyTabs;
}

OrderCompanyShellScreen::OrderCompanyShellScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"orderCompanyShell"_s);
}

void OrderCompanyShellScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new AdaptiveShellScaffold(this);
    layout->addWidget(_frame);
    _frame->setOnDestinationSelected([this](int index) { selectTab(index); });

    // The lists stand under the workspace's states; the account page beside them. The
    // pages are made in place, where they find the providers, and both lists at once,
    // the one out of sight too.
    _states = new PageStates;
    _states->setPartNames(u"orderCompany"_s);
    _states->setOnRetry([this] { detach(_loadWorkspace()); });
    _lists = new QStackedWidget;
    _states->setContent(_lists);
    _pages = new QStackedWidget;
    _pages->addWidget(_states);
    _frame->setBody(_pages);
    for (int index : { shipmentsTab, driversTab }) {
        auto *list = static_cast<Screen *>(makeShellTab(companyTabs.at(index)));
        _lists->addWidget(list);
        list->ensureBuilt();
    }
    _pages->addWidget(makeShellTab(companyTabs.at(profileTab)));

    _addDriver = new QPushButton;
    _addDriver->setObjectName(u"orderCompanyAddDriver"_s);
    _addDriver->setProperty("buttonStyle", u"elevated"_s);
    connect(_addDriver, &QPushButton::clicked, this,
            [this] { detach(OrderCompanyDriversTab::addDriver(this)); });
    _frame->setFloatingActionButton(_addDriver);
}

bool OrderCompanyShellScreen::isAssigning() const
{
    const auto *shipments
        = _lists ? qobject_cast<OrderCompanyShipmentsTab *>(_lists->widget(shipmentsTab)) : nullptr;
    return shipments && shipments->isAssigning();
}

void OrderCompanyShellScreen::selectTab(int index)
{
    if (index < 0 || index > profileTab)
        return;
    _selectedIndex = index;
    markNeedsRebuild();
}

void OrderCompanyShellScreen::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    LogisticsProvider &logistics = watch<LogisticsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _fillFrame(texts);

    // The workspace stands once a load answered, also with both lists empty; each tab
    // then follows its own list.
    const bool nothing = logistics.companyShipments().isEmpty() && logistics.companyDrivers().isEmpty();
    _states->follow({ .hasData = !nothing,
                      .busy = logistics.isBusy(),
                      .started = logistics.hasStartedCompany(),
                      .error = nothing ? logistics.companyShipmentsError() : std::nullopt,
                      .standsEmpty = true });
}

// The switcher, the title and the add button of the tab in sight.
void OrderCompanyShellScreen::_fillFrame(const AppLocalizations &texts)
{
    // The switcher is made again only for another language or look, not for every
    // change of the lists.
    const QString look = texts.locale() + (darkModeActive ? u":dark"_s : u":light"_s);
    if (look != _look) {
        _look = look;
        _frame->setDestinations(shellDestinations(companyTabs, texts));
        _addDriver->setText(texts.t(u"admin_add_driver"_s));
        _addDriver->setIcon(appicons::icon(u"person_add"_s, buttonink::of(_addDriver)));
    }
    _frame->setTitle(texts.t(_selectedIndex == profileTab ? u"profile"_s : u"order_company_console"_s));
    _frame->setSelectedIndex(_selectedIndex);
    _addDriver->setVisible(_selectedIndex == driversTab);
    _pages->setCurrentIndex(_selectedIndex == profileTab ? 1 : 0);
    if (_selectedIndex != profileTab)
        _lists->setCurrentIndex(_selectedIndex);
}

void OrderCompanyShellScreen::firstFrame()
{
    detach(_loadWorkspace());
}

// The load keeps its failure in the holder, which the page states follow; run detached,
// its failure is never thrown further.
QCoro::Task<> OrderCompanyShellScreen::_loadWorkspace()
{
    return read<LogisticsProvider>().loadOrderCompanyWorkspace();
}
