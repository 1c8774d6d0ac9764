#pragma once

#include "startup_thread.h"

#include <string>

// Loads the application library (and the libraries it needs) on a thread of its own while
// the program makes its application object: mapping it, binding its references and running
// its static initialisers take about as long as a tenth of the way to the first frame. The
// engine's own load then finds the library in place and only takes another reference to it.
// The library is loaded the way the engine loads it (lazy binding, its symbols kept to
// itself), so nothing changes but when the work is done; a library that cannot be loaded
// is left to the engine, which says why. The library stays loaded for the rest of the run.
class LibraryWarmup : public StartupThread
{
public:
    // `relativePath` is taken from the program's own folder, as the engine takes it.
    explicit LibraryWarmup(const std::string &relativePath);
};
