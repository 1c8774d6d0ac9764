#pragma once

#include "toolkit/design_tokens.h"
#include "uis/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// Texts that screens build from the theme's text styles.
namespace themedlabel {

// A word-wrapping label named `objectName`, in the font of the text style `role`.
QLabel *create(TextRole role, const QString &objectName, QWidget *parent);

// A word-wrapping label in the text style `role` whose text takes the tone `tone`, now
// and after every change of look: set once in build(), rebuild() then sets only the text.
//   _total = themedlabel::create(TextRole::titleMedium, u"orderTotal"_s, this, Tone::accent);
QLabel *create(TextRole role, const QString &objectName, QWidget *parent, Tone tone);

// The same label in the weight `weight` (a bold name, a semi-bold amount).
QLabel *create(TextRole role, const QString &objectName, QWidget *parent, Tone tone, QFont::Weight weight);

// `font` in the weight `weight`.
QFont weighted(QFont font, QFont::Weight weight);

// The system's fixed-width font at the size of the text style `role`: order and
// shipment numbers whose digits line up.
QFont monospaced(TextRole role);

// Gives the label's text the tone `tone` (at `opacity`) for good; the same tone again
// costs nothing, so rebuild() may set a tone that follows the data (a status).
void setTone(QLabel *label, Tone tone, qreal opacity = 1.0);

// Paints the label's text in `color` (a colour that is not one of the theme's tones).
void setColor(QLabel *label, const QColor &color);

// A label aligns its text by the text's own direction; a Latin date or name on an
// Arabic page still belongs at the start edge of the layout, which runs in `direction`.
// The vertical alignment is kept.
void alignToStart(QLabel *label, Qt::LayoutDirection direction);

// alignToStart() for every label under `root`, in the direction of `root`.
void alignAllToStart(QWidget *root);

// `text` (a phone number, a code) kept left to right inside a right-to-left line; an
// empty text stays empty.
QString isolatedLtr(const QString &text);

} // namespace themedlabel
