#include "uis/routing/workspace_shells.h"

#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/shared/shell_stand_in_screen.h"

namespace WorkspaceShells {

QWidget *customerShell(int, bool)
{
    return new ShellStandInScreen(AppRole::customer);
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

QWidget *adminShell(int section)
{
    return new AdminShellScreen(section);
}

} // namespace WorkspaceShells
