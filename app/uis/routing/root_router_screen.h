#pragma once

#include "toolkit/screen.h"

#include <QPointer>

class AuthProvider;
class QVBoxLayout;

// The navigator's first page: shows the one screen that fits the session, chosen anew
// whenever the session provider notifies: the splash while the session is restored, the
// guest's customer shell, the language choice or the sign-in for signed-out users, the
// profile completion for incomplete profiles, else the active role's workspace. The
// chosen screen replaces the previous one in place; a decision that stays the same
// keeps the same screen with its state. A session that expired is reported once.
// When the restore ends before the splash's hold and finds nobody, the signed-out screen
// that comes next is made and polished at once, hidden, and shown when the hold ends.
class RootRouterScreen : public Screen
{
    Q_OBJECT

public:
    enum class Decision {
        none,
        splash,
        guestCustomerShell,
        languageSelection,
        welcome,
        profileCompletion,
        customerShell,
        merchantShell,
        orderCompanyShell,
        driverShell,
        adminShell,
    };
    Q_ENUM(Decision)

    explicit RootRouterScreen(QWidget *parent = nullptr);

    Decision decision() const { return _decision; }
    QWidget *content() const { return _content; }
    // The screen made ahead for the decision expected once the splash's hold ends.
    QWidget *madeAhead() const { return _ahead; }

protected:
    void build() override;
    void rebuild() override;

private:
    Decision _decide();
    static Decision _signedOutDecision(const AuthProvider &auth);
    QWidget *_make(Decision decision);
    void _makeAhead(Decision decision);
    void _reportSessionExpired();

    QVBoxLayout *_column = nullptr;
    QPointer<QWidget> _content;
    Decision _decision = Decision::none;
    QPointer<QWidget> _ahead;
    Decision _aheadDecision = Decision::none;
    bool _expiryMessagePending = false;
};
