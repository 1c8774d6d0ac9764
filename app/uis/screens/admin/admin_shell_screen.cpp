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
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Section
{
    const char16_t *key;
    const char16_t *icon; // not selected
    const char16_t *selectedIcon;
};

// In the order of the rail and the drawer; the index is the section's number.
constexpr std::array<Section, AdminShellScreen::sectionCount> sections { {
    { u"dashboard", u"space_dashboard", u"dashboard" },
    { u"admin_customers", u"people_outline", u"people" },
    { u"admin_merchants", u"storefront", u"store" },
    { u"admin_catalog", u"category", u"category" },
    { u"admin_coupons", u"local_offer", u"sell" },
    { u"admin_logistics", u"local_shipping", u"local_shipping" },
    { u"orders", u"receipt_long", u"receipt" },
    { u"admin_refunds", u"assignment_return", u"assignment_return" },
    { u"admin_payouts", u"account_balance", u"account_balance" },
    { u"admin_support", u"support_agent", u"support_agent" },
    { u"admin_broadcast_notifications", u"notifications_none", u"notifications_active" },
    { u"admin_ad_campaigns", u"campaign", u"campaign" },
    { u"profile", u"person_outline", u"person" },
} };

QToolButton *adminActionButton(const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize({ 24, 24 });
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// An index outside the sections (the shell clamps what it is given).
QWidget *unavailableSection()
{
    auto *states = new PageStates;
    states->setPartNames(u"adminSection"_s);
    states->showUnavailable();
    return states;
}

} // namespace

AdminShellScreen::AdminShellScreen(int tab, QWidget *parent)
    : Screen(parent)
    , _index(qBound(0, tab, sectionCount - 1))
{
    setObjectName(u"adminShellScreen"_s);
}

QString AdminShellScreen::sectionKey(int index)
{
    return QString::fromUtf16(sections.at(qBound(0, index, sectionCount - 1)).key);
}

void AdminShellScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scaffold = new AdaptiveShellScaffold(this);
    layout->addWidget(_scaffold);
    _scaffold->setOnDestinationSelected([this](int index) { selectSection(index); });

    _browse = adminActionButton(u"adminShellBrowse"_s);
    _changePassword = adminActionButton(u"adminShellChangePassword"_s);
    _logout = adminActionButton(u"adminShellLogout"_s);
    connect(_browse, &QToolButton::clicked, this, [this] { read<AuthProvider>().openCustomerMarketplace(); });
    connect(_changePassword, &QToolButton::clicked, this,
            [this] { navigator().pushNamed(routenames::changePassword); });
    connect(_logout, &QToolButton::clicked, this, [this] { detach(confirmSignOut(this)); });
    _scaffold->setActions({ _browse, _changePassword, _logout });

    _showSection();
}

void AdminShellScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const ThemeProvider &theme = watch<ThemeProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    QStringList labels;
    for (const Section &section : sections)
        labels.append(texts.t(QString::fromUtf16(section.key)));
    // The switchers are made again only when their texts or look change: an open drawer
    // stays open through a rebuild for the session.
    if (labels != _shownLabels || theme.isDark() != _shownDark) {
        QList<ShellDestination> destinations;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QColor ink = toneColor(Tone::accent);
            destinations.append({ labels.at(i), AppIcons::icon(QString::fromUtf16(sections.at(i).icon), ink),
                                  AppIcons::icon(QString::fromUtf16(sections.at(i).selectedIcon), ink) });
        }
        _scaffold->setDestinations(destinations);
        _scaffold->setSelectedIndex(_index);
        _shownLabels = labels;
        _shownDark = theme.isDark();
    }
    _scaffold->setTitle(labels.at(_index));

    const std::optional<UserProfile> &user = auth.user();
    const bool canBrowse = user && user->role != AppRole::customer && !auth.isBrowsingCustomerMarketplace();
    _browse->setVisible(canBrowse);
    if (!_drawerLogout || canBrowse != bool(_drawerBrowse))
        _makeDrawerEntries(canBrowse);

    _browse->setIcon(AppIcons::icon(u"storefront"_s, toneColor(Tone::accent)));
    _changePassword->setIcon(AppIcons::icon(u"lock_outline"_s, toneColor(Tone::accent)));
    _logout->setIcon(AppIcons::icon(u"logout"_s, toneColor(Tone::danger)));
    _browse->setToolTip(texts.t(u"browse_marketplace"_s));
    _changePassword->setToolTip(texts.t(u"change_password"_s));
    _logout->setToolTip(texts.t(u"logout"_s));
    _browse->setAccessibleName(_browse->toolTip());
    _changePassword->setAccessibleName(_changePassword->toolTip());
    _logout->setAccessibleName(_logout->toolTip());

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
    _drawerBrowse = nullptr;
    if (withBrowse) {
        _drawerBrowse = entry(u"adminDrawerBrowse"_s, u"storefront"_s, Tone::accent, _browse);
        entries.append(_drawerBrowse);
    }
    _drawerChangePassword
        = entry(u"adminDrawerChangePassword"_s, u"lock_outline"_s, Tone::accent, _changePassword);
    _drawerLogout = entry(u"adminDrawerLogout"_s, u"logout"_s, Tone::danger, _logout);
    ThemedLabel::setTone(_drawerLogout->titleLabel(), Tone::danger);
    entries << _drawerChangePassword << _drawerLogout;
    _scaffold->setDrawerFooterItems(entries);
}

void AdminShellScreen::selectSection(int index)
{
    index = qBound(0, index, sectionCount - 1);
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
    QWidget *body = _makeSection(_index);
    body->setObjectName(body->objectName().isEmpty() ? u"adminSection"_s : body->objectName());
    _scaffold->setBody(body);
    _scaffold->setTitle(AppLocalizations::of(this).t(sectionKey(_index)));
}

QWidget *AdminShellScreen::_makeSection(int index) const
{
    switch (index) {
    case dashboardSection:
        return new AdminDashboardScreen;
    case customersSection:
        return new AdminCustomersScreen;
    case merchantsSection:
        return new AdminMerchantsScreen;
    case catalogSection:
        return new AdminCatalogScreen;
    case couponsSection:
        return new AdminCouponsScreen;
    case logisticsSection:
        return new AdminLogisticsScreen;
    case ordersSection:
        return new AdminOrdersScreen;
    case refundsSection:
        return new AdminRefundsScreen;
    case payoutsSection:
        return new AdminPayoutsScreen;
    case supportSection:
        return new AdminSupportScreen;
    case adCampaignsSection:
        return new AdminAdCampaignsScreen;
    case broadcastSection:
        return new AdminBroadcastNotificationsScreen;
    case profileSection:
        return new WorkspaceProfileScreen;
    default:
        return unavailableSection();
    }
}
