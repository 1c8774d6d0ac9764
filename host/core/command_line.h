#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostcore {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);

// The program's arguments as the application's entry gets them: the program name
// dropped, the rest in order, each as UTF-8; an argument that is not valid UTF-8
// becomes an empty text in its place.
std::vector<std::string> argumentsToUtf8(int argc, const char *const *argv);

} // namespace hostcore
