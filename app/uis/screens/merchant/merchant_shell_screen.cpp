#include "uis/screens/merchant/merchant_shell_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/navigator.h"
#include "uis/screens/merchant/merchant_dashboard_screen.h"
#include "uis/screens/merchant/merchant_orders_screen.h"
#include "uis/screens/merchant/merchant_products_screen.h"
#include "uis/screens/merchant/merchant_wallet_screen.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/account/account_pieces.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct MerchantTab
{
    const char16_t *labelKey;
    const char16_t *icon;
    const char16_t *selectedIcon;
};

constexpr std::array<MerchantTab, MerchantShellScreen::tabCount> merchantTabs { {
    { u"dashboard", u"pie_chart_outline", u"pie_chart" },
    { u"products", u"inventory_2", u"inventory_2" },
    { u"merchant_orders", u"local_shipping", u"local_shipping" },
    { u"wallet", u"account_balance_wallet", u"account_balance_wallet" },
    { u"profile", u"person_outline", u"person" },
} };

QToolButton *merchantActionButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

MerchantShellScreen::MerchantShellScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantShell"_s);
}

void MerchantShellScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _scaffold = new AdaptiveShellScaffold(this);
    layout->addWidget(_scaffold);

    _browse = merchantActionButton(u"merchantShellBrowse"_s, this);
    _notifications = merchantActionButton(u"merchantShellNotifications"_s, this);
    _password = merchantActionButton(u"merchantShellPassword"_s, this);
    _logoutButton = merchantActionButton(u"merchantShellLogout"_s, this);
    _scaffold->setActions({ _browse, _notifications, _password, _logoutButton });

    connect(_browse, &QToolButton::clicked, this, [this] { read<AuthProvider>().openCustomerMarketplace(); });
    connect(_notifications, &QToolButton::clicked, this,
            [this] { navigator().pushNamed(routenames::notifications); });
    connect(_password, &QToolButton::clicked, this,
            [this] { navigator().pushNamed(routenames::changePassword); });
    connect(_logoutButton, &QToolButton::clicked, this, [this] { detach(confirmSignOut(this)); });

    _scaffold->setOnDestinationSelected([this](int index) { select(index); });
    _scaffold->setBody(_makeTab(_selected));
}

void MerchantShellScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const QString language = watch<LocaleProvider>().locale();
    const bool dark = watch<ThemeProvider>().isDark();
    const AppLocalizations texts = AppLocalizations::of(this);

    if (language != _builtLanguage || int(dark) != _builtDark) {
        _builtLanguage = language;
        _builtDark = int(dark);
        QList<ShellDestination> destinations;
        for (const MerchantTab &tab : merchantTabs) {
            destinations.append(
                { texts.t(QString::fromUtf16(tab.labelKey)),
                  AppIcons::icon(QString::fromUtf16(tab.icon), toneColor(Tone::muted)),
                  AppIcons::icon(QString::fromUtf16(tab.selectedIcon), toneColor(Tone::accent)) });
        }
        _scaffold->setDestinations(destinations);
        _scaffold->setSelectedIndex(_selected);
    }
    _scaffold->setTitle(texts.t(QString::fromUtf16(merchantTabs.at(_selected).labelKey)));

    const std::optional<UserProfile> &user = auth.user();
    _browse->setVisible(user && user->role != AppRole::customer && !auth.isBrowsingCustomerMarketplace());
    const std::array<std::pair<QToolButton *, const char16_t *>, 4> actions { {
        { _browse, u"browse_marketplace" },
        { _notifications, u"notifications" },
        { _password, u"change_password" },
        { _logoutButton, u"logout" },
    } };
    for (const auto &[button, key] : actions) {
        button->setToolTip(texts.t(QString::fromUtf16(key)));
        button->setAccessibleName(button->toolTip());
    }
    _browse->setIcon(AppIcons::icon(u"storefront"_s, toneColor(Tone::text)));
    _notifications->setIcon(AppIcons::icon(u"notifications_none"_s, toneColor(Tone::text)));
    _password->setIcon(AppIcons::icon(u"lock_outline"_s, toneColor(Tone::text)));
    _logoutButton->setIcon(AppIcons::icon(u"logout"_s, toneColor(Tone::danger)));
}

void MerchantShellScreen::select(int index)
{
    index = qBound(0, index, tabCount - 1);
    if (!isBuilt()) {
        _selected = index;
        return;
    }
    // The previous tab's screen goes with its state: a tab starts afresh when shown again.
    _selected = index;
    _scaffold->setSelectedIndex(index);
    _scaffold->setBody(_makeTab(index));
    markNeedsRebuild();
}

QWidget *MerchantShellScreen::_makeTab(int index) const
{
    switch (index) {
    case 0:
        return new MerchantDashboardScreen;
    case 1:
        return new MerchantProductsScreen;
    case 2:
        return new MerchantOrdersScreen;
    case 3:
        return new MerchantWalletScreen;
    default:
        return new WorkspaceProfileScreen;
    }
}
