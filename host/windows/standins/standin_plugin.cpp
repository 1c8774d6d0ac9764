// One stand-in plugin library: its registration entry reports the registrar it
// was given. Built once per plugin with its name and entry.

#define KESTOVA_PLUGIN_API __declspec(dllexport)

#include "platform/kestova_plugins.h"
#include "standin_report.h"

#define KESTOVA_STRINGIFY2(x) #x
#define KESTOVA_STRINGIFY(x) KESTOVA_STRINGIFY2(x)

extern "C" KESTOVA_PLUGIN_API void KESTOVA_STANDIN_PLUGIN_ENTRY(KestovaRegistrarRef registrar)
{
    KestovaStandinReportRegistration(KESTOVA_STRINGIFY(KESTOVA_STANDIN_PLUGIN_NAME), registrar);
}
