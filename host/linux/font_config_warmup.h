#pragma once

#include "startup_thread.h"

// Reads the system's font configuration (its files and the font caches) on a thread of
// its own while the program makes its application object and its window and loads the
// application library. The first text drawn needs that configuration, and reading it
// takes about as long as the rest of the way to the first frame; done here, the first
// text finds it ready. Made first in main(), and finished before the application object
// goes: Qt lets the configuration go with its font database.
class FontConfigWarmup : public StartupThread
{
public:
    FontConfigWarmup();
};
