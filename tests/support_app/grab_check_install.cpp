// Compiled into every executable that links the application's test support: each grab of a
// screen then checks the texts it shows.
#include "support/widget_helpers.h"
#include "support_app/screenshot_helpers.h"

namespace {

[[maybe_unused]] const bool grabCheckInstalled
    = (testsupport::setGrabCheck(&testsupport::checkShownTexts), true);

} // namespace
