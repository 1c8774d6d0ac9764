#include "support/test_registry.h"
#include "toolkit/contrast.h"
#include "toolkit/design_tokens.h"
#include "toolkit/pill.h"
#include "toolkit/toggle_switch.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/dark_mode.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void contrastTestLook(bool dark)
{
    darkModeActive = dark;
    AppTheme::apply(u"ar"_s);
}

QString contrastTestLookName(bool dark)
{
    return dark ? u"dark"_s : u"light"_s;
}

// The pill drawn over `card`: its background where the text is not, and the text's
// colour (the pixel that stands out most from that background); the ratio between them.
double contrastTestPillRatio(Pill &pill, const QColor &card)
{
    pill.resize(pill.sizeHint() + QSize(20, 0));
    QImage image(pill.size(), QImage::Format_ARGB32);
    image.fill(card);
    pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor ground = image.pixelColor(image.width() / 2, 1);
    double best = 1.0;
    // The middle rows, inside the rounded ends.
    for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            best = qMax(best, contrast::ratio(image.pixelColor(x, y), ground));
    return best;
}

} // namespace

// Texts, icons and controls drawn on a tint or a fill reach 3:1 against it (icons, controls
// and bold text) in both looks, computed from the palette.
class ContrastTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase()
    {
        darkModeActive = true;
        AppTheme::apply(u"ar"_s);
    }

    void ratios_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0xC9A84C) << QColor(0xC9A84C) << 1.0;
        QTest::newRow("grey on white") << QColor(0x767676) << QColor(Qt::white) << 4.54;
    }
    void ratios()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, expected);
        QVERIFY2(qAbs(contrast::ratio(a, b) - expected) < 0.01,
                 qPrintable(QString::number(contrast::ratio(a, b))));
        QCOMPARE(contrast::ratio(b, a), contrast::ratio(a, b));
        // A colour that reads already is kept; one that does not is moved until it does.
        const QColor fixed = contrast::readable(a, b, contrast::forGraphics);
        QVERIFY(contrast::ratio(fixed, b) >= contrast::forGraphics);
        if (contrast::ratio(a, b) >= contrast::forGraphics)
            QCOMPARE(fixed, a);
    }

    // A status, gold or grey text on a pale tint of itself (status chips, count pills).
    void tintedPillTexts_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("tone");
        QTest::addColumn<double>("opacity");
        const QList<std::pair<const char *, Tone>> tones {
            { "gold", Tone::accent },     { "strong gold", Tone::accentStrong },
            { "success", Tone::success }, { "warning", Tone::warning },
            { "info", Tone::info },       { "danger", Tone::danger },
            { "muted", Tone::muted },
        };
        for (const bool dark : { true, false })
            for (const auto &[name, tone] : tones)
                for (const double opacity : { 0.10, 0.12 })
                    QTest::addRow("%s %s at %.2f", qPrintable(contrastTestLookName(dark)), name, opacity)
                        << dark << int(tone) << opacity;
    }
    void tintedPillTexts()
    {
        QFETCH(bool, dark);
        QFETCH(int, tone);
        QFETCH(double, opacity);
        contrastTestLook(dark);
        Pill pill(u"Delivered"_s);
        pill.setTone(Tone(tone));
        pill.setBackgroundOpacity(opacity);
        for (const QColor &card : { DesignTokens::current().surface, DesignTokens::current().page }) {
            const double ratio = contrastTestPillRatio(pill, card);
            QVERIFY2(ratio >= contrast::forGraphics, qPrintable(QString::number(ratio, 'f', 2)));
        }
    }

    // A label's text in a gold or status tone on a card or the page: the figures of a
    // dashboard, a fee, a state written out. In the light look the fills' own colours are
    // too faint on white (pale gold 1.6:1), so the label's text is darkened until it reads.
    void toneTextsOnCards_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("tone");
        const QList<std::pair<const char *, Tone>> tones {
            { "gold", Tone::accent },
            { "light gold", Tone::accentLight },
            { "deep gold", Tone::accentDeep },
            { "strong gold", Tone::accentStrong },
            { "success", Tone::success },
            { "warning", Tone::warning },
            { "info", Tone::info },
            { "danger", Tone::danger },
            { "muted", Tone::muted },
        };
        for (const bool dark : { true, false })
            for (const auto &[name, tone] : tones)
                QTest::addRow("%s %s", qPrintable(contrastTestLookName(dark)), name) << dark << int(tone);
    }
    void toneTextsOnCards()
    {
        QFETCH(bool, dark);
        QFETCH(int, tone);
        contrastTestLook(dark);
        QLabel label(u"IQD 40,000"_s);
        DesignTokens::bindTextTone(&label, Tone(tone));
        const QColor ink = label.palette().color(QPalette::WindowText);
        for (const QColor &ground : { DesignTokens::current().surface, DesignTokens::current().page }) {
            const double ratio = contrast::ratio(ink, ground);
            QVERIFY2(ratio >= contrast::forGraphics, qPrintable(QString::number(ratio, 'f', 2)));
        }
        // The text keeps its hue: a darker gold is still gold, not grey.
        if (Tone(tone) != Tone::muted)
            QVERIFY2(qAbs(ink.hslHue() - DesignTokens::current().color(Tone(tone)).hslHue()) <= 12,
                     qPrintable(ink.name()));
        // The look switched under it: the label follows.
        contrastTestLook(!dark);
        const QColor again = label.palette().color(QPalette::WindowText);
        QVERIFY2(contrast::ratio(again, DesignTokens::current().page) >= contrast::forGraphics,
                 qPrintable(again.name()));
    }

    // Texts, icons and controls on a fill, pair by pair. The pairs the design fixes on
    // purpose below 3:1 are listed as such, and must stay the only ones.
    void onFills_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("knownException");
        const QStringList pairs { u"gold card ink on gold"_s,       u"gold card ink on the card's far end"_s,
                                  u"switch on the gold card"_s,     u"switch on the gold card's far end"_s,
                                  u"switch thumb on its track"_s,   u"order status chips on the gold card"_s,
                                  u"wishlist heart on its disc"_s,  u"saved heart on its disc"_s,
                                  u"primary button label on gold"_s };
        for (const bool dark : { true, false }) {
            for (const QString &what : pairs) {
                // The primary button's light label on gold and the gold card's white
                // ink are the design's own pairs in the light look.
                const bool exception
                    = !dark && (what == u"primary button label on gold" || what == u"gold card ink on gold");
                QTest::addRow("%s %s", qPrintable(contrastTestLookName(dark)), qPrintable(what))
                    << dark << what << exception;
            }
        }
    }
    void onFills()
    {
        QFETCH(bool, dark);
        QFETCH(QString, what);
        QFETCH(bool, knownException);
        contrastTestLook(dark);
        const AppPalette &palette = AppPalette::current();
        const QColor farEnd = dark ? palette.lightGold : palette.deepGold;
        const QColor cardInk = palette.color(Tone::surface);
        ToggleSwitch toggle;
        toggle.setOnGold(true);
        QList<double> ratios;
        if (what == u"gold card ink on gold") {
            ratios << contrast::ratio(cardInk, palette.gold);
        } else if (what == u"gold card ink on the card's far end") {
            ratios << contrast::ratio(cardInk, farEnd);
        } else if (what == u"switch on the gold card" || what == u"switch on the gold card's far end") {
            const QColor ground = what.endsWith(u"far end") ? farEnd : palette.gold;
            for (const bool on : { true, false }) {
                toggle.setChecked(on);
                ratios << contrast::ratio(toggle.trackColor(), ground);
            }
        } else if (what == u"switch thumb on its track") {
            for (const bool on : { true, false }) {
                toggle.setChecked(on);
                ratios << contrast::ratio(toggle.thumbColor(), toggle.trackColor());
            }
        } else if (what == u"order status chips on the gold card") {
            for (const QString &status :
                 { u"placed"_s, u"confirmed"_s, u"out_for_delivery"_s, u"handover_pending"_s, u"delivered"_s,
                   u"completed"_s, u"canceled"_s }) {
                OrderStatusChip chip(status);
                chip.setBackgroundTone(Tone::surface);
                ratios << contrastTestPillRatio(chip, palette.gold);
            }
        } else if (what == u"wishlist heart on its disc" || what == u"saved heart on its disc") {
            const QColor disc = contrast::over(withOpacity(palette.surface, 0.92), palette.gold);
            ratios << contrast::ratio(what.startsWith(u"saved") ? palette.error : palette.accentStrong, disc);
        } else if (what == u"primary button label on gold") {
            ratios << contrast::ratio(palette.onAccent, palette.gold);
        } else {
            QFAIL("unknown pair");
        }
        const double lowest = *std::min_element(ratios.begin(), ratios.end());
        QVERIFY2((lowest >= contrast::forGraphics) != knownException,
                 qPrintable(u"%1: %2"_s.arg(what).arg(lowest, 0, 'f', 2)));
    }
};

KESTOVA_TEST(ContrastTest)
#include "contrast_test.moc"
