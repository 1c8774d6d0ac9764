#pragma once

#include <array>
#include <string_view>

namespace hostcore {

// The registration names of the host's plugins, in the order they are registered:
// file selection, Firebase core, protected storage, geolocation, printing, URL launching.
inline constexpr std::array<std::string_view, 6> pluginRegistrationOrder {
    "file_selector", "firebase_core", "secure_storage", "geolocation", "printing", "url_launcher",
};

} // namespace hostcore
