#pragma once

#include <string>

namespace hostcore {

// The engine's files inside the data folder as the Windows engine takes them: wide
// texts joined with a backslash, left relative.
struct WideProjectPaths
{
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring applicationLibraryPath;
};

WideProjectPaths wideProjectPaths(const std::wstring &dataFolder);

} // namespace hostcore
