#pragma once

#include <string>

namespace hostcore {

// The engine's files inside the data folder. The paths stay relative: the engine
// takes them from the executable's folder.
struct ProjectPaths
{
    std::string assetsPath;
    std::string icuDataPath;
    std::string applicationLibraryPath;
};

inline constexpr char assetsFolderName[] = "assets";
inline constexpr char icuDataFileName[] = "icudtl.dat";
inline constexpr char applicationLibraryFileName[] = "app.so";

// Plain joining of the folder, the platform's separator and each name.
ProjectPaths projectPaths(const std::string &dataFolder, char separator);

} // namespace hostcore
