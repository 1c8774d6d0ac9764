/*
 * Checks the application's translation data and the reader that serves it one language at a time.
 * Most tests work on _table, the JSON resource parsed with Qt's own parser, and hold it against
 * the agreed keys and rows or against its own English texts: complete keys, plural forms, markers,
 * spacing and wording. The last tests give JSON text to TranslationTable::fromJsonText() and
 * compare what language() returns. initTestCase() loads the table and both agreed lists first, and
 * the later slots only read them.
 */
#include "fixtures/language_fixture.h"
#include "support/test_registry.h"
#include "utils/localization/translation_table.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <algorithm>

// The translation data lives in app_core, a static library: nothing registers its
// resource until someone asks. Outside any namespace, as Q_INIT_RESOURCE requires.
static void initTranslationResource()
{
    // The argument is the base name of the .qrc file, not a path inside it. The macro declares an
    // outside function, and within a namespace that declaration would name a different one.
    Q_INIT_RESOURCE(translations);
}

namespace {

// A helper that returns a value cannot use QVERIFY, which returns without one. It ends the run
// instead, because an empty object would let tests that loop over the table pass without checking
// anything.
QJsonObject readJsonObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(path));
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // An array also parses without an error, so isObject() is asked as well. In that case the
    // message carries the parser's text for no error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("%s is not a JSON object: %s", qPrintable(path), qPrintable(error.errorString()));
    return document.object();
}

// Every "@word" marker of a text, sorted, so that two texts with the same markers in
// another word order compare equal.
QStringList markersOf(const QString &text)
{
    // A marker ends at the first character that is neither a letter nor an underscore, so
    // "@order." gives "@order".
    static const QRegularExpression marker(QStringLiteral("@[A-Za-z_]+"));
    QStringList found;
    // A marker that occurs twice is listed twice, so a translation that drops one of the two no
    // longer equals the English list.
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// One character from U+0600 to U+06FF is enough, so a sentence that mixes in a Latin code still
// counts. The test uses it for Arabic and Kurdish alike.
bool hasArabicScript(const QString &text)
{
    static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    return text.contains(arabic);
}

// The plural forms a count's row has in each language.
QStringList pluralFormsOf(const QString &language)
{
    // Keep these lists in alphabetical order, since the names found in the table are sorted before
    // the comparison. Every language but Arabic, Kurdish included, gets two forms.
    if (language == QLatin1String("ar"))
        return { "few", "many", "one", "other", "two", "zero" };
    return { "one", "other" };
}

// The texts of a row: its one text, or the text of each of its plural forms.
QStringList textsOfRow(const QJsonValue &row)
{
    // A missing key or a number yields a list with one empty text, not an empty list, because
    // toString() returns an empty string for both.
    if (!row.isObject())
        return { row.toString() };
    QStringList texts;
    const QJsonObject forms = row.toObject();
    for (auto it = forms.constBegin(); it != forms.constEnd(); ++it)
        texts << it->toString();
    return texts;
}

// Keeps a failure readable when many keys are affected: twelve keys give the first ten and then
// "... (12 in all)". Ten or fewer are shown in full.
QString describe(const QStringList &keys)
{
    QStringList shown = keys.mid(0, 10);
    if (keys.size() > shown.size())
        shown << QStringLiteral("... (%1 in all)").arg(keys.size());
    return shown.join(QStringLiteral(", "));
}

} // namespace

// Qt Test runs initTestCase() first and a data slot just before its test, so data slots may read
// the members too. Nothing changes them afterwards, which keeps the tests independent of each
// other's order.
class TranslationTableTest : public QObject
{
    Q_OBJECT

private:
    // Language code first, then key. A value is a text or, for a count, an object with one text
    // per plural form.
    QJsonObject _table;
    QStringList _agreedKeys;
    // Nested the other way round from _table: key first, then language.
    QJsonObject _agreedRows;

    // An unknown language gives an empty object and no error, and a loop over it would find no
    // fault. tableHoldsExactlyTheThreeLanguages() makes sure that the three are there.
    QJsonObject texts(const QString &language) const { return _table.value(language).toObject(); }

private slots:
    void initTestCase()
    {
        initTranslationResource();
        _table = readJsonObject(QStringLiteral(":/translations/translations.json"));

        // QFINDTESTDATA returns an empty string when it finds no file. Opening that fails, so the
        // check below reports this case too.
        const QString keysPath = QFINDTESTDATA("utils/localization/translation_keys.txt");
        QFile keysFile(keysPath);
        QVERIFY2(keysFile.open(QIODevice::ReadOnly | QIODevice::Text), "the agreed key list is missing");
        for (const QByteArray &line : keysFile.readAll().split('\n')) {
            // Trimming also removes a carriage return left at the end of a line, which would
            // otherwise become part of the key.
            if (!line.trimmed().isEmpty())
                _agreedKeys << QString::fromUtf8(line.trimmed());
        }
        // The number is fixed so that a key lost from the list file is noticed. Whoever changes
        // the list must change it here too.
        QCOMPARE(_agreedKeys.size(), 960);
        // A set drops repeats, so equal sizes mean that no key is listed twice. Otherwise a
        // doubled key could hide a lost one within the 960.
        QCOMPARE(QSet<QString>(_agreedKeys.cbegin(), _agreedKeys.cend()).size(), _agreedKeys.size());

        const QString rowsPath = QFINDTESTDATA("utils/localization/translation_agreed_rows.json");
        // Asked before reading, because readJsonObject() would end the whole run on an empty path,
        // while this fails with a plain message.
        QVERIFY2(!rowsPath.isEmpty(), "the agreed rows are missing");
        _agreedRows = readJsonObject(rowsPath);
    }

    void tableHoldsExactlyTheThreeLanguages()
    {
        QStringList found = _table.keys();
        found.sort();
        // The preprocessor would split the macro's arguments at the commas inside the braces,
        // hence the extra parentheses round the list.
        QCOMPARE(found, (QStringList { "ar", "ckb", "en" }));
    }

    // Every agreed key is in every language; rows added for new screens join all three
    // languages at once, so no language lacks a key another one has.
    void languageHoldsTheAgreedKeys_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
        QTest::newRow("Kurdish") << "ckb";
    }

    // Every agreed key has its text, and a key added since (a text the application
    // writes beyond them) has it in all three languages: no language falls back to
    // English or to the bare key.
    void languageHoldsTheAgreedKeys()
    {
        QFETCH(QString, language);

        const QSet<QString> agreed(_agreedKeys.cbegin(), _agreedKeys.cend());
        const QStringList actualKeys = texts(language).keys();
        const QSet<QString> actual(actualKeys.cbegin(), actualKeys.cend());
        const QStringList englishKeys = texts(QStringLiteral("en")).keys();
        const QSet<QString> english(englishKeys.cbegin(), englishKeys.cend());

        // The first difference finds agreed keys that are absent; the other two compare with
        // English in both directions. A key added to Arabic alone fails the Arabic row as "without
        // English", while one added to English alone fails the Arabic and Kurdish rows as "only in
        // English". For English itself the last two are always empty.
        QStringList missing = (agreed - actual).values();
        QStringList notInEnglish = (actual - english).values();
        QStringList untranslated = (english - actual).values();
        // A set has no dependable order, so sorting keeps the message the same from run to run.
        missing.sort();
        notInEnglish.sort();
        untranslated.sort();
        QVERIFY2(missing.isEmpty(), qPrintable("missing: " + describe(missing)));
        QVERIFY2(notInEnglish.isEmpty(), qPrintable("without English: " + describe(notInEnglish)));
        QVERIFY2(untranslated.isEmpty(), qPrintable("only in English: " + describe(untranslated)));
    }

    // Faults are collected over all languages and reported together at the end, so one run shows
    // the first ten and the total number.
    void everyTextIsNonEmptyTextWithoutStraySpaces()
    {
        // Only the two texts that callers join with others carry an outer space.
        const QSet<QString> joinedTexts { QStringLiteral("accept_terms_prefix"),
                                          QStringLiteral("optional_suffix") };
        QStringList faults;
        for (const QString &language : interfaceLanguages) {
            const QJsonObject map = texts(language);
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                const QString where = language + '/' + it.key();
                if (it->isObject()) {
                    // A count: exactly the plural forms of the language, each a text.
                    QStringList forms = it->toObject().keys();
                    forms.sort();
                    // Both lists are sorted, so a missing, an extra and a misspelt form each make
                    // them differ.
                    if (forms != pluralFormsOf(language))
                        faults << where + " has the plural forms " + forms.join(' ');
                    for (const QJsonValue form : it->toObject()) {
                        if (!form.isString() || form.toString().trimmed().isEmpty())
                            faults << where + " has a form that is no text";
                    }
                    // The rules below are for plain texts. Without this line an object would reach
                    // them and be reported as not being text.
                    continue;
                }
                // The chain names one fault per key, and its order matters: toString() of a number
                // is empty, so asking isEmpty() first would report the wrong fault.
                if (!it->isString())
                    faults << where + " is not text";
                else if (it->toString().isEmpty())
                    faults << where + " is empty";
                else if (!joinedTexts.contains(it.key()) && it->toString() != it->toString().trimmed())
                    faults << where + " has outer spaces";
                else if (it->toString().contains('\n') || it->toString().contains('\t'))
                    faults << where + " breaks the line";
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(describe(faults)));
    }

    // For a count, the English "other" form is the yardstick for the forms in all languages,
    // English included. The comparison is of sorted marker lists, so word order is free.
    void everyLanguageCarriesTheEnglishMarkers()
    {
        // Comparing languages with each other would miss a marker misspelt alike in all of them,
        // so the names are also held against this list.
        const QSet<QString> knownMarkers { "@count", "@index", "@order", "@status", "@target", "@payment" };
        const QJsonObject english = texts(QStringLiteral("en"));
        QStringList faults;
        for (const QString &language : interfaceLanguages) {
            const QJsonObject map = texts(language);
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                const QJsonValue englishRow = english.value(it.key());
                const QStringList englishMarkers
                    = markersOf(englishRow.isObject() ? englishRow.toObject().value("other").toString()
                                                      : englishRow.toString());
                const QJsonObject forms = it->toObject();
                // A plain text passes through the loop once with an empty form name, so both kinds
                // of row share the checks. The message then leaves out the ":form" part.
                for (const QString &form : it->isObject() ? forms.keys() : QStringList { QString() }) {
                    const QString text = it->isObject() ? forms.value(form).toString() : it->toString();
                    QStringList markers = markersOf(text);
                    for (const QString &marker : markers) {
                        if (!knownMarkers.contains(marker))
                            faults << language + '/' + it.key() + " has the unknown marker " + marker;
                    }
                    // The forms of zero, one and two may say the number in words.
                    if ((form == "zero" || form == "one" || form == "two") && !markers.contains("@count")) {
                        // The marker is added to what was found, so the others are still required.
                        // A "one" form with only @payment becomes "@count @payment" and matches
                        // English; without @payment it fails. The forms few, many and other get no
                        // such help. Sorting again puts the added marker where the comparison
                        // expects it.
                        markers << "@count";
                        markers.sort();
                    }
                    if (markers != englishMarkers)
                        faults << language + '/' + it.key() + (form.isEmpty() ? "" : ":" + form)
                                + " has markers " + markers.join(' ') + " unlike English";
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(describe(faults)));

        // The two texts that carry two markers each keep both.
        QCOMPARE(markersOf(english.value("order_items_payment_summary").toObject().value("other").toString()),
                 (QStringList { "@count", "@payment" }));
        QCOMPARE(markersOf(english.value("notification_body_order_status").toString()),
                 (QStringList { "@order", "@status" }));
    }

    void agreedRowsAreKeptWordForWord_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The keys are in the outer object and the languages in the inner one, so a key yields a
        // row for each language it lists and none for the others. The row's name reads
        // language/key, which tells where a failure lies.
        for (auto row = _agreedRows.constBegin(); row != _agreedRows.constEnd(); ++row) {
            const QJsonObject byLanguage = row->toObject();
            for (auto text = byLanguage.constBegin(); text != byLanguage.constEnd(); ++text) {
                QTest::addRow("%s/%s", qPrintable(text.key()), qPrintable(row.key()))
                    << text.key() << row.key() << text->toString();
            }
        }
    }

    void agreedRowsAreKeptWordForWord()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // A count's agreed text is one of its plural forms: the table words a count by the
        // number it counts.
        const QStringList shown = textsOfRow(texts(language).value(key));
        // The agreed text must equal one whole text of the row; appearing within a longer one is
        // not enough.
        QVERIFY2(shown.contains(expected), qPrintable(shown.join(" | ")));
    }

    void joiningSpacesAreKept_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &language : interfaceLanguages)
            QTest::newRow(qPrintable(language)) << language;
    }

    // Callers put these texts next to others, so the inner side must have exactly one space and
    // the outer side none. Two spaces or a trimmed text would show on the screen.
    void joiningSpacesAreKept()
    {
        QFETCH(QString, language);
        const QString prefix = texts(language).value("accept_terms_prefix").toString();
        const QString suffix = texts(language).value("optional_suffix").toString();
        QVERIFY2(prefix.endsWith(' ') && !prefix.endsWith(QLatin1String("  ")), qPrintable(prefix));
        QVERIFY2(!prefix.startsWith(' '), qPrintable(prefix));
        QVERIFY2(suffix.startsWith(' ') && !suffix.startsWith(QLatin1String("  ")), qPrintable(suffix));
        QVERIFY2(!suffix.endsWith(' '), qPrintable(suffix));
    }

    // English is left out because the test measures difference in meaning by the English texts
    // themselves.
    void keysOfDifferentMeaningsHaveTheirOwnWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Arabic") << "ar";
        QTest::newRow("Kurdish") << "ckb";
    }

    // Two keys that mean different things (their English texts differ) never share one
    // Arabic or Kurdish text: a driver's "customer not home" read as "customer not
    // found", the driver's pickup read as the customer's receipt. The keys listed here
    // are the same thing said twice in English and share their words on purpose.
    void keysOfDifferentMeaningsHaveTheirOwnWords()
    {
        QFETCH(QString, language);
        static const QList<QStringList> meantToShare {
            { "admin_live", "campaign_live" }, // "Live now" / "LIVE"
            { "not_available", "unavailable" }, // "Not available" / "Unavailable"
            { "admin_unassigned", "not_assigned", "unassigned" }, // "Unassigned" / "Not assigned"
            { "delivery_status_in_transit", "status_in_transit", "status_out_for_delivery" },
        };
        // A clash is excused only if one group holds all the keys that share the text.
        // not_available with unavailable passes, but unassigned with unavailable would not, as no
        // single group has both.
        const auto listedTogether = [](const QStringList &keys) {
            return std::any_of(
                meantToShare.cbegin(), meantToShare.cend(), [&keys](const QStringList &shared) {
                    return std::all_of(keys.cbegin(), keys.cend(),
                                       [&shared](const QString &key) { return shared.contains(key); });
                });
        };
        const QJsonObject english = texts(QStringLiteral("en"));
        // The table turned round: from a text to the keys that carry it. Counts stay out, since
        // their rows are objects and not strings.
        QHash<QString, QStringList> keysByText;
        const QJsonObject map = texts(language);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (it->isString())
                keysByText[it->toString()].append(it.key());
        }
        QStringList clashes;
        for (auto it = keysByText.cbegin(); it != keysByText.cend(); ++it) {
            // Meanings are English texts compared without case and outer spaces, so "Cash" and
            // "cash" would be one, while "Live now" and "LIVE" are two and need their entry in the
            // list above.
            QSet<QString> meanings;
            for (const QString &key : it.value())
                meanings.insert(english.value(key).toString().trimmed().toLower());
            if (meanings.size() > 1 && !listedTogether(it.value()))
                clashes << it.value().join(QStringLiteral(" = ")) + QStringLiteral(": ") + it.key();
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("\n"))));
    }

    void appNameIsOneTextInEveryLanguage()
    {
        const QString english = texts(QStringLiteral("en")).value("app_name").toString();
        // Three missing names would be three equal empty strings, so the English one is checked
        // first.
        QVERIFY(!english.isEmpty());
        QCOMPARE(texts(QStringLiteral("ar")).value("app_name").toString(), english);
        QCOMPARE(texts(QStringLiteral("ckb")).value("app_name").toString(), english);
    }

    void arabicAndKurdishTextsAreTranslated_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Arabic") << "ar";
        QTest::newRow("Kurdish") << "ckb";
    }

    void arabicAndKurdishTextsAreTranslated()
    {
        // A text left in Latin letters is an English text nobody translated, unless the
        // agreed rows keep it so (codes such as IBAN) or it is the product's name.
        QFETCH(QString, language);
        QStringList untranslated;
        const QJsonObject map = texts(language);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (it.key() == QLatin1String("app_name"))
                continue;
            const QJsonValue agreed = _agreedRows.value(it.key()).toObject().value(language);
            // A key without an agreed row for this language gives no string here and goes on to
            // the script check. That the table still holds the agreed Latin text is left to
            // agreedRowsAreKeptWordForWord().
            if (agreed.isString() && !hasArabicScript(agreed.toString()))
                continue;
            // The forms of a count are joined first, so the row is judged as a whole and a single
            // form in Arabic script is enough.
            if (!hasArabicScript(textsOfRow(*it).join(' ')))
                untranslated << it.key();
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(describe(untranslated)));
    }

    // The program reads one language at a time from the table's text: each reads the
    // same texts as the whole table does, and asking for one reads no other.
    void eachLanguageReadAloneMatchesTheWholeTable()
    {
        QFile file(QStringLiteral(":/translations/translations.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The reader gets the same bytes that _table was parsed from, so a difference found below
        // comes from the reading and not from the data.
        const TranslationTable lazy = TranslationTable::fromJsonText(file.readAll());
        for (const QString &language : interfaceLanguages) {
            const TranslationTable::LanguageMap *read = lazy.language(language);
            QVERIFY2(read, qPrintable(language));
            const QJsonObject whole = texts(language);
            qsizetype entries = 0;
            for (auto it = whole.constBegin(); it != whole.constEnd(); ++it) {
                if (it->isObject()) {
                    const QJsonObject forms = it->toObject();
                    // The reader flattens a count: its plain key holds the "other" form, and every
                    // form, "other" among them, has an entry under pluralFormKey().
                    QCOMPARE(read->value(it.key()), forms.value("other").toString());
                    for (auto form = forms.constBegin(); form != forms.constEnd(); ++form)
                        QCOMPARE(read->value(TranslationTable::pluralFormKey(it.key(), form.key())),
                                 form->toString());
                    // One entry for the plain key and one for each form: a count adds 7 in Arabic
                    // with its six forms and 3 in English with its two.
                    entries += 1 + forms.size();
                } else {
                    QCOMPARE(read->value(it.key()), it->toString());
                    ++entries;
                }
            }
            // The comparisons above would not notice surplus entries in the map; the equal number
            // rules them out.
            QCOMPARE(read->size(), entries);
        }
        // A language that is not in the table gives a null pointer, not an empty map, so callers
        // have to ask before they read.
        QVERIFY(!lazy.language(QStringLiteral("fr")));
    }

    // Cases that would mislead a reader which looks for a language's section in the raw text. The
    // dash stands for a null result; an empty map would give an empty text, so the two stay
    // distinct.
    void languageSectionsOfUnusualText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("texts"); // "key=text" sorted, joined by '|'; "-" for none

        // After the C++ escapes the JSON holds \", a quote inside the text. Neither it nor the
        // braces may be taken for the end of the text or of the section.
        QTest::newRow("braces and quotes inside texts")
            << QByteArray("{\"en\": {\"a\": \"} { \\\" ]\", \"b\": \"x\"}, \"ar\": {\"a\": \"ب\"}}") << "ar"
            << "a=ب";
        QTest::newRow("first of them") << QByteArray("{\"en\": {\"a\": \"} { \\\" ]\"}, \"ar\": {}}") << "en"
                                       << "a=} { \" ]";
        QTest::newRow("spaced and on lines")
            << QByteArray("\n {\n  \"en\" :\n {\"k\": \"v\"} ,\n \"ckb\"\t: {\"k\": \"w\"}\n}\n") << "ckb"
            << "k=w";
        // Only a name at the top level opens a section. The "ar" within "en" is an ordinary key
        // and must be passed over.
        QTest::newRow("a key like a language inside another")
            << QByteArray("{\"en\": {\"ar\": \"Arabic\"}, \"ar\": {\"k\": \"v\"}}") << "ar"
            << "k=v";
        QTest::newRow("escaped name of the language") << QByteArray("{\"\\u0061r\": {\"k\": \"v\"}}") << "ar"
                                                      << "k=v";
        // Values before the section must be skipped whole, including a list whose text contains a
        // closing brace.
        QTest::newRow("a value that is no object before it")
            << QByteArray("{\"version\": 3, \"list\": [1, {\"x\": \"}\"}], \"ar\": {\"k\": \"v\"}}") << "ar"
            << "k=v";
        QTest::newRow("a language that is no object") << QByteArray("{\"ar\": \"text\"}") << "ar"
                                                      << "-";
        QTest::newRow("missing") << QByteArray("{\"en\": {\"k\": \"v\"}}") << "ar"
                                 << "-";
        // The section begins but never closes. Expecting none means that the half-read text must
        // not be handed out.
        QTest::newRow("cut short") << QByteArray("{\"en\": {\"k\": \"v\"}, \"ar\": {\"k\": \"v") << "ar"
                                   << "-";
        QTest::newRow("not an object") << QByteArray("[\"ar\", {\"k\": \"v\"}]") << "ar"
                                       << "-";
        // The number and the object without forms are dropped, while the good text beside them is
        // kept.
        QTest::newRow("texts that are not text are left out")
            << QByteArray("{\"ar\": {\"k\": \"v\", \"n\": 1, \"o\": {}}}") << "ar"
            << "k=v";
    }

    void languageSectionsOfUnusualText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, code);
        // Within this slot the fetched variable hides the method texts().
        QFETCH(QString, texts);
        const TranslationTable table = TranslationTable::fromJsonText(text);
        const TranslationTable::LanguageMap *read = table.language(code);
        QString found = QStringLiteral("-");
        if (read) {
            QStringList pairs;
            for (auto it = read->constBegin(); it != read->constEnd(); ++it)
                pairs << it.key() + u'=' + it.value();
            // Sorting makes the result independent of the order in which the map hands out its
            // entries.
            pairs.sort();
            found = pairs.join(u'|');
        }
        QCOMPARE(found, texts);
    }
};

KESTOVA_TEST(TranslationTableTest)

#include "translation_table_test.moc"
