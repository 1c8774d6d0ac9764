/*
 * Builds the engine's start settings from a data folder by moving in the three derived paths; the
 * entrypoint and its arguments stay empty.
 */
#include "engine_project.h"

#include "host/core/wide_project_paths.h"

EngineProject EngineProject::fromDataFolder(const std::wstring &dataFolder)
{
    hostcore::WideProjectPaths paths = hostcore::wideProjectPaths(dataFolder);
    EngineProject project;
    project.assetsPath = std::move(paths.assetsPath);
    project.icuDataPath = std::move(paths.icuDataPath);
    project.applicationLibraryPath = std::move(paths.applicationLibraryPath);
    return project;
}
