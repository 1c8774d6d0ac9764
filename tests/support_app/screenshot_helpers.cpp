#include "screenshot_helpers.h"

#include "accessibility_walk.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/translation_table.h"

#include <QRegularExpression>

namespace testsupport {

using namespace Qt::StringLiterals;

namespace {

QList<QStringList> &allowedStack()
{
    static QList<QStringList> stack;
    return stack;
}

// The language of the nearest localization scope above `widget` (AppLocalizations::provide
// sets it); empty when there is none, as for a gallery of widgets built in one language.
QString scopeLanguage(const QWidget *widget)
{
    for (const QObject *object = widget; object; object = object->parent()) {
        if (object->property("kestovaLocale").isValid())
            return AppLocalizations::of(object).locale();
    }
    return {};
}

} // namespace

AllowShownTexts::AllowShownTexts(QStringList texts)
    : _texts(std::move(texts))
{
    allowedStack().append(_texts);
}

AllowShownTexts::~AllowShownTexts()
{
    allowedStack().removeLast();
}

QStringList AllowShownTexts::all()
{
    QStringList texts;
    for (const QStringList &some : std::as_const(allowedStack()))
        texts += some;
    return texts;
}

bool isRawCode(const QString &text)
{
    static const QRegularExpression code(u"^[a-z]+(?:_[a-z]+)+$"_s);
    return code.match(text).hasMatch();
}

QStringList untranslatedTextsUnder(QWidget *root, const QString &language, const QStringList &allowed)
{
    QString code = language.isEmpty() ? scopeLanguage(root) : language;
    code = code.section(u'_', 0, 0).section(u'-', 0, 0);
    if (!AppLocalizations::isRtl(code))
        return {};
    const TranslationTable &table = TranslationTable::instance();
    const TranslationTable::LanguageMap *english = table.language(u"en"_s);
    const TranslationTable::LanguageMap *own = table.language(code);
    if (!english || !own)
        return {};
    // The English texts of the keys this language words otherwise, and the key of each.
    QHash<QString, QString> englishOnly;
    for (auto it = english->cbegin(); it != english->cend(); ++it) {
        const auto translated = own->constFind(it.key());
        if (translated != own->cend() && translated.value() != it.value() && !it.value().trimmed().isEmpty())
            englishOnly.insert(it.value().trimmed(), it.key());
    }
    QStringList found;
    walk::forEachShownText(root, [&](QWidget *widget, const QString &shown) {
        const QString text = walk::plainShownText(shown);
        if (text.isEmpty() || allowed.contains(text))
            return;
        const auto translated = own->constFind(text);
        if (translated != own->cend() && translated.value() != text)
            found.append(walk::describe(widget) + u": the raw key \""_s + text + u'"');
        else if (isRawCode(text))
            found.append(walk::describe(widget) + u": the raw code \""_s + text + u'"');
        else if (const auto key = englishOnly.constFind(text); key != englishOnly.cend())
            found.append(walk::describe(widget) + u": \""_s + text + u"\", the English text of \""_s
                         + key.value() + u'"');
    });
    return found;
}

void checkShownTexts(QWidget *root, const QString &language, std::source_location where)
{
    const QStringList found = untranslatedTextsUnder(root, language, AllowShownTexts::all());
    if (found.isEmpty())
        return;
    const QString shownIn = language.isEmpty() ? scopeLanguage(root) : language;
    QTest::qFail(qPrintable(u"Untranslated texts in the %1 grab:\n"_s.arg(shownIn) + found.join(u'\n')),
                 where.file_name(), int(where.line()));
}

} // namespace testsupport
