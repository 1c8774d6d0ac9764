#pragma once

#include "message_routing.h"

#include <optional>
#include <utility>

namespace hostcore {

inline constexpr unsigned windowDestroyMessage = 0x0002; // WM_DESTROY
inline constexpr unsigned fontChangeMessage = 0x001D; // WM_FONTCHANGE

// The Windows host's routing of one top-level window message (see routeWindowMessage),
// with one exception: the engine sees the destruction of the window, but never
// consumes it, because the window's own handling of it is what ends the message
// loop; a swallowed destruction would leave the program running without a window.
template<typename Result, typename Offer, typename ReloadFonts, typename Base>
Result routeHostWindowMessage(unsigned message, bool hasController, Offer &&offer, ReloadFonts &&reloadFonts,
                              Base &&base)
{
    auto offerToEngine = [&]() -> std::optional<Result> {
        std::optional<Result> handled = offer();
        if (message == windowDestroyMessage)
            return std::nullopt;
        return handled;
    };
    return routeWindowMessage<Result>(hasController, message == fontChangeMessage, offerToEngine,
                                      std::forward<ReloadFonts>(reloadFonts), std::forward<Base>(base));
}

} // namespace hostcore
