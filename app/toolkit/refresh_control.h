#pragma once

#include "toolkit/pending_result.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractScrollArea;
class QAction;
class QVariantAnimation;
class QWidget;

// What stands in for pull-to-refresh on a scrolling page: F5 and an action for the app
// bar run the page's refresh handler, and a thin progress line runs along the top of the
// viewport while it does. One refresh at a time: asking again while one runs joins it.
// A failure of the handler is logged, never thrown (providers report their own).
//
// RecyclingView and RefreshableScrollPage carry one; other scroll areas can too:
//   auto *refresh = new RefreshControl(area);          // owned by the area
//   refresh->setHandler([this] { return _reload(); }); // a member coroutine
//   appBar->addTrailing(actionButton(refresh->action()));
//
// Parts: the action "refreshAction" (disabled without a handler) and the line
// "refreshIndicator".
class RefreshControl : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<QCoro::Task<>()>;

    explicit RefreshControl(QAbstractScrollArea *area);
    ~RefreshControl() override;

    void setHandler(Handler handler);
    // Runs the handler (or joins the run under way) and waits for its end.
    QCoro::Task<> refresh();
    QAction *action() const { return _action; }
    bool isRefreshing() const { return _refreshing; }

Q_SIGNALS:
    void refreshingChanged(bool refreshing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _run();
    void _placeLine();
    void _setRefreshing(bool refreshing);
    static QCoro::Task<> _runHandler(QPointer<RefreshControl> control, Handler handler, PendingResult done);
    static QCoro::Task<> _wait(PendingResult done);

    QAbstractScrollArea *_area = nullptr;
    Handler _handler;
    QAction *_action = nullptr;
    QWidget *_line = nullptr;
    QVariantAnimation *_animation = nullptr;
    PendingResult _done;
    bool _refreshing = false;
};
