#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace testsupport {

// Thrown by the time-limited runSync when the task has not finished in time. The
// task itself keeps running in the background; the test has failed anyway.
class RunSyncTimeout : public std::runtime_error
{
public:
    explicit RunSyncTimeout(std::chrono::milliseconds limit)
        : std::runtime_error("runSync: the task did not finish within " + std::to_string(limit.count())
                             + " ms")
    { }
};

namespace runsync {

// What the waiting side and the running coroutine share. It lives on the heap
// because a timed-out coroutine may finish after runSync has returned.
template<typename T> struct SyncState
{
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result {};
    QEventLoop *loop = nullptr;
};

// Takes its state as parameters: a capturing coroutine lambda would dangle.
template<typename T> QCoro::Task<> runAndStore(QCoro::Task<T> task, std::shared_ptr<SyncState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->result.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

template<typename T>
std::shared_ptr<SyncState<T>> runUntilDone(QCoro::Task<T> task,
                                           std::optional<std::chrono::milliseconds> limit)
{
    auto state = std::make_shared<SyncState<T>>();
    // The task starts at once; it may even be finished when this returns.
    QCoro::Task<> runner = runAndStore<T>(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        bool timedOut = false;
        QTimer timer;
        if (limit) {
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
                timedOut = true;
                loop.quit();
            });
            timer.start(*limit);
        }
        while (!state->done && !timedOut)
            loop.exec();
        state->loop = nullptr;
        if (!state->done)
            throw RunSyncTimeout(*limit);
    }
    if (state->error)
        std::rethrow_exception(state->error);
    return state;
}

} // namespace runsync

// Runs a coroutine to its end on the test thread's event loop and returns its
// result, rethrowing what it threw (QCoro::waitFor hangs on a throwing task).
template<typename T> T runSync(QCoro::Task<T> task)
{
    auto state = runsync::runUntilDone<T>(std::move(task), std::nullopt);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

// As above, but throws RunSyncTimeout instead of hanging when the task has not
// finished within `limit`: for code that could deadlock.
template<typename T> T runSync(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto state = runsync::runUntilDone<T>(std::move(task), limit);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

} // namespace testsupport

using testsupport::runSync;
