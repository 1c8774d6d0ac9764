#pragma once

#include "toolkit/design_tokens.h"
#include "uis/theme/app_theme.h"

#include <QString>

class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Pieces of the store's card lists (its ads, its drivers and their applications, the
// price-quote requests): each card is made again when what it shows changes.
namespace merchantcards {

// A phone number kept left to right inside any text ("+964..." on an Arabic page).
QString ltr(const QString &number);

// A wrapped line of a card; names, places and the customer's words start at the page's
// start edge, whatever their script.
QLabel *line(TextRole role, const QString &name, QWidget *parent, Tone tone, const QString &text);

// Takes every card out of `cards`: gone from the page now, deleted once any click on it
// has been handled.
void discardCards(QLayout *cards);

// The page's raised action at the bottom trailing corner ("add a driver", "new ad"),
// added below everything in `layout`.
QPushButton *addBottomAction(QVBoxLayout *layout, QWidget *parent, const QString &name);

} // namespace merchantcards
