// Compiled into every executable that links the application's test support: each grab of a
// screen first waits for the application to be quiet, then checks the texts it shows; the
// interface's transitions end at once, so that no check or screenshot waits for a fade or
// a slide, and looping spinners and shimmers stand still on their first frame.
#include "support/widget_helpers.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/motion.h"

namespace {

[[maybe_unused]] const bool grabCheckInstalled
    = (testsupport::setGrabCheck(&testsupport::checkShownTexts), true);
[[maybe_unused]] const bool grabWaitInstalled = (testsupport::setGrabWait(&testsupport::waitForQuiet), true);
[[maybe_unused]] const bool transitionsTurnedOff = (motion::setTransitionsOff(true), true);
[[maybe_unused]] const bool loopsStood = (motion::setLoopsStill(true), true);

} // namespace
