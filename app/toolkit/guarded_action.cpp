/*
 * Holds the untemplated half of the guard: the start and end of a run, the telling of a failure,
 * and the one-off form for tasks without a value. run() in the header calls _begin before it makes
 * the action and _end when that is over, so the flag, the button and the screen's rebuild change
 * together.
 */
#include "toolkit/guarded_action.h"

#include "services/network/error_text.h"
#include "toolkit/message_bar.h"
#include "toolkit/screen.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QWidget>

GuardedAction::GuardedAction(QWidget *owner, QAbstractButton *button, Failure failure)
    : QObject(owner)
    , _owner(owner)
    , _failure(std::move(failure))
{
    setButton(button);
}

GuardedAction::Failure GuardedAction::quietly()
{
    return { .show = [](const QString &) {} };
}

void GuardedAction::setButton(QAbstractButton *button)
{
    _button = button;
}

bool GuardedAction::_begin()
{
    if (_running)
        return false;
    _running = true;
    if (_button) {
        // Remembered so that a button already disabled before the run is not enabled by its end.
        _buttonWasEnabled = _button->isEnabled();
        _button->setEnabled(false);
    }
    if (auto *screen = qobject_cast<Screen *>(_owner.data()))
        screen->markNeedsRebuild();
    Q_EMIT runningChanged(true);
    return true;
}

void GuardedAction::_end()
{
    // Cleared first, so slots of runningChanged already read isRunning() as false.
    _running = false;
    if (_button)
        _button->setEnabled(_buttonWasEnabled);
    // The screen's own rules for the button (and anything it shows while the action
    // runs) apply again.
    if (auto *screen = qobject_cast<Screen *>(_owner.data()))
        screen->markNeedsRebuild();
    Q_EMIT runningChanged(false);
}

void GuardedAction::_report(const QPointer<QWidget> &owner, const std::exception_ptr &error,
                            const Failure &failure)
{
    // Checked before the owner is used below; a failure after it has gone is dropped.
    if (!owner)
        return;
    const QString text = errorText(error);
    QString words = text;
    // failureText wins over wording when both are set, and show receives whichever words result.
    if (!failure.failureText.isEmpty())
        words = AppLocalizations::of(owner).t(failure.failureText);
    else if (failure.wording)
        words = failure.wording(text);
    if (failure.show)
        failure.show(words);
    else
        MessageBar::of(owner).showMessage(words, { .error = true });
}

QCoro::Task<bool> GuardedAction::once(QWidget *owner, QCoro::Task<> task, Failure failure)
{
    QPointer<QWidget> guard(owner);
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        _report(guard, error, failure);
        co_return false;
    }
    // Even a task that succeeded gives false if the owner was destroyed during the wait.
    co_return bool(guard);
}
