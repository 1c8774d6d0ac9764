/*
 * Registers the host's plugins by walking hostcore::pluginRegistrationOrder and looking up each
 * name in a local table of entry functions. The order of the table itself has no effect on the
 * order of registration. A compile-time check keeps the two lists in step, so a plugin is added to
 * or removed from both together.
 */
#include "register_all_plugins.h"

#include "engine/plugin_registrar.h"
#include "firebase_core_plugin.h"
#include "host/core/plugin_order.h"
#include "lazy_channel_plugin.h"
#include "plugins/file_selector/file_selector_plugin.h"
#include "plugins/secure_storage/secure_storage_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"

#include <string_view>

namespace {

using RegistrationEntry = void (*)(engine::PluginRegistrar &);

struct Registration
{
    std::string_view name;
    RegistrationEntry entry;
};

constexpr Registration registrations[] = {
    { "file_selector", &registerFileSelectorPlugin },   { "firebase_core", &registerFirebaseCorePlugin },
    { "secure_storage", &registerSecureStoragePlugin }, { "geolocation", &registerLazyGeolocationPlugin },
    { "printing", &registerLazyPrintingPlugin },        { "url_launcher", &registerUrlLauncherPlugin },
};

constexpr RegistrationEntry entryFor(std::string_view name)
{
    for (const Registration &registration : registrations) {
        if (registration.name == name)
            return registration.entry;
    }
    return nullptr;
}

constexpr bool hasRegistration(std::string_view name)
{
    for (const Registration &registration : registrations) {
        if (registration.name == name)
            return true;
    }
    return false;
}

constexpr bool everyNameHasAnEntry()
{
    for (std::string_view name : hostcore::pluginRegistrationOrder) {
        if (!hasRegistration(name))
            return false;
    }
    // The loop finds names without an entry; the count finds entries without a name. With six
    // distinct names and seven entries the loop passes, but 7 != 6 stops the build.
    return std::size(registrations) == hostcore::pluginRegistrationOrder.size();
}
static_assert(everyNameHasAnEntry(), "every plugin in the registration order needs its entry, and no other");

} // namespace

void registerAllPlugins(engine::PluginRegistry &registry)
{
    for (std::string_view name : hostcore::pluginRegistrationOrder) {
        // The size is passed along because a string_view need not end in a null character.
        engine::PluginRegistrar &registrar
            = registry.registrarForPlugin(QString::fromUtf8(name.data(), qsizetype(name.size())));
        // entryFor() gives null for an unknown name; the static_assert above rules that out here.
        entryFor(name)(registrar);
    }
}
