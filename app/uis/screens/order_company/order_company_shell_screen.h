#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>
#include <span>

class AdaptiveShellScaffold;
class AppLocalizations;
class PageStates;
class QPushButton;
class QStackedWidget;
struct ShellTab;

// The order company's console: the shipments merchants handed to the company
// (OrderCompanyShipmentsTab), the company's drivers with a floating button to add one
// (OrderCompanyDriversTab), and the account page (WorkspaceProfileScreen: password,
// language, look, notifications, messages, the marketplace, sign-out). The three are
// made once, with the console. Loads both lists after its first frame; until a load
// answered, the two lists stand under the console's page states (a failure with a retry
// of the whole load); F5 reloads the tab shown.
// Parts: "orderCompanyShell", "orderCompanyLoading", "orderCompanyError",
// "orderCompanyAddDriver", the tabs' own parts, and the third tab's
// "workspaceProfileScreen".
class OrderCompanyShellScreen : public Screen
{
    Q_OBJECT

public:
    enum TabIndex { shipmentsTab, driversTab, profileTab, tabCount };
    static std::span<const ShellTab> tabs();

    explicit OrderCompanyShellScreen(QWidget *parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    void selectTab(int index);
    // Whether an assignment of a driver runs (one at a time).
    bool isAssigning() const;

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _loadWorkspace();
    void _fillFrame(const AppLocalizations &texts);

    AdaptiveShellScaffold *_frame = nullptr;
    PageStates *_states = nullptr;
    QStackedWidget *_pages = nullptr;
    QStackedWidget *_lists = nullptr;
    QPushButton *_addDriver = nullptr;
    int _selectedIndex = 0;
    QString _look;
};
