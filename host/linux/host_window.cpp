#include "host_window.h"

#include "engine/engine.h"
#include "engine/view.h"
#include "engine/view_controller.h"
#include "host/core/message_routing.h"
#include "host/register_all_plugins.h"

#include <QEvent>

HostWindow::HostWindow(engine::EngineProject project)
    : _project(std::move(project))
{ }

HostWindow::~HostWindow()
{
    // The engine ends before the window it lives in.
    _controller.reset();
}

bool HostWindow::onWindowCreated()
{
    if (!NativeWindow::onWindowCreated())
        return false;
    const QRect frame = clientRect();
    auto controller = std::make_unique<engine::ViewController>(frame.width(), frame.height(), _project);
    // The new controller is in place before an earlier one ends.
    std::unique_ptr<engine::ViewController> previous = std::exchange(_controller, std::move(controller));
    previous.reset();

    engine::Engine *engine = _controller->engine();
    engine::View *view = _controller->view();
    if (!engine || !view) {
        _failureReason = _controller->errorString();
        return false;
    }
    _failureReason.clear();
    registerAllPlugins(*engine);
    setChildWindow(view);
    // The window was made hidden and appears with the first drawn frame.
    engine->setNextFrameCallback([this] { show(); });
    _controller->forceRedraw();
    return true;
}

void HostWindow::onWindowDestroyed()
{
    // Cleared first: events sent while the engine ends go to the window alone.
    std::unique_ptr<engine::ViewController> controller = std::move(_controller);
    controller.reset();
    NativeWindow::onWindowDestroyed();
}

bool HostWindow::handleMessage(QEvent *event)
{
    return hostcore::routeWindowMessage<bool>(
        _controller != nullptr, event->type() == QEvent::ApplicationFontChange,
        [&] { return _controller->handleTopLevelWindowEvent(window(), event); },
        [&] {
            if (engine::Engine *engine = _controller->engine())
                engine->reloadSystemFonts();
        },
        [&] { return NativeWindow::handleMessage(event); });
}
