#pragma once

#include "engine/plugin_registrar.h"
#include "host/windows/platform/kestova_engine.h"

namespace engine::windows {

// A registrar crosses the engine's C interface as an opaque handle: the plugins'
// registration entries turn it back into the registrar it stands for.
inline KestovaRegistrarRef registrarHandle(PluginRegistrar &registrar)
{
    return reinterpret_cast<KestovaRegistrarRef>(&registrar);
}

inline PluginRegistrar *registrarFromHandle(KestovaRegistrarRef handle)
{
    return reinterpret_cast<PluginRegistrar *>(handle);
}

} // namespace engine::windows
