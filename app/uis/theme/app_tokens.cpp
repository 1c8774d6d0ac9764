#include "uis/theme/app_tokens.h"

namespace {

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

} // namespace

const AppPalette &AppPalette::dark()
{
    static const AppPalette palette { rgb(0xC9A84C), rgb(0xE8C870), rgb(0x8B6320), rgb(0x0D0D0D),
                                      rgb(0x161614), rgb(0xF2E8D0), rgb(0xC5BAA5), rgb(0x1E1C16),
                                      rgb(0x2A2418), rgb(0x1E1A0E), rgb(0xDC5050) };
    return palette;
}

const AppPalette &AppPalette::light()
{
    static const AppPalette palette { rgb(0xC9A84C), rgb(0xE8C870), rgb(0x8B6320), rgb(0xF8FAFC),
                                      rgb(0xFFFFFF), rgb(0x0F172A), rgb(0x475569), rgb(0xF1F5F9),
                                      rgb(0xCBD5E1), rgb(0xFFF7ED), rgb(0xDC5050) };
    return palette;
}
