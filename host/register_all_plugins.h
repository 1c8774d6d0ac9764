#pragma once

namespace engine {
class PluginRegistry;
}

// Registers the host's six plugins with the engine, in the fixed order of
// hostcore::pluginRegistrationOrder.
void registerAllPlugins(engine::PluginRegistry &registry);
