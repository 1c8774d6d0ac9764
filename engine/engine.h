#pragma once

#include "app_entry.h"
#include "engine_project.h"
#include "method_channel.h"
#include "plugin_registrar.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace engine {

class View;

// Runs the application: calls its entry, serves the plugins' channels and hands
// out the plugins' registrars. Made and owned by a ViewController.
class Engine : public QObject, public PluginRegistry
{
    Q_OBJECT

public:
    ~Engine() override;

    const EngineProject &project() const { return _project; }
    Messenger &messenger() { return _messenger; }
    View *view() const { return _view; }
    bool isApplicationStarted() const { return _started; }

    PluginRegistrar &registrarForPlugin(const QString &pluginName) override;

    // Called once, after the view's next frame has been drawn.
    void setNextFrameCallback(std::function<void()> callback);
    // The system's fonts changed: every widget of the view measures and draws its
    // text again, and the application hears of it.
    void reloadSystemFonts();

    int addTopLevelEventDelegate(TopLevelEventDelegates::Delegate delegate);
    void removeTopLevelEventDelegate(int id);
    std::optional<bool> offerTopLevelWindowEvent(QWidget *window, QEvent *event);

signals:
    void systemFontsReloaded();

private:
    friend class ViewController;
    Engine(EngineProject project, KestovaAppEntry entry);
    void _attachView(View *view);
    void _startApplication();

    EngineProject _project;
    KestovaAppEntry _entry;
    Messenger _messenger;
    TopLevelEventDelegates _delegates;
    std::map<QString, std::unique_ptr<PluginRegistrar>> _registrars;
    QPointer<View> _view;
    bool _started = false;
};

} // namespace engine
