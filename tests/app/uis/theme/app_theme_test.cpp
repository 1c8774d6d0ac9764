#include "support/test_registry.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/dark_mode.h"
#include "uis/theme/app_fonts.h"
#include "uis/theme/app_theme.h"
#include "fixtures/pixel_checks.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QTest>

class AppThemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Like the application's first frame: both schemes are built while the look is dark.
    void initTestCase()
    {
        QVERIFY(darkModeActive);
        QCOMPARE(AppTheme::getTheme(QStringLiteral("ar"), true).colorScheme().secondary, QColor(0xE8C870));
    }

    void cleanup()
    {
        darkModeActive = true;
        AppTheme::apply(QStringLiteral("ar"));
    }

    void fontFamilyFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("family");
        QTest::newRow("ckb") << "ckb"
                             << "Vazirmatn";
        QTest::newRow("en") << "en"
                            << "Inter";
        QTest::newRow("ar") << "ar"
                            << "Cairo";
        QTest::newRow("any other code") << "fr"
                                        << "Cairo";
    }

    void fontFamilyFollowsTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, family);
        QVERIFY(AppFonts::ensureRegistered());
        QVERIFY(QFontDatabase::families().contains(family));
        const AppTheme theme = AppTheme::getTheme(locale, true);
        QCOMPARE(theme.fontFamilies().first(), family);
        QCOMPARE(theme.font().families().first(), family);
    }

    void schemeChosenByTheDarkArgument()
    {
        QCOMPARE(AppTheme::getTheme(QStringLiteral("en"), true).colorScheme().surface, QColor(0x161614));
        QCOMPARE(AppTheme::getTheme(QStringLiteral("en"), false).colorScheme().surface, QColor(Qt::white));
        // The palette follows the flag, not the argument.
        QCOMPARE(AppTheme::getTheme(QStringLiteral("en"), false).palette().color(QPalette::Window),
                 QColor(0x0D0D0D));
    }

    void secondaryStaysLightGoldAfterSwitchingToLight()
    {
        darkModeActive = false;
        const AppTheme light = AppTheme::getTheme(QStringLiteral("ar"), false);
        QCOMPARE(light.colorScheme().secondary, QColor(0xE8C870));
        QCOMPARE(AppTheme::getTheme(QStringLiteral("ar"), true).colorScheme().inversePrimary,
                 QColor(0xE8C870));
        QCOMPARE(light.palette().color(QPalette::Window), QColor(0xF8FAFC));
        QCOMPARE(light.palette().color(QPalette::Text), QColor(0x0F172A));
    }

    // Every open widget takes the language's direction at once.
    void applyTurnsEveryOpenPage()
    {
        QLabel page(QStringLiteral("page"));
        page.show();
        AppTheme::apply(QStringLiteral("en"));
        QCOMPARE(page.layoutDirection(), Qt::LeftToRight);
        QCOMPARE(QApplication::font().families().first(), QStringLiteral("Inter"));
        AppTheme::apply(QStringLiteral("ckb"));
        QCOMPARE(page.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(page.font().families().first(), QStringLiteral("Vazirmatn"));
        AppTheme::apply(QStringLiteral("ar"));
        QCOMPARE(page.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x0D0D0D));
    }

    void primaryButtonInkFollowsTheLook_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("other");
        QTest::newRow("dark") << true << QColor(0x0D0D0D) << QColor(0xF8FAFC);
        QTest::newRow("light") << false << QColor(0xF8FAFC) << QColor(0x0D0D0D);
    }

    void primaryButtonInkFollowsTheLook()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, ink);
        QFETCH(QColor, other);
        darkModeActive = dark;
        AppTheme::apply(QStringLiteral("en"));
        PrimaryButton button(QStringLiteral("MMMM IIII"), [] {});
        button.resize(240, 54);
        // Inside the rounded corners, where only the gold and the label are.
        const QImage image = button.grab().toImage().copy(24, 8, 240 - 48, 54 - 16);
        QVERIFY(hasPixelNear(image, QColor(0xC9A84C), 6));
        QVERIFY(hasPixelNear(image, ink, 6));
        QVERIFY(!hasPixelNear(image, other, 6));
    }
};

KESTOVA_TEST(AppThemeTest)
#include "app_theme_test.moc"
