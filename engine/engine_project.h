#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace engine {

// The engine's start settings: where its files are and what the application's
// entry is given. The host builds it once and hands a copy to the view controller.
struct EngineProject
{
    QString assetsPath;
    QString icuDataPath;
    QString applicationLibraryPath;
    // The application's entry function; empty means the default entry.
    QByteArray entrypoint;
    // The application's entry arguments as UTF-8 texts, in order.
    std::vector<std::string> entrypointArguments;

    // A relative path is taken from the executable's folder, never from the
    // working folder, so the program finds its data wherever it is started from.
    static QString resolvePath(const QString &path);
    static QString resolvePath(const QString &path, const QString &baseFolder);
};

} // namespace engine
