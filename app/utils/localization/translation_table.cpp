#include "utils/localization/translation_table.h"

#include <QFile>
#include <QJsonDocument>
#include <QtDebug>
#include <memory>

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
    QFile file(QStringLiteral(":/translations/translations.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("translation table missing from the program's resources");
        return {};
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning() << "translation table unreadable:" << error.errorString();
        return {};
    }
    return TranslationTable::fromJson(document.object());
}

} // namespace

const TranslationTable &TranslationTable::instance()
{
    auto &table = slot();
    if (!table)
        table = std::make_unique<TranslationTable>(loadCompiledTable());
    return *table;
}

TranslationTable TranslationTable::fromJson(const QJsonObject &json)
{
    TranslationTable table;
    for (auto language = json.constBegin(); language != json.constEnd(); ++language) {
        if (!language->isObject())
            continue;
        const QJsonObject texts = language->toObject();
        LanguageMap map;
        map.reserve(texts.size());
        for (auto entry = texts.constBegin(); entry != texts.constEnd(); ++entry) {
            if (entry->isString())
                map.insert(entry.key(), entry->toString());
        }
        table._languages.insert(language.key(), std::move(map));
    }
    return table;
}

void TranslationTable::replaceForTesting(const QJsonObject &json)
{
    slot() = std::make_unique<TranslationTable>(fromJson(json));
}

const TranslationTable::LanguageMap *TranslationTable::language(const QString &code) const
{
    const auto it = _languages.constFind(code);
    return it == _languages.constEnd() ? nullptr : &it.value();
}
