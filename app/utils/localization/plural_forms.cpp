/*
 * Words a count in two steps: pluralCategory names the form its number takes, then countText looks
 * that form up in the language's own map and, failing that, takes the key's plain text.
 */
#include "utils/localization/plural_forms.h"

#include "utils/localization/app_localizations.h"
#include "utils/localization/translation_table.h"

using namespace Qt::StringLiterals;

QString pluralCategory(const QString &language, qint64 count)
{
    const qint64 n = count < 0 ? -count : count;
    if (language == QLatin1String("ar")) {
        const qint64 lastTwo = n % 100;
        if (n == 0)
            return u"zero"_s;
        if (n == 1)
            return u"one"_s;
        if (n == 2)
            return u"two"_s;
        // Zero, one and two matched the whole number; from here the last two digits decide: 103
        // gives 3, few; 111 gives 11, many; 102 gives 2, other.
        if (lastTwo >= 3 && lastTwo <= 10)
            return u"few"_s;
        if (lastTwo >= 11)
            return u"many"_s;
        return u"other"_s;
    }
    return n == 1 ? u"one"_s : u"other"_s;
}

QString countText(const AppLocalizations &texts, const QString &key, qint64 count)
{
    // The form only from the language itself: another language's form would be a text
    // in the wrong language, its "other" text is not.
    const TranslationTable::LanguageMap *own = TranslationTable::instance().language(texts.locale());
    const QString formKey = TranslationTable::pluralFormKey(key, pluralCategory(texts.locale(), count));
    // Without a map of its own the iterator is only a placeholder, so `own` is tested before it is
    // read.
    const auto form = own ? own->constFind(formKey) : TranslationTable::LanguageMap::const_iterator();
    QString text = own && form != own->constEnd() ? form.value() : texts.t(key);
    return text.replace(QLatin1String("@count"), QString::number(count));
}
