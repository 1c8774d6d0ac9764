#pragma once

#include "utils/localization/app_localizations.h"

// Hands the application frame an AppLocalizations for its language.
class AppLocalizationsDelegate
{
public:
    // The frame's languages, in the order it offers them.
    static QStringList supportedLocales();

    // True for "ar", "ckb" and "en" (a country part is ignored).
    static bool isSupported(const QString &locale);

    // Completes at once: the table is compiled into the program.
    static AppLocalizations load(const QString &locale) { return AppLocalizations(locale); }

    // The table never changes while the program runs.
    static bool shouldReload() { return false; }
};
