#include "uis/routing/root_router_screen.h"

#include "providers/auth_provider.h"
#include "toolkit/message_bar.h"
#include "uis/routing/workspace_shells.h"
#include "uis/screens/auth/language_selection_screen.h"
#include "uis/screens/auth/profile_completion_screen.h"
#include "uis/screens/auth/welcome_screen.h"
#include "uis/screens/shared/splash_screen.h"
#include "utils/localization/app_localizations.h"

#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

RootRouterScreen::RootRouterScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"rootRouter"_s);
}

void RootRouterScreen::build()
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
}

RootRouterScreen::Decision RootRouterScreen::_decide()
{
    const AuthProvider &auth = watch<AuthProvider>();
    if (auth.isInitializing())
        return Decision::splash;
    if (auth.isGuest() && !auth.user())
        return Decision::guestCustomerShell;
    if (!auth.user())
        return auth.hasSeenOnboarding() ? Decision::welcome : Decision::languageSelection;
    if (!auth.user()->isProfileCompleted)
        return Decision::profileCompletion;
    switch (auth.activeShellRole()) {
    case AppRole::merchant:
        return Decision::merchantShell;
    case AppRole::orderCompany:
        return Decision::orderCompanyShell;
    case AppRole::driver:
        return Decision::driverShell;
    case AppRole::admin:
        return Decision::adminShell;
    case AppRole::customer:
    case AppRole::unknown:
        break;
    }
    return Decision::customerShell;
}

QWidget *RootRouterScreen::_make(Decision decision)
{
    switch (decision) {
    case Decision::none:
    case Decision::splash:
        return new SplashScreen;
    case Decision::guestCustomerShell:
        return workspaceshells::customerShell(0, true);
    case Decision::languageSelection:
        return new LanguageSelectionScreen;
    case Decision::welcome:
        return new WelcomeScreen;
    case Decision::profileCompletion:
        return new ProfileCompletionScreen;
    case Decision::customerShell:
        return workspaceshells::customerShell(0, false);
    case Decision::merchantShell:
        return workspaceshells::merchantShell();
    case Decision::orderCompanyShell:
        return workspaceshells::orderCompanyShell();
    case Decision::driverShell:
        return workspaceshells::driverShell();
    case Decision::adminShell:
        return workspaceshells::adminShell(0);
    }
    return new SplashScreen;
}

void RootRouterScreen::rebuild()
{
    const AuthProvider &auth = watch<AuthProvider>();
    // Registered before the splash rule, so an expiry during the restore is told too;
    // one message at a time.
    if (!auth.user() && auth.sessionExpired() && !_expiryMessagePending) {
        _expiryMessagePending = true;
        QTimer::singleShot(0, this, &RootRouterScreen::_reportSessionExpired);
    }

    const Decision next = _decide();
    if (next == _decision && _content)
        return;
    _decision = next;
    QWidget *previous = _content;
    _content = _make(next);
    _content->setParent(this);
    _column->addWidget(_content);
    if (previous) {
        _column->removeWidget(previous);
        previous->hide();
        previous->deleteLater();
    }
    _content->show();
    // Signed out: a message of the session that ended (with its action, in its language)
    // does not stay over the sign-in for the next user. The expiry notice comes after.
    if (next == Decision::welcome || next == Decision::languageSelection)
        MessageBar::of(this).hideMessage();
}

void RootRouterScreen::_reportSessionExpired()
{
    _expiryMessagePending = false;
    auto &auth = read<AuthProvider>();
    if (auth.user() || !auth.sessionExpired())
        return;
    showMessage(AppLocalizations::of(this).t(u"session_expired"_s));
    auth.consumeSessionExpired();
}
