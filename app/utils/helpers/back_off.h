#pragma once

#include <chrono>

// The waits between attempts at something that keeps failing: the first wait, then
// twice the one before, up to the longest. Each wait is shortened by a random part of up
// to `jitter` of it, so that the many clients a server failure stopped together do not
// all come back in the same second; no wait is ever longer than the longest.
//
//     BackOff backOff;                 // 2 s, 4 s, 8 s ... 60 s, each up to a fifth shorter
//     timer.start(backOff.next());     // after a failure
//     backOff.reset();                 // after a success
class BackOff
{
public:
    struct Options
    {
        std::chrono::milliseconds first { 2000 };
        std::chrono::milliseconds longest { 60000 };
        double jitter = 0.2; // 0 (every wait exact) to 1
    };

    BackOff();
    explicit BackOff(Options options);

    // The wait before the next attempt; the one after it is twice as long.
    std::chrono::milliseconds next();
    // After a success: the next wait is the first again.
    void reset();
    // The waits handed out since the last success.
    int failures() const { return _failures; }

private:
    Options _options;
    std::chrono::milliseconds _base;
    int _failures = 0;
};
