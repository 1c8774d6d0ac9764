#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostcore {

// The UTF-8 form of a UTF-16 text. Strict: a text holding an unpaired surrogate
// has no UTF-8 form and gives an empty text, as does no text at all.
std::string utf16ToUtf8(std::u16string_view text);
std::string utf16ToUtf8(const char16_t *text);

// The application's entry arguments from the split command line (program name
// first): the program name dropped, every other argument converted in order; one
// that is not valid UTF-16 becomes an empty text in its place.
std::vector<std::string> argumentsFromUtf16(const std::vector<std::u16string> &commandLine);

} // namespace hostcore
