#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// Every administration form or management sheet opens over the whole page under its own
// object name; the overlay takes the sheet. The answer is the sheet's own (true once it
// saved), none when it was dismissed.
QCoro::Task<std::optional<bool>> presentFullHeight(QWidget *context, QWidget *sheet, QString objectName);
