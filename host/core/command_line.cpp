/*
 * Turns the raw argument vector into a list of texts that are all well-formed UTF-8. Each argument
 * passes the validator before it is copied, so a bad one costs only its own text and later
 * positions do not shift.
 */
#include "command_line.h"

namespace hostcore {

bool isValidUtf8(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // These bounds apply to the second byte alone; some lead bytes narrow them. E0 80 80 fails
        // because 80 is below A0.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong
            else if (lead == 0xED)
                high = 0x9F; // UTF-16 surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90; // overlong
            else if (lead == 0xF4)
                high = 0x8F; // past U+10FFFF
        } else {
            return false;
        }
        // i is below size here, so the subtraction cannot wrap, and the reads below stay inside
        // the text.
        if (size - i < length)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

std::vector<std::string> argumentsToUtf8(int argc, const char *const *argv)
{
    std::vector<std::string> arguments;
    // Guards the reserve below: argc 0 would become a huge size.
    if (argc <= 1 || !argv)
        return arguments;
    arguments.reserve(std::size_t(argc - 1));
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (argument && isValidUtf8(argument))
            arguments.emplace_back(argument);
        else
            arguments.emplace_back();
    }
    return arguments;
}

} // namespace hostcore
