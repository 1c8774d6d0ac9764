#pragma once

#include <QColor>

class QLineEdit;
class QPainter;
class QPainterPath;
class QRectF;
class QWidget;

// What the keyboard gets from every button of the application, whichever class draws it
// (the kit's buttons, Qt's push and tool buttons in any of the theme's looks):
//  - Enter and Return press a focused button of Qt's as Space does (the kit's buttons,
//    KitButton, do it themselves);
//  - Enter in the last field of a form presses the form's main button (a KitButton that
//    says it is one) when that is the next stop of the Tab order; a field that answers
//    Enter itself (setAnswersEnterItself) keeps its own answer;
//  - Alt+Left and the Back key go back as Escape does (a sheet closes, a page goes back);
//  - a focus ring shows on a button that has the keyboard's focus, never on one focused
//    by a click, in a colour that stands out from the page and from the gold fill in both
//    looks: the kit's buttons paint it themselves, buttonface paints it over Qt's;
//  - a control focused from the keyboard (or by the program after a key) is scrolled into
//    sight in every scroll area around it;
//  - a scroll area that holds controls is no Tab stop of its own (Tab goes on to its
//    controls, whose page keys scroll it); one that holds only text stays a stop, named by
//    what it shows, and its arrows and page keys scroll it;
//  - a control disabled or hidden while it has the focus (a button off while its press
//    waits for the server, a list that loads again) gets the focus back when it can take
//    it again, unless the user pressed a key or a mouse button meanwhile: the keyboard
//    user goes on where they were.
// One application-wide event filter does it; it sees no paint.
namespace keyboardfocus {

// Puts the filter on the application (once; later calls do nothing).
void install();

// Whether `widget` has the focus and got it from the keyboard (Tab, Shift+Tab, a
// shortcut, the program), not from a mouse click or a window coming to the front.
bool hasKeyboardFocus(const QWidget *widget);

// The control the user is on: the focused one, or the one that lost the focus a moment
// ago by being disabled or hidden (a button off while its press waits for the server)
// when the focus has not moved on since. What a sheet or a dialog gives the focus back
// to when it closes.
QWidget *currentControl();

// Whether a field answers Enter itself (a search that runs, a chat that sends): Enter in it
// then presses no main button after it.
void setAnswersEnterItself(QLineEdit *field, bool answers);

// Whether `widget` is one of Qt's own buttons that has the keyboard's focus, whose ring is
// painted over it from outside (buttonface): not the kit's, which paint their own, and not
// a check box or a radio button, which keep the style's focus frame.
bool ringDueOver(const QWidget *widget);

// The ring's colour in the current look.
QColor ringColor();

// How far the ring reaches inside a control's shape, in pixels: its line and the band of
// the page's colour inside it. Text a control shows keeps clear of it.
constexpr int ringDepth = 4;

// Draws the ring along the inside of `shape` (widget coordinates): a line of the ring's
// colour at the edge with a band of the page's colour inside it, so it shows on a gold
// fill as well as on the page.
void paintRing(QPainter &painter, const QPainterPath &shape);

// The shape of the ring of a button of `box` (widget coordinates): its edge, its corners
// rounded as a button's.
QPainterPath buttonRingShape(const QRectF &box);

// The ring of a button of `box` (widget coordinates), along buttonRingShape(box).
void paintButtonRing(QPainter &painter, const QRectF &box);

} // namespace keyboardfocus
