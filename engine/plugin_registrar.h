#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Messenger;

// Who gets a look at the host window's events before the host does. A delegate
// returns the event's result when it handled the event, nothing otherwise.
class TopLevelEventDelegates
{
public:
    using Delegate = std::function<std::optional<bool>(QWidget *window, QEvent *event)>;

    int add(Delegate delegate);
    void remove(int id);
    // Asks each delegate in the order they were added; the first answer wins.
    std::optional<bool> offer(QWidget *window, QEvent *event) const;

private:
    std::vector<std::pair<int, Delegate>> _delegates;
    int _nextId = 1;
};

// What a plugin's registration entry is given: the messenger to serve its
// channel on, the view to parent its dialogs to, and a home for the plugin
// object, which lives as long as the engine.
class PluginRegistrar
{
public:
    PluginRegistrar(QString pluginName, Messenger &messenger, TopLevelEventDelegates &delegates,
                    QWidget *view);
    ~PluginRegistrar();
    PluginRegistrar(const PluginRegistrar &) = delete;
    PluginRegistrar &operator=(const PluginRegistrar &) = delete;

    const QString &pluginName() const { return _pluginName; }
    Messenger &messenger() const { return *_messenger; }
    // The engine's view; none when it is gone.
    QWidget *view() const { return _view; }

    void addPlugin(std::unique_ptr<QObject> plugin);
    int addTopLevelEventDelegate(TopLevelEventDelegates::Delegate delegate);
    void removeTopLevelEventDelegate(int id);

private:
    QString _pluginName;
    Messenger *_messenger;
    TopLevelEventDelegates *_delegates;
    QPointer<QWidget> _view;
    std::vector<std::unique_ptr<QObject>> _plugins;
};

// Hands out registrars by plugin name: the engine, or a test's recording stand-in.
class PluginRegistry
{
public:
    virtual ~PluginRegistry() = default;
    // The same registrar for the same name, for the registry's whole life.
    virtual PluginRegistrar &registrarForPlugin(const QString &pluginName) = 0;
};

} // namespace engine
