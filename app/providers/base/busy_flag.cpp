/*
 * Stores the value before notifying, so a listener that reads value() sees the new one.
 */
#include "providers/base/busy_flag.h"

#include "utils/helpers/change_notifier.h"

bool BusyFlag::set(bool value)
{
    const bool differs = value != _value;
    _value = value;
    if (_notify == Notify::onChange && !differs)
        return false;
    _holder.notifyListeners();
    return true;
}
