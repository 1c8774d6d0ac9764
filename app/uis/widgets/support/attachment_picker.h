#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

// The picture attached to a message being written (a new support ticket, a reply).
// pick() opens the device's picker; the picture comes back re-encoded as JPEG and one
// over 5 MB is refused with a message in `screen`'s message bar before anything is
// sent; a cancelled pick keeps the earlier picture. While the picker is open isPicking()
// is true, so the screen can keep a second pick from starting. changed() tells the
// screen to show the new state.
class AttachmentPicker : public QObject
{
    Q_OBJECT

public:
    explicit AttachmentPicker(QWidget *screen);

    const std::optional<QString> &path() const { return _path; }
    bool isPicking() const { return _picking; }
    // Drops the picture (removed by the user, or sent).
    void clear();

    QCoro::Task<> pick();

signals:
    void changed();

private:
    QPointer<QWidget> _screen;
    std::optional<QString> _path;
    bool _picking = false;
};
