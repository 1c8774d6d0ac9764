#pragma once

#include <QColor>

class QWidget;

// The colours a screen paints with, named by what they mean rather than by value, so
// one choice in build() holds in both looks. Status colours keep their meaning on
// every screen: success for finished, approved, paid and active states; warning for
// waiting work; danger for failed, canceled, rejected and destructive actions; info
// for plain information; accent (gold) for the brand, money figures and states that
// wait on someone else.
enum class Tone {
    // Texts and icons.
    text,
    muted, // secondary texts and icons
    accent, // gold
    accentLight,
    accentDeep,
    accentStrong, // light gold in the dark look, deep gold in the light look
    onAccent, // texts and icons on a gold fill
    success,
    warning,
    info,
    danger,
    onStatus, // texts and icons on a filled status colour or a gold picture
    // Surfaces and tints.
    page,
    surface, // cards, sheets, dialogs
    raised, // fields, chips, menus
    line, // borders and dividers
    warmTint, // a selected item, gold-tinted panels
    successTint,
    warningTint,
    dangerTint,
    shadow,
};

// The colours, radii and spacings that the toolkit's own widgets paint with, in one
// place. The theme fills them (install) whenever the look changes, together with the
// application palette; until then they hold the dark look, the program's first look.
//
// Toolkit widgets read current() while they paint, so a change of theme reaches them
// with the next repaint (install asks every widget for one). Child widgets of the
// standard kinds (labels, buttons, fields) follow the application palette and style
// sheet instead; the palette roles that matter map onto these tokens:
//   Window = page, Base = surface, AlternateBase/Button = raised, WindowText/Text = text,
//   PlaceholderText = muted, Mid = line, Highlight = accent, HighlightedText = onAccent.
// A standard widget whose text takes a tone (bindTextTone) gets it again at every install.
struct DesignTokens
{
    QColor accent { 0xC9, 0xA8, 0x4C }; // gold: selection, focus, accents
    QColor accentLight { 0xE8, 0xC8, 0x70 };
    QColor accentDeep { 0x8B, 0x63, 0x20 };
    QColor accentStrong { 0xE8, 0xC8, 0x70 };
    QColor onAccent { 0x0D, 0x0D, 0x0D }; // text and icons on the accent
    QColor page { 0x0D, 0x0D, 0x0D }; // page background
    QColor surface { 0x16, 0x16, 0x14 }; // cards, sheets, dialogs
    QColor text { 0xF2, 0xE8, 0xD0 };
    QColor muted { 0xC5, 0xBA, 0xA5 }; // secondary text and icons
    QColor raised { 0x1E, 0x1C, 0x16 }; // fields, chips, message bars, menus
    QColor line { 0x2A, 0x24, 0x18 }; // borders, dividers
    QColor selectedTint { 0x1E, 0x1A, 0x0E }; // background of a selected item
    QColor error { 0xDC, 0x50, 0x50 };
    QColor onError { 0xFF, 0xFF, 0xFF };
    QColor success { 0x4C, 0xAF, 0x7D };
    QColor warning { 0xE8, 0xA0, 0x20 };
    QColor info { 0x5B, 0xB3, 0xE4 };
    QColor successTint { 0x0E, 0x1A, 0x12 };
    QColor warningTint { 0x21, 0x1B, 0x08 };
    QColor errorTint { 0x3B, 0x10, 0x10 };
    QColor shadow { 0, 0, 0 };
    QColor scrim { 0, 0, 0, 138 }; // behind sheets and dialogs

    int radiusSmall = 12;
    int radiusMedium = 18;
    int radiusLarge = 24; // sheets' top corners, dialogs, cards
    int spacing = 16; // the usual gap between blocks

    bool dark = true;

    // The colour of a tone in these tokens.
    QColor color(Tone tone) const;

    // The tokens in force.
    static const DesignTokens &current();
    // Puts new tokens in force, gives every text bound to a tone its new colour and
    // repaints every widget.
    static void install(const DesignTokens &tokens);
    // Gives every text bound to a tone its colour in the tokens in force. A new
    // application style sheet gives widgets back the palettes they had before it, so
    // the theme calls this once its style sheet is in place.
    static void refreshTextTones();

    // Paints the widget's text (the window, text and button text roles of its palette)
    // in `tone` at `opacity`, now and at every later install, so a label set once in
    // build() follows the look by itself. Setting the same tone again costs nothing.
    static void bindTextTone(QWidget *widget, Tone tone, qreal opacity = 1.0);
    // The tone bound to the widget's text, if any.
    static bool hasTextTone(const QWidget *widget, Tone *tone = nullptr);
};
