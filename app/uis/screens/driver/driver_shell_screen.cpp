/*
 * Keeps one driver page at a time in a shared frame and replaces it when a destination is chosen.
 * The table of tabs gives both the page factories and the navigation destinations, so one index,
 * _selectedIndex, picks the page, the highlighted destination and the title. build() makes the
 * frame and the first page, selectTab() stores the index and swaps the body, and rebuild() writes
 * what depends on theme and language.
 */
#include "uis/screens/driver/driver_shell_screen.h"

#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/navigator.h"
#include "uis/screens/driver/driver_account_screen.h"
#include "uis/screens/driver/driver_dashboard_screen.h"
#include "uis/screens/driver/driver_shipments_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/app_shell/shell_tabs.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The rows must stand in the order of TabIndex: shipmentsTab is 1, and index 1 here makes
// DriverShipmentsScreen. A new tab needs its enumerator before tabCount and its row at the same
// place.
constexpr auto driverTabs = shellTable<DriverShellScreen::tabCount>(
    ShellTab { u"dashboard", u"space_dashboard", u"dashboard", u"dashboard",
               makeShellPage<DriverDashboardScreen> },
    ShellTab { u"shipments", u"local_shipping", u"local_shipping", u"driver_shipments",
               makeShellPage<DriverShipmentsScreen> },
    ShellTab { u"account", u"person_outline", u"person", u"profile", makeShellPage<DriverAccountScreen> });

} // namespace

DriverShellScreen::DriverShellScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"driverShell"_s);
}

std::span<const ShellTab> DriverShellScreen::tabs()
{
    return driverTabs;
}

void DriverShellScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new AdaptiveShellScaffold(this);
    layout->addWidget(_frame);

    _notifications = new QToolButton;
    _notifications->setObjectName(u"driverShellNotifications"_s);
    _notifications->setAutoRaise(true);
    _notifications->setIconSize(QSize(24, 24));
    connect(_notifications, &QToolButton::clicked, this,
            [this] { navigator().pushNamed(routenames::notifications); });
    _frame->setActions({ _notifications });
    _frame->setOnDestinationSelected([this](int index) { selectTab(index); });
    _frame->setBody(makeShellTab(driverTabs.at(_selectedIndex)));
}

void DriverShellScreen::selectTab(int index)
{
    // Stops -1 or 3 before it is stored, since rebuild() uses _selectedIndex unchecked in
    // destinations.at().
    if (index < 0 || index >= tabCount)
        return;
    // _frame is null until build() has run, and a caller may select a tab on a screen not shown
    // yet.
    ensureBuilt();
    _selectedIndex = index;
    // Always made afresh, also for the tab already shown: each tab loads when shown.
    _frame->setBody(makeShellTab(driverTabs.at(index)));
    // The title and the highlighted destination are set only in rebuild(), so they follow the new
    // index from there.
    markNeedsRebuild();
}

void DriverShellScreen::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<ShellDestination> destinations = shellDestinations(driverTabs, texts);
    _frame->setDestinations(destinations);
    _frame->setSelectedIndex(_selectedIndex);
    _frame->setTitle(destinations.at(_selectedIndex).label);
    _notifications->setToolTip(texts.t(u"notifications"_s));
    _notifications->setAccessibleName(texts.t(u"notifications"_s));
    _notifications->setIcon(appicons::icon(u"notifications_none"_s, toneColor(Tone::text)));
}
