#pragma once

#include "providers/base/busy_flag.h"

#include <QString>
#include <exception>
#include <optional>

// What an operation of a provider does with a failure.
enum class OnFailure {
    drop, // no trace: the operation completes normally, state as before
    record, // the text goes to the provider's error field; completes normally
    pass, // raised to the caller unchanged (after the flag is lowered)
    recordAndPass, // both: the text is kept, then the failure is raised
};

// The frame of one provider operation: raise a busy flag (and clear the error field)
// with a notification before the request, lower it with a notification after, also
// on failure, and treat a failure by the operation's rule. The flag falls when the
// frame goes out of scope, so a failure passed on reaches the caller with the flag
// already lowered, and a result returned with co_return is seen after the lowering.
//
//     QCoro::Task<> ReviewsProvider::loadReviews(QString productSlug)
//     {
//         ProviderFrame frame(_busy);                         // isBusy true, notify
//         try {
//             _reviewsBySlug.insert(productSlug, co_await _repository.listProductReviews(productSlug));
//         } catch (...) {
//             frame.fail(OnFailure::drop);                  // pass would rethrow
//         }
//     }                                                     // isBusy false, notify
//
//     ProviderFrame frame(_loading, _errorMessage);          // also errorMessage = none
//     ... catch (...) { frame.fail(OnFailure::record); }   // errorMessage = its text
//
// The flag's own rule decides the notifications (BusyFlag::Notify): with `everyCall`
// a frame notifies exactly twice; with `onChange` only when the flag changes, so an
// operation that overlaps another one notifies at its end only if it calls
// markChanged() (its new state must still reach the screens).
//
// The text of a failure is errorText() of it (services/network/error_text.h): an
// ApiException's message, an HttpError's text, else a generic text.
//
// Providers of the signed-in user's data do not use it directly: ProviderBase::Operation
// (providers/base/provider_base.h) runs a frame in the user's session.
class ProviderFrame
{
public:
    // When the error field is cleared at the start.
    enum class ErrorClearing {
        withStart, // before the start notification: listeners see it cleared at once
        afterStart, // after it, silently: listeners see it cleared with the next one
    };

    // Raises the flag (notifying by its rule).
    explicit ProviderFrame(BusyFlag &flag);
    // Also clears the provider's error field and lets fail() record into it.
    ProviderFrame(BusyFlag &flag, std::optional<QString> &errorMessage,
                  ErrorClearing clearing = ErrorClearing::withStart);
    // Lowers the flag unless finish() or handOver() ran.
    ~ProviderFrame();
    ProviderFrame(const ProviderFrame &) = delete;
    ProviderFrame &operator=(const ProviderFrame &) = delete;

    // Call inside a catch block only. Records the current failure's text when the rule says
    // so (a frame without an error field never records), then rethrows it for `pass` and
    // `recordAndPass`.
    void fail(OnFailure rule);
    // The same for a failure that was kept for later, with a text of the provider's own
    // for it; may run outside a catch block.
    void fail(OnFailure rule, const std::exception_ptr &failure, const QString &text);

    // Whether fail() records a text by this rule (the frame has an error field and the
    // rule keeps the text).
    bool records(OnFailure rule) const;

    // The operation changed the provider's state: an `onChange` flag notifies at the end
    // even when it was already lowered by an overlapping operation.
    void markChanged() { _changed = true; }

    // Lowers the flag now (idempotent); the end of the scope then does nothing.
    void finish();
    // Leaves the flag as it is: a newer operation that took over lowers it.
    void handOver() { _done = true; }

private:
    BusyFlag &_flag;
    std::optional<QString> *_errorMessage = nullptr;
    bool _changed = false;
    bool _done = false;
};
