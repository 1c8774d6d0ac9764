/*
 * Keeps an ordered list of callbacks that may answer a window's events, and gives a plugin one
 * object through which it reaches that list, the messenger and the view. The messenger and the
 * list are held by plain pointer, so both must outlive the registrar. The plugin objects are owned
 * by it and end with it.
 */
#include "plugin_registrar.h"

#include "method_channel.h"

#include <algorithm>

namespace engine {

int TopLevelEventDelegates::add(Delegate delegate)
{
    // Ids count up from 1 and are not reused, so a stale id cannot remove a later delegate.
    const int id = _nextId++;
    _delegates.emplace_back(id, std::move(delegate));
    return id;
}

void TopLevelEventDelegates::remove(int id)
{
    std::erase_if(_delegates, [id](const auto &entry) { return entry.first == id; });
}

std::optional<bool> TopLevelEventDelegates::offer(QWidget *window, QEvent *event) const
{
    // A delegate may remove itself while it runs: ask a copy.
    const auto delegates = _delegates;
    // An answer of false also ends the round; only an empty optional passes the event on.
    for (const auto &[id, delegate] : delegates) {
        if (const auto result = delegate(window, event))
            return result;
    }
    return std::nullopt;
}

PluginRegistrar::PluginRegistrar(QString pluginName, Messenger &messenger, TopLevelEventDelegates &delegates,
                                 QWidget *view)
    : _pluginName(std::move(pluginName))
    , _messenger(&messenger)
    , _delegates(&delegates)
    , _view(view)
{ }

PluginRegistrar::~PluginRegistrar()
{
    // Later plugins may lean on earlier ones: end them in reverse order.
    while (!_plugins.empty())
        _plugins.pop_back();
}

void PluginRegistrar::addPlugin(std::unique_ptr<QObject> plugin)
{
    if (plugin)
        _plugins.push_back(std::move(plugin));
}

int PluginRegistrar::addTopLevelEventDelegate(TopLevelEventDelegates::Delegate delegate)
{
    return _delegates->add(std::move(delegate));
}

void PluginRegistrar::removeTopLevelEventDelegate(int id)
{
    _delegates->remove(id);
}

} // namespace engine
