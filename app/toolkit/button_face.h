#pragma once

class QPushButton;
class QWidget;

// The face of every push button that shows an icon and a label: the panel comes from the
// style (and so from the application's style sheet: fill, border, radius, padding), the
// icon and the label are placed here as one centred pair, the icon on the reading-start
// side, a small fixed gap between them, in both directions and whatever the direction of
// the application around the button. The label itself is still drawn by the style, in
// the colour and font the sheet gives the button's state. Buttons without an icon or
// without a label, and buttons with a menu, paint themselves as usual.
//
// The style's own label drawing leaves the pair split in a right-to-left interface (the
// label pushed to the far edge), and a style sheet draws its labels past any application
// style: one application-wide event filter paints the face of plain push buttons instead,
// so no screen changes. The same filter paints the keyboard's focus ring over Qt's own
// buttons that have it (keyboardfocus::ringDueOver): the one filter that paints buttons;
// the kit's buttons (KitButton) paint their own face and ring.
namespace buttonface {

// Puts the filter on the application (once; later calls do nothing).
void install();
// Takes it off again (what a benchmark compares the paint against).
void uninstall();

// Paints `button` (panel, icon and label) inside its paint event; false, painting
// nothing, when the button has no icon, no label or a menu and paints itself as usual.
// A push button class that paints itself calls it from its paintEvent.
bool paint(QPushButton *button);

} // namespace buttonface
