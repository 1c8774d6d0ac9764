#pragma once

// How long the interface's transitions take (a card's colour fade, a banner's fade, a
// page's slide, a swipe settling). Turned off, every transition jumps to its end at
// once; the tests turn them off so that a screenshot or a check never waits for one.
// Spinners and shimmers that loop are not transitions: they keep their pace, unless
// loops are stood still (the tests again: a screenshot of a loading page is then the same
// in every run), when each shows its first frame and does not move.
namespace motion {

// `ms` while transitions run, 0 when they are off.
int duration(int ms);
void setTransitionsOff(bool off);
bool transitionsOff();

// Whether a looping animation may start.
bool loopsRun();
void setLoopsStill(bool still);

} // namespace motion
