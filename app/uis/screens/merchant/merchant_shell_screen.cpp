/*
 * Runs the merchant workspace as one scaffold whose body is swapped between tab pages taken from a
 * fixed table. The selected index ties the parts together: select() stores it, _visit() turns it
 * into a page and rebuild() reads the title from it. Pages are made on first use and held in
 * _pages, so going back to a tab reuses its widget. rebuild() follows the auth, locale, theme and
 * notifications providers to refresh texts, icons and the unread badge. The scaffold exists only
 * after build(), so an earlier select() just records the index.
 */
#include "uis/screens/merchant/merchant_shell_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/notifications_provider.h"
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
#include "uis/widgets/app_shell/shell_tabs.h"
#include "uis/widgets/common/badged_icon.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order must match TabIndex: one number picks the entry here, the slot in _pages and the
// scaffold's selected destination. Moving a row without its enum value would open a different page
// than the one asked for.
constexpr auto merchantTabs = shellTable<MerchantShellScreen::tabCount>(
    ShellTab { u"dashboard", u"pie_chart_outline", u"pie_chart", u"dashboard",
               makeShellPage<MerchantDashboardScreen> },
    ShellTab { u"products", u"inventory_2", u"inventory_2", u"products",
               makeShellPage<MerchantProductsScreen> },
    ShellTab { u"orders", u"local_shipping", u"local_shipping", u"merchant_orders",
               makeShellPage<MerchantOrdersScreen> },
    ShellTab { u"wallet", u"account_balance_wallet", u"account_balance_wallet", u"wallet",
               makeShellPage<MerchantWalletScreen> },
    ShellTab { u"profile", u"person_outline", u"person", u"profile", makeShellPage<WorkspaceProfileScreen> });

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

std::span<const ShellTab> MerchantShellScreen::tabs()
{
    return merchantTabs;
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
    // The badge is a child of the bell, so its position is in the bell's own coordinates. It has
    // to exist before the event filter is installed, because the filter calls _placeBadge(), which
    // uses it. Mouse events pass through it, so a press on the count still reaches the bell.
    _unread = new CountBadge(_notifications);
    _unread->setObjectName(u"merchantShellNotificationsBadge"_s);
    _unread->setCompact(true);
    _unread->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The badge keeps to the bell's corner however the title bar lays the bell out.
    _notifications->installEventFilter(this);

    connect(_browse, &QToolButton::clicked, this, [this] { read<AuthProvider>().openCustomerMarketplace(); });
    connect(_notifications, &QToolButton::clicked, this,
            [this] { navigator().pushNamed(routenames::notifications); });
    connect(_password, &QToolButton::clicked, this,
            [this] { navigator().pushNamed(routenames::changePassword); });
    connect(_logoutButton, &QToolButton::clicked, this, [this] { detach(confirmSignOut(this)); });

    _scaffold->setOnDestinationSelected([this](int index) { select(index); });
    // Opens the tab that a select() before the build may have stored, or the first one otherwise.
    _scaffold->setBody(_visit(_selected), true);
}

// An empty slot means the tab was not shown yet or its page has been destroyed, since QPointer
// clears itself then; both cases make a new page. Only a page that was already there gets
// visitAgain(), so a new one does not begin two visits at once.
QWidget *MerchantShellScreen::_visit(int index)
{
    QPointer<QWidget> &page = _pages.at(size_t(index));
    if (!page) {
        page = makeShellTab(merchantTabs.at(index));
        if (auto *screen = qobject_cast<Screen *>(page.data()))
            screen->keepBetweenVisits();
    } else if (auto *screen = qobject_cast<Screen *>(page.data())) {
        screen->visitAgain();
    }
    return page;
}

void MerchantShellScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    const QString language = watch<LocaleProvider>().locale();
    const bool dark = watch<ThemeProvider>().isDark();
    const AppLocalizations texts = AppLocalizations::of(this);

    // This method also runs for changes such as a new unread count, so the destinations are
    // replaced only when the language or theme differs from the last pass. _builtDark starts at
    // -1, which matches neither 0 nor 1, so the first pass always fills them. The selection is set
    // again after each replacement.
    if (language != _builtLanguage || int(dark) != _builtDark) {
        _builtLanguage = language;
        _builtDark = int(dark);
        _scaffold->setDestinations(shellDestinations(merchantTabs, texts));
        _scaffold->setSelectedIndex(_selected);
    }
    _scaffold->setTitle(texts.t(QString::fromUtf16(merchantTabs.at(_selected).label)));

    const std::optional<UserProfile> &user = auth.user();
    _browse->setVisible(user && user->role != AppRole::customer && !auth.isBrowsingCustomerMarketplace());
    const std::array<std::pair<QToolButton *, const char16_t *>, 4> actions { {
        { _browse, u"browse_marketplace" },
        { _notifications, u"notifications" },
        { _password, u"change_password" },
        { _logoutButton, u"logout" },
    } };
    // The buttons show only an icon, so the translated tooltip doubles as the name that screen
    // readers announce.
    for (const auto &[button, key] : actions) {
        button->setToolTip(texts.t(QString::fromUtf16(key)));
        button->setAccessibleName(button->toolTip());
    }
    _browse->setIcon(appicons::icon(u"storefront"_s, toneColor(Tone::text)));
    _notifications->setIcon(appicons::icon(u"notifications_none"_s, toneColor(Tone::text)));
    // The count is set before the badge is placed, because its text decides the width that
    // _placeBadge() measures.
    _unread->setCount(watch<NotificationsProvider>().unreadCount());
    _placeBadge();
    _password->setIcon(appicons::icon(u"lock_outline"_s, toneColor(Tone::text)));
    _logoutButton->setIcon(appicons::icon(u"logout"_s, toneColor(Tone::danger)));
}

void MerchantShellScreen::firstFrame()
{
    // The bell's count before the notifications page is ever opened.
    detach(read<NotificationsProvider>().loadUnreadCount());
}

bool MerchantShellScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and still goes on to the base class, so the bell handles its own
    // resize as usual.
    if (watched == _notifications
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        _placeBadge();
    return Screen::eventFilter(watched, event);
}

// The badge at the bell's top end corner.
void MerchantShellScreen::_placeBadge()
{
    _unread->adjustSize();
    // With a bell 40 wide and a badge 16 wide, x is 24 from left to right and 0 from right to
    // left. A badge wider than the bell would give a negative x, which is raised to 0 below.
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : _notifications->width() - _unread->width();
    _unread->move(std::max(0, x), 0);
    _unread->raise();
}

void MerchantShellScreen::select(int index)
{
    // Out-of-range requests land on the nearest tab: -3 becomes 0 and 9 becomes 4.
    index = qBound(0, index, tabCount - 1);
    if (!isBuilt()) {
        _selected = index;
        return;
    }
    // The previous tab's page is kept, hidden; the chosen one begins a new visit.
    _selected = index;
    _scaffold->setSelectedIndex(index);
    _scaffold->setBody(_visit(index), true);
    // The title is written only in rebuild(), so it would keep the previous tab's label without
    // this.
    markNeedsRebuild();
}
