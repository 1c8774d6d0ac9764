#pragma once

namespace engine {
class PluginRegistrar;
}

// Firebase core lives inside the host program. The application configures no
// Firebase project for the desktop, so push messaging stays inert and this
// registration serves no channel.
void registerFirebaseCorePlugin(engine::PluginRegistrar &registrar);
