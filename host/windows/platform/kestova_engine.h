#pragma once

// The engine's host-embedding library on Windows, as the host uses it: a plain C
// interface, so the host and the engine may be built by different compilers.

#include <windows.h>

#ifdef KESTOVA_ENGINE_BUILDING
#define KESTOVA_ENGINE_API __declspec(dllexport)
#else
#define KESTOVA_ENGINE_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KestovaViewController *KestovaViewControllerRef;
typedef struct KestovaEngine *KestovaEngineRef;
typedef struct KestovaView *KestovaViewRef;
typedef struct KestovaRegistrar *KestovaRegistrarRef;

// The engine's start settings. The engine copies what it keeps.
typedef struct
{
    const wchar_t *assetsPath;
    const wchar_t *icuDataPath;
    const wchar_t *applicationLibraryPath;
    // The application's entry function; null or empty for the default entry.
    const char *entrypoint;
    // The application's entry arguments, UTF-8, in order.
    int entrypointArgumentCount;
    const char *const *entrypointArguments;
} KestovaEngineStartSettings;

typedef void (*KestovaFrameCallback)(void *userData);

// A controller for a view of the given physical size. Its engine or its view is
// null when that could not be made; the controller itself is null only when out of memory.
KESTOVA_ENGINE_API KestovaViewControllerRef
KestovaViewControllerCreate(int width, int height, const KestovaEngineStartSettings *settings);
// Ends the view and the engine.
KESTOVA_ENGINE_API void KestovaViewControllerDestroy(KestovaViewControllerRef controller);
KESTOVA_ENGINE_API KestovaEngineRef KestovaViewControllerGetEngine(KestovaViewControllerRef controller);
KESTOVA_ENGINE_API KestovaViewRef KestovaViewControllerGetView(KestovaViewControllerRef controller);
// The engine schedules a frame.
KESTOVA_ENGINE_API void KestovaViewControllerForceRedraw(KestovaViewControllerRef controller);
// Offers a message of the top-level window to the engine first: true when the
// engine handled it, with the result to return in *result.
KESTOVA_ENGINE_API BOOL KestovaViewControllerOfferWindowMessage(KestovaViewControllerRef controller,
                                                                HWND window, UINT message, WPARAM wparam,
                                                                LPARAM lparam, LRESULT *result);

KESTOVA_ENGINE_API HWND KestovaViewGetWindow(KestovaViewRef view);

KESTOVA_ENGINE_API KestovaRegistrarRef KestovaEngineGetRegistrar(KestovaEngineRef engine,
                                                                 const char *pluginName);
// Called once, after the engine's next frame is drawn.
KESTOVA_ENGINE_API void KestovaEngineSetNextFrameCallback(KestovaEngineRef engine,
                                                          KestovaFrameCallback callback, void *userData);
KESTOVA_ENGINE_API void KestovaEngineReloadSystemFonts(KestovaEngineRef engine);

// The DPI of a monitor; 96 is 100 %.
KESTOVA_ENGINE_API UINT KestovaMonitorGetDpi(HMONITOR monitor);
// Binds the engine's own output streams to the process's current standard handles.
KESTOVA_ENGINE_API void KestovaRebindOutputStreams(void);

#ifdef __cplusplus
}
#endif
