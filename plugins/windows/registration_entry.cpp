// The C registration entry that the Win32 host calls in one plugin library. Built
// into each plugin with the entry's name and the plugin's registration function:
//   KESTOVA_PLUGIN_ENTRY=KestovaFileSelectorPluginRegister
//   KESTOVA_PLUGIN_REGISTER=registerFileSelectorPlugin
//   KESTOVA_PLUGIN_HEADER="plugins/file_selector/file_selector_plugin.h"

#define KESTOVA_PLUGIN_API __declspec(dllexport)

#include "engine/windows/registrar_handle.h"
#include "host/windows/platform/kestova_plugins.h"

#include KESTOVA_PLUGIN_HEADER

extern "C" KESTOVA_PLUGIN_API void KESTOVA_PLUGIN_ENTRY(KestovaRegistrarRef registrar)
{
    if (engine::PluginRegistrar *target = engine::windows::registrarFromHandle(registrar))
        KESTOVA_PLUGIN_REGISTER(*target);
}
