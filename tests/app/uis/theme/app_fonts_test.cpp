#include "support/test_registry.h"
#include "uis/theme/app_fonts.h"
#include "uis/theme/app_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

// Runs in a process of its own (one per test class), so no font of the program is
// registered when it begins.
class AppFontsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A language's fonts are registered when it is first used, and a page then shows
    // them: a start in Arabic registers no English font, and English used for the
    // first time later still shows its own.
    void aLanguageUsedFirstShowsItsOwnFont()
    {
        const QStringList before = QFontDatabase::families();
        for (const char *family : { "Cairo", "Inter", "Vazirmatn" }) {
            if (before.contains(QLatin1String(family)))
                QSKIP("the system has the program's fonts installed");
        }
        // The page takes the application's font with the events of the change.
        QLabel page(QStringLiteral("page"));
        page.show();

        AppTheme::apply(QStringLiteral("ar"));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Cairo")));
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Inter")));
        QTRY_COMPARE(QFontInfo(page.font()).family(), QStringLiteral("Cairo"));

        AppTheme::apply(QStringLiteral("en"));
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("Inter")));
        QTRY_COMPARE(QFontInfo(page.font()).family(), QStringLiteral("Inter"));

        AppTheme::apply(QStringLiteral("ckb"));
        QTRY_COMPARE(QFontInfo(page.font()).family(), QStringLiteral("Vazirmatn"));
        // The other weights came with the family.
        QFont bold = page.font();
        bold.setWeight(QFont::Bold);
        QCOMPARE(QFontInfo(bold).family(), QStringLiteral("Vazirmatn"));
    }
};

KESTOVA_TEST(AppFontsTest)
#include "app_fonts_test.moc"
