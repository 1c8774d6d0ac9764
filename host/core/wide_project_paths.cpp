#include "wide_project_paths.h"

#include "project_paths.h"

#include <string_view>

namespace hostcore {

namespace {

// The folder, a backslash and the name; the names are ASCII, so widening them
// byte by byte is exact.
std::wstring joined(const std::wstring &folder, std::string_view name)
{
    std::wstring path = folder;
    path.push_back(L'\\');
    path.append(name.begin(), name.end());
    return path;
}

} // namespace

WideProjectPaths wideProjectPaths(const std::wstring &dataFolder)
{
    return WideProjectPaths { joined(dataFolder, assetsFolderName), joined(dataFolder, icuDataFileName),
                              joined(dataFolder, applicationLibraryFileName) };
}

} // namespace hostcore
