/*
 * Declares five C-linkage functions, each taking the registrar that its plugin is to work with.
 */
#pragma once

// Registration entries of the platform plugins the host links against.

#include "kestova_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef KESTOVA_PLUGIN_API
// Importing is the default; a plugin library defines the macro as dllexport before it includes
// this header.
#define KESTOVA_PLUGIN_API __declspec(dllimport)
#endif

KESTOVA_PLUGIN_API void KestovaFileSelectorPluginRegister(KestovaRegistrarRef registrar);
KESTOVA_PLUGIN_API void KestovaSecureStoragePluginRegister(KestovaRegistrarRef registrar);
KESTOVA_PLUGIN_API void KestovaGeolocationPluginRegister(KestovaRegistrarRef registrar);
KESTOVA_PLUGIN_API void KestovaPrintingPluginRegister(KestovaRegistrarRef registrar);
KESTOVA_PLUGIN_API void KestovaUrlLauncherPluginRegister(KestovaRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
