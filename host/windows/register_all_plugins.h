#pragma once

#include "platform/kestova_engine.h"

// Registers the host's six plugins with the engine, in the fixed order of
// hostcore::pluginRegistrationOrder.
void RegisterAllPlugins(KestovaEngineRef engine);
