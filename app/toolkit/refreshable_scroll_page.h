#pragma once

#include "toolkit/refresh_control.h"

#include <QScrollArea>

class QVBoxLayout;

// A page that is one scrolling column of sections (an order page, a dashboard, a list
// of reviews) with the refresh of the recycled lists: F5 and refreshAction() (for the
// app bar) run the refresh handler, a thin progress line runs along the top while it
// does, and refresh() awaits it. The column is built once; refreshing rebuilds nothing,
// so the scroll position and typed text stay.
//
//   _page = new RefreshableScrollPage(this);
//   _page->column()->addWidget(_header);
//   _page->column()->addWidget(_timeline);
//   _page->setRefreshHandler([this] { return _load(); });    // a member coroutine
//   appBar->addTrailing(actionButton(_page->refreshAction()));
//
// The column has no margins of its own unless set; it takes the viewport's width and
// grows downwards.
class RefreshableScrollPage : public QScrollArea
{
    Q_OBJECT

public:
    using RefreshHandler = RefreshControl::Handler;

    explicit RefreshableScrollPage(QWidget *parent = nullptr);

    // Where the page's sections go, top to bottom.
    QVBoxLayout *column() const { return _column; }
    QWidget *content() const { return _content; }
    void setContentMargins(const QMargins &margins);

    void setRefreshHandler(RefreshHandler handler) { _refresh->setHandler(std::move(handler)); }
    QCoro::Task<> refresh() { return _refresh->refresh(); }
    QAction *refreshAction() const { return _refresh->action(); }
    bool isRefreshing() const { return _refresh->isRefreshing(); }

Q_SIGNALS:
    void refreshingChanged(bool refreshing);

private:
    QWidget *_content = nullptr;
    QVBoxLayout *_column = nullptr;
    RefreshControl *_refresh = nullptr;
};
