#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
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
namespace offthreaddetail {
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

// The lock that work handed to another thread passes through (see startHandedOver): one
// for the program, made before any worker thread, so that every thread sees it whole.
std::mutex &handOverLock();

// One piece of work for a pool thread (see startHandedOver).
template<class Work> class HandedOverWork final : public QRunnable
{
public:
    explicit HandedOverWork(Work work)
        : _work(std::move(work))
    { }

    void run() override
    {
        {
            const std::lock_guard taking(handOverLock());
        }
        _work();
    }

private:
    Work _work;
};
} // namespace offthreaddetail

// Runs `work` on a thread of `pool`, handed over through a lock that both threads take:
// this thread once the work is made, the worker before it runs it. Qt's pool hands it
// over as well, but out of sight of ThreadSanitizer (Qt is built without it), which checks
// the test builds and would take every read of the work on the worker for a race. What the
// work hands back takes a lock of its own, or handOverLock() once more (offThread).
template<class Work> void startHandedOver(QThreadPool &pool, Work work)
{
    auto *made = new offthreaddetail::HandedOverWork<Work>(std::move(work));
    {
        const std::lock_guard handing(offthreaddetail::handOverLock());
    }
    pool.start(made); // the pool deletes it once it has run, or when it drops it unrun
}

// What workers hand back to an object on its own thread: they leave their items here,
// under a lock that both threads take, and one queued call of the object's `takeSlot` (a
// slot without arguments, so that nothing crosses the threads out of sight of the lock)
// takes every item left by then. Shared with the workers (std::shared_ptr), which may end
// after the object: its destructor calls close().
template<class Item> class HandBack
{
public:
    HandBack(QObject *receiver, const char *takeSlot)
        : _receiver(receiver)
        , _takeSlot(takeSlot)
    { }

    // On a worker: leaves `item` for the object, unless it is gone.
    void leave(Item item)
    {
        const std::lock_guard leaving(_lock);
        if (!_receiver)
            return;
        _items.append(std::move(item));
        if (_items.size() == 1)
            QMetaObject::invokeMethod(_receiver, _takeSlot, Qt::QueuedConnection);
    }

    // On the object's thread: the items left so far.
    QList<Item> take()
    {
        QList<Item> taken;
        const std::lock_guard taking(_lock);
        taken.swap(_items);
        return taken;
    }

    // On the object's thread, as it goes: what is left from now on is dropped.
    void close()
    {
        QList<Item> dropped;
        const std::lock_guard closing(_lock);
        _receiver = nullptr;
        dropped.swap(_items);
    }

private:
    std::mutex _lock;
    QObject *_receiver;
    const char *_takeSlot;
    QList<Item> _items;
};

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
    // Left by the worker and taken here, both under handOverLock(): the future only wakes
    // this caller (its own result store would hand the outcome over out of sight).
    auto slot = std::make_shared<std::optional<Outcome>>();
    QPromise<void> ending;
    ending.start();
    QFuture<void> ended = ending.future();
    const QPointer<QObject> alive(context);
    startHandedOver(readingPool(), [work = std::move(work), slot, ending = std::move(ending)]() mutable {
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
        {
            const std::lock_guard leaving(offthreaddetail::handOverLock());
            slot->emplace(std::move(outcome));
        }
        ending.finish();
    });
    offthreaddetail::countWorkBegun();
    // Counted as ended when the result is back, or when the waiting caller is dropped.
    offthreaddetail::RunningWork counted;
    co_await ended;
    std::optional<Outcome> outcome;
    {
        const std::lock_guard taking(offthreaddetail::handOverLock());
        outcome.swap(*slot);
    }
    counted.end();
    offthreaddetail::releaseFreedMemorySoon();
    // Gone, or the pool dropped the work unrun (the program is closing).
    if (!alive || !outcome)
        co_await std::suspend_always {};
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return std::move(*outcome->value);
}
