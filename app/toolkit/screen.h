#pragma once

#include "toolkit/message_bar.h"
#include "toolkit/provider_scope.h"
#include "utils/helpers/change_notifier.h"
#include "utils/helpers/detach.h"

#include <QSet>
#include <QWidget>
#include <type_traits>

class Navigator;

// The base of every screen. A screen
//  - makes its widgets once, in build(), which runs when the screen is first placed
//    (pushed, set as a page, or shown);
//  - sets them from its providers in rebuild(), which runs right after build()
//    and again whenever a watched provider notifies or markNeedsRebuild() is called.
//    Any number of requests within one turn of the event loop give one call, and
//    since rebuild() only sets what build() made, typed text, focus and scroll
//    positions stay as they are;
//  - loads its data in firstFrame(), which runs once, on a turn of the event loop
//    after the screen was first shown.
//
// Providers are found by type: read<T>() for a one-time look, watch<T>() to rebuild
// whenever T notifies.
//
// Async work and the guard idiom. A screen can go away while its coroutine waits
// (the user pops it, the root router replaces it). Every coroutine of a screen takes
// a QPointer to the screen first and returns at once after any co_await where the
// pointer is null; nothing of the screen is touched after a co_await before that
// check. Work started from a click goes through detach(), which keeps an error from
// reaching the event loop. Coroutine parameters are values, never references, and
// coroutine lambdas never capture.
//
//   class ReturnRequestScreen : public Screen {
//       void build() override
//       {
//           _reason = new DropDown(this);
//           _send = new QPushButton(this);
//           connect(_send, &QPushButton::clicked, this, [this] { detach(_submit(_reason->value())); });
//       }
//       void rebuild() override { _send->setEnabled(!watch<OrdersProvider>().isBusy()); }
//       void firstFrame() override { detach(read<OrdersProvider>().loadOrder(_orderId)); }
//
//       QCoro::Task<> _submit(QString reason)             // by value
//       {
//           QPointer self(this);
//           const Dialog::ConfirmOptions options {...};   // named: see dialog.h
//           const Confirmation answer = co_await Dialog::confirm(this, options);
//           if (!self || answer != Confirmation::yes)
//               co_return;
//           try {
//               co_await read<OrdersProvider>().requestRefund(_orderId, reason);
//           } catch (const std::exception &error) {
//               if (self)
//                   showMessage(errorText(error), { .error = true });
//               co_return;
//           }
//           if (!self)
//               co_return;
//           navigator().pop(true);
//       }
//   };
class Screen : public QWidget
{
    Q_OBJECT

public:
    explicit Screen(QWidget *parent = nullptr);
    ~Screen() override;

    // Makes the widgets now if build() has not run yet. The navigator calls it.
    void ensureBuilt();
    bool isBuilt() const { return _built; }

    // Asks for rebuild() on the next turn of the event loop; further requests before
    // then change nothing.
    void markNeedsRebuild();

    // Kept alive between visits (a workspace's tab shown again instead of made anew):
    // while it is hidden, its rebuilds wait until it shows again, so that a tab out of
    // sight costs nothing when its holders change. visitAgain() begins a new visit:
    // startVisit() at once, then firstFrame() after the frame, as for a new screen.
    void keepBetweenVisits() { _keptBetweenVisits = true; }
    void visitAgain();

    // The scope of shared objects above this screen (throws ProviderScopeError when none).
    ProviderScope &provision() const;
    template<class T> T &read() const { return provision().read<T>(); }
    // Looks T up and rebuilds this screen whenever T notifies.
    template<class T> T &watch()
    {
        static_assert(std::is_base_of_v<ChangeNotifier, T>, "only state holders can be watched");
        T &holder = read<T>();
        _watch(&holder);
        return holder;
    }

    // Rebuilds this screen whenever `notifier` notifies: a state object of the screen's
    // own (a PagedList) rather than a provider of the scope. It must outlive the screen
    // or be its child.
    void listen(ChangeNotifier &notifier) { _watch(&notifier); }

    // The navigator that shows this screen (throws std::logic_error when none).
    Navigator &navigator() const;
    // A transient message at the bottom of the window.
    void showMessage(const QString &text) const;
    void showMessage(const QString &text, MessageBar::Options options) const;

    // Starts work that nobody awaits; its failure is logged, never thrown.
    template<class T> static void detach(QCoro::Task<T> task) { ::detach(std::move(task)); }

protected:
    virtual void build() = 0;
    virtual void rebuild() { }
    virtual void firstFrame() { }
    // A kept screen's new visit begins: what a new screen starts with, where that matters
    // (a filter back to its first value). Nothing by default.
    virtual void startVisit() { }

    bool event(QEvent *event) override;

private:
    void _watch(ChangeNotifier *holder);

    QSet<const QObject *> _watched;
    mutable ProviderScope *_provision = nullptr;
    bool _built = false;
    bool _building = false;
    bool _rebuildPending = false;
    bool _firstFrameRequested = false;
    bool _keptBetweenVisits = false;
    // A rebuild asked for while the kept screen was hidden: it runs when it shows.
    bool _rebuildWhenShown = false;
};
