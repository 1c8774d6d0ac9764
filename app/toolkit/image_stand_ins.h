#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

// The views an image widget shows in place of its picture: one while the picture loads,
// one when it failed. The owner widget takes each view as its child, fills its area with
// it while its state calls for it, and deletes a view that is replaced.
class ImageStandIns
{
public:
    void setPlaceholder(QWidget *owner, QWidget *view) { _replace(_placeholder, owner, view); }
    void setFailureView(QWidget *owner, QWidget *view) { _replace(_failure, owner, view); }

    // Shows the view of the state (if any) over `area`, hides the other.
    void place(const QRect &area, bool loading, bool failed) const
    {
        if (_placeholder) {
            _placeholder->setGeometry(area);
            _placeholder->setVisible(loading);
        }
        if (_failure) {
            _failure->setGeometry(area);
            _failure->setVisible(failed);
        }
    }

    // Whether a view stands in for the picture in this state (nothing else to paint).
    bool covers(bool loading, bool failed) const { return (loading && _placeholder) || (failed && _failure); }

private:
    static void _replace(QPointer<QWidget> &slot, QWidget *owner, QWidget *view)
    {
        if (slot)
            slot->deleteLater();
        slot = view;
        if (view)
            view->setParent(owner);
    }

    QPointer<QWidget> _placeholder;
    QPointer<QWidget> _failure;
};
