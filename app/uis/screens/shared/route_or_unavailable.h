#pragma once

#include "toolkit/route_argument.h"

#include <QString>

class Navigator;

// Opens a route that may not be part of this version yet: the route's page when the
// table has it, else the "Unavailable" page titled by `titleKey`, so a tap never ends
// on the not-found page.
//
//   openRouteOrUnavailable(navigator(), routenames::notifications, {}, u"notifications"_s);
void openRouteOrUnavailable(Navigator &navigator, const QString &route, RouteArgument argument = {},
                            const QString &titleKey = {});
