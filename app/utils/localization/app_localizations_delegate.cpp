#include "utils/localization/app_localizations_delegate.h"

#include <QStringList>

QStringList AppLocalizationsDelegate::supportedLocales()
{
    return { QStringLiteral("ar"), QStringLiteral("ckb"), QStringLiteral("en") };
}

bool AppLocalizationsDelegate::isSupported(const QString &locale)
{
    return supportedLocales().contains(AppLocalizations(locale).locale());
}
