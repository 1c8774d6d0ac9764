/*
 * Puts a logo bar above one notice card and keeps the card's icon, text and button current.
 * build() picks the layout from the user present at that moment: the card goes into the account
 * page, or stands alone for a guest. rebuild() then fills the widgets that _notice() left empty,
 * so build() has to run first. The role is only stored for role(); neither layout nor texts depend
 * on it.
 */
#include "uis/screens/shared/shell_stand_in_screen.h"

#include "providers/auth_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/widgets/common/app_bar_logo.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/dark_mode.h"
#include "utils/localization/app_localizations.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

ShellStandInScreen::ShellStandInScreen(AppRole role, QWidget *parent)
    : Screen(parent)
    , _role(role)
{
    setObjectName(QStringLiteral("shellStandIn"));
}

// Sets the members that rebuild() uses unchecked, so both branches of build() need it. The card is
// created without a parent; the caller has to place it.
QWidget *ShellStandInScreen::_notice()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg);
    column->setSpacing(AppSpacing::md);
    _icon = new QLabel(content);
    _icon->setAlignment(Qt::AlignCenter);
    column->addWidget(_icon);
    _title = new QLabel(content);
    _title->setObjectName(QStringLiteral("shellStandInTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    column->addWidget(_title);
    _primary = new PrimaryButton({}, {}, content);
    _primary->setObjectName(QStringLiteral("shellStandInAction"));
    column->addWidget(_primary);
    return new AppCard(content);
}

void ShellStandInScreen::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar({}, this);
    bar->setLeading(new AppBarLogo);
    column->addWidget(bar);

    QWidget *notice = _notice();
    if (read<AuthProvider>().user()) {
        column->addWidget(new WorkspaceProfileScreen({ notice }, this), 1);
        return;
    }
    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(AppSpacing::xl, AppSpacing::xl, AppSpacing::xl, AppSpacing::xl);
    bodyColumn->addStretch(1);
    notice->setParent(body);
    notice->setMaximumWidth(520);
    bodyColumn->addWidget(notice, 0, Qt::AlignHCenter);
    // Stretches of 1 above and 2 below share the spare height: of 300 pixels, 100 go above, so the
    // card sits higher than the middle.
    bodyColumn->addStretch(2);
    column->addWidget(body, 1);
}

void ShellStandInScreen::rebuild()
{
    auto &auth = watch<AuthProvider>();
    // Called for the subscription alone: the palette comes from a static call, and the icon is a
    // pixmap painted in its gold, so a theme change has to draw it again.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const AppPalette &palette = AppPalette::current();

    _icon->setPixmap(AppIcons::pixmap(QStringLiteral("construction"), palette.gold, 48, devicePixelRatioF()));
    _title->setFont(AppTheme::textStyle(TextRole::titleMedium).font);
    _title->setText(texts.t(QStringLiteral("unavailable")));

    if (!auth.user()) {
        _primary->setLabel(texts.t(QStringLiteral("login_now")));
        _primary->setOnPressed([this] { read<AuthProvider>().exitGuestMode(); });
        _primary->setVisible(true);
    } else if (auth.isBrowsingCustomerMarketplace()) {
        _primary->setLabel(texts.t(QStringLiteral("return_to_workspace")));
        _primary->setOnPressed([this] { read<AuthProvider>().openPrimaryWorkspace(); });
        _primary->setVisible(true);
    } else {
        // A signed-in user outside the marketplace has nowhere to return to.
        _primary->setVisible(false);
    }
}
