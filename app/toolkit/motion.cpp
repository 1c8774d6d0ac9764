/*
 * Holds two process-wide switches, both unset at start; relaxed atomics suffice because neither
 * flag guards other data.
 */
#include "toolkit/motion.h"

#include <atomic>

namespace motion {
namespace {

std::atomic_bool transitionsAreOff { false };
std::atomic_bool loopsAreStill { false };

} // namespace

int duration(int ms)
{
    // Read at each call: a duration fetched earlier keeps its value when the switch changes.
    return transitionsAreOff.load(std::memory_order_relaxed) ? 0 : ms;
}

void setTransitionsOff(bool off)
{
    transitionsAreOff.store(off, std::memory_order_relaxed);
}

bool transitionsOff()
{
    return transitionsAreOff.load(std::memory_order_relaxed);
}

bool loopsRun()
{
    return !loopsAreStill.load(std::memory_order_relaxed);
}

void setLoopsStill(bool still)
{
    loopsAreStill.store(still, std::memory_order_relaxed);
}

} // namespace motion
