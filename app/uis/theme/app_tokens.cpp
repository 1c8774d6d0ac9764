#include "uis/theme/app_tokens.h"

namespace {

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

} // namespace

const AppPalette &AppPalette::dark()
{
    static const AppPalette palette {
        .gold = rgb(0xC9A84C),
        .lightGold = rgb(0xE8C870),
        .deepGold = rgb(0x8B6320),
        .background = rgb(0x0D0D0D),
        .surface = rgb(0x161614),
        .text = rgb(0xF2E8D0),
        .muted = rgb(0xC5BAA5),
        .raised = rgb(0x1E1C16),
        .line = rgb(0x2A2418),
        .selectedTint = rgb(0x1E1A0E),
        .error = rgb(0xDC5050),
        .success = rgb(0x4CAF7D),
        .warning = rgb(0xE8A020),
        .info = rgb(0x5BB3E4),
        .onStatus = rgb(0xFFFFFF),
        .accentStrong = rgb(0xE8C870),
        .onAccent = rgb(0x0D0D0D),
        .successTint = rgb(0x0E1A12),
        .warningTint = rgb(0x211B08),
        .errorTint = rgb(0x3B1010),
        .shadow = rgb(0x000000),
        .swatchRing = rgb(0xE0E0E0),
        .swatchFallback = rgb(0x9E9E9E),
    };
    return palette;
}

const AppPalette &AppPalette::light()
{
    static const AppPalette palette {
        .gold = rgb(0xC9A84C),
        .lightGold = rgb(0xE8C870),
        .deepGold = rgb(0x8B6320),
        .background = rgb(0xF8FAFC),
        .surface = rgb(0xFFFFFF),
        .text = rgb(0x0F172A),
        .muted = rgb(0x475569),
        .raised = rgb(0xF1F5F9),
        .line = rgb(0xCBD5E1),
        .selectedTint = rgb(0xFFF7ED),
        .error = rgb(0xDC5050),
        .success = rgb(0x4CAF7D),
        .warning = rgb(0xE8A020),
        .info = rgb(0x5BB3E4),
        .onStatus = rgb(0xFFFFFF),
        .accentStrong = rgb(0x8B6320),
        .onAccent = rgb(0xF8FAFC),
        .successTint = rgb(0xF1F5F9),
        .warningTint = rgb(0xFFF3D6),
        .errorTint = rgb(0xFFDAD6),
        .shadow = rgb(0x000000),
        .swatchRing = rgb(0xE0E0E0),
        .swatchFallback = rgb(0x9E9E9E),
    };
    return palette;
}

QColor AppPalette::color(Tone tone) const
{
    return tokens(true).color(tone);
}

DesignTokens AppPalette::tokens(bool dark) const
{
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
    t.scrim = QColor(shadow.red(), shadow.green(), shadow.blue(), 138);
    t.dark = dark;
    return t;
}
