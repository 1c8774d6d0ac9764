#pragma once

class QWidget;

// Every text widget of the application draws its text in one face per word: a label, a
// button, a line edit, a multi-line editor, a combo box and any widget that shows a
// `text` property get, just before they paint (an editor: whenever its text or its font
// changes), their font with the family first that has all the Arabic-script letters of
// what they show (textface::forText). A Kurdish name in the Arabic interface is then
// drawn in Vazirmatn whole and joins, and the widget turns back to the inherited family
// list when its text no longer needs it. One application-wide event filter does it, so
// no screen changes.
namespace textfaces {

// Puts the filter on the application (once; later calls do nothing).
void install();

// Gives `widget` the font for what it shows now; what the filter does before a paint.
void follow(QWidget *widget);

} // namespace textfaces
