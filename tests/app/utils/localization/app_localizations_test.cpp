/*
 * Checks how the application's texts are chosen by language, how counts are worded, how a language
 * is found from an object's place in the tree, and how Qt's own control texts follow the language.
 * The text lookups read one process-wide TranslationTable, which tests replace at will. The
 * compiled table is therefore checked first, in initTestCase; after that init puts the fixture
 * back before each test, and a test that needs other texts replaces the table itself. Qt's control
 * texts come through translators installed in the application instead, so they are tested apart
 * from that table.
 */
#include "support/test_registry.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/app_localizations_delegate.h"
#include "utils/localization/kurdish_material_localizations_delegate.h"
#include "utils/localization/localization_fixture.h"
#include "utils/localization/plural_forms.h"
#include "utils/localization/toolkit_translations.h"
#include "utils/localization/translation_table.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTest>
#include <QTranslator>

namespace {

// The table compiled into the program.
QJsonObject programTable()
{
    // A resource that cannot be opened gives an empty object, and so does text that is not valid
    // JSON, so a broken table shows up as failed comparisons in the tests that use it.
    QFile file(QStringLiteral(":/translations/translations.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class AppLocalizationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table compiled into the program, before any test replaces it.
    void initTestCase()
    {
        const TranslationTable &table = TranslationTable::instance();
        // These checks come before the dereferences below, since a language the table lacks would
        // leave nothing to point at.
        QVERIFY(table.language(QStringLiteral("ar")));
        QVERIFY(table.language(QStringLiteral("ckb")));
        QVERIFY(table.language(QStringLiteral("en")));
        // Every key has its text in every language: none falls back to English.
        QCOMPARE(table.language(QStringLiteral("ckb"))->size(), table.language(QStringLiteral("en"))->size());
        // The fixture lacks this Kurdish text, as a lookup row below shows, so the check can hold
        // only for the compiled table.
        QVERIFY(table.language(QStringLiteral("ckb"))->contains(QStringLiteral("copied_to_clipboard")));
    }

    // Qt Test calls this before each test function and again for each data row, so a table
    // replaced in one row does not leak into the next.
    void init() { TranslationTable::replaceForTesting(localizationFixture()); }

    // The rows walk the order of fallback: the asked language, then English, then the key itself.
    // For example, "fr" with "retry" gives the English "Retry", while "fr" with "nope" is found
    // nowhere and gives "nope".
    void lookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Qt Test turns plain string literals into QString as UTF-8, which is why Arabic and
        // Kurdish texts can be written without a wrapper.
        QTest::newRow("arabic text") << "ar"
                                     << "copied_to_clipboard"
                                     << "تم النسخ إلى الحافظة!";
        QTest::newRow("kurdish text") << "ckb"
                                      << "retry"
                                      << "دووبارە هەوڵبدەرەوە";
        QTest::newRow("kurdish lacks it: english") << "ckb"
                                                   << "copied_to_clipboard"
                                                   << "Copied to clipboard!";
        QTest::newRow("arabic lacks it: english") << "ar"
                                                  << "accept_terms_prefix"
                                                  << "I accept the ";
        QTest::newRow("no language has it: the key") << "ar"
                                                     << "complete_profile"
                                                     << "complete_profile";
        QTest::newRow("unknown language: english") << "fr"
                                                   << "retry"
                                                   << "Retry";
        QTest::newRow("unknown language, unknown key") << "fr"
                                                       << "nope"
                                                       << "nope";
        QTest::newRow("country part ignored") << "ar_IQ"
                                              << "retry"
                                              << "إعادة المحاولة";
        // A plain lookup leaves @count in place; putting the number in is the work of countText.
        QTest::newRow("marker untouched") << "ckb"
                                          << "items_count"
                                          << "@count پارچە";
        // A stored empty text counts as found. Testing the result for emptiness, instead of
        // whether the key exists, would fall through and show "empty_text" to the user.
        QTest::newRow("stored empty text stays empty") << "en"
                                                       << "empty_text"
                                                       << "";
        QTest::newRow("key compared exactly") << "en"
                                              << "Retry"
                                              << "Retry";
        QTest::newRow("empty key") << "en"
                                   << ""
                                   << "";
    }

    void lookup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations(locale).t(key), expected);
    }

    // A count is worded by the grammar of its language: six forms in Arabic, two in
    // Kurdish and English, the number always in Western digits.
    void countsTakeTheFormOfTheirNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("expected");
        // In Arabic the last two digits decide from 3 upwards: 103 leaves 3 and takes "few" like
        // 3, 111 leaves 11 and takes "many" like 11, and 100 leaves 0 and takes "other". Zero, one
        // and two have forms of their own, and the first three Arabic texts carry no number at
        // all.
        const QList<std::tuple<const char *, qint64, const char *, QString>> rows {
            { "ar", 0, "zero", QStringLiteral("لا عناصر") },
            { "ar", 1, "one", QStringLiteral("عنصر واحد") },
            { "ar", 2, "two", QStringLiteral("عنصران") },
            { "ar", 3, "few", QStringLiteral("3 عناصر") },
            { "ar", 11, "many", QStringLiteral("11 عنصرًا") },
            { "ar", 100, "other", QStringLiteral("100 عنصر") },
            { "ar", 103, "few", QStringLiteral("103 عناصر") },
            { "ar", 111, "many", QStringLiteral("111 عنصرًا") },
            { "ckb", 0, "other", QStringLiteral("0 کاڵا") },
            { "ckb", 1, "one", QStringLiteral("1 کاڵا") },
            { "ckb", 2, "other", QStringLiteral("2 کاڵا") },
            { "ckb", 3, "other", QStringLiteral("3 کاڵا") },
            { "ckb", 11, "other", QStringLiteral("11 کاڵا") },
            { "ckb", 100, "other", QStringLiteral("100 کاڵا") },
            { "en", 0, "other", QStringLiteral("0 items") },
            { "en", 1, "one", QStringLiteral("1 item") },
            { "en", 2, "other", QStringLiteral("2 items") },
            { "en", 3, "other", QStringLiteral("3 items") },
            { "en", 11, "other", QStringLiteral("11 items") },
            { "en", 100, "other", QStringLiteral("100 items") },
        };
        // The row names are built from language and count, such as "ar 103", so a failure names
        // its case. The cast matches the argument to %lld.
        for (const auto &[locale, count, category, expected] : rows)
            QTest::addRow("%s %lld", locale, qlonglong(count))
                << QString::fromLatin1(locale) << count << QString::fromLatin1(category) << expected;
    }

    void countsTakeTheFormOfTheirNumber()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, count);
        QFETCH(QString, category);
        QFETCH(QString, expected);
        // The category is checked apart from the text, so a failure tells a wrong grammar rule
        // from a wrong or missing translation.
        QCOMPARE(pluralCategory(locale, count), category);
        // Replaces the fixture that init has just set, because the expected wordings are those of
        // the compiled table.
        TranslationTable::replaceForTesting(programTable());
        QCOMPARE(countText(AppLocalizations(locale), QStringLiteral("items_count"), count), expected);
        // A plain lookup of a count's key gives its "other" text.
        QVERIFY(AppLocalizations(locale).t(QStringLiteral("items_count")).contains(QStringLiteral("@count")));
    }

    // A key without forms is counted with its one text; a form the language lacks falls
    // back to that language's own text, never to another language's form.
    void countsWithoutForms()
    {
        // A key holds either one string or an object of forms by category. Arabic is given only
        // the "other" form of "counted" and no "plain" at all, so that both kinds of fallback are
        // reached.
        TranslationTable::replaceForTesting(QJsonObject {
            { QStringLiteral("en"),
              QJsonObject {
                  { QStringLiteral("plain"), QStringLiteral("@count things") },
                  { QStringLiteral("counted"),
                    QJsonObject { { QStringLiteral("one"), QStringLiteral("one thing") },
                                  { QStringLiteral("other"), QStringLiteral("@count things") } } } } },
            { QStringLiteral("ar"),
              QJsonObject {
                  { QStringLiteral("counted"),
                    QJsonObject { { QStringLiteral("other"), QStringLiteral("@count أشياء") } } } } },
        });
        // One is "one" in English, but the key has a single text, so that text is used even where
        // it reads oddly.
        QCOMPARE(countText(AppLocalizations(QStringLiteral("en")), QStringLiteral("plain"), 1),
                 QStringLiteral("1 things"));
        // Arabic has no "one" form here though English does: the Arabic "other" text must win over
        // the English "one thing".
        QCOMPARE(countText(AppLocalizations(QStringLiteral("ar")), QStringLiteral("counted"), 1),
                 QStringLiteral("1 أشياء"));
        // The whole key is missing in Arabic, so the English text is used, and the number is still
        // put in.
        QCOMPARE(countText(AppLocalizations(QStringLiteral("ar")), QStringLiteral("plain"), 4),
                 QStringLiteral("4 things"));
        QCOMPARE(countText(AppLocalizations(QStringLiteral("en")), QStringLiteral("counted"), 1),
                 QStringLiteral("one thing"));
    }

    void languageWithoutAnyTable()
    {
        // Without even English to fall back to, the lookup must still end, and it gives the key.
        TranslationTable::replaceForTesting(QJsonObject {});
        QCOMPARE(AppLocalizations(QStringLiteral("en")).t(QStringLiteral("retry")), QStringLiteral("retry"));
    }

    void isRtl_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("ar") << "ar" << true;
        QTest::newRow("ckb") << "ckb" << true;
        QTest::newRow("en") << "en" << false;
        QTest::newRow("empty") << "" << false;
        // The answer goes by the language codes the application knows, not by script: Persian is
        // written from right to left and still gives false.
        QTest::newRow("other right-to-left script") << "fa" << false;
        QTest::newRow("case matters") << "AR" << false;
    }

    void isRtl()
    {
        QFETCH(QString, code);
        QFETCH(bool, rtl);
        QCOMPARE(AppLocalizations::isRtl(code), rtl);
    }

    void ofFindsTheNearestScope()
    {
        // Parents are declared before their children, so the children are destroyed first. In the
        // reverse order a parent would delete a child that lives on the stack.
        QObject frame;
        QObject page(&frame);
        QObject dialog(&page);
        QObject field(&dialog);

        // With no scope on the way up, or no object to start from, the answer is Arabic.
        QCOMPARE(AppLocalizations::of(&field).locale(), QStringLiteral("ar"));
        QCOMPARE(AppLocalizations::of(nullptr).locale(), QStringLiteral("ar"));

        // The field has no scope of its own, so the search climbs through dialog and page to the
        // frame.
        AppLocalizations::provide(&frame, QStringLiteral("en"));
        QCOMPARE(AppLocalizations::of(&field).locale(), QStringLiteral("en"));
        QCOMPARE(AppLocalizations::of(&field).t(QStringLiteral("retry")), QStringLiteral("Retry"));

        // The dialog is nearer to the field than the frame, so its language wins there, while the
        // page above it still sees the frame's.
        AppLocalizations::provide(&dialog, QStringLiteral("ckb"));
        QCOMPARE(AppLocalizations::of(&field).locale(), QStringLiteral("ckb"));
        QCOMPARE(AppLocalizations::of(&page).locale(), QStringLiteral("en"));

        // A language change of the frame reaches everything below it at once.
        AppLocalizations::provide(&frame, QStringLiteral("ar"));
        QCOMPARE(AppLocalizations::of(&page).locale(), QStringLiteral("ar"));
    }

    // The application's delegate takes its three languages with or without a country part, and the
    // Kurdish one takes only "ckb". "fr" is not claimed, although a lookup for it would still give
    // English texts.
    void delegatesClaimTheirLanguages_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("app");
        QTest::addColumn<bool>("kurdish");
        QTest::newRow("ar") << "ar" << true << false;
        QTest::newRow("ckb") << "ckb" << true << true;
        QTest::newRow("en") << "en" << true << false;
        QTest::newRow("en_US") << "en_US" << true << false;
        QTest::newRow("fr") << "fr" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    void delegatesClaimTheirLanguages()
    {
        QFETCH(QString, locale);
        QFETCH(bool, app);
        QFETCH(bool, kurdish);
        QCOMPARE(AppLocalizationsDelegate::isSupported(locale), app);
        QCOMPARE(KurdishMaterialLocalizationsDelegate::isSupported(locale), kurdish);
        QVERIFY(!AppLocalizationsDelegate::shouldReload());
        QVERIFY(!KurdishMaterialLocalizationsDelegate::shouldReload());
    }

    void delegateLoadsTheLanguage()
    {
        // The comparison of lists is sensitive to order, so moving a language within the list
        // fails here as well.
        QCOMPARE(AppLocalizationsDelegate::supportedLocales(),
                 QStringList({ QStringLiteral("ar"), QStringLiteral("ckb"), QStringLiteral("en") }));
        QCOMPARE(AppLocalizationsDelegate::load(QStringLiteral("ckb")).t(QStringLiteral("retry")),
                 QStringLiteral("دووبارە هەوڵبدەرەوە"));
    }

    // Kurdish users see Qt's own controls in Arabic, while the application's texts are
    // Kurdish.
    void qtControlTextsFollowTheLanguage()
    {
        // Asks anew on each call, because the answer depends on the translators installed at that
        // moment. When none of them knows the text, Qt gives back the source text "Cancel".
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        ToolkitTranslations translations;
        translations.setLanguage(QStringLiteral("ar"));
        QCOMPARE(translations.installedLanguage(), QStringLiteral("ar"));
        const QString arabicCancel = cancel();
        // Proves that an Arabic translation was really loaded. Without this check the later
        // comparisons with arabicCancel could hold with "Cancel" on both sides.
        QVERIFY(arabicCancel != QStringLiteral("Cancel"));

        translations.setLanguage(QStringLiteral("ckb"));
        // The installed language is the one Qt's texts are taken from, so it reads "ar" although
        // "ckb" was asked for.
        QCOMPARE(translations.installedLanguage(), QStringLiteral("ar"));
        QCOMPARE(cancel(), arabicCancel);
        QCOMPARE(AppLocalizations(QStringLiteral("ckb")).t(QStringLiteral("retry")),
                 QStringLiteral("دووبارە هەوڵبدەرەوە"));

        translations.setLanguage(QStringLiteral("en"));
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
        // Coming from English this time, Kurdish has to install the Arabic texts itself; after
        // Arabic above, leaving everything as it was would have been enough.
        translations.setLanguage(QStringLiteral("ckb"));
        QCOMPARE(cancel(), arabicCancel);
    }

    void qtControlTextsRemovedWithTheirOwner()
    {
        {
            // The inner block ends the owner's life before the check below. Installed translators
            // belong to the whole application, so one left behind would change the control texts
            // seen by later tests.
            ToolkitTranslations translations;
            translations.setLanguage(QStringLiteral("ckb"));
        }
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

KESTOVA_TEST(AppLocalizationsTest)
#include "app_localizations_test.moc"
