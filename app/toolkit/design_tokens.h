#pragma once

#include <QColor>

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
struct DesignTokens
{
    QColor accent { 0xC9, 0xA8, 0x4C }; // gold: selection, focus, accents
    QColor accentLight { 0xE8, 0xC8, 0x70 };
    QColor accentDeep { 0x8B, 0x63, 0x20 };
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
    QColor scrim { 0, 0, 0, 138 }; // behind sheets and dialogs

    int radiusSmall = 12;
    int radiusMedium = 18;
    int radiusLarge = 24; // sheets' top corners, dialogs, cards
    int spacing = 16; // the usual gap between blocks

    bool dark = true;

    // The tokens in force.
    static const DesignTokens &current();
    // Puts new tokens in force and repaints every widget.
    static void install(const DesignTokens &tokens);
};
