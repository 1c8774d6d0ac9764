#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

using namespace std::chrono_literals;

// Turns the test thread's event loop until `condition` holds or `timeout` has
// passed; returns whether it holds. Deferred deletions run meanwhile, as in a
// real event loop.
[[nodiscard]] bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout = 5s);

// Delivers what is posted (layout requests, deferred calls, paints) and what has
// arrived, `turns` times, without waiting for anything to come. With transitions off in
// the tests, a page, an overlay or a message bar is at its end state afterwards.
void settleEvents(int turns = 3);

} // namespace testsupport
