/*
 * Converts UTF-16 texts to UTF-8, joining surrogate pairs into one code point before encoding. The
 * argument conversion calls the text conversion for each entry, so one bad argument empties only
 * itself.
 */
#include "utf16_text.h"

namespace hostcore {

namespace {

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Callers pass no surrogates and nothing above U+10FFFF; neither is checked here.
void appendUtf8(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(char(0xC0 | (codePoint >> 6)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(char(0xE0 | (codePoint >> 12)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (codePoint >> 18)));
        out.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // Three bytes per unit is the upper bound, as a pair takes four bytes for two units, so the
    // text never regrows.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit)) {
            // Drops what was already converted, so no partial text gets out.
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
                return {};
            const char16_t low = text[++i];
            // D83D DE00 gives 10000 + F400 + 200 = 1F600, encoded as F0 9F 98 80.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else if (isLowSurrogate(unit)) {
            return {};
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string utf16ToUtf8(const char16_t *text)
{
    if (!text)
        return {};
    // The view ends at the first null unit, so the text must be terminated.
    return utf16ToUtf8(std::u16string_view(text));
}

std::vector<std::string> argumentsFromUtf16(const std::vector<std::u16string> &commandLine)
{
    std::vector<std::string> arguments;
    if (commandLine.size() <= 1)
        return arguments;
    arguments.reserve(commandLine.size() - 1);
    for (std::size_t i = 1; i < commandLine.size(); ++i)
        arguments.push_back(utf16ToUtf8(commandLine[i]));
    return arguments;
}

} // namespace hostcore
