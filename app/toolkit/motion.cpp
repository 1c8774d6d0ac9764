#include "toolkit/motion.h"

#include <atomic>

namespace motion {
namespace {

std::atomic_bool transitionsAreOff { false };

} // namespace

int duration(int ms)
{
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

} // namespace motion
