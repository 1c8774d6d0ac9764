#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QAbstractButton;
class QWidget;

// Runs one action of a screen (a save, a delete, an accept) so that the screen stays
// safe and the user hears of a failure: the action's failure is caught and its text
// (errorText: the server's message for an ApiException) is shown in the message bar
// in the error look, and the caller learns whether the action succeeded. While it runs
// the action cannot be started a second time, and the button given is disabled, so a
// repeated press never sends a second request.
//
// The screen may close while the action waits (the user goes back, a sheet is
// dismissed): the action still ends and its provider still stores the answer, but no
// message is shown and the caller gets "not succeeded". So a caller that gets success
// may go on with its screen; one that does not returns at once without touching it.
//
// One GuardedAction per button, a member made in build() and owned by the screen:
//
//   _saving = new GuardedAction(this, _saveButton);
//   connect(_saveButton, &QPushButton::clicked, this, [this] { detach(_save()); });
//   ...in rebuild(): a button the screen enables by its own rules includes the guard:
//   _saveButton->setEnabled(formIsComplete() && !_saving->isRunning());
//
//   QCoro::Task<> CouponSheet::_save()
//   {
//       // The lambda is no coroutine: it calls one that takes its values, so nothing
//       // dangles. It is a named variable (see "Coroutines and g++ 12" in
//       // app/README.md).
//       const auto create = [this, input = _input()] { return read<AdminProvider>().createCoupon(input); };
//       const std::optional<AdminCouponModel> saved = co_await _saving->run(create);
//       if (!saved)
//           co_return;                   // failed (the message is shown, the entries stay) or closed
//       ModalOverlay::of(this)->complete(*saved);   // success closes the sheet with the coupon
//   }
//
// An action of type QCoro::Task<> gives a bool; one of QCoro::Task<T> gives the value,
// none when it failed or the screen closed. For a one-off action without a button or
// a running state there is GuardedAction::once(this, task), which takes a started task.
//
// A failure told otherwise than by its bare text in the message bar says how in a
// Failure: `failureText` gives the page's own words for any failure (the key of its
// text), `wording` makes the words from the failure's text (naming what failed), `show`
// puts them elsewhere (the error box of a form), and GuardedAction::quietly() tells
// nobody (for a caller that answers a failure as it answers a "no"):
//
//   const GuardedAction::Failure marking { .failureText = u"notifications_mark_read_failed"_s };
//   co_await GuardedAction::once(this, provider.markRead(ids), marking);
//
//   const GuardedAction::Failure banning { .wording = [this](const QString &text) {
//       return AppLocalizations::of(this).t(u"failed_to_ban_driver"_s) + u": "_s + text; } };
//   const bool banned = co_await GuardedAction::once(this, std::move(ban), banning);
//
// A form sheet is a Screen given as a BottomSheet's content: its guard is its saving
// flag, success closes it with ModalOverlay::of(this)->complete(value), and a failure
// leaves it open with its entries and the message shown.
//   const auto coupon = co_await BottomSheet::present<AdminCouponModel>(this, new CouponSheet);
class GuardedAction : public QObject
{
    Q_OBJECT

public:
    // How a failure is told; both parts are called only while the owner is there, so
    // they may use it. An empty Failure shows the failure's text in the owner's message
    // bar in the error look.
    struct Failure
    {
        // The key of the page's own words for any failure, worded in the language shown
        // when it is told; none: the failure's text, or `wording`'s words.
        QString failureText;
        // The words from the failure's text (errorText); none: the text itself.
        std::function<QString(const QString &text)> wording;
        // Takes the words instead of the message bar.
        std::function<void(const QString &words)> show;
    };
    // A failure told nowhere: the caller learns "not succeeded" and says what it says
    // for any other "no".
    static Failure quietly();

    // `owner`: the screen (or a sheet's content) whose message bar shows the failure and
    // whose life decides the outcome; it owns the guard. `button` is disabled while the
    // action runs. `failure`: how a failure of every run is told.
    explicit GuardedAction(QWidget *owner, QAbstractButton *button = nullptr, Failure failure = {});

    void setButton(QAbstractButton *button);
    bool isRunning() const { return _running; }

    // The outcome of an action of type QCoro::Task<V>: bool for void, else std::optional<V>.
    template<class V> using Outcome = std::conditional_t<std::is_void_v<V>, bool, std::optional<V>>;

    // Makes the action with `start()` and waits for it, unless it is running already
    // (then at once: not succeeded, nothing started).
    template<class Start> auto run(Start start)
    {
        using Value = typename TaskValue<std::invoke_result_t<Start>>::type;
        if (!_begin())
            return _refused<Value>();
        return _run<Value>(QPointer<GuardedAction>(this), _owner, _failure, std::move(start));
    }

    // The same for a task already started, with no running state and no button.
    static QCoro::Task<bool> once(QWidget *owner, QCoro::Task<> task, Failure failure = {});
    template<class T>
    static QCoro::Task<std::optional<T>> once(QWidget *owner, QCoro::Task<T> task, Failure failure = {})
    {
        return _onceValue<T>(QPointer<QWidget>(owner), std::move(task), std::move(failure));
    }

Q_SIGNALS:
    void runningChanged(bool running);

private:
    template<class Task> struct TaskValue;
    template<class T> struct TaskValue<QCoro::Task<T>>
    {
        using type = T;
    };

    // Whether a run may start now; marks it running when so.
    bool _begin();
    void _end();
    // Tells the failure as `failure` says when the owner is still there.
    static void _report(const QPointer<QWidget> &owner, const std::exception_ptr &error,
                        const Failure &failure);

    template<class V> static QCoro::Task<Outcome<V>> _refused() { co_return Outcome<V>(); }

    // `start` is called inside, so a failure while making the action is caught too. It
    // is a plain callable kept in this frame, never a coroutine lambda. The owner and the
    // failure's telling are copied in here: the guard may be gone when the action ends.
    template<class V, class Start>
    static QCoro::Task<Outcome<V>> _run(QPointer<GuardedAction> self, QPointer<QWidget> owner,
                                        Failure failure, Start start)
    {
        Outcome<V> outcome {};
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<V>) {
                co_await start();
                outcome = true;
            } else {
                outcome.emplace(co_await start());
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (self)
            self->_end();
        if (!owner)
            co_return Outcome<V>(); // the screen closed meanwhile: nothing of it is touched
        if (error) {
            _report(owner, error, failure);
            co_return Outcome<V>();
        }
        co_return outcome;
    }

    template<class T>
    static QCoro::Task<std::optional<T>> _onceValue(QPointer<QWidget> owner, QCoro::Task<T> task,
                                                    Failure failure)
    {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            _report(owner, error, failure);
            co_return std::nullopt;
        }
        if (!owner)
            co_return std::nullopt;
        co_return value;
    }

    QPointer<QWidget> _owner;
    QPointer<QAbstractButton> _button;
    Failure _failure;
    bool _running = false;
    bool _buttonWasEnabled = true;
};
