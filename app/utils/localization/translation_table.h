#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

// Every display text of the application in Arabic ("ar"), Kurdish ("ckb") and English
// ("en"), read once from the data file compiled into the program and never changed
// afterwards.
class TranslationTable
{
public:
    using LanguageMap = QHash<QString, QString>;

    // The table of the program, read from ":/translations/translations.json" at the
    // first call.
    static const TranslationTable &instance();

    // Reads {"en": {key: text, ...}, "ar": {...}, ...}; anything but a text under a
    // key, or anything but an object under a language, is left out.
    static TranslationTable fromJson(const QJsonObject &json);

    // Tests put a small table of their own in place of the program's.
    static void replaceForTesting(const QJsonObject &json);

    // The map of one language code, or nullptr when the table has none.
    const LanguageMap *language(const QString &code) const;

private:
    QHash<QString, LanguageMap> _languages;
};
