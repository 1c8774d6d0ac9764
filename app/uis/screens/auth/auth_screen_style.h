#pragma once

#include "toolkit/design_tokens.h"
#include "uis/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QString>

class AppBar;
class AppLocalizations;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Small building blocks that the language, introduction, sign-in and profile
// completion screens share.
namespace authstyle {

// The text of `key`, or `fallback` when the table lacks the key.
QString textOr(const AppLocalizations &texts, const QString &key, const QString &fallback);

// Fills the screen's background and lays it out as a column without margins or
// spacing; returns the column.
QVBoxLayout *pageColumn(QWidget *screen);
// An app bar for the top of the screen with the logo at its start.
AppBar *logoAppBar(QWidget *screen);

// A word-wrapping label in a text style of the theme; only size and weight are set,
// so the family keeps following the language.
QLabel *textLabel(const QString &objectName, TextRole role, Qt::Alignment alignment, QWidget *parent,
                  std::optional<QFont::Weight> weight = std::nullopt);
// The label's text in a tone of the theme, followed through every change of look.
void setTextTone(QLabel *label, Tone tone, qreal opacity = 1.0);

// An icon of the icon font, drawn at `size` in `color`, as a label.
QLabel *iconLabel(const QString &objectName, QWidget *parent);
void setIcon(QLabel *label, const QString &name, const QColor &color, int size);

// A vertically scrolling, transparent area whose content is a column centred in the
// width, at most `maxWidth` wide, with `margins` around it. The column's layout is
// returned through `column`.
QScrollArea *centredScrollColumn(int maxWidth, const QMargins &margins, QVBoxLayout *&column,
                                 QWidget *parent);

} // namespace authstyle
