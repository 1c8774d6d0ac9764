#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

using namespace std::chrono_literals;

// Turns the test thread's event loop until `condition` holds or `timeout` has
// passed; returns whether it holds. Deferred deletions run meanwhile, as in a
// real event loop.
[[nodiscard]] bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 5s);

} // namespace testsupport
