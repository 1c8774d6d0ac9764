#pragma once

#include "classes/enums/app_role.h"
#include "toolkit/screen.h"

class QLabel;
class QPushButton;
class PrimaryButton;

// What the root router shows for a role whose workspace is not part of this program:
// a notice that the workspace is unavailable, and the way on from there: for a
// signed-in user the account and settings page (password, language, theme, messages,
// sign-out, and the way back from the marketplace to the own workspace), for a guest
// the way to sign in.
class ShellStandInScreen : public Screen
{
    Q_OBJECT

public:
    explicit ShellStandInScreen(AppRole role, QWidget *parent = nullptr);

    AppRole role() const { return _role; }

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_notice();

    AppRole _role;
    QLabel *_title = nullptr;
    QLabel *_icon = nullptr;
    PrimaryButton *_primary = nullptr;
};
