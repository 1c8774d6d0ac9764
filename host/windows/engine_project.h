#pragma once

#include <string>
#include <vector>

// The engine's start settings: where its files are and what the application's
// entry gets. wWinMain owns one; the host window keeps a copy.
struct EngineProject
{
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring applicationLibraryPath;
    // The application's entry function; empty for the default entry.
    std::string entrypoint;
    // The application's entry arguments, UTF-8, in order.
    std::vector<std::string> entrypointArguments;

    // The settings for the engine files in `dataFolder` (relative paths kept relative).
    static EngineProject fromDataFolder(const std::wstring &dataFolder);
};
