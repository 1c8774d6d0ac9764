#pragma once

#include <optional>

namespace hostcore {

// How the host window handles one of its messages while an engine may run:
// 1. with a view controller, the engine sees the message first; when it handled
//    it, its result is returned and nothing else sees the message;
// 2. a font change with a view controller makes the engine reload its fonts and
//    then goes on to step 3;
// 3. the window's own handling gives the result.
// `offer` returns std::optional<Result>; `reloadFonts` and `base` are called as told.
template<typename Result, typename Offer, typename ReloadFonts, typename Base>
Result routeWindowMessage(bool hasController, bool isFontChange, Offer &&offer, ReloadFonts &&reloadFonts,
                          Base &&base)
{
    if (hasController) {
        if (std::optional<Result> handled = offer())
            return *handled;
        if (isFontChange)
            reloadFonts();
    }
    return base();
}

} // namespace hostcore
