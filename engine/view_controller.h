#pragma once

#include "engine_project.h"

#include <QEvent>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace engine {

class Engine;
class View;

// Made by the host for its window: loads the application library, resolves its
// entry, makes the engine and the view. The application starts on the next turn
// of the event loop, once the host has registered its plugins.
class ViewController
{
public:
    ViewController(int width, int height, EngineProject project);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    // Either is none when it could not be made; errorString() then says why.
    Engine *engine() const { return _engine.get(); }
    View *view() const { return _view; }
    const QString &errorString() const { return _error; }

    // The engine schedules a frame.
    void forceRedraw();
    // The host window's event, offered to the engine before the host handles it:
    // the result to return when the engine handled it, nothing otherwise.
    std::optional<bool> handleTopLevelWindowEvent(QWidget *window, QEvent *event);

private:
    std::unique_ptr<Engine> _engine;
    QPointer<View> _view;
    QString _error;
};

} // namespace engine
