// Compiled into every executable that links the application's test support: each grab of a
// screen then checks the texts it shows, and the interface's transitions end at once, so
// that no check or screenshot waits for a fade or a slide.
#include "support/widget_helpers.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/motion.h"

namespace {

[[maybe_unused]] const bool grabCheckInstalled
    = (testsupport::setGrabCheck(&testsupport::checkShownTexts), true);
[[maybe_unused]] const bool transitionsTurnedOff = (motion::setTransitionsOff(true), true);

} // namespace
