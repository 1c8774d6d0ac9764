#pragma once

#include "engine/engine_project.h"
#include "native_window.h"

#include <memory>

namespace engine {
class ViewController;
}

// The host's one window: runs the engine in its client area, registers the
// plugins, and shows itself once the engine has drawn its first frame. While the
// engine runs it sees every event of the window first.
class HostWindow : public NativeWindow
{
public:
    explicit HostWindow(engine::EngineProject project);
    ~HostWindow() override;

    // Why the engine could not be started; empty otherwise.
    const QString &failureReason() const { return _failureReason; }

protected:
    bool handleMessage(QEvent *event) override;
    bool onWindowCreated() override;
    void onWindowDestroyed() override;

private:
    engine::EngineProject _project;
    std::unique_ptr<engine::ViewController> _controller;
    QString _failureReason;
};
