/*
 * Finds the text of a key for one language and tells which language applies. An AppLocalizations
 * holds just a language code, and t() searches the shared translation table at each call. The
 * language can come from two separate places: a property that provide() sets on an object and of()
 * finds by walking up the parents, or the process-wide value behind setCurrentLanguage(). Setting
 * one leaves the other as it was.
 */
#include "utils/localization/app_localizations.h"

#include "utils/localization/current_language.h"
#include "utils/localization/translation_table.h"

#include <QObject>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// The dynamic property that marks a localization scope.
constexpr char scopeProperty[] = "kestovaLocale";

QString languageCode(const QString &locale)
{
    for (qsizetype i = 0; i < locale.size(); ++i) {
        if (locale.at(i) == u'_' || locale.at(i) == u'-')
            return locale.left(i);
    }
    return locale;
}

} // namespace

AppLocalizations::AppLocalizations(const QString &locale)
    : _locale(languageCode(locale))
{ }

QString AppLocalizations::t(const QString &key) const
{
    const TranslationTable &table = TranslationTable::instance();
    const TranslationTable::LanguageMap *own = table.language(_locale);
    if (own) {
        const auto it = own->constFind(key);
        if (it != own->constEnd())
            return it.value();
    }
    // English only when the language lacks the key: a start in another language never
    // reads it otherwise.
    const TranslationTable::LanguageMap *english = table.language(u"en"_s);
    // Both pointers are equal when this language is English, and a second search of the same map
    // would miss again.
    if (english && english != own) {
        const auto it = english->constFind(key);
        if (it != english->constEnd())
            return it.value();
    }
    return key;
}

AppLocalizations AppLocalizations::of(const QObject *context)
{
    for (const QObject *object = context; object; object = object->parent()) {
        // An object without the property gives an invalid QVariant, and the walk goes on to its
        // parent.
        const QVariant locale = object->property(scopeProperty);
        if (locale.isValid())
            return AppLocalizations(locale.toString());
    }
    return AppLocalizations(u"ar"_s);
}

void AppLocalizations::provide(QObject *scope, const QString &locale)
{
    scope->setProperty(scopeProperty, languageCode(locale));
}

namespace {

QString &currentLanguage()
{
    static QString language = u"ar"_s;
    return language;
}

} // namespace

AppLocalizations currentLocalizations()
{
    return AppLocalizations(currentLanguage());
}

void setCurrentLanguage(const QString &locale)
{
    // Going through AppLocalizations cuts the country part, so "ar_IQ" is kept as "ar".
    currentLanguage() = AppLocalizations(locale).locale();
}

bool AppLocalizations::isRtl(const QString &code)
{
    return code == QLatin1String("ar") || code == QLatin1String("ckb");
}
