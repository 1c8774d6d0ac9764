#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;
class UrlLauncher;

// Opening a document the app links to (an identity document, a licence). A picture (by
// the file name at the end of its path: png, jpg, jpeg, gif, webp, bmp) shows in the
// picture preview inside the app: its loader sends the session's token to the API, so
// private documents show. Any other document opens in the system's browser, and only an
// http or https address with a host does; nothing else (tel:, mailto:, file:, a relative
// path) opens at all.
namespace documentlink {
bool isPicture(const QUrl &url);
bool opensOutside(const QUrl &url);
// Completes when the preview closes or the browser was asked; `launcher` is only asked
// for when the document opens outside.
QCoro::Task<> open(QWidget *context, std::function<UrlLauncher &()> launcher, QString address);
} // namespace documentlink
