#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <coroutine>
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

// The threads that read long answers into records, apart from Qt's global pool (which
// pictures and printing use): two, so that reading never takes the whole machine.
QThreadPool &readingPool();

// How many pieces of work offThread() has handed to the pool so far (a test that holds
// the pool waits for one to be queued).
quint64 offThreadWorkBegun();
// How many of them have not handed their result back yet (a test waits for none before it
// reads what a screen shows).
quint64 offThreadWorkRunning();
// How many times the heap pages freed by reads were handed back to the system so far.
quint64 offThreadMemoryReleases();
// How long the reads must stand still before their freed pages are handed back.
constexpr int offThreadReleaseDelayMs = 400;
// Hands the free pages of every heap of the program back to the system (the C library
// otherwise keeps what a thread freed for that thread's next allocation). It stops every
// thread for a moment: call it once a burst of work is over, on a worker.
void releaseFreedHeapPages();
namespace offthread_detail {
void countWorkBegun();
void countWorkEnded();
struct RunningWork
{
    RunningWork() = default;
    RunningWork(const RunningWork &) = delete;
    RunningWork &operator=(const RunningWork &) = delete;
    ~RunningWork() { end(); }
    void end()
    {
        if (!_ended)
            countWorkEnded();
        _ended = true;
    }

private:
    bool _ended = false;
};
// Hands the heap pages that finished reads freed (their bodies, their JSON documents)
// back to the system, so that reading long lists leaves only their records resident;
// once, on the reading pool, when no read has finished for offThreadReleaseDelayMs.
// Handing pages back stops every thread of the program for a moment (each page given
// back is flushed from every processor's address cache, and the allocator's locks are
// held meanwhile), so it waits until a burst of reads and the frames they bring are over
// instead of stalling the answer that the screen waits for. Called on the thread that
// awaited the read.
void releaseFreedMemorySoon();
} // namespace offthread_detail

// Runs `make` on a short-lived thread of its own and returns its result (or throws what it
// threw), for a worker that makes a large short-lived structure (a parsed document) from
// which it reads what it keeps. The C library gives each thread a heap of its own: what
// `make` allocates and the worker later frees lies together, apart from what the worker
// keeps, and goes back to the system whole, instead of leaving holes among the records
// that pin their pages.
template<class Make> std::invoke_result_t<Make &> onThreadApart(Make make)
{
    std::optional<std::invoke_result_t<Make &>> made;
    std::exception_ptr failure;
    std::thread apart([&] {
        try {
            made.emplace(make());
        } catch (...) {
            failure = std::current_exception();
        }
    });
    apart.join();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*made);
}

// Runs `work` on the reading pool and resumes on the calling thread with its result, or
// with the exception it threw. `work` must own everything it touches (bytes in, plain
// values out): Qt's JSON containers may not be shared between threads, so a JSON document
// is made and dropped inside `work`, and only its finished result crosses back, once.
// `context` is the object whose life the waiting caller shares (the API client, made and
// dropped with the holders): when it is gone by the time the result comes (the application
// closed meanwhile), the caller is never resumed, as a request cut off at closing.
template<class Work> QCoro::Task<std::invoke_result_t<Work &>> offThread(QObject *context, Work work)
{
    using Result = std::invoke_result_t<Work &>;
    struct Outcome
    {
        std::optional<Result> value;
        std::exception_ptr failure;
    };
    auto guarded = [work = std::move(work)]() mutable {
        Outcome outcome;
        {
            // The work and what it holds (the answer's bytes) end here, on the worker.
            Work running = std::move(work);
            try {
                outcome.value.emplace(running());
            } catch (...) {
                outcome.failure = std::current_exception();
            }
        }
        return outcome;
    };
    const QPointer<QObject> alive(context);
    QFuture<Outcome> running = QtConcurrent::run(&readingPool(), std::move(guarded));
    offthread_detail::countWorkBegun();
    // Counted as ended when the result is back, or when the waiting caller is dropped.
    offthread_detail::RunningWork counted;
    Outcome outcome = co_await running;
    counted.end();
    offthread_detail::releaseFreedMemorySoon();
    if (!alive)
        co_await std::suspend_always {};
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.value);
}
