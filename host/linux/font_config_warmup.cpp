#include "font_config_warmup.h"

#include <fontconfig/fontconfig.h>

FontConfigWarmup::FontConfigWarmup()
    // Whoever asks for the configuration first reads it; a second reader that meets one
    // already in place keeps it and drops its own, so Qt may ask at any moment.
    : StartupThread([] { FcInit(); })
{ }
