#include "uis/routing/root_router_screen.h"

#include "providers/auth_provider.h"
#include "toolkit/message_bar.h"
#include "uis/routing/workspace_shells.h"
#include "uis/screens/auth/language_selection_screen.h"
#include "uis/screens/auth/profile_completion_screen.h"
#include "uis/screens/auth/welcome_screen.h"
#include "uis/screens/shared/splash_screen.h"
#include "utils/localization/app_localizations.h"

#include <QImage>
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
    connect(&read<AuthProvider>(), &AuthProvider::signedOutAhead, this, &Screen::markNeedsRebuild);
}

RootRouterScreen::Decision RootRouterScreen::_decide()
{
    const AuthProvider &auth = watch<AuthProvider>();
    if (auth.isInitializing())
        return Decision::splash;
    if (auth.isGuest() && !auth.user())
        return Decision::guestCustomerShell;
    if (!auth.user())
        return _signedOutDecision(auth);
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

RootRouterScreen::Decision RootRouterScreen::_signedOutDecision(const AuthProvider &auth)
{
    return auth.hasSeenOnboarding() ? Decision::welcome : Decision::languageSelection;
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
    if (next == Decision::splash && auth.isSignedOutAhead())
        _makeAhead(_signedOutDecision(auth));
    if (next == _decision && _content)
        return;
    _decision = next;
    QWidget *previous = _content;
    if (_ahead && _aheadDecision == next && next != Decision::splash) {
        _content = _ahead;
        _ahead = nullptr;
    } else {
        _content = _make(next);
        _content->setParent(this);
    }
    // A screen made ahead for another decision (someone signed in meanwhile) goes.
    if (_ahead && next != Decision::splash) {
        _ahead->deleteLater();
        _ahead = nullptr;
    }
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

// A screen's first frame is mostly its making: its widgets and texts, the style sheet's
// polish of each, its layout, and the first use of every font, glyph, icon and picture it
// draws. Done while the splash holds anyway (built on one turn of the event loop, laid out
// and drawn into an image at the size it will show at on the next, so that the splash
// keeps moving), the screen shows at the end of the hold with one paint.
void RootRouterScreen::_makeAhead(Decision decision)
{
    if (_ahead)
        return;
    _ahead = _make(decision);
    _aheadDecision = decision;
    _ahead->setParent(this); // hidden until chosen
    _ahead->setGeometry(contentsRect());
    _ahead->ensurePolished(); // a screen builds when first polished
    QTimer::singleShot(0, _ahead, [this] {
        if (!_ahead || _ahead->isVisible() || _ahead->size() != contentsRect().size())
            return;
        QImage scratch(_ahead->size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(devicePixelRatioF());
        _ahead->render(&scratch);
    });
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
