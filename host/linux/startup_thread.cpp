#include "startup_thread.h"

#include <system_error>
#include <utility>

StartupThread::StartupThread(std::function<void()> work)
{
    if (!work)
        return;
    try {
        _thread = std::thread(std::move(work));
    } catch (const std::system_error &) {
        // No thread to spare: the work is done when it is first needed, only later.
    }
}

StartupThread::~StartupThread()
{
    finish();
}

void StartupThread::finish()
{
    if (_thread.joinable())
        _thread.join();
}
