#pragma once

#include "toolkit/screen.h"

#include <QPointer>
#include <QPushButton>
#include <span>

class AdaptiveShellScaffold;
struct ShellTab;

// The customer marketplace's frame: home, categories and search for everyone, and the
// orders and profile tabs for a signed-in user; the cart button with the number of
// items; sign-in for a guest, the assistant, the notifications and, for another role's
// visit, the way back to its workspace. Only the selected tab's screen exists: choosing
// another tab makes it afresh. The index asked for is kept as given (clamped to 0..4);
// a guest's shell shows it clamped to its three tabs.
// Parts: the scaffold's ("shellDestination<i>", "shellTitle", ...), "customerShellLogin",
// "customerShellWorkspace", "customerShellAssistant", "customerShellNotifications",
// "customerShellCart".
class CustomerShellScreen : public Screen
{
    Q_OBJECT

public:
    enum TabIndex { homeTab, categoriesTab, searchTab, ordersTab, profileTab, tabCount };
    // A guest sees the first three.
    static constexpr int guestTabCount = 3;
    static std::span<const ShellTab> tabs();

    explicit CustomerShellScreen(int initialTab = 0, QWidget *parent = nullptr);

    // The index chosen (kept when a guest's shell shows less), and the tab shown.
    int index() const { return _index; }
    int shownTab() const { return _bodyTab; }
    AdaptiveShellScaffold *scaffold() const { return _scaffold; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    void _select(int index);
    void _placeActions(bool guest, bool showWorkspace);

    int _index = 0;
    int _bodyTab = -1;
    // What the action area was made for: -1 none yet, else guest (0) or full with (2) or
    // without (1) the way back.
    int _actionsFor = -1;
    QString _actionsLanguage;
    AdaptiveShellScaffold *_scaffold = nullptr;
    QString _switcherLook;
    QPointer<QPushButton> _cart;
};
