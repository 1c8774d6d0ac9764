/*
 * Joins a relative path to a base folder, by default the executable's, and cleans the result;
 * empty and absolute paths come back unchanged.
 */
#include "engine_project.h"

#include <QCoreApplication>
#include <QDir>

namespace engine {

QString EngineProject::resolvePath(const QString &path)
{
    return resolvePath(path, QCoreApplication::applicationDirPath());
}

QString EngineProject::resolvePath(const QString &path, const QString &baseFolder)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QDir(baseFolder).filePath(path));
}

} // namespace engine
