/*
 * Turns a project description into a running engine: it finds and loads the application library,
 * resolves its entry, builds the engine and the view, and queues the start. A step that fails
 * leaves its reason in the error string and returns early, with engine and view both still null.
 * The later calls therefore check for null first.
 */
#include "view_controller.h"

#include "app_entry.h"
#include "engine.h"
#include "view.h"

#include <QFileInfo>
#include <QLibrary>

namespace engine {

ViewController::ViewController(int width, int height, EngineProject project)
{
    const QString libraryPath = EngineProject::resolvePath(project.applicationLibraryPath);
    if (libraryPath.isEmpty()) {
        _error = QStringLiteral("no application library was given");
        return;
    }
    if (!QFileInfo::exists(libraryPath)) {
        _error = QStringLiteral("the application library %1 does not exist").arg(libraryPath);
        return;
    }
    // The library stays loaded for the rest of the run: the application's objects
    // and statics may outlive the engine by a little.
    QLibrary library(libraryPath);
    if (!library.load()) {
        _error = QStringLiteral("the application library could not be loaded: %1").arg(library.errorString());
        return;
    }
    const QByteArray entryName
        = project.entrypoint.isEmpty() ? QByteArray(defaultEntrypoint) : project.entrypoint;
    const auto entry = reinterpret_cast<KestovaAppEntry>(library.resolve(entryName.constData()));
    if (!entry) {
        _error = QStringLiteral("the application library %1 has no entry %2")
                     .arg(libraryPath, QString::fromLatin1(entryName));
        return;
    }

    // The project is moved away here, so the path and the entry name had to be read from it
    // before.
    _engine.reset(new Engine(std::move(project), entry));
    _view = new View;
    _view->resize(qMax(width, 0), qMax(height, 0));
    _engine->_attachView(_view);
    // Queued on the engine, so the call is dropped if the engine is destroyed before the loop
    // runs.
    QMetaObject::invokeMethod(_engine.get(), &Engine::_startApplication, Qt::QueuedConnection);
}

ViewController::~ViewController()
{
    // The application's widgets end before the engine whose channels they use.
    delete _view.data();
    _engine.reset();
}

void ViewController::forceRedraw()
{
    // The pointer clears itself when the view is deleted elsewhere, and a redraw then does
    // nothing.
    if (_view)
        _view->scheduleFrame();
}

std::optional<bool> ViewController::handleTopLevelWindowEvent(QWidget *window, QEvent *event)
{
    if (!_engine)
        return std::nullopt;
    return _engine->offerTopLevelWindowEvent(window, event);
}

} // namespace engine
