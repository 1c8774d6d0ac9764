#include "support/test_registry.h"
#include "toolkit/glyphs.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/directional_icons.h"
#include "uis/widgets/common/tone_icon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QImage appIconsTestImage(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The summed difference of coverage between two drawings.
qint64 appIconsTestDistance(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            sum += qAbs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
    return sum;
}

} // namespace

class AppIconsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }

    // The icons that point along the line turn in a right-to-left layout, through a
    // pixmap and through an icon set on a button; the others never do.
    void directionalIconsTurn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("directional");
        QTest::newRow("back") << u"arrow_back"_s << true;
        QTest::newRow("forward") << u"arrow_forward"_s << true;
        QTest::newRow("chevron") << u"chevron_right"_s << true;
        QTest::newRow("sign-out") << u"logout"_s << true;
        QTest::newRow("sign-in") << u"login"_s << true;
        QTest::newRow("send") << u"send"_s << true;
        QTest::newRow("phone") << u"call"_s << false;
        QTest::newRow("shipping") << u"local_shipping"_s << false;
        QTest::newRow("arrow down") << u"keyboard_arrow_down"_s << false;
        QTest::newRow("help") << u"help_outline"_s << false;
    }

    void directionalIconsTurn()
    {
        QFETCH(QString, name);
        QFETCH(bool, directional);
        QVERIFY(appicons::exists(name));
        QCOMPARE(appicons::isDirectional(name), directional);

        const QImage ltr = appIconsTestImage(appicons::pixmap(name, Qt::black, 32, 1.0, false));
        const QImage rtl = appIconsTestImage(appicons::pixmap(name, Qt::black, 32, 1.0, directional));
        if (directional) {
            // Turned: nearer to the drawing mirrored than to the drawing itself.
            QVERIFY(appIconsTestDistance(rtl, ltr.mirrored(true, false))
                    < appIconsTestDistance(rtl, ltr) / 4);
        } else {
            QCOMPARE(rtl, ltr);
        }

        // A QIcon follows the application's direction when it is drawn.
        const QIcon icon = appicons::icon(name, Qt::black);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(appIconsTestImage(icon.pixmap(QSize(32, 32), 1.0)), ltr);
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(appIconsTestImage(icon.pixmap(QSize(32, 32), 1.0)), rtl);
    }

    // The toolkit's own line glyphs: the arrows and the chevron toward the end turn, the
    // rest keep their drawing.
    void toolkitGlyphsTurn_data()
    {
        QTest::addColumn<int>("glyph");
        QTest::addColumn<bool>("directional");
        QTest::newRow("back") << int(Glyphs::Glyph::back) << true;
        QTest::newRow("forward") << int(Glyphs::Glyph::forward) << true;
        QTest::newRow("chevron to the end") << int(Glyphs::Glyph::chevronEnd) << true;
        QTest::newRow("chevron down") << int(Glyphs::Glyph::chevronDown) << false;
        QTest::newRow("close") << int(Glyphs::Glyph::close) << false;
    }

    void toolkitGlyphsTurn()
    {
        QFETCH(int, glyph);
        QFETCH(bool, directional);
        const auto draw = [glyph](Qt::LayoutDirection direction) {
            return Glyphs::icon(Glyphs::Glyph(glyph), Qt::black, 32, direction)
                .pixmap(QSize(32, 32), 1.0)
                .toImage()
                .convertToFormat(QImage::Format_ARGB32);
        };
        const QImage ltr = draw(Qt::LeftToRight);
        const QImage rtl = draw(Qt::RightToLeft);
        if (directional) {
            QVERIFY(appIconsTestDistance(rtl, ltr.mirrored(true, false))
                    < appIconsTestDistance(rtl, ltr) / 4);
        } else {
            QCOMPARE(rtl, ltr);
        }
    }

    // A glyph asked again (a back button refreshed at every page) is the icon made before:
    // a new one would add its scaled and disabled pixmaps to Qt's pixmap cache each time.
    // Any difference in glyph, colour, size or direction is an icon of its own.
    void toolkitGlyphIconsAreMadeOnce()
    {
        const auto made = [](Glyphs::Glyph glyph, QColor color, int size, Qt::LayoutDirection direction) {
            return Glyphs::icon(glyph, color, size, direction).cacheKey();
        };
        const qint64 back = made(Glyphs::Glyph::back, Qt::black, 24, Qt::RightToLeft);
        QCOMPARE(made(Glyphs::Glyph::back, QColor(0, 0, 0), 24, Qt::RightToLeft), back);
        const QList<qint64> others { made(Glyphs::Glyph::forward, Qt::black, 24, Qt::RightToLeft),
                                     made(Glyphs::Glyph::back, Qt::white, 24, Qt::RightToLeft),
                                     made(Glyphs::Glyph::back, Qt::black, 32, Qt::RightToLeft),
                                     made(Glyphs::Glyph::back, Qt::black, 24, Qt::LeftToRight) };
        for (qint64 other : others)
            QVERIFY(other != back);
    }
};

KESTOVA_TEST(AppIconsTest)
#include "app_icons_test.moc"
