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

} // namespace

LibraryWarmup::LibraryWarmup(const std::string &relativePath)
{
    const std::filesystem::path folder = programFolder();
    if (folder.empty() || relativePath.empty())
        return;
    std::string path = (folder / relativePath).lexically_normal().string();
    try {
        _thread = std::thread([path = std::move(path)] {
            // The reference is never given back: the engine keeps the library for the
            // whole run as well.
            dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        });
    } catch (const std::system_error &) {
        // No thread to spare: the engine loads the library itself, only later.
    }
}

LibraryWarmup::~LibraryWarmup()
{
    finish();
}

void LibraryWarmup::finish()
{
    if (_thread.joinable())
        _thread.join();
}
