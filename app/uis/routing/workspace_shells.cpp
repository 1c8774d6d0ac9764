/*
 * Creates the top-level widget of each workspace without a parent, so the caller must take
 * ownership, as the root router does with setParent(); tab and section numbers are passed on
 * unchecked, since the shells clamp them.
 */
#include "uis/routing/workspace_shells.h"

#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/driver/driver_shell_screen.h"
#include "uis/screens/merchant/merchant_shell_screen.h"
#include "uis/screens/order_company/order_company_shell_screen.h"

namespace workspaceshells {

QWidget *customerShell(int tab, bool)
{
    // Guest or not is read from the session by the shell itself.
    return new CustomerShellScreen(tab);
}

QWidget *merchantShell()
{
    return new MerchantShellScreen;
}

QWidget *orderCompanyShell()
{
    return new OrderCompanyShellScreen;
}

QWidget *driverShell()
{
    return new DriverShellScreen;
}

QWidget *adminShell(int section)
{
    return new AdminShellScreen(section);
}

} // namespace workspaceshells
