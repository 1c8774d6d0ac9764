/*
 * Forwards the host's calls to the engine library through one controller handle, created in the
 * constructor and destroyed in the destructor. The handle, or the engine or view behind it, may be
 * null after a failed start, and the methods check for that: they then return null or an empty
 * optional, or do nothing.
 */
#include "view_controller.h"

#include <vector>

ViewController::ViewController(int width, int height, const EngineProject &project)
{
    // Holds pointers into the project's strings, not copies. This array and the settings last only
    // until the constructor returns.
    std::vector<const char *> arguments;
    arguments.reserve(project.entrypointArguments.size());
    for (const std::string &argument : project.entrypointArguments)
        arguments.push_back(argument.c_str());

    KestovaEngineStartSettings settings {};
    settings.assetsPath = project.assetsPath.c_str();
    settings.icuDataPath = project.icuDataPath.c_str();
    settings.applicationLibraryPath = project.applicationLibraryPath.c_str();
    settings.entrypoint = project.entrypoint.empty() ? nullptr : project.entrypoint.c_str();
    settings.entrypointArgumentCount = int(arguments.size());
    settings.entrypointArguments = arguments.data();
    _controller = KestovaViewControllerCreate(width, height, &settings);
}

ViewController::~ViewController()
{
    if (_controller)
        KestovaViewControllerDestroy(_controller);
}

KestovaEngineRef ViewController::engine() const
{
    return _controller ? KestovaViewControllerGetEngine(_controller) : nullptr;
}

KestovaViewRef ViewController::view() const
{
    return _controller ? KestovaViewControllerGetView(_controller) : nullptr;
}

HWND ViewController::viewWindow() const
{
    KestovaViewRef currentView = view();
    return currentView ? KestovaViewGetWindow(currentView) : nullptr;
}

void ViewController::forceRedraw()
{
    if (_controller)
        KestovaViewControllerForceRedraw(_controller);
}

std::optional<LRESULT> ViewController::offerWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                          LPARAM lparam)
{
    // Returned only if the engine reports the message handled, so a handled result of 0 stays
    // distinct from nullopt.
    LRESULT result = 0;
    if (_controller
        && KestovaViewControllerOfferWindowMessage(_controller, window, message, wparam, lparam, &result))
        return result;
    return std::nullopt;
}

void ViewController::setNextFrameCallback(KestovaFrameCallback callback, void *userData)
{
    if (KestovaEngineRef currentEngine = engine())
        KestovaEngineSetNextFrameCallback(currentEngine, callback, userData);
}

void ViewController::reloadSystemFonts()
{
    if (KestovaEngineRef currentEngine = engine())
        KestovaEngineReloadSystemFonts(currentEngine);
}
