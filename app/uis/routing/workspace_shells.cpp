#include "uis/routing/workspace_shells.h"

#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/shared/shell_stand_in_screen.h"

namespace WorkspaceShells {

QWidget *customerShell(int tab, bool)
{
    // Guest or not is read from the session by the shell itself.
    return new CustomerShellScreen(tab);
}

QWidget *merchantShell()
{
    return new ShellStandInScreen(AppRole::merchant);
}

QWidget *orderCompanyShell()
{
    return new ShellStandInScreen(AppRole::orderCompany);
}

QWidget *driverShell()
{
    return new ShellStandInScreen(AppRole::driver);
}

QWidget *adminShell(int)
{
    return new ShellStandInScreen(AppRole::admin);
}

} // namespace WorkspaceShells
