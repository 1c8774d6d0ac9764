/*
 * Defines a registration that does nothing and leaves the registrar untouched.
 */
#include "firebase_core_plugin.h"

void registerFirebaseCorePlugin(engine::PluginRegistrar & /*registrar*/) { }
