#include "providers/base/provider_base.h"

#include "providers/base/per_user_providers.h"
#include "services/network/error_text.h"

#include <QSignalBlocker>

namespace {

bool passes(OnFailure rule)
{
    return rule == OnFailure::pass || rule == OnFailure::recordAndPass;
}

} // namespace

ProviderBase::ProviderBase(PerUserProviders &perUser, QObject *parent)
    : ChangeNotifier(parent)
{
    perUser._add(*this);
}

void ProviderBase::reset()
{
    ++_session;
    _changes.clear();
    {
        const QSignalBlocker quiet(this);
        _clearUserState();
    }
    notifyListeners();
}

QString ProviderBase::_failureText(const std::exception_ptr &failure) const
{
    return errorText(failure);
}

QCoro::Task<> ProviderBase::_loadHeld(HeldLoad &held, Flags flags, OnFailure rule)
{
    flags.held = &held;
    Operation operation(*this, flags);
    // An answer asked before a change was written may lack the change: asked again, a
    // few times at most (then the changed value stays as it is).
    for (int attempt = 1;; ++attempt) {
        const quint64 asked = _asking();
        const HeldAnswer answer = co_await held.fetch();
        if (answer.failure) {
            // Also after a change of user: the caller still hears of it by its rule.
            operation.fail(rule, answer.failure);
            co_return;
        }
        if (operation.stale())
            co_return;
        held.answer();
        if (_current(held.valueKey(), asked)) {
            answer.put();
            operation.markChanged();
            co_return;
        }
        if (attempt == 3)
            co_return;
        held.begin();
    }
}

ProviderBase::Operation::Operation(ProviderBase &provider, Flags flags)
    : _provider(provider)
    , _session(provider._session)
{
    Q_ASSERT(flags.busy || !flags.errorMessage);
    Q_ASSERT(flags.errorMessage || (!flags.loadError && !flags.held));
    _loadError = flags.loadError;
    if (_loadError)
        _loadError->reset();
    _held = flags.held;
    if (_held)
        _held->begin();
    if (flags.busy && flags.errorMessage)
        _frame.emplace(*flags.busy, *flags.errorMessage, flags.clearing);
    else if (flags.busy)
        _frame.emplace(*flags.busy);
}

ProviderBase::Operation::~Operation()
{
    // The flags of a stale operation belong to the new session.
    stale();
}

bool ProviderBase::Operation::stale()
{
    if (_session == _provider._session)
        return false;
    handOver();
    return true;
}

void ProviderBase::Operation::fail(OnFailure rule)
{
    fail(rule, std::current_exception());
}

void ProviderBase::Operation::fail(OnFailure rule, const std::exception_ptr &failure)
{
    if (stale()) {
        // An earlier user's failure: its caller still hears of it, the provider does not.
        if (!passes(rule))
            return;
        try {
            std::rethrow_exception(failure);
        } catch (const StaleAnswer &) {
            // Not a failure: the answer came too late to be stored. Anything else goes on
            // to the caller.
        }
        return;
    }
    if (!_frame) {
        if (passes(rule))
            std::rethrow_exception(failure);
        return;
    }
    const QString text = _frame->records(rule) ? _provider._failureText(failure) : QString();
    if (_loadError && _frame->records(rule))
        *_loadError = text;
    if (_held && _frame->records(rule))
        _held->fail(text);
    _frame->fail(rule, failure, text);
}

void ProviderBase::Operation::markChanged()
{
    if (_frame)
        _frame->markChanged();
}

void ProviderBase::Operation::handOver()
{
    if (_frame)
        _frame->handOver();
}
