/*
 * Keeps one scaffold in step with the account, the cart, the language and the theme. rebuild()
 * works out which tabs are on offer and which one is shown, then compares remembered keys
 * (_switcherLook, _bodyTab, _actionsFor with _actionsLanguage) so that destinations, body and
 * actions are made anew only when what they depend on has changed. A tap on a destination goes
 * through _select(), which just records the index and asks for a rebuild; the tab's screen is
 * swapped in rebuild() alone. The scaffold comes from build(), so that has to run first.
 */
#include "uis/screens/customer/customer_shell_screen.h"

#include "providers/auth_provider.h"
#include "providers/cart_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/button_styles.h"
#include "toolkit/navigator.h"
#include "uis/screens/customer/categories_screen.h"
#include "uis/screens/customer/home_screen.h"
#include "uis/screens/customer/orders_screen.h"
#include "uis/screens/customer/profile_screen.h"
#include "uis/screens/customer/search_screen.h"
#include "uis/screens/shared/route_or_unavailable.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/app_shell/shell_tabs.h"
#include "utils/constants/dark_mode.h"
#include "utils/constants/route_names.h"
#include "utils/localization/app_localizations.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The position in this table is the tab's index, so the order has to match TabIndex. A guest is
// given the first guestTabCount entries, so a tab meant for guests must stand before orders.
constexpr auto kTabs = shellTable<CustomerShellScreen::tabCount>(
    ShellTab { u"home", u"home", u"home", u"home", makeShellPage<HomeScreen> },
    ShellTab { u"categories", u"grid_view", u"apps", u"categories",
               []() -> QWidget * { return new CategoriesScreen(false); } },
    ShellTab { u"search", u"search", u"manage_search", u"search", makeShellPage<SearchScreen> },
    ShellTab { u"orders", u"receipt", u"receipt_long", u"orders", makeShellPage<OrdersScreen> },
    ShellTab { u"profile", u"person_outline", u"person", u"profile", makeShellPage<ProfileScreen> });

// The guest's layout: guest mode without an account.
bool isGuestLayout(const AuthProvider &auth)
{
    // Both parts are needed: once an account is present the full layout is used, even if the guest
    // flag is still set.
    return auth.isGuest() && !auth.user();
}

// The button has no parent yet; the caller passes it on to the scaffold. It shows only an icon, so
// the tooltip doubles as its accessible name. The icon's colour is fixed here, which is why a
// change of theme needs a new button.
QToolButton *customerActionButton(const QString &name, const QString &icon, const QString &tooltip)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(appicons::icon(icon, toneColor(Tone::accent)));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    ButtonStyles::icon(button);
    return button;
}

} // namespace

std::span<const ShellTab> CustomerShellScreen::tabs()
{
    return kTabs;
}

// An index out of range is clamped: 9 becomes 4 and -1 becomes 0. No tab's screen is made here,
// and _bodyTab stays -1 until the first rebuild().
CustomerShellScreen::CustomerShellScreen(int initialTab, QWidget *parent)
    : Screen(parent)
    , _index(qBound(0, initialTab, tabCount - 1))
{
    setObjectName(u"customerShell"_s);
}

void CustomerShellScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scaffold = new AdaptiveShellScaffold(this);
    _scaffold->setOnDestinationSelected([this](int index) { _select(index); });
    layout->addWidget(_scaffold);
}

void CustomerShellScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    AuthProvider &auth = watch<AuthProvider>();
    const CartProvider &cart = watch<CartProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const bool guest = isGuestLayout(auth);
    const int count = guest ? guestTabCount : tabCount;
    // The clamped value is kept apart from _index. With _index 4 a guest's three tabs show 2, and
    // after a sign-in the same _index shows 4 again.
    const int shown = qBound(0, _index, count - 1);

    // Covers all that the destinations depend on, for example "en5d" for English, five tabs and
    // dark mode. A change in the cart leaves it equal, so the switcher is not made again for that.
    const QString switcherLook = texts.locale() + QString::number(count) + (darkModeActive ? u"d"_s : u"l"_s);
    if (switcherLook != _switcherLook) {
        _switcherLook = switcherLook;
        _scaffold->setDestinations(shellDestinations(std::span(kTabs).first(size_t(count)), texts));
    }
    if (_scaffold->selectedIndex() != shown)
        _scaffold->setSelectedIndex(shown);
    _scaffold->setTitle(texts.t(QString::fromUtf16(kTabs.at(shown).label)));
    // Without this check every change of a watched provider, such as a new item in the cart, would
    // replace the open tab's screen and lose its state.
    if (_bodyTab != shown) {
        _bodyTab = shown;
        _scaffold->setBody(makeShellTab(kTabs.at(shown)));
    }

    const bool showWorkspace
        = auth.user() && auth.user()->role != AppRole::customer && auth.isBrowsingCustomerMarketplace();
    _placeActions(guest, showWorkspace);

    // The cart button: the full layout only, with the number of items once there is one.
    if (guest) {
        // Clearing the pointer lets a later change to the full layout make a new button.
        if (_cart) {
            _scaffold->setFloatingActionButton(nullptr);
            _cart = nullptr;
        }
    } else {
        // The button and its connection are made once; later passes refresh only the text, the
        // icon and the accessible name, so one click opens the cart once.
        if (!_cart) {
            _cart = new QPushButton;
            _cart->setObjectName(u"customerShellCart"_s);
            _cart->setCursor(Qt::PointingHandCursor);
            _cart->setIconSize(QSize(20, 20));
            connect(_cart, &QPushButton::clicked, this,
                    [this] { openRouteOrUnavailable(navigator(), routenames::cart, {}, u"cart"_s); });
        }
        // Three items add "(3)" after the word. With none the text ends in the separating space,
        // which the accessible name trims off.
        const qint64 items = cart.itemCount();
        _cart->setText(texts.t(u"cart"_s) + u' ' + (items > 0 ? u"(%1)"_s.arg(items) : QString()));
        _cart->setIcon(appicons::icon(u"shopping_cart"_s, toneColor(Tone::onAccent)));
        _cart->setAccessibleName(_cart->text().trimmed());
        _scaffold->setFloatingActionButton(_cart);
    }
}

// The load is detached, so the frame does not wait for it; rebuild() watches the cart provider and
// puts the count on the button when it changes.
void CustomerShellScreen::firstFrame()
{
    if (!read<AuthProvider>().isGuest())
        detach(read<CartProvider>().loadCart());
}

void CustomerShellScreen::_select(int index)
{
    // Both must match before the choice is ignored. If _index is 4 and a guest sees tab 2, a tap
    // on 2 changes no body but must still replace the 4, or a sign-in would jump to the profile.
    if (_index == index && _bodyTab == index)
        return;
    _index = index;
    markNeedsRebuild();
}

void CustomerShellScreen::_placeActions(bool guest, bool showWorkspace)
{
    const int mode = guest ? 0 : (showWorkspace ? 2 : 1);
    const QString look = AppLocalizations::of(this).locale() + (darkModeActive ? u"d"_s : u"l"_s);
    // The buttons carry translated texts and tinted icons, so the language and dark mode count as
    // well as the mode. When all are equal the present buttons stay, which spares making them on
    // each rebuild.
    if (mode == _actionsFor && look == _actionsLanguage)
        return;
    _actionsFor = mode;
    _actionsLanguage = look;
    const AppLocalizations texts = AppLocalizations::of(this);
    QList<QWidget *> actions;
    if (guest) {
        auto *login = new QPushButton(texts.t(u"login_now"_s));
        login->setObjectName(u"customerShellLogin"_s);
        login->setProperty("buttonStyle", u"text"_s);
        login->setIcon(appicons::icon(u"login"_s, toneColor(Tone::accent)));
        login->setCursor(Qt::PointingHandCursor);
        connect(login, &QPushButton::clicked, this, [this] { read<AuthProvider>().exitGuestMode(); });
        actions.append(login);
    } else {
        if (showWorkspace) {
            auto *back = customerActionButton(u"customerShellWorkspace"_s, u"work_outline"_s,
                                              texts.t(u"return_to_workspace"_s));
            connect(back, &QToolButton::clicked, this,
                    [this] { read<AuthProvider>().openPrimaryWorkspace(); });
            actions.append(back);
        }
        auto *assistant
            = customerActionButton(u"customerShellAssistant"_s, u"smart_toy"_s, texts.t(u"ai_assistant"_s));
        connect(assistant, &QToolButton::clicked, this,
                [this] { openRouteOrUnavailable(navigator(), routenames::aiChat, {}, u"ai_assistant"_s); });
        actions.append(assistant);
        auto *bell = customerActionButton(u"customerShellNotifications"_s, u"notifications_none"_s,
                                          texts.t(u"notifications"_s));
        connect(bell, &QToolButton::clicked, this, [this] {
            openRouteOrUnavailable(navigator(), routenames::notifications, {}, u"notifications"_s);
        });
        actions.append(bell);
    }
    _scaffold->setActions(actions);
}
