#pragma once

#include "toolkit/refreshable_scroll_page.h"

#include <QMargins>
#include <QString>
#include <functional>

class AppBar;
class PageStates;
class QVBoxLayout;

// The frame of a page that is one refreshable scrolling column: an optional app bar on
// top, then the page's states taking the rest, their content the scroll page. F5 reaches
// the refresh also while the loading or failed state shows.
//
//   const ScrollPageFrame frame = buildScrollPage(this,
//       { .parts = u"orderDetail"_s, .page = u"orderDetailPage"_s, .margins = ..., .spacing = appspacing::lg,
//         .appBar = true },
//       [this] { return _load(); }, [this] { detach(_load()); });
//   _appBar = frame.appBar; _states = frame.states; _page = frame.page;
struct ScrollPageOptions
{
    QString parts; // the states' part names: parts + "Loading", "Error", ...
    QString page; // the scroll page's object name
    QMargins margins;
    int spacing = -1; // the column's spacing; -1 keeps the layout's own
    bool appBar = false;
    QString appBarTitle = {};
    QString appBarName = {}; // none: the app bar keeps its own name
    QString statesName = {}; // none: the states keep their own name
    bool refreshKey = true; // F5 while another state shows
};

struct ScrollPageFrame
{
    QVBoxLayout *layout = nullptr; // the screen's own: app bar, states, anything added below
    AppBar *appBar = nullptr;
    PageStates *states = nullptr;
    RefreshableScrollPage *page = nullptr;
};

// Lays the frame out in `screen` (which has no layout yet): the refresh runs `refresh`,
// the failed state's retry runs `retry` (none: no retry).
ScrollPageFrame buildScrollPage(QWidget *screen, const ScrollPageOptions &options,
                                RefreshableScrollPage::RefreshHandler refresh, std::function<void()> retry);
