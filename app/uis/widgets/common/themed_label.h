#pragma once

#include "uis/theme/app_theme.h"

#include <QColor>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// Texts that screens build from the theme's text styles.
namespace ThemedLabel {

// A word-wrapping label named `objectName`, in the font of the text style `role`.
QLabel *create(TextRole role, const QString &objectName, QWidget *parent);

// Paints the label's text in `color`.
void setColor(QLabel *label, const QColor &color);

// A label aligns its text by the text's own direction; a Latin date or name on an
// Arabic page still belongs at the start edge of the layout, which runs in `direction`.
// The vertical alignment is kept.
void alignToStart(QLabel *label, Qt::LayoutDirection direction);

} // namespace ThemedLabel
