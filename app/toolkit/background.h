#pragma once

#include <QCoroTask>
#include <exception>

// Starts work whose end nobody awaits (a load after the first frame, a save from a
// click). The task runs on; a failure is logged with its text and swallowed, so no
// exception ever reaches the event loop. Screens call Screen::detach, which is this.
class Background
{
public:
    Background() = delete;

    template<class T> static void run(QCoro::Task<T> task) { _guard(std::move(task)); }

private:
    template<class T> static QCoro::Task<> _guard(QCoro::Task<T> task) // by value: the frame owns it
    {
        try {
            co_await std::move(task);
        } catch (const std::exception &error) {
            _log(error.what());
        } catch (...) {
            _log("unknown error");
        }
    }
    static void _log(const char *what);
};
