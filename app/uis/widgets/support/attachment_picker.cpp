/*
 * Runs one image pick at a time as a coroutine and emits changed() whenever the path or the
 * picking state may have changed.
 */
#include "uis/widgets/support/attachment_picker.h"

#include "toolkit/device_actions.h"

#include <QWidget>

AttachmentPicker::AttachmentPicker(QWidget *screen)
    : QObject(screen)
    , _screen(screen)
{ }

void AttachmentPicker::clear()
{
    _path.reset();
    emit changed();
}

QCoro::Task<> AttachmentPicker::pick()
{
    QPointer self(this);
    if (_picking)
        co_return;
    _picking = true;
    emit changed();
    const std::optional<QString> path
        = co_await DeviceActions::pickImage(_screen, 80, DeviceActions::SizeLimit::fiveMegabytes());
    // This object can be destroyed while the picker is open; its members must not be touched then.
    if (!self)
        co_return;
    _picking = false;
    if (path)
        _path = path;
    emit changed();
}
