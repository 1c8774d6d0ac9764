#pragma once

#include "engine_project.h"
#include "platform/kestova_engine.h"

#include <optional>

// The client side of the engine library: owns one view controller and with it the
// engine and the view.
class ViewController
{
public:
    // A view of the given physical size started with `project`.
    ViewController(int width, int height, const EngineProject &project);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    // Null when the engine or its view could not be made.
    KestovaEngineRef engine() const;
    KestovaViewRef view() const;
    HWND viewWindow() const;

    void forceRedraw();
    // The engine's result when it handled a message of the top-level window.
    std::optional<LRESULT> offerWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void setNextFrameCallback(KestovaFrameCallback callback, void *userData);
    void reloadSystemFonts();

private:
    KestovaViewControllerRef _controller = nullptr;
};
