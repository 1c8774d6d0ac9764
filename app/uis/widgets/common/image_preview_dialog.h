#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

// A picture from the network shown whole in a dialog over the page, which the user can
// zoom and pan, with a close button at the top end. While it loads a progress box
// stands in; when it cannot be loaded, a box with a broken-image mark and "Connection
// Failed". Completes when the dialog closes. Parts: "imagePreview" (the dialog),
// "imagePreviewViewer", "imagePreviewClose", "imagePreviewFailed".
namespace imagepreviewdialog {
QCoro::Task<> show(QWidget *context, QString address);
}
