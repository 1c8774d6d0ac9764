#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class Navigator;

// One section of a role shell, as its switcher shows it.
struct ShellDestination
{
    QString label;
    QIcon icon;
    QIcon selectedIcon;
};

// The page frame of the role shells. The shell keeps its selected section and its
// content; the frame lays out the section switcher, the title, the actions, the
// optional floating button and the section's content:
//  - 720 logical pixels wide or more: a navigation rail at the start, a divider, and a
//    header (back button when the shell was pushed as a page, title, actions) above the
//    content;
//  - narrower: an app bar with the title and actions above the content, and a bottom
//    navigation bar for up to 5 sections or a drawer (opened from the app bar's menu
//    button) for more.
// The choice follows the frame's own width and is made again on every resize.
// Tab goes as the frame reads: the rail, the header, then the content (narrow: the app
// bar, the drawer, the content, the floating button, the bottom bar), also for controls
// the content makes later.
// Object names: "shellRail", "shellHeader", "shellBack", "shellTitle", "shellAppBar",
// "shellMenuButton", "shellBottomBar", "shellDrawer", "shellDestination<i>" for the
// switcher entries in the layout shown.
class AdaptiveShellScaffold : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideBreakpoint = 720;
    static constexpr int maxBottomBarDestinations = 5;

    explicit AdaptiveShellScaffold(QWidget *parent = nullptr);
    ~AdaptiveShellScaffold() override;

    void setDestinations(const QList<ShellDestination> &destinations);
    void setSelectedIndex(int index);
    void setOnDestinationSelected(std::function<void(int)> onSelected);
    // The selected section's content; the frame owns it. The one it replaces is deleted,
    // or, with keepReplaced, hidden and kept (still the frame's) to be set again.
    void setBody(QWidget *body, bool keepReplaced = false);
    void setTitle(const QString &title);
    // Buttons beside the title, in order; the frame owns them.
    void setActions(const QList<QWidget *> &actions);
    // Extra entries below the sections in the drawer; the frame owns them.
    void setDrawerFooterItems(const QList<QWidget *> &items);
    void setFloatingActionButton(QWidget *button);

    int selectedIndex() const { return _selectedIndex; }
    QWidget *body() const { return _body; }
    bool isWide() const { return _wide; }
    bool hasDrawer() const { return !_wide && _destinations.size() > maxBottomBarDestinations; }
    bool hasBottomBar() const { return !_wide && !hasDrawer(); }
    bool hasBackButton() const;
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int _layoutWidth() const;
    void _applyLayout();
    void _rebuildSwitchers();
    void _select(int index);
    void _placeActions();
    void _updateBack();
    void _placeOverlays();
    void _goBack();
    void _arrangeFocus();

    QList<ShellDestination> _destinations;
    int _selectedIndex = 0;
    std::function<void(int)> _onSelected;
    QString _title;
    QPointer<QWidget> _body;
    QList<QPointer<QWidget>> _actions;
    QList<QPointer<QWidget>> _footer;
    QPointer<QWidget> _fab;
    bool _wide = false;
    bool _laidOut = false;
    QPointer<Navigator> _navigator;

    // Wide layout.
    QWidget *_wideFrame = nullptr;
    QWidget *_rail = nullptr;
    QVBoxLayout *_railItems = nullptr;
    QWidget *_railScroll = nullptr;
    QWidget *_header = nullptr;
    QHBoxLayout *_headerRow = nullptr;
    QToolButton *_back = nullptr;
    QLabel *_wideTitle = nullptr;
    QVBoxLayout *_wideMain = nullptr;

    // Narrow layout.
    QWidget *_narrowFrame = nullptr;
    QWidget *_appBar = nullptr;
    QHBoxLayout *_appBarRow = nullptr;
    QToolButton *_menu = nullptr;
    QToolButton *_narrowBack = nullptr;
    QLabel *_narrowTitle = nullptr;
    QVBoxLayout *_narrowMain = nullptr;
    QWidget *_bottomBar = nullptr;
    QHBoxLayout *_bottomItems = nullptr;

    // Drawer, over everything.
    QWidget *_scrim = nullptr;
    QWidget *_drawer = nullptr;
    QVBoxLayout *_drawerItems = nullptr;
};
