#include "library_warmup.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

// The program's folder, as the engine reads it (the link /proc/self/exe points through).
std::filesystem::path programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// Opening the library at `relativePath`; nothing when the program's folder is unknown.
std::function<void()> openLibrary(const std::string &relativePath)
{
    const std::filesystem::path folder = programFolder();
    if (folder.empty() || relativePath.empty())
        return {};
    return [path = (folder / relativePath).lexically_normal().string()] {
        // The reference is never given back: the engine keeps the library for the whole
        // run as well.
        dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    };
}

} // namespace

LibraryWarmup::LibraryWarmup(const std::string &relativePath)
    : StartupThread(openLibrary(relativePath))
{ }
