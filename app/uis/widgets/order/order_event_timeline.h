#pragma once

#include "classes/models/order/order_status_event_model.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

// An order's status history as a vertical timeline, one row per event in the order
// given (nothing sorted or filtered). Each row: a gold dot with a check mark and, on
// every row but the last, a line in the divider tone down to the next dot; then the
// status label (extra bold) with the time of the change in local time ("Jan 5, 3:04 PM",
// English month names and upper-case AM/PM in every language), the name of who made
// the change in gold and the note, muted, when there are any. With no events it shows
// one row for the order's present status at the time it was built. Labels are read
// again at a change of language; it holds no state and takes no taps.
// Rows are named "orderTimelineRow"; their parts "orderTimelineStatus",
// "orderTimelineTime", "orderTimelineActor", "orderTimelineNote",
// "orderTimelineMarker".
//
//   _timeline = new OrderEventTimeline(this);
//   ...rebuild(): _timeline->setEvents(order.statusEvents, order.status);
class OrderEventTimeline : public QWidget
{
    Q_OBJECT

public:
    explicit OrderEventTimeline(QWidget *parent = nullptr);
    OrderEventTimeline(const QList<OrderStatusEventModel> &events, const QString &currentStatus,
                       QWidget *parent = nullptr);

    void setEvents(const QList<OrderStatusEventModel> &events, const QString &currentStatus);
    // The events the rows show now (the substitute one when none were given).
    const QList<OrderStatusEventModel> &shownEvents() const { return _shown; }
    int rowCount() const;

    // "MMM d, h:mm a" in US English with an upper-case AM/PM, in local time.
    static QString formatTime(const QDateTime &time);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _rebuildRows();
    void _relabel();

    QVBoxLayout *_column = nullptr;
    QList<OrderStatusEventModel> _shown;
    QList<QWidget *> _rows;
};
