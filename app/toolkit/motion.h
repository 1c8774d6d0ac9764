#pragma once

// How long the interface's transitions take (a card's colour fade, a banner's fade, a
// page's slide, a swipe settling). Turned off, every transition jumps to its end at
// once; the tests turn them off so that a screenshot or a check never waits for one.
// Spinners and shimmers that loop are not transitions and keep their pace.
namespace motion {

// `ms` while transitions run, 0 when they are off.
int duration(int ms);
void setTransitionsOff(bool off);
bool transitionsOff();

} // namespace motion
