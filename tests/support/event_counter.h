#pragma once

#include <QEvent>
#include <QObject>

namespace testsupport {

// Counts the events of one type that reach an object from now on.
//
//   EventCounter moves(widget, QEvent::ParentChange);
//   ...
//   QCOMPARE(moves.count(), 1);
class EventCounter : public QObject
{
public:
    EventCounter(QObject *target, QEvent::Type type)
        : _type(type)
    {
        target->installEventFilter(this);
    }

    int count() const { return _count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == _type)
            ++_count;
        return false;
    }

private:
    QEvent::Type _type;
    int _count = 0;
};

} // namespace testsupport
