#include "utils/localization/localization_fixture.h"
#include "support/test_registry.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/app_localizations_delegate.h"
#include "utils/localization/kurdish_material_localizations_delegate.h"
#include "utils/localization/toolkit_translations.h"
#include "utils/localization/translation_table.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QTranslator>

class AppLocalizationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table compiled into the program, before any test replaces it.
    void initTestCase()
    {
        const TranslationTable &table = TranslationTable::instance();
        QVERIFY(table.language(QStringLiteral("ar")));
        QVERIFY(table.language(QStringLiteral("ckb")));
        QVERIFY(table.language(QStringLiteral("en")));
        // Every key has its text in every language: none falls back to English.
        QCOMPARE(table.language(QStringLiteral("ckb"))->size(), table.language(QStringLiteral("en"))->size());
        QVERIFY(table.language(QStringLiteral("ckb"))->contains(QStringLiteral("copied_to_clipboard")));
    }

    void init() { TranslationTable::replaceForTesting(localizationFixture()); }

    void lookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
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
        QTest::newRow("marker untouched") << "ckb"
                                          << "items_count"
                                          << "@count پارچە";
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

    void languageWithoutAnyTable()
    {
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
        QObject frame;
        QObject page(&frame);
        QObject dialog(&page);
        QObject field(&dialog);

        QCOMPARE(AppLocalizations::of(&field).locale(), QStringLiteral("ar"));
        QCOMPARE(AppLocalizations::of(nullptr).locale(), QStringLiteral("ar"));

        AppLocalizations::provide(&frame, QStringLiteral("en"));
        QCOMPARE(AppLocalizations::of(&field).locale(), QStringLiteral("en"));
        QCOMPARE(AppLocalizations::of(&field).t(QStringLiteral("retry")), QStringLiteral("Retry"));

        AppLocalizations::provide(&dialog, QStringLiteral("ckb"));
        QCOMPARE(AppLocalizations::of(&field).locale(), QStringLiteral("ckb"));
        QCOMPARE(AppLocalizations::of(&page).locale(), QStringLiteral("en"));

        // A language change of the frame reaches everything below it at once.
        AppLocalizations::provide(&frame, QStringLiteral("ar"));
        QCOMPARE(AppLocalizations::of(&page).locale(), QStringLiteral("ar"));
    }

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
        QCOMPARE(AppLocalizationsDelegate::supportedLocales(),
                 QStringList({ QStringLiteral("ar"), QStringLiteral("ckb"), QStringLiteral("en") }));
        QCOMPARE(AppLocalizationsDelegate::load(QStringLiteral("ckb")).t(QStringLiteral("retry")),
                 QStringLiteral("دووبارە هەوڵبدەرەوە"));
    }

    // Kurdish users see Qt's own controls in Arabic, while the application's texts are
    // Kurdish.
    void qtControlTextsFollowTheLanguage()
    {
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        ToolkitTranslations translations;
        translations.setLanguage(QStringLiteral("ar"));
        QCOMPARE(translations.installedLanguage(), QStringLiteral("ar"));
        const QString arabicCancel = cancel();
        QVERIFY(arabicCancel != QStringLiteral("Cancel"));

        translations.setLanguage(QStringLiteral("ckb"));
        QCOMPARE(translations.installedLanguage(), QStringLiteral("ar"));
        QCOMPARE(cancel(), arabicCancel);
        QCOMPARE(AppLocalizations(QStringLiteral("ckb")).t(QStringLiteral("retry")),
                 QStringLiteral("دووبارە هەوڵبدەرەوە"));

        translations.setLanguage(QStringLiteral("en"));
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
        translations.setLanguage(QStringLiteral("ckb"));
        QCOMPARE(cancel(), arabicCancel);
    }

    void qtControlTextsRemovedWithTheirOwner()
    {
        {
            ToolkitTranslations translations;
            translations.setLanguage(QStringLiteral("ckb"));
        }
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

KESTOVA_TEST(AppLocalizationsTest)
#include "app_localizations_test.moc"
