#pragma once

// The longest texts the server takes in a field; a form stops typing there, so the
// server never has to refuse them.
namespace fieldlimits {

// A person's full name (sign-up, profile).
constexpr int fullNameLength = 120;

} // namespace fieldlimits
