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

} // namespace testsupport
