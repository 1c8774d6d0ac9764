#include "fixtures/pixel_checks.h"
#include "support/test_registry.h"
#include "support_app/shown_text_checks.h"
#include "toolkit/app_bar.h"
#include "toolkit/server_text.h"
#include "uis/widgets/common/themed_label.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

class ServerTextDirectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A server's or a user's text is laid out as a paragraph of its own direction on a
    // right-to-left page: a Latin sentence keeps its full stop at its end; a text without
    // letters follows the page. The label keeps the page's direction, so it stands at
    // the page's start edge as the page's other texts do.
    void serverTextKeepsItsOwnDirection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::newRow("Latin sentence") << u"Silk scarf, 2 m."_s << int(Qt::LeftToRight);
        QTest::newRow("Arabic sentence") << u"وشاح حرير."_s << int(Qt::RightToLeft);
        QTest::newRow("Kurdish sentence") << u"ماڵەوە."_s << int(Qt::RightToLeft);
        QTest::newRow("digits first, then Latin") << u"12 Silk Street."_s << int(Qt::LeftToRight);
        QTest::newRow("an override typed in a Latin name") << u"Ali \u202Eevil"_s << int(Qt::LeftToRight);
        // No letter, no direction of its own: only where it stands is checked.
        QTest::newRow("only digits") << u"+9647701234567"_s << -1;
    }

    void serverTextKeepsItsOwnDirection()
    {
        QFETCH(QString, text);
        QFETCH(int, direction);
        QWidget page;
        page.setLayoutDirection(Qt::RightToLeft);
        auto *column = new QVBoxLayout(&page);
        QLabel *line = themedlabel::create(TextRole::bodyLarge, u"line"_s, &page, Tone::text);
        QLabel *full = themedlabel::create(TextRole::bodyLarge, u"full"_s, &page, Tone::text);
        servertext::setLine(line, text);
        servertext::setFull(full, text);
        column->addWidget(line);
        column->addWidget(full);
        page.resize(500, 120);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (QLabel *label : { line, full }) {
            QVERIFY(!label->testAttribute(Qt::WA_SetLayoutDirection));
            QCOMPARE(label->layoutDirection(), Qt::RightToLeft);
            // The paragraph's direction, as a label reads it from the text it shows.
            if (direction >= 0)
                QCOMPARE(int(label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight), direction);
            // At the page's start edge, the right.
            const auto [first, last] = inkColumns(label);
            QVERIFY2(last > label->width() * 3 / 4, qPrintable(QString::number(last)));
        }
        const QStringList wrong = testsupport::sentencesEndingAtTheWrongEndUnder(&page, u"ar"_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // The bar's title starts at the bar's start edge, whatever its first letter.
    void appBarTitleStartsAtTheBarsStart_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("title");
        QTest::newRow("Arabic bar, Latin title") << int(Qt::RightToLeft) << u"Baghdad Fabrics"_s;
        QTest::newRow("Arabic bar, Arabic title") << int(Qt::RightToLeft) << u"أقمشة بغداد"_s;
        QTest::newRow("English bar, Arabic title") << int(Qt::LeftToRight) << u"أقمشة بغداد"_s;
        QTest::newRow("English bar, Latin title") << int(Qt::LeftToRight) << u"Baghdad Fabrics"_s;
    }

    void appBarTitleStartsAtTheBarsStart()
    {
        QFETCH(int, direction);
        QFETCH(QString, title);
        QWidget page;
        page.setLayoutDirection(Qt::LayoutDirection(direction));
        auto *bar = new AppBar(title, &page);
        page.resize(600, 60);
        bar->resize(600, 60);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *label = bar->findChild<QLabel *>(u"appBarTitle"_s);
        QVERIFY(label);
        const auto [first, last] = inkColumns(label);
        QVERIFY(last >= first);
        if (direction == Qt::RightToLeft)
            QVERIFY2(label->width() - 1 - last < first,
                     qPrintable(u"%1..%2 of %3"_s.arg(first).arg(last).arg(label->width())));
        else
            QVERIFY2(first < label->width() - 1 - last,
                     qPrintable(u"%1..%2 of %3"_s.arg(first).arg(last).arg(label->width())));
        // And it turns with the language.
        page.setLayoutDirection(direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(bool(label->alignment() & Qt::AlignRight), direction != Qt::RightToLeft);
    }
};

KESTOVA_TEST(ServerTextDirectionTest)
#include "server_text_direction_test.moc"
