/*
 * Walks hostcore::pluginRegistrationOrder, looks up each name's entry function in a local table
 * and calls it with a fresh registrar from the engine. The order list alone decides the sequence,
 * and a name without a table entry is skipped.
 */
#include "register_all_plugins.h"

#include "firebase_core_plugin.h"
#include "host/core/plugin_order.h"
#include "platform/kestova_plugins.h"

#include <array>
#include <string>
#include <string_view>

namespace {

using RegistrationEntry = void (*)(KestovaRegistrarRef);

struct PluginEntry
{
    std::string_view name;
    RegistrationEntry registerWith;
};

RegistrationEntry registrationEntryFor(std::string_view name)
{
    // The array takes its size from the order list, so a table with more rows than the list has
    // names does not compile.
    static const std::array<PluginEntry, hostcore::pluginRegistrationOrder.size()> entries { {
        { "file_selector", &KestovaFileSelectorPluginRegister },
        { "firebase_core", &KestovaFirebaseCorePluginRegister },
        { "secure_storage", &KestovaSecureStoragePluginRegister },
        { "geolocation", &KestovaGeolocationPluginRegister },
        { "printing", &KestovaPrintingPluginRegister },
        { "url_launcher", &KestovaUrlLauncherPluginRegister },
    } };
    for (const PluginEntry &entry : entries) {
        if (entry.name == name)
            return entry.registerWith;
    }
    return nullptr;
}

} // namespace

void RegisterAllPlugins(KestovaEngineRef engine)
{
    for (std::string_view name : hostcore::pluginRegistrationOrder) {
        const RegistrationEntry registerWith = registrationEntryFor(name);
        if (!registerWith)
            continue;
        // A string_view need not end in a null, so c_str() needs this copy.
        const std::string pluginName(name);
        registerWith(KestovaEngineGetRegistrar(engine, pluginName.c_str()));
    }
}
