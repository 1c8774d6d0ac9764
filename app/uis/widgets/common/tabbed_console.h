#pragma once

#include "toolkit/screen.h"
#include "uis/widgets/common/page_states.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <functional>

class HeldState;
class QStackedWidget;
class TabBar;

// A console section of tabs (the administrator's catalogue, campaigns, logistics): the
// section's page states around a tab bar over the tabs' views. The section's table of
// tabs says, for each, the translation key of its label, what makes its view (none:
// every tab shows the one view the section gives, which the tab filters), the list it
// shows and the load that fills it (a section of one list's filters reads them itself).
//
// Parts: <name>"States" with the states' parts <name>"Loading", <name>"Error" ...,
// <name>"Tabs" (the bar, its tabs "tab_<i>").
class TabbedConsole : public Screen
{
    Q_OBJECT

public:
    struct Tab
    {
        const char16_t *label;
        std::function<QWidget *()> make = {};
        std::function<const HeldState &()> list = {};
        std::function<QCoro::Task<>()> load = {};
    };
    struct Options
    {
        QString name;
        // Each tab as wide as its label, the bar scrolling sideways (five tabs and more).
        bool scrollable = false;
    };

    int currentTab() const { return _tab; }
    void selectTab(int tab);
    const QList<Tab> &tabs() const { return _tabList; }

protected:
    TabbedConsole(Options options, QList<Tab> tabs, QWidget *parent = nullptr);

    // Makes the states, the bar and each tab's view; a section of filters gives what
    // makes its one view instead.
    void buildConsole(const std::function<QWidget *()> &makeSharedView = {});
    // The whole section follows `load` (what it shows while nothing is held); once its
    // content stands, the bar shows the tabs' labels and the chosen tab. Whether the
    // tabs stand.
    bool followSection(const PageStates::Load &load);
    // The chosen tab changed (by the user or selectTab()).
    virtual void tabChanged() { }

    PageStates *states() const { return _states; }
    TabBar *tabBar() const { return _bar; }

private:
    Options _options;
    QList<Tab> _tabList;
    PageStates *_states = nullptr;
    TabBar *_bar = nullptr;
    QStackedWidget *_views = nullptr;
    QStringList _labels;
    int _tab = 0;
};
