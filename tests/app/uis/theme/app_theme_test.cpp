#include "fixtures/pixel_checks.h"
#include "support/event_counter.h"
#include "support/test_registry.h"
#include "uis/theme/app_fonts.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/constants/dark_mode.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <cmath>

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

    // A change of language or look changes the style sheet alone: the style that draws the
    // open widgets stays, so each of them is restyled once, not once more for a new style.
    void aSwitchKeepsTheStyle()
    {
        AppTheme::apply(QStringLiteral("ar"));
        const QPointer<QStyle> style = QApplication::style();
        QLabel page(QStringLiteral("page"));
        page.show();
        testsupport::EventCounter restyles(&page, QEvent::StyleChange);
        for (const bool dark : { false, true }) {
            darkModeActive = dark;
            for (const QString &locale :
                 { QStringLiteral("en"), QStringLiteral("ckb"), QStringLiteral("ar") })
                AppTheme::apply(locale);
        }
        QVERIFY(style && QApplication::style() == style);
        QCOMPARE(restyles.count(), 6);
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

    // An icon on a filled button is drawn in the button's ink, so it stands out from the
    // fill as the label does (gold on gold would vanish).
    void iconsOnFilledButtonsStandOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("buttonStyle");
        for (const bool dark : { true, false }) {
            for (const QString &style : { QString(), QStringLiteral("elevated"), QStringLiteral("danger"),
                                          QStringLiteral("success") })
                QTest::addRow("%s %s", dark ? "dark" : "light",
                              style.isEmpty() ? "filled" : qPrintable(style))
                    << dark << style;
        }
    }

    void iconsOnFilledButtonsStandOut()
    {
        QFETCH(bool, dark);
        QFETCH(QString, buttonStyle);
        darkModeActive = dark;
        AppTheme::apply(QStringLiteral("en"));
        QPushButton button;
        if (!buttonStyle.isEmpty())
            button.setProperty("buttonStyle", buttonStyle);
        const QColor ink = buttonink::of(&button);
        button.setIcon(appicons::icon(QStringLiteral("person_add"), ink));
        button.setIconSize(QSize(24, 24));
        button.resize(120, 54);
        const QImage image = button.grab().toImage();
        // The fill, between the rounded corner and the icon in the middle.
        const QColor fill = image.pixelColor(24, 27);
        // Clearly apart from the fill, as the theme's label is (gold on gold is 1:1).
        QVERIFY2(contrast(ink, fill) >= 2.0,
                 qPrintable(QStringLiteral("%1 on %2").arg(ink.name(), fill.name())));
        // And the icon is drawn in that ink.
        QVERIFY(hasPixelNear(image.copy(40, 8, 40, 38), ink, 12));
    }

private:
    static double luminance(const QColor &color)
    {
        const auto channel = [](double value) {
            value /= 255.0;
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green())
            + 0.0722 * channel(color.blue());
    }
    static double contrast(const QColor &a, const QColor &b)
    {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
    }
};

KESTOVA_TEST(AppThemeTest)
#include "app_theme_test.moc"
