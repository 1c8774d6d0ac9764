#pragma once

#include "engine_project.h"
#include "win32_window.h"

#include <memory>

class ViewController;

// The host's one window: runs the engine in its client area, registers the
// plugins, and shows itself once the engine has drawn its first frame. While the
// engine runs it sees every message of the window first.
class HostWindow : public Win32Window
{
public:
    explicit HostWindow(const EngineProject &project);
    ~HostWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    static void showOnFirstFrame(void *window);

    EngineProject _project;
    std::unique_ptr<ViewController> _controller;
};
