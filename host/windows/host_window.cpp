#include "host_window.h"

#include "host/core/host_message_route.h"
#include "register_all_plugins.h"
#include "view_controller.h"

HostWindow::HostWindow(const EngineProject &project)
    : _project(project)
{ }

HostWindow::~HostWindow()
{
    _controller.reset();
}

bool HostWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;

    const RECT frame = ClientRect();
    // The new controller is stored before the one held so far is destroyed.
    _controller
        = std::make_unique<ViewController>(frame.right - frame.left, frame.bottom - frame.top, _project);
    if (!_controller->engine()) {
        SetFailureReason("the engine could not be started");
        return false;
    }
    if (!_controller->view()) {
        SetFailureReason("the engine's view could not be made");
        return false;
    }

    RegisterAllPlugins(_controller->engine());
    SetChildWindow(_controller->viewWindow());
    // Created hidden: the window appears with the engine's first frame, never empty.
    _controller->setNextFrameCallback(&HostWindow::showOnFirstFrame, this);
    _controller->forceRedraw();
    return true;
}

void HostWindow::OnWindowDestroyed()
{
    if (_controller) {
        // Cleared first, so messages sent while the engine ends no longer reach it.
        std::unique_ptr<ViewController> ending = std::move(_controller);
        ending.reset();
    }
    Win32Window::OnWindowDestroyed();
}

LRESULT HostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    return hostcore::routeHostWindowMessage<LRESULT>(
        message, _controller != nullptr,
        [&] { return _controller->offerWindowMessage(window, message, wparam, lparam); },
        [&] { _controller->reloadSystemFonts(); },
        [&] { return Win32Window::HandleMessage(window, message, wparam, lparam); });
}

void HostWindow::showOnFirstFrame(void *window)
{
    static_cast<HostWindow *>(window)->Show();
}
