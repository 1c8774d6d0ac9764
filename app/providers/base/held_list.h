#pragma once

#include "providers/base/freshness.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

// What a holder knows of one load its pages follow: whether it was asked for since the
// user signed in, whether it has answered, the text of its latest failure (until it starts
// again or answers) and when it last stored everything (Freshness). Pages read it through
// the holder's const accessors; only the holder writes it.
class HeldState
{
public:
    HeldState() = default;
    HeldState(const HeldState &) = delete;
    HeldState &operator=(const HeldState &) = delete;
    virtual ~HeldState() = default;

    bool hasStarted() const { return _started; }
    // Before the first answer an empty list or a zero figure says nothing about the server.
    bool hasAnswered() const { return _answered; }
    const std::optional<QString> &loadError() const { return _error; }
    bool isFresh() const { return _freshness.isFresh(); }
    // Whether there is nothing to show: an empty list; a value of another kind until its
    // first answer.
    virtual bool isEmpty() const { return !_answered; }

    // The holder's side.
    void begin()
    {
        _started = true;
        _error.reset();
    }
    void answer()
    {
        _answered = true;
        _error.reset();
    }
    void fail(QString text) { _error = std::move(text); }
    Freshness &freshness() { return _freshness; }
    // Back to as made for the next user: nothing asked, no failure, not fresh (the window
    // stays), nothing held.
    virtual void clear()
    {
        _started = false;
        _answered = false;
        _error.reset();
        _freshness.forget();
    }

private:
    bool _started = false;
    bool _answered = false;
    std::optional<QString> _error;
    Freshness _freshness;
};

// What one request for a held value brought: its failure, or `put`, which stores the
// answer in place of the value.
struct HeldAnswer
{
    std::exception_ptr failure;
    std::function<void()> put;
};

// A held value with a request of its own, so that a holder loads it alone (ProviderBase's
// _loadHeld()) or together with others (fetchTogether()) without naming its type.
class HeldLoad : public HeldState
{
public:
    // Asks for the value; never throws (a failure comes in the answer). Nothing is stored
    // until the answer's put() runs.
    virtual QCoro::Task<HeldAnswer> fetch() = 0;
    // The held value's address: what a holder's change clock keys on.
    virtual const void *valueKey() const = 0;
};

// A value a holder keeps with its load's state and the request that loads it whole.
template<class V> class HeldValue : public HeldLoad
{
public:
    using Request = std::function<QCoro::Task<V>()>;

    // Without a request the value is filled by a larger load of its holder.
    explicit HeldValue(Request request = {})
        : _request(std::move(request))
    { }

    const V &value() const { return _value; }
    // The holder's side: patched in place by a change.
    V &value() { return _value; }

    // The request for the whole value. A value read in parts overrides it (a paged list
    // asks for its first page here and keeps where the next one starts).
    virtual QCoro::Task<V> ask() { return _request(); }

    QCoro::Task<HeldAnswer> fetch() override { return _fetch(); }
    const void *valueKey() const override { return &_value; }
    bool isEmpty() const override
    {
        if constexpr (requires { _value.isEmpty(); })
            return _value.isEmpty();
        else
            return HeldLoad::isEmpty();
    }
    void clear() override
    {
        HeldLoad::clear();
        _value = V();
    }

private:
    QCoro::Task<HeldAnswer> _fetch()
    {
        std::exception_ptr failure;
        try {
            V answered = co_await ask();
            HeldAnswer answer;
            answer.put = [this, answered = std::move(answered)]() mutable { _value = std::move(answered); };
            co_return answer;
        } catch (...) {
            failure = std::current_exception();
        }
        HeldAnswer answer;
        answer.failure = failure;
        co_return answer;
    }

    Request _request;
    V _value {};
};

// A list a holder keeps for its pages: the records, the load's state, and the request that
// loads them (see HeldValue). A list read page by page derives from it: ask() gives the
// first page, and the derived list adds the load of the next one, appending to records().
template<class T> class HeldList : public HeldValue<QList<T>>
{
public:
    using HeldValue<QList<T>>::HeldValue;

    const QList<T> &records() const { return this->value(); }
    QList<T> &records() { return this->value(); }
};

// Asks for every value in `held` at once and gives their answers in the same order, once
// every one has come.
QCoro::Task<QList<HeldAnswer>> fetchTogether(QList<HeldLoad *> held);

// A holder's table of what its pages follow, one entry a value of `Key` in the key's order;
// `Key::count` ends the enumeration, and the table must name every value.
template<class Key, class Entry, class... Held>
std::array<Entry *, std::size_t(Key::count)> heldTable(Held &...held)
{
    static_assert(sizeof...(Held) == std::size_t(Key::count), "name every value of the key, in its order");
    return { &held... };
}
