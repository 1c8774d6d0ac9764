#pragma once

#include <QString>

// The account's role, which decides the workspace the user sees. The order of the
// values is relied upon (the first screen compares positions): keep it.
enum class AppRole {
    customer,
    merchant,
    orderCompany,
    driver,
    admin,
    unknown,
};

// Reads the server's wire text ("customer", "merchant", "order_company", "driver",
// "admin"), trimmed and compared without case; anything else, also an empty or null
// text, is `unknown`.
AppRole appRoleFromApi(const QString &text);
