#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;

// The colour of a QPushButton's label for its "buttonStyle" property (empty: the filled
// gold button; see AppTheme), in the look that darkModeActive chooses now. An icon on
// the button is drawn in it, so that on a filled button it stands out from the fill as
// the label does:
//   button->setIcon(appicons::icon(u"campaign"_s, buttonink::of(button)));
namespace buttonink {

QColor of(const QString &buttonStyle);
QColor of(const QAbstractButton *button);

} // namespace buttonink
