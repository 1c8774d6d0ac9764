/*
 * Lists the languages offered and tests a locale by its language part, so "en_US" passes as "en".
 */
#include "utils/localization/app_localizations_delegate.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QStringList AppLocalizationsDelegate::supportedLocales()
{
    return { u"ar"_s, u"ckb"_s, u"en"_s };
}

bool AppLocalizationsDelegate::isSupported(const QString &locale)
{
    return supportedLocales().contains(AppLocalizations(locale).locale());
}
