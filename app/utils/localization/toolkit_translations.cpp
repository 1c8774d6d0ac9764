/*
 * Keeps at most one Qt translator installed and swaps it when the language changes. setLanguage
 * loads the next one, takes the old one out, then installs the new one and notes its language; the
 * destructor removes the last.
 */
#include "utils/localization/toolkit_translations.h"

#include "utils/localization/app_localizations.h"
#include "utils/localization/kurdish_material_localizations_delegate.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

ToolkitTranslations::ToolkitTranslations() = default;

ToolkitTranslations::~ToolkitTranslations()
{
    if (_translator)
        QCoreApplication::removeTranslator(_translator.get());
}

void ToolkitTranslations::setLanguage(const QString &locale)
{
    const QString code = AppLocalizations(locale).locale();
    std::unique_ptr<QTranslator> next = KurdishMaterialLocalizationsDelegate::isSupported(code)
        ? KurdishMaterialLocalizationsDelegate::load(code)
        : qtTranslator(code);
    if (_translator)
        QCoreApplication::removeTranslator(_translator.get());
    _translator = std::move(next);
    // Cleared before the test, so a failed load leaves no name instead of the previous language's.
    _language.clear();
    if (_translator) {
        QCoreApplication::installTranslator(_translator.get());
        // The name comes from the loaded texts, not from the request: after "ckb" it tells of
        // Arabic.
        _language = _translator->language();
    }
}

QString ToolkitTranslations::installedLanguage() const
{
    return _language;
}

std::unique_ptr<QTranslator> ToolkitTranslations::qtTranslator(const QString &code)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(u"qtbase_"_s + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}
