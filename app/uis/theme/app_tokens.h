#pragma once

#include "toolkit/design_tokens.h"
#include "utils/constants/dark_mode.h"

#include <QColor>

// The design tokens of the application: its colours in their dark and light values, the
// corner radii and the spacings. Sizes are logical pixels.
struct AppPalette
{
    QColor gold; // accent and primary: selection, focus
    QColor lightGold;
    QColor deepGold;
    QColor background; // page
    QColor surface; // cards and sheets
    QColor text;
    QColor muted; // secondary text and icons
    QColor raised; // fields, chips, message bars, menus
    QColor line; // borders and dividers
    QColor selectedTint; // background of a selected item; the warm tint of gold panels
    QColor error; // failures, the offline state, destructive actions
    // Status colours, the same in both looks.
    QColor success; // finished, approved, paid, active; success messages
    QColor warning; // waiting work, warnings
    QColor info; // plain information
    QColor onStatus; // texts and icons on a filled status colour or a gold picture
    QColor accentStrong; // light gold on dark, deep gold on light
    QColor onAccent; // texts and icons on a gold fill
    // Pale backgrounds behind status texts.
    QColor successTint;
    QColor warningTint;
    QColor errorTint;
    QColor shadow;
    // A fabric colour dot: its ring, and its fill when the colour code cannot be read.
    QColor swatchRing;
    QColor swatchFallback;

    // The colour of a tone in this palette.
    QColor color(Tone tone) const;
    // The tokens of the toolkit that this palette puts in force.
    DesignTokens tokens(bool dark) const;

    static const AppPalette &dark();
    static const AppPalette &light();
    // The palette that darkModeActive chooses now.
    static const AppPalette &current() { return darkModeActive ? dark() : light(); }
};

// The colour of a tone in the look that darkModeActive chooses now.
inline QColor toneColor(Tone tone)
{
    return AppPalette::current().color(tone);
}

// The dark or the light colour of a pair, as darkModeActive chooses now.
inline QColor pickColor(const QColor &dark, const QColor &light)
{
    return darkModeActive ? dark : light;
}

// A colour with an opacity between 0 and 1.
inline QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

namespace appradius {
inline constexpr int tooltip = 10;
inline constexpr int chip = 12;
inline constexpr int menu = 14; // popup menus and message bars
inline constexpr int field = 18; // input fields and buttons
inline constexpr int button = 18;
inline constexpr int card = 24; // cards, dialogs, the top corners of sheets
inline constexpr int pill = 999;
} // namespace appradius

namespace appspacing {
inline constexpr int xs = 4;
inline constexpr int sm = 8;
inline constexpr int md = 12;
inline constexpr int lg = 16;
inline constexpr int xl = 24;
inline constexpr int xxl = 32;
} // namespace appspacing
