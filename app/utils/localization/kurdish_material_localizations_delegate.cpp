/*
 * Lends Qt's Arabic control texts to the one language that needs them:
 * ToolkitTranslations::setLanguage asks isSupported first and calls load only when it is true.
 */
#include "utils/localization/kurdish_material_localizations_delegate.h"

#include "utils/localization/app_localizations.h"
#include "utils/localization/toolkit_translations.h"

#include <QTranslator>

using namespace Qt::StringLiterals;

bool KurdishMaterialLocalizationsDelegate::isSupported(const QString &locale)
{
    return AppLocalizations(locale).locale() == QLatin1String("ckb");
}

std::unique_ptr<QTranslator> KurdishMaterialLocalizationsDelegate::load(const QString &)
{
    return ToolkitTranslations::qtTranslator(u"ar"_s);
}
