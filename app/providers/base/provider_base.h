#pragma once

#include "providers/base/held_list.h"
#include "providers/base/provider_frame.h"
#include "utils/helpers/change_notifier.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

class PerUserProviders;

// The base of the providers that keep the signed-in user's data (orders, cart, chats, the
// console ...). It holds what they share:
//
// - Registration: the constructor adds the provider to the run's PerUserProviders, which
//   resets every provider in it when the signed-in user changes.
// - The session: reset() empties the provider (_clearUserState()) and starts a new
//   session. An operation begun in an earlier session writes nothing, raises no flag,
//   notifies nobody and makes no further request when its answer arrives; its answer, or
//   its failure by its rule, reaches its caller only.
// - Operation: the frame of one operation (ProviderFrame) in the session it began in;
//   stale() after each answer tells whether the user changed meanwhile, and fail() treats
//   a failure by the operation's rule in either case.
// - The steps: _load(), one request whose answer replaces one member, with the
//   operation's failure rule; Operation::answer(), for a chain of requests that stops at
//   a change of user; Operation::reloadAfterChange(), the reload after a change the
//   server made, whose failure never turns the change into a failure.
//
//     QCoro::Task<> CartProvider::loadCart()
//     {
//         return _load(_busy, &_cart, OnFailure::drop, [this] { return _repository.getCart(); });
//     }
//
//     QCoro::Task<> LogisticsProvider::acceptShipment(QString shipmentId)
//     {
//         Operation operation(*this, _busy);                 // isBusy true, notify
//         std::optional<DriverShipmentModel> accepted;
//         try {
//             accepted = co_await _repository.acceptShipment(shipmentId);
//         } catch (...) {
//             operation.fail(OnFailure::pass);               // rethrows, the flag falls
//         }
//         if (operation.stale())                             // reset() ran meanwhile
//             co_return;
//         if (accepted)
//             _replaceShipment(*accepted);
//         co_await operation.reloadAfterChange(
//             &_overview, [this] { return _repository.getDriverOverview(); }, OnFailure::drop);
//     }                                                      // isBusy false, notify
class ProviderBase : public ChangeNotifier
{
    Q_OBJECT

public:
    // The freshly made state, one notification (which already shows it), and a new
    // session: operations begun before it leave the provider alone.
    void reset();

protected:
    // What an operation raises and records into: one busy flag (or none), the provider's
    // error field (or none), and when that field is cleared. A load of a provider whose
    // error field also takes the failures of its changes records into its own load error
    // field too (cleared when the load starts), or into the state of the value it loads
    // (HeldState: started now, its failure's text), so that a page tells a failed load
    // from a refused change.
    struct Flags
    {
        Flags() = default;
        Flags(BusyFlag &flag)
            : busy(&flag)
        { }
        Flags(BusyFlag &flag, std::optional<QString> &error,
              ProviderFrame::ErrorClearing clearing = ProviderFrame::ErrorClearing::withStart)
            : busy(&flag)
            , errorMessage(&error)
            , clearing(clearing)
        { }

        Flags(BusyFlag &flag, std::optional<QString> &error, ProviderFrame::ErrorClearing clearing,
              std::optional<QString> &loadError)
            : busy(&flag)
            , errorMessage(&error)
            , clearing(clearing)
            , loadError(&loadError)
        { }
        Flags(BusyFlag &flag, std::optional<QString> &error, ProviderFrame::ErrorClearing clearing,
              HeldState &held)
            : busy(&flag)
            , errorMessage(&error)
            , clearing(clearing)
            , held(&held)
        { }

        BusyFlag *busy = nullptr;
        std::optional<QString> *errorMessage = nullptr;
        ProviderFrame::ErrorClearing clearing = ProviderFrame::ErrorClearing::withStart;
        std::optional<QString> *loadError = nullptr;
        HeldState *held = nullptr;
    };

    class Operation;

    ProviderBase(PerUserProviders &perUser, QObject *parent);

    // Puts the user's state back as it was made: data emptied, flags lowered, error text
    // cleared. reset() runs it with notifications held back.
    virtual void _clearUserState() = 0;
    // The text a recorded failure leaves in the error field: errorText() of it, unless
    // the provider knows its own failures.
    virtual QString _failureText(const std::exception_ptr &failure) const;

    // An operation of one request under `flags`: `request()`'s answer replaces `*target`
    // (a member of the provider); a failure is treated by `rule` and leaves `*target` as
    // it was. Return it from the operation's own function, never inside a co_await (see
    // reloadAfterChange()); `request` may capture the operation's arguments.
    template<class Target, class Request>
    QCoro::Task<> _load(Flags flags, Target *target, OnFailure rule, Request request);
    // The same for a value that carries its own request and load state: `held` is marked
    // started, then answered or failed.
    QCoro::Task<> _loadHeld(HeldLoad &held, Flags flags, OnFailure rule);
    // `request`'s answer or failure noted in `held` (started now; answered, or the
    // failure's text) while the session lasts, then passed on: for a request made inside
    // a larger operation.
    template<class T> QCoro::Task<T> _tracked(HeldState &held, QCoro::Task<T> request);

    // A change wins over older answers. A change the server made is recorded with
    // _changed() when written into a member; a load takes _asking() when its request goes
    // out, and its answer is _current() for a member only when no change was written
    // there since: one asked before a change may lack it, so it would bring the old
    // record back. _load() then asks again; a load of several lists keeps the changed
    // one as it is. _load() and reloadAfterChange() check this themselves.
    quint64 _asking() { return ++_clock; }
    bool _current(const void *member, quint64 asked) const { return asked > _changes.value(member, 0); }
    void _changed(const void *member) { _changes.insert(member, ++_clock); }

private:
    // Advanced by reset(): an operation writes its answer only while its session lasts.
    quint64 _session = 0;
    // When a change was last written into each member, on the clock that also numbers
    // the loads asked.
    quint64 _clock = 0;
    QHash<const void *, quint64> _changes;
};

// One operation of a ProviderBase: the frame of its flags (raised now, lowered at the end
// of the scope, also on failure) in the session it began in. When reset() ran meanwhile
// the operation is stale: it leaves the flags to the new session (also at the end of the
// scope) and should write nothing and request nothing more.
class ProviderBase::Operation
{
public:
    explicit Operation(ProviderBase &provider, Flags flags = {});
    ~Operation();
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    // True when reset() ran since the operation began (the flags are then handed over).
    // Ask after every answer, before writing it.
    bool stale();

    // Inside a catch block: the failure by `rule` (the text is _failureText() of it).
    // A stale operation records nothing and passes the failure on only when the rule
    // says so; a StaleAnswer (see answer()) is never passed on.
    void fail(OnFailure rule);
    // The same for a failure kept for later; may run outside a catch block.
    void fail(OnFailure rule, const std::exception_ptr &failure);

    // For a chain of requests whose answers are stored together after the last one,
    // inside the operation's try block: the request's answer, or, when the session ended
    // while it was out, a StaleAnswer raised so that the chain goes no further; fail()
    // takes it for the hand-over it is, whatever the rule.
    template<class T> QCoro::Task<T> answer(QCoro::Task<T> request);

    // The reload after a change the server made. Nothing when stale; else `request()`'s
    // answer replaces `*target`, and a failure of it is dropped or recorded by `rule`
    // but never passed on (a passing rule counts as its other half): the change stays
    // a success. `request` captures only `this` (it is made inside a co_await).
    template<class Target, class Request>
    QCoro::Task<> reloadAfterChange(Target *target, Request request, OnFailure rule);
    // The same when the reload is another operation of the provider, which treats its own
    // failure by its own rule: a failure it passes on stops here.
    template<class Reload> QCoro::Task<> reloadAfterChange(Reload reload);

    // An `onChange` flag notifies at the end even when an overlapping operation lowered it.
    void markChanged();
    // Leaves the flag to a newer operation of the same session that took over.
    void handOver();

private:
    // Raised by answer() for an answer that came after reset().
    struct StaleAnswer
    {
    };

    ProviderBase &_provider;
    const quint64 _session;
    std::optional<ProviderFrame> _frame;
    std::optional<QString> *_loadError = nullptr;
    HeldState *_held = nullptr;
};

template<class Target, class Request>
QCoro::Task<> ProviderBase::_load(Flags flags, Target *target, OnFailure rule, Request request)
{
    Operation operation(*this, flags);
    try {
        // An answer asked before a change was written may lack the change: asked again,
        // a few times at most (then the changed member stays as it is).
        for (int attempt = 1;; ++attempt) {
            const quint64 asked = _asking();
            auto answer = co_await request();
            if (operation.stale())
                co_return;
            if (_current(target, asked)) {
                *target = std::move(answer);
                operation.markChanged();
                break;
            }
            if (attempt == 3)
                break;
        }
    } catch (...) {
        operation.fail(rule);
    }
}

template<class T> QCoro::Task<T> ProviderBase::_tracked(HeldState &held, QCoro::Task<T> request)
{
    const quint64 session = _session;
    held.begin();
    std::exception_ptr failure;
    try {
        T answer = co_await std::move(request);
        if (session == _session)
            held.answer();
        co_return answer;
    } catch (...) {
        failure = std::current_exception();
    }
    if (session == _session)
        held.fail(ProviderBase::_failureText(failure));
    std::rethrow_exception(failure);
}

template<class T> QCoro::Task<T> ProviderBase::Operation::answer(QCoro::Task<T> request)
{
    T value = co_await std::move(request);
    if (stale())
        throw StaleAnswer();
    co_return value;
}

template<class Target, class Request>
QCoro::Task<> ProviderBase::Operation::reloadAfterChange(Target *target, Request request, OnFailure rule)
{
    // g++ 12 destroys a lambda made inside a co_await expression twice (see "Coroutines
    // and g++ 12" in app/README.md): one that owns more than pointers and numbers would
    // free them twice.
    static_assert(std::is_trivially_destructible_v<Request>, "capture only this and plain values");
    if (stale())
        co_return;
    const quint64 asked = _provider._asking();
    try {
        auto reloaded = co_await request();
        if (stale() || !_provider._current(target, asked))
            co_return;
        *target = std::move(reloaded);
        markChanged();
    } catch (...) {
        fail(rule == OnFailure::record || rule == OnFailure::recordAndPass ? OnFailure::record
                                                                           : OnFailure::drop);
    }
}

template<class Reload> QCoro::Task<> ProviderBase::Operation::reloadAfterChange(Reload reload)
{
    static_assert(std::is_trivially_destructible_v<Reload>, "capture only this and plain values");
    if (stale())
        co_return;
    try {
        co_await reload();
    } catch (...) {
        // The reload kept or dropped its failure by its own rule already.
        fail(OnFailure::drop);
    }
}
