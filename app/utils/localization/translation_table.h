#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <optional>

// Every display text of the application in Arabic ("ar"), Kurdish ("ckb") and English
// ("en"), from the data file compiled into the program and never changed afterwards.
// A language is read at its first use: a start in Arabic reads the Arabic texts alone
// (and English only when a key is missing).
class TranslationTable
{
public:
    using LanguageMap = QHash<QString, QString>;

    // The table of the program, read from ":/translations/translations.json" at the
    // first call.
    static const TranslationTable &instance();

    // Reads {"en": {key: text, ...}, "ar": {...}, ...}; anything but a text under a
    // key, or anything but an object under a language, is left out. A count's text is
    // an object of its plural forms instead ({"one": "@count item", "other": "@count
    // items"}: the forms of the language, see AppLocalizations::plural).
    static TranslationTable fromJson(const QJsonObject &json);
    // The same table from the text of that object, each language read when first asked.
    static TranslationTable fromJsonText(QByteArray text);

    // Tests put a small table of their own in place of the program's.
    static void replaceForTesting(const QJsonObject &json);

    // Where a language's map keeps the plural form `form` ("one", "few", ...) of `key`.
    static QString pluralFormKey(const QString &key, const QString &form);

    // The map of one language code, or nullptr when the table has none.
    const LanguageMap *language(const QString &code) const;

    // The text of one language's object in `text`, or an empty array when it has none
    // (or the text is no object of objects).
    static QByteArray languageSection(const QByteArray &text, const QString &code);

private:
    static LanguageMap _readLanguage(const QJsonObject &texts);

    // Languages read so far; a language found missing is kept as missing.
    mutable QHash<QString, std::optional<LanguageMap>> _languages;
    QByteArray _text;
};
