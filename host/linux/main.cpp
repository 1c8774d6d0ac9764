// The Linux host: starts the engine on the application library in data/ inside
// one window, and runs until that window is closed.

#include "engine/engine_project.h"
#include "font_config_warmup.h"
#include "host/core/command_line.h"
#include "host/core/project_paths.h"
#include "host_window.h"
#include "library_warmup.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Taken before Qt removes the options it knows from argv.
    std::vector<std::string> arguments = hostcore::argumentsToUtf8(argc, argv);

    // Loaded and read meanwhile: the application library for the engine, the font
    // configuration for the first text of the first frame.
    const hostcore::ProjectPaths paths = hostcore::projectPaths("data", '/');
    LibraryWarmup applicationLibrary(paths.applicationLibraryPath);
    FontConfigWarmup fontConfig;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestova"));
    // The window's own quit-on-close flag decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    engine::EngineProject project;
    project.assetsPath = QString::fromStdString(paths.assetsPath);
    project.icuDataPath = QString::fromStdString(paths.icuDataPath);
    project.applicationLibraryPath = QString::fromStdString(paths.applicationLibraryPath);
    project.entrypointArguments = std::move(arguments);

    applicationLibrary.finish();
    HostWindow window(std::move(project));
    if (!window.create(QStringLiteral("kestova"), QPoint(10, 10), QSize(1280, 720))) {
        std::fprintf(stderr, "kestova: the engine could not be started: %s\n",
                     qPrintable(window.failureReason().simplified()));
        fontConfig.finish();
        return 1;
    }
    window.setQuitWhenClosed(true);
    const int code = app.exec();
    fontConfig.finish();
    return code;
}
