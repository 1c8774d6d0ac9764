/*
 * Looks in the navigator's route table before pushing; the fallback page is pushed as a widget,
 * needs no table entry and drops `argument`.
 */
#include "uis/screens/shared/route_or_unavailable.h"

#include "toolkit/navigator.h"
#include "uis/screens/shared/unavailable_screen.h"

void openRouteOrUnavailable(Navigator &navigator, const QString &route, RouteArgument argument,
                            const QString &titleKey)
{
    if (navigator.routes().contains(route))
        navigator.pushNamed(route, std::move(argument));
    else
        navigator.push(new UnavailableScreen(titleKey));
}
