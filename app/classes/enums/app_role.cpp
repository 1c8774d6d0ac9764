/*
 * Maps a role text to its AppRole by exact comparison on a trimmed, lower-cased copy, so "
 * Merchant " gives merchant while "order company", lacking the underscore, gives unknown.
 */
#include "classes/enums/app_role.h"

AppRole appRoleFromApi(const QString &text)
{
    const QString wire = text.trimmed().toLower();
    if (wire == QLatin1String("customer"))
        return AppRole::customer;
    if (wire == QLatin1String("merchant"))
        return AppRole::merchant;
    if (wire == QLatin1String("order_company"))
        return AppRole::orderCompany;
    if (wire == QLatin1String("driver"))
        return AppRole::driver;
    if (wire == QLatin1String("admin"))
        return AppRole::admin;
    return AppRole::unknown;
}
