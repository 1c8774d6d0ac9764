#pragma once

// The mouse wheel never changes a choice the user is not working on: over a drop-down, a
// spin box (a number, a date) or a slider that does not have the focus, the wheel scrolls
// the page or sheet around it and leaves the value as it is; the wheel no longer gives
// such a control the focus either. A focused control still turns with the wheel, as
// desktop users expect. One application-wide rule, so no screen can forget it.
namespace choicewheel {

// Puts the rule on the application (once; later calls do nothing). Controls made before
// it keep taking the focus from the wheel.
void install();

} // namespace choicewheel
