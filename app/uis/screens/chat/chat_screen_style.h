#pragma once

#include <QString>
#include <functional>

class AppBar;
class AppLocalizations;
class NetworkErrorWidget;
class QStackedWidget;
class QToolButton;
class QWidget;

// Building blocks that the chat inbox and the chat room share.
namespace chatstyle {

// A flat refresh button, named `objectName`, at the end of `appBar`.
QToolButton *addRefreshButton(AppBar *appBar, const QString &objectName);
// The refresh button's tooltip and icon in the language and look in force.
void restyleRefreshButton(QToolButton *button, const AppLocalizations &texts);

// A page that holds `view` at its top, at the screen's padding.
QWidget *paddedPage(QWidget *view, QWidget *parent);

// An empty page of `views`, at the screen's padding, that holds the failure widget at its top.
QWidget *addErrorPage(QStackedWidget *views);
// The failure widget at the top of `page` that shows `message` in the look in force:
// `current` when it already does, otherwise a new one named `objectName` in its place
// (the component takes its colours when made).
NetworkErrorWidget *errorWidget(NetworkErrorWidget *current, QWidget *page, const QString &message,
                                const QString &objectName, std::function<void()> onRetry);

} // namespace chatstyle
