/*
 * Starts the application once and links its view with the plugins. A view has to be attached
 * before the start, which otherwise returns without calling the entry. The widget the entry gives
 * becomes the view's content, while a null result or an exception ends the event loop with exit
 * code 1. Plugin registrars are built around one shared messenger and one shared set of event
 * delegates, the same set that window events are offered to.
 */
#include "engine.h"

#include "view.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <exception>

namespace engine {

Engine::Engine(EngineProject project, KestovaAppEntry entry)
    : _project(std::move(project))
    , _entry(entry)
{ }

Engine::~Engine()
{
    // The plugins go before the messenger that serves their channels.
    _registrars.clear();
}

void Engine::_attachView(View *view)
{
    _view = view;
}

PluginRegistrar &Engine::registrarForPlugin(const QString &pluginName)
{
    // Looking up a new name inserts an empty entry, so the first request makes the registrar and
    // later requests with that name get the same object.
    auto &registrar = _registrars[pluginName];
    if (!registrar)
        registrar = std::make_unique<PluginRegistrar>(pluginName, _messenger, _delegates, _view);
    return *registrar;
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    if (_view)
        _view->setNextFrameCallback(std::move(callback));
}

void Engine::reloadSystemFonts()
{
    if (_view) {
        // The view gets an event of its own because findChildren returns its descendants but not
        // the view itself.
        QEvent fontChange(QEvent::FontChange);
        QCoreApplication::sendEvent(_view, &fontChange);
        const auto widgets = _view->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            QEvent event(QEvent::FontChange);
            QCoreApplication::sendEvent(widget, &event);
        }
    }
    emit systemFontsReloaded();
}

int Engine::addTopLevelEventDelegate(TopLevelEventDelegates::Delegate delegate)
{
    return _delegates.add(std::move(delegate));
}

void Engine::removeTopLevelEventDelegate(int id)
{
    _delegates.remove(id);
}

std::optional<bool> Engine::offerTopLevelWindowEvent(QWidget *window, QEvent *event)
{
    return _delegates.offer(window, event);
}

void Engine::_startApplication()
{
    if (_started || !_view)
        return;
    // Set before the entry runs, so a call that comes back here from inside it returns at once. It
    // stays set when the entry fails, so there is no second attempt.
    _started = true;

    QStringList arguments;
    arguments.reserve(qsizetype(_project.entrypointArguments.size()));
    for (const std::string &argument : _project.entrypointArguments)
        arguments.append(QString::fromUtf8(argument.data(), qsizetype(argument.size())));

    QString failure;
    QWidget *root = nullptr;
    try {
        root = _entry(this, &arguments);
        if (!root)
            failure = QStringLiteral("the application's entry gave no view");
    } catch (const std::exception &error) {
        failure = QStringLiteral("the application's entry failed: %1").arg(QString::fromUtf8(error.what()));
    } catch (...) {
        failure = QStringLiteral("the application's entry failed");
    }

    if (!failure.isEmpty()) {
        // Nothing can be shown: end the run rather than leave an empty window.
        std::fprintf(stderr, "kestova: %s\n", qPrintable(failure));
        std::fflush(stderr);
        QCoreApplication::exit(1);
        return;
    }
    _view->setContent(root);
}

} // namespace engine
