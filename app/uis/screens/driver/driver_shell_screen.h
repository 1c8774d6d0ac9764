#pragma once

#include "toolkit/screen.h"

#include <span>

class AdaptiveShellScaffold;
class QToolButton;
struct ShellTab;

// The driver's workspace: the dashboard, the shipments and the account page, one at a
// time, each made afresh when its tab is chosen (so each loads again), under the title
// of the tab, with a notifications button beside the title. Starts on the dashboard.
// Parts: "driverShell", "driverShellNotifications", and the frame's "shellDestination<i>".
class DriverShellScreen : public Screen
{
    Q_OBJECT

public:
    enum TabIndex { dashboardTab, shipmentsTab, accountTab, tabCount };
    static std::span<const ShellTab> tabs();

    explicit DriverShellScreen(QWidget *parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    // Shows the tab at `index` (0 dashboard, 1 shipments, 2 account), as a click on it does.
    void selectTab(int index);

protected:
    void build() override;
    void rebuild() override;

private:
    AdaptiveShellScaffold *_frame = nullptr;
    QToolButton *_notifications = nullptr;
    int _selectedIndex = 0;
};
