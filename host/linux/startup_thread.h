#pragma once

#include <functional>
#include <thread>

// Work the program does on a thread of its own while it makes its application object and
// its window: only work that would otherwise be done at its first need, so that when no
// thread can be started the work is simply left to that moment. Finished (joined) at the
// latest when it goes.
class StartupThread
{
public:
    // No work (an empty function) starts no thread.
    explicit StartupThread(std::function<void()> work);
    ~StartupThread();
    StartupThread(const StartupThread &) = delete;
    StartupThread &operator=(const StartupThread &) = delete;

    // Waits until the work is done; once is enough, later calls return at once.
    void finish();

private:
    std::thread _thread;
};
