/*
 * Holds the dark and light palettes, each built at its first use and then shared by reference, and
 * turns a palette into the toolkit's DesignTokens. A tone lookup takes the same road: color()
 * builds the tokens and asks them, so tokens() is the one place where palette fields are matched
 * to token fields.
 */
#include "uis/theme/app_tokens.h"

namespace {

QColor tokenRgb(QRgb value)
{
    // fromRgb ignores the alpha byte, so 0xC9A84C, whose alpha byte is 0, still gives an opaque
    // colour.
    return QColor::fromRgb(value);
}

} // namespace

const AppPalette &AppPalette::dark()
{
    static const AppPalette palette {
        .gold = tokenRgb(0xC9A84C),
        .lightGold = tokenRgb(0xE8C870),
        .deepGold = tokenRgb(0x8B6320),
        .background = tokenRgb(0x0D0D0D),
        .surface = tokenRgb(0x161614),
        .text = tokenRgb(0xF2E8D0),
        .muted = tokenRgb(0xC5BAA5),
        .raised = tokenRgb(0x1E1C16),
        .line = tokenRgb(0x2A2418),
        .selectedTint = tokenRgb(0x1E1A0E),
        .error = tokenRgb(0xDC5050),
        .success = tokenRgb(0x4CAF7D),
        .warning = tokenRgb(0xE8A020),
        .info = tokenRgb(0x5BB3E4),
        .onStatus = tokenRgb(0xFFFFFF),
        .accentStrong = tokenRgb(0xE8C870),
        .onAccent = tokenRgb(0x0D0D0D),
        .successTint = tokenRgb(0x0E1A12),
        .warningTint = tokenRgb(0x211B08),
        .errorTint = tokenRgb(0x3B1010),
        .shadow = tokenRgb(0x000000),
        .swatchRing = tokenRgb(0xE0E0E0),
        .swatchFallback = tokenRgb(0x9E9E9E),
    };
    return palette;
}

const AppPalette &AppPalette::light()
{
    // accentStrong repeats the literal of deepGold here and that of lightGold in dark(), so a
    // change to either gold has to be made in both fields.
    static const AppPalette palette {
        .gold = tokenRgb(0xC9A84C),
        .lightGold = tokenRgb(0xE8C870),
        .deepGold = tokenRgb(0x8B6320),
        .background = tokenRgb(0xF8FAFC),
        .surface = tokenRgb(0xFFFFFF),
        .text = tokenRgb(0x0F172A),
        .muted = tokenRgb(0x475569),
        .raised = tokenRgb(0xF1F5F9),
        .line = tokenRgb(0xCBD5E1),
        .selectedTint = tokenRgb(0xFFF7ED),
        .error = tokenRgb(0xDC5050),
        .success = tokenRgb(0x4CAF7D),
        .warning = tokenRgb(0xE8A020),
        .info = tokenRgb(0x5BB3E4),
        .onStatus = tokenRgb(0xFFFFFF),
        .accentStrong = tokenRgb(0x8B6320),
        .onAccent = tokenRgb(0xF8FAFC),
        .successTint = tokenRgb(0xF1F5F9),
        .warningTint = tokenRgb(0xFFF3D6),
        .errorTint = tokenRgb(0xFFDAD6),
        .shadow = tokenRgb(0x000000),
        .swatchRing = tokenRgb(0xE0E0E0),
        .swatchFallback = tokenRgb(0x9E9E9E),
    };
    return palette;
}

QColor AppPalette::color(Tone tone) const
{
    // The flag only fills the tokens' dark field; the colours are this palette's own whichever
    // value is passed.
    return tokens(true).color(tone);
}

DesignTokens AppPalette::tokens(bool dark) const
{
    // A new palette field reaches the toolkit only once it is copied here; swatchRing and
    // swatchFallback are not passed on.
    DesignTokens t;
    t.accent = gold;
    t.accentLight = lightGold;
    t.accentDeep = deepGold;
    t.accentStrong = accentStrong;
    t.onAccent = onAccent;
    t.page = background;
    t.surface = surface;
    t.text = text;
    t.muted = muted;
    t.raised = raised;
    t.line = line;
    t.selectedTint = selectedTint;
    t.error = error;
    t.onError = onStatus;
    t.success = success;
    t.warning = warning;
    t.info = info;
    t.successTint = successTint;
    t.warningTint = warningTint;
    t.errorTint = errorTint;
    t.shadow = shadow;
    // The shadow colour at alpha 138 of 255, about 54 % opaque, so what lies beneath still shows
    // through.
    t.scrim = QColor(shadow.red(), shadow.green(), shadow.blue(), 138);
    t.dark = dark;
    return t;
}
