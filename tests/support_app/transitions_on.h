#pragma once

#include "toolkit/motion.h"

namespace testsupport {

// The tests run with the interface's transitions off; a test of a transition itself
// turns them on for its own scope.
class TransitionsOn
{
public:
    TransitionsOn() { motion::setTransitionsOff(false); }
    ~TransitionsOn() { motion::setTransitionsOff(true); }
    TransitionsOn(const TransitionsOn &) = delete;
    TransitionsOn &operator=(const TransitionsOn &) = delete;
};

// The tests stand looping spinners and shimmers still; a test of a loop itself lets them
// run for its own scope.
class LoopsRun
{
public:
    LoopsRun() { motion::setLoopsStill(false); }
    ~LoopsRun() { motion::setLoopsStill(true); }
    LoopsRun(const LoopsRun &) = delete;
    LoopsRun &operator=(const LoopsRun &) = delete;
};

} // namespace testsupport
