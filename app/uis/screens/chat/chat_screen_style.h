#pragma once

#include <QString>

class AppBar;
class AppLocalizations;
class QToolButton;

// Building blocks that the chat inbox and the chat room share.
namespace chatstyle {

// A flat refresh button, named `objectName`, at the end of `appBar`.
QToolButton *addRefreshButton(AppBar *appBar, const QString &objectName);
// The refresh button's tooltip and icon in the language and look in force.
void restyleRefreshButton(QToolButton *button, const AppLocalizations &texts);

} // namespace chatstyle
