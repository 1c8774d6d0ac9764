/*
 * Puts the data folder and one separator before each fixed name, without checking that anything
 * exists.
 */
#include "project_paths.h"

namespace hostcore {

ProjectPaths projectPaths(const std::string &dataFolder, char separator)
{
    const std::string prefix = dataFolder + separator;
    return ProjectPaths { prefix + assetsFolderName, prefix + icuDataFileName,
                          prefix + applicationLibraryFileName };
}

} // namespace hostcore
