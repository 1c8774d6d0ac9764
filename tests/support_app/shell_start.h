#pragma once

#include "uis/routing/root_router_screen.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QObject>
#include <functional>

namespace testsupport {

// While it lives, hands the first workspace shell of type Shell that the root router
// places to `choose` before the shell builds: a test of one tab starts the workspace on
// that tab (as a route to the workspace with a tab does) instead of building and loading
// the home tab first and then switching. `choose` receives a shell not yet built.
//
//   ShellStart<MerchantShellScreen> onWallet([](MerchantShellScreen &shell) { shell.select(3); });
//   harness.start();
template<class Shell> class ShellStart : public QObject
{
public:
    explicit ShellStart(std::function<void(Shell &)> choose)
        : _choose(std::move(choose))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (_chosen || event->type() != QEvent::ChildAdded || !qobject_cast<RootRouterScreen *>(watched))
            return false;
        auto *shell = qobject_cast<Shell *>(static_cast<QChildEvent *>(event)->child());
        if (shell && !shell->isBuilt()) {
            _choose(*shell);
            _chosen = true;
        }
        return false;
    }

    // Whether a shell was handed to `choose`.
    bool chosen() const { return _chosen; }

private:
    std::function<void(Shell &)> _choose;
    bool _chosen = false;
};

} // namespace testsupport
