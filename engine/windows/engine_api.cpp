// The engine's host-embedding interface on Windows: the C functions the Win32 host
// calls, on top of the engine's view controller. The host runs the Windows message
// loop; Qt's own windows and its event dispatcher are served by that loop.

#define KESTOVA_ENGINE_BUILDING

#include "engine/engine.h"
#include "engine/view.h"
#include "engine/view_controller.h"
#include "engine/windows/registrar_handle.h"
#include "engine/windows/view_container.h"
#include "host/windows/platform/kestova_engine.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <new>

struct KestovaEngine
{
    engine::Engine *engine = nullptr;
    // The window that holds the engine's view; it outlives the view.
    engine::windows::ViewContainer *container = nullptr;
};

struct KestovaView
{
    HWND window = nullptr;
};

struct KestovaViewController
{
    // Declared first, so it goes last: the view inside it ends with the controller.
    std::unique_ptr<engine::windows::ViewContainer> container;
    std::unique_ptr<engine::ViewController> controller;
    KestovaEngine engineHandle;
    KestovaView viewHandle;
};

namespace {

HINSTANCE moduleInstance = nullptr;
int liveControllers = 0;
// The application object, made here when the process has none, and ended with the
// last controller. Never ended at unload: that would run under the loader's lock.
QApplication *ownApplication = nullptr;

int applicationArgc = 1;
char applicationName[] = "kestova";
char *applicationArgv[] = { applicationName, nullptr };

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    ownApplication = new QApplication(applicationArgc, applicationArgv);
    QApplication::setApplicationName(QStringLiteral("kestova"));
    // The host's window decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
}

void endApplication()
{
    if (!ownApplication)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete ownApplication;
    ownApplication = nullptr;
}

QString fromWide(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

engine::EngineProject projectFrom(const KestovaEngineStartSettings *settings)
{
    engine::EngineProject project;
    if (!settings)
        return project;
    project.assetsPath = fromWide(settings->assetsPath);
    project.icuDataPath = fromWide(settings->icuDataPath);
    project.applicationLibraryPath = fromWide(settings->applicationLibraryPath);
    if (settings->entrypoint)
        project.entrypoint = QByteArray(settings->entrypoint);
    for (int i = 0; i < settings->entrypointArgumentCount; ++i) {
        const char *argument = settings->entrypointArguments ? settings->entrypointArguments[i] : nullptr;
        project.entrypointArguments.emplace_back(argument ? argument : "");
    }
    return project;
}

void reportFailure(const QString &reason)
{
    std::fprintf(stderr, "kestova: %s\n", qPrintable(reason));
    std::fflush(stderr);
}

// The application starts on the next turn of the loop; when it cannot, nothing will
// ever be drawn, so its window is closed, which ends the run.
void closeWhenTheApplicationFails(engine::Engine *engine, HWND container)
{
    QMetaObject::invokeMethod(
        engine,
        [engine, container] {
            if (engine->isApplicationStarted() && engine->view() && engine->view()->content())
                return;
            engine->setNextFrameCallback({});
            HWND root = GetAncestor(container, GA_ROOT);
            if (root && root != container)
                PostMessageW(root, WM_CLOSE, 0, 0);
        },
        Qt::QueuedConnection);
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        moduleInstance = instance;
    return TRUE;
}

KestovaViewControllerRef KestovaViewControllerCreate(int width, int height,
                                                     const KestovaEngineStartSettings *settings)
{
    auto *handle = new (std::nothrow) KestovaViewController;
    if (!handle)
        return nullptr;
    ++liveControllers;
    ensureApplication();

    handle->controller = std::make_unique<engine::ViewController>(width, height, projectFrom(settings));
    engine::Engine *engine = handle->controller->engine();
    engine::View *view = handle->controller->view();
    if (!engine || !view) {
        reportFailure(handle->controller->errorString());
        return handle;
    }
    handle->container = std::make_unique<engine::windows::ViewContainer>(moduleInstance, width, height);
    if (!handle->container->window()) {
        reportFailure(QStringLiteral("the engine's view window could not be made"));
        return handle;
    }
    handle->container->embed(view);
    handle->engineHandle.engine = engine;
    handle->engineHandle.container = handle->container.get();
    handle->viewHandle.window = handle->container->window();
    closeWhenTheApplicationFails(engine, handle->container->window());
    return handle;
}

void KestovaViewControllerDestroy(KestovaViewControllerRef controller)
{
    if (!controller)
        return;
    delete controller;
    if (--liveControllers == 0)
        endApplication();
}

KestovaEngineRef KestovaViewControllerGetEngine(KestovaViewControllerRef controller)
{
    return controller && controller->engineHandle.engine ? &controller->engineHandle : nullptr;
}

KestovaViewRef KestovaViewControllerGetView(KestovaViewControllerRef controller)
{
    return controller && controller->viewHandle.window ? &controller->viewHandle : nullptr;
}

void KestovaViewControllerForceRedraw(KestovaViewControllerRef controller)
{
    if (controller && controller->controller)
        controller->controller->forceRedraw();
}

BOOL KestovaViewControllerOfferWindowMessage(KestovaViewControllerRef, HWND, UINT, WPARAM, LPARAM, LRESULT *)
{
    // The view is a native window of its own and gets its own messages; none of
    // the host window's messages are the engine's to answer.
    return FALSE;
}

HWND KestovaViewGetWindow(KestovaViewRef view)
{
    return view ? view->window : nullptr;
}

KestovaRegistrarRef KestovaEngineGetRegistrar(KestovaEngineRef engine, const char *pluginName)
{
    if (!engine || !engine->engine || !pluginName)
        return nullptr;
    return engine::windows::registrarHandle(
        engine->engine->registrarForPlugin(QString::fromUtf8(pluginName)));
}

void KestovaEngineSetNextFrameCallback(KestovaEngineRef engine, KestovaFrameCallback callback, void *userData)
{
    if (!engine || !engine->engine)
        return;
    // The view stays hidden until its first frame has been drawn off screen; it is
    // shown just before the host shows its window, so that window opens drawn. The
    // callback lives in the view, which ends before its container.
    engine::windows::ViewContainer *container = engine->container;
    engine->engine->setNextFrameCallback([container, callback, userData] {
        if (container && !container->isShown())
            container->show();
        if (callback)
            callback(userData);
    });
}

void KestovaEngineReloadSystemFonts(KestovaEngineRef engine)
{
    if (engine && engine->engine)
        engine->engine->reloadSystemFonts();
}

UINT KestovaMonitorGetDpi(HMONITOR monitor)
{
    UINT dpi = 0;
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
        auto query = reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0;
        UINT y = 0;
        // 0: the effective DPI, the one that scales the desktop.
        if (query && SUCCEEDED(query(monitor, 0, &x, &y)))
            dpi = x;
        FreeLibrary(shcore);
    }
    if (!dpi) {
        HDC screen = GetDC(nullptr);
        dpi = UINT(GetDeviceCaps(screen, LOGPIXELSX));
        ReleaseDC(nullptr, screen);
    }
    return dpi ? dpi : 96;
}

void KestovaRebindOutputStreams(void)
{
    // The C runtime's streams are shared with the host, which has just reopened
    // them; Qt's messages follow them there instead of to the debugger only.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
}

} // extern "C"
