#pragma once

#include "utils/localization/app_localizations.h"

#include <QString>

// The language the application shows now. Texts made away from any widget (the failure
// text a provider keeps) are written in it; the root view sets it with every change of
// language. Arabic until then.
AppLocalizations currentLocalizations();
void setCurrentLanguage(const QString &locale);
