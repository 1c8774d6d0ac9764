#pragma once

// What the stand-in plugins tell the stand-in engine, so that the log shows which
// registrar each registration entry was given.

#include "platform/kestova_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

KESTOVA_ENGINE_API void KestovaStandinReportRegistration(const char *pluginName,
                                                         KestovaRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
