#pragma once

#include <QString>
#include <optional>

// Iraqi phone numbers as the sign-in form and the driver and company forms take them.

// The number in international form ("+964" and digits), or none. Arabic-Indic and
// Persian digits count as their ASCII values; every other non-digit (spaces, dashes,
// brackets, the plus sign) is dropped, and so is a leading "00". Then 13 digits starting
// "9647" or "964" get a "+", 11 digits starting "07" lose the "0" and get "+964", and
// 10 digits starting "7" get "+964"; anything else is none. A 13-digit landline
// ("964" and another fourth digit) is normalised too: isIraqiMobileNumber tells it apart.
std::optional<QString> normalizeIraqiPhoneNumber(const QString &text);

// The text with its Arabic-Indic and Persian digits as ASCII digits, everything else as
// it is: how identity, licence and plate numbers are stored, as phone numbers are.
QString westernDigits(const QString &text);

// True for exactly "+9647" followed by nine ASCII digits.
bool isIraqiMobileNumber(const QString &number);
