#include "utils/localization/translation_table.h"

#include "utils/helpers/bundled_resource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtDebug>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

// Outside any namespace, as Q_INIT_RESOURCE requires: the resource lives in a static
// library, so nothing registers it before we ask.
static void initTranslationResource()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

std::unique_ptr<TranslationTable> &slot()
{
    static std::unique_ptr<TranslationTable> table;
    return table;
}

TranslationTable loadCompiledTable()
{
    initTranslationResource();
    // Stored uncompressed and read in place: the table keeps pointing at the program's
    // read-only data, and only the sections of the languages used are copied and parsed.
    QByteArray text = bundledResourceBytes(u":/translations/translations.json"_s);
    if (text.isEmpty()) {
        qWarning("translation table missing from the program's resources");
        return {};
    }
    return TranslationTable::fromJsonText(std::move(text));
}

// The end of the JSON value that starts at `from` (a string, an object or an array;
// anything else runs to the next comma or closing bracket); -1 when it does not end.
qsizetype valueEnd(const QByteArray &text, qsizetype from)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"') {
                inString = false;
                if (depth == 0)
                    return i + 1;
            }
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (depth == 0)
                return i;
            if (--depth == 0)
                return i + 1;
        } else if (c == ',' && depth == 0)
            return i;
    }
    return -1;
}

qsizetype skipSpace(const QByteArray &text, qsizetype i)
{
    while (i < text.size()
           && (text.at(i) == ' ' || text.at(i) == '\n' || text.at(i) == '\r' || text.at(i) == '\t'))
        ++i;
    return i;
}

} // namespace

const TranslationTable &TranslationTable::instance()
{
    auto &table = slot();
    if (!table)
        table = std::make_unique<TranslationTable>(loadCompiledTable());
    return *table;
}

QString TranslationTable::pluralFormKey(const QString &key, const QString &form)
{
    return key + QLatin1Char(':') + form;
}

TranslationTable::LanguageMap TranslationTable::_readLanguage(const QJsonObject &texts)
{
    LanguageMap map;
    map.reserve(texts.size());
    for (auto entry = texts.constBegin(); entry != texts.constEnd(); ++entry) {
        if (entry->isString()) {
            map.insert(entry.key(), entry->toString());
        } else if (entry->isObject()) {
            // A count's text in the plural forms of the language: each form under
            // "key:form", and the key itself gives the "other" form.
            const QJsonObject forms = entry->toObject();
            for (auto form = forms.constBegin(); form != forms.constEnd(); ++form) {
                if (form->isString())
                    map.insert(pluralFormKey(entry.key(), form.key()), form->toString());
            }
            if (forms.value(QLatin1String("other")).isString())
                map.insert(entry.key(), forms.value(QLatin1String("other")).toString());
        }
    }
    return map;
}

TranslationTable TranslationTable::fromJson(const QJsonObject &json)
{
    TranslationTable table;
    for (auto language = json.constBegin(); language != json.constEnd(); ++language) {
        if (language->isObject())
            table._languages.insert(language.key(), _readLanguage(language->toObject()));
    }
    return table;
}

TranslationTable TranslationTable::fromJsonText(QByteArray text)
{
    TranslationTable table;
    table._text = std::move(text);
    return table;
}

QByteArray TranslationTable::languageSection(const QByteArray &text, const QString &code)
{
    // Walks the members of the outer object without reading their values.
    qsizetype i = skipSpace(text, 0);
    if (i >= text.size() || text.at(i) != '{')
        return {};
    i = skipSpace(text, i + 1);
    while (i < text.size() && text.at(i) == '"') {
        const qsizetype keyEnd = valueEnd(text, i);
        if (keyEnd < 0)
            return {};
        const QJsonDocument key = QJsonDocument::fromJson("[" + text.mid(i, keyEnd - i) + "]");
        i = skipSpace(text, keyEnd);
        if (i >= text.size() || text.at(i) != ':')
            return {};
        const qsizetype value = skipSpace(text, i + 1);
        const qsizetype end = valueEnd(text, value);
        if (end < 0)
            return {};
        if (key.array().at(0).toString() == code)
            return text.at(value) == '{' ? text.mid(value, end - value) : QByteArray();
        i = skipSpace(text, end);
        if (i < text.size() && text.at(i) == ',')
            i = skipSpace(text, i + 1);
    }
    return {};
}

void TranslationTable::replaceForTesting(const QJsonObject &json)
{
    slot() = std::make_unique<TranslationTable>(fromJson(json));
}

const TranslationTable::LanguageMap *TranslationTable::language(const QString &code) const
{
    auto it = _languages.find(code);
    if (it == _languages.end()) {
        std::optional<LanguageMap> read;
        const QByteArray section = languageSection(_text, code);
        if (!section.isEmpty()) {
            QJsonParseError error {};
            const QJsonDocument document = QJsonDocument::fromJson(section, &error);
            if (error.error == QJsonParseError::NoError && document.isObject())
                read = _readLanguage(document.object());
            else
                qWarning() << "translation table unreadable for" << code << ":" << error.errorString();
        }
        it = _languages.insert(code, std::move(read));
    }
    return it->has_value() ? &**it : nullptr;
}
