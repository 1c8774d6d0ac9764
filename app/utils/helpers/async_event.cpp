/*
 * Sets the flag before queuing the resumptions, so a coroutine that awaits from then on does not
 * suspend.
 */
#include "utils/helpers/async_event.h"

#include <QMetaObject>

void AsyncEvent::set()
{
    if (_set)
        return;
    _set = true;
    for (const std::coroutine_handle<> waiter : std::exchange(_waiters, {}))
        QMetaObject::invokeMethod(
            &_context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}
