#include "utils/localization/plural_forms.h"

#include "utils/localization/app_localizations.h"
#include "utils/localization/translation_table.h"

QString pluralCategory(const QString &language, qint64 count)
{
    const qint64 n = count < 0 ? -count : count;
    if (language == QLatin1String("ar")) {
        const qint64 lastTwo = n % 100;
        if (n == 0)
            return QStringLiteral("zero");
        if (n == 1)
            return QStringLiteral("one");
        if (n == 2)
            return QStringLiteral("two");
        if (lastTwo >= 3 && lastTwo <= 10)
            return QStringLiteral("few");
        if (lastTwo >= 11)
            return QStringLiteral("many");
        return QStringLiteral("other");
    }
    return n == 1 ? QStringLiteral("one") : QStringLiteral("other");
}

QString countText(const AppLocalizations &texts, const QString &key, qint64 count)
{
    // The form only from the language itself: another language's form would be a text
    // in the wrong language, its "other" text is not.
    const TranslationTable::LanguageMap *own = TranslationTable::instance().language(texts.locale());
    const QString formKey = TranslationTable::pluralFormKey(key, pluralCategory(texts.locale(), count));
    const auto form = own ? own->constFind(formKey) : TranslationTable::LanguageMap::const_iterator();
    QString text = own && form != own->constEnd() ? form.value() : texts.t(key);
    return text.replace(QLatin1String("@count"), QString::number(count));
}
