/*
 * Ties one index to three things: the page shown as the body, the marked entry in the rail or
 * drawer, and the title. build() makes the frame and the action buttons once and shows the first
 * page; rebuild() then refreshes texts, icons and the browse action from the session, theme and
 * language. A choice in the frame comes back through selectSection(), which replaces the page and
 * asks for a rebuild. The drawer's footer entries hold no logic of their own: they click the
 * matching button, so each action is wired in one place.
 */
#include "uis/screens/admin/admin_shell_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/navigator.h"
#include "uis/screens/admin/admin_ad_campaigns_screen.h"
#include "uis/screens/admin/admin_broadcast_notifications_screen.h"
#include "uis/screens/admin/admin_catalog_screen.h"
#include "uis/screens/admin/admin_coupons_screen.h"
#include "uis/screens/admin/admin_customers_screen.h"
#include "uis/screens/admin/admin_dashboard_screen.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_merchants_screen.h"
#include "uis/screens/admin/admin_orders_screen.h"
#include "uis/screens/admin/admin_payouts_screen.h"
#include "uis/screens/admin/admin_refunds_screen.h"
#include "uis/screens/admin/admin_support_screen.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/account/account_pieces.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/app_shell/shell_tabs.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The position of a row is its section number, so the rows must stay in the order of the Section
// enum: catalogSection is 3 and has to be the fourth row. The fourth value in a row is the
// translation key that sectionKey() returns and rebuild() translates.
constexpr auto sectionTable = shellTable<AdminShellScreen::sectionCount>(
    ShellTab { u"dashboard", u"space_dashboard", u"dashboard", u"dashboard",
               makeShellPage<AdminDashboardScreen> },
    ShellTab { u"customers", u"people_outline", u"people", u"admin_customers",
               makeShellPage<AdminCustomersScreen> },
    ShellTab { u"merchants", u"storefront", u"store", u"admin_merchants",
               makeShellPage<AdminMerchantsScreen> },
    ShellTab { u"catalog", u"category", u"category", u"admin_catalog", makeShellPage<AdminCatalogScreen> },
    ShellTab { u"coupons", u"local_offer", u"sell", u"admin_coupons", makeShellPage<AdminCouponsScreen> },
    ShellTab { u"logistics", u"local_shipping", u"local_shipping", u"admin_logistics",
               makeShellPage<AdminLogisticsScreen> },
    ShellTab { u"orders", u"receipt_long", u"receipt", u"orders", makeShellPage<AdminOrdersScreen> },
    ShellTab { u"refunds", u"assignment_return", u"assignment_return", u"admin_refunds",
               makeShellPage<AdminRefundsScreen> },
    ShellTab { u"payouts", u"account_balance", u"account_balance", u"admin_payouts",
               makeShellPage<AdminPayoutsScreen> },
    ShellTab { u"support", u"support_agent", u"support_agent", u"admin_support",
               makeShellPage<AdminSupportScreen> },
    ShellTab { u"broadcast", u"notifications_none", u"notifications_active", u"admin_broadcast_notifications",
               makeShellPage<AdminBroadcastNotificationsScreen> },
    ShellTab { u"ad_campaigns", u"campaign", u"campaign", u"admin_ad_campaigns",
               makeShellPage<AdminAdCampaignsScreen> },
    ShellTab { u"profile", u"person_outline", u"person", u"profile", makeShellPage<WorkspaceProfileScreen> });

QToolButton *adminActionButton(const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize({ 24, 24 });
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// An out-of-range tab is pulled to the nearest end: -3 opens section 0 and 99 opens section 12. No
// page is made here; build() makes the one for _index.
AdminShellScreen::AdminShellScreen(int tab, QWidget *parent)
    : Screen(parent)
    , _index(qBound(0, tab, sectionCount - 1))
{
    setObjectName(u"adminShellScreen"_s);
}

std::span<const ShellTab> AdminShellScreen::sections()
{
    return sectionTable;
}

// Clamps like the constructor, so a bad index gives the key of the first or last section instead
// of failing the lookup.
QString AdminShellScreen::sectionKey(int index)
{
    return QString::fromUtf16(sectionTable.at(qBound(0, index, sectionCount - 1)).label);
}

void AdminShellScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scaffold = new AdaptiveShellScaffold(this);
    layout->addWidget(_scaffold);
    // The frame only reports the choice. selectSection() sets the index, the mark and the page
    // together, so they cannot drift apart.
    _scaffold->setOnDestinationSelected([this](int index) { selectSection(index); });

    _browse = adminActionButton(u"adminShellBrowse"_s);
    _changePassword = adminActionButton(u"adminShellChangePassword"_s);
    _logout = adminActionButton(u"adminShellLogout"_s);
    connect(_browse, &QToolButton::clicked, this, [this] { read<AuthProvider>().openCustomerMarketplace(); });
    connect(_changePassword, &QToolButton::clicked, this,
            [this] { navigator().pushNamed(routenames::changePassword); });
    // The confirmation runs as a detached task, because a click handler cannot wait for its
    // answer.
    connect(_logout, &QToolButton::clicked, this, [this] { detach(confirmSignOut(this)); });
    _scaffold->setActions({ _browse, _changePassword, _logout });

    // Comes last because it puts the page and the title into _scaffold, which has to exist by
    // then.
    _showSection();
}

void AdminShellScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const ThemeProvider &theme = watch<ThemeProvider>();
    // The result is dropped on purpose: the call only ties this screen to the language, so that a
    // change of it leads to new texts.
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    QStringList labels;
    for (const ShellTab &section : sectionTable)
        labels.append(texts.t(QString::fromUtf16(section.label)));
    // The switchers are made again only when their texts or look change: an open drawer
    // stays open through a rebuild for the session.
    if (labels != _shownLabels || theme.isDark() != _shownDark) {
        // The first rebuild gets here whatever the theme, since _shownLabels is still empty. New
        // destinations need the current index set again, and the two remembered values keep the
        // next rebuild from repeating the work.
        _scaffold->setDestinations(shellDestinations(sectionTable, texts, Tone::accent, Tone::accent));
        _scaffold->setSelectedIndex(_index);
        _shownLabels = labels;
        _shownDark = theme.isDark();
    }
    _scaffold->setTitle(labels.at(_index));

    const std::optional<UserProfile> &user = auth.user();
    // Browsing is offered only to a signed-in user whose role is not customer and who is not
    // already browsing; with no user the test stops before the role is read.
    const bool canBrowse = user && user->role != AppRole::customer && !auth.isBrowsingCustomerMarketplace();
    _browse->setVisible(canBrowse);
    // _drawerLogout is null until the entries are first made. After that they are remade only when
    // the browse entry has to appear or go.
    if (!_drawerLogout || canBrowse != bool(_drawerBrowse))
        _makeDrawerEntries(canBrowse);

    // The icons are drawn in a colour of the current theme, so they are made again on each
    // rebuild.
    _browse->setIcon(appicons::icon(u"storefront"_s, toneColor(Tone::accent)));
    _changePassword->setIcon(appicons::icon(u"lock_outline"_s, toneColor(Tone::accent)));
    _logout->setIcon(appicons::icon(u"logout"_s, toneColor(Tone::danger)));
    _browse->setToolTip(texts.t(u"browse_marketplace"_s));
    _changePassword->setToolTip(texts.t(u"change_password"_s));
    _logout->setToolTip(texts.t(u"logout"_s));
    // The buttons show only an icon, so the tooltip text also serves as the name for screen
    // readers.
    _browse->setAccessibleName(_browse->toolTip());
    _changePassword->setAccessibleName(_changePassword->toolTip());
    _logout->setAccessibleName(_logout->toolTip());

    // Only the browse entry can be missing here; _makeDrawerEntries() has made the other two by
    // now.
    if (_drawerBrowse)
        _drawerBrowse->setTitle(texts.t(u"browse_marketplace"_s));
    _drawerChangePassword->setTitle(texts.t(u"change_password"_s));
    _drawerLogout->setTitle(texts.t(u"logout"_s));
}

void AdminShellScreen::_makeDrawerEntries(bool withBrowse)
{
    // Each entry closes the drawer first, then acts as its button does.
    const auto entry = [this](const QString &name, const QString &icon, Tone tone, QToolButton *button) {
        auto *row = new TapRow;
        row->setObjectName(name);
        row->setLeadingIcon(icon, tone);
        row->setChevronShown(false);
        connect(row, &TapRow::clicked, this, [this, button] {
            _scaffold->closeDrawer();
            button->click();
        });
        return row;
    };
    // The frame deletes the entries it is no longer given.
    QList<QWidget *> entries;
    // Cleared first because rebuild() reads this pointer as the answer to whether a browse entry
    // exists; a pointer to the old row would make it skip a needed change.
    _drawerBrowse = nullptr;
    if (withBrowse) {
        _drawerBrowse = entry(u"adminDrawerBrowse"_s, u"storefront"_s, Tone::accent, _browse);
        entries.append(_drawerBrowse);
    }
    _drawerChangePassword
        = entry(u"adminDrawerChangePassword"_s, u"lock_outline"_s, Tone::accent, _changePassword);
    _drawerLogout = entry(u"adminDrawerLogout"_s, u"logout"_s, Tone::danger, _logout);
    themedlabel::setTone(_drawerLogout->titleLabel(), Tone::danger);
    entries << _drawerChangePassword << _drawerLogout;
    _scaffold->setDrawerFooterItems(entries);
}

void AdminShellScreen::selectSection(int index)
{
    index = qBound(0, index, sectionCount - 1);
    // Before build() there is no frame yet, so the choice is only stored, and build() opens that
    // section.
    if (!_scaffold) {
        _index = index;
        return;
    }
    // Choosing the shown section again makes it anew too, as a fresh visit.
    _index = index;
    _scaffold->setSelectedIndex(index);
    _showSection();
    markNeedsRebuild();
}

void AdminShellScreen::_showSection()
{
    QWidget *body = makeShellTab(sectionTable.at(_index));
    // A page that names itself keeps its name; only an unnamed one gets the general name.
    body->setObjectName(body->objectName().isEmpty() ? u"adminSection"_s : body->objectName());
    _scaffold->setBody(body);
    _scaffold->setTitle(AppLocalizations::of(this).t(sectionKey(_index)));
}
