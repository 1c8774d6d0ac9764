// A report's column of lines: rows made once and refilled, the parts of a line shown only
// when it has them, and "nothing to show yet" only where the list asks for it.
#include "support/test_registry.h"
#include "support/widget_helpers.h"
#include "toolkit/pill.h"
#include "uis/widgets/admin/report_line_list.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class ReportLineListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAreKeptAndRefilled()
    {
        const AppLocalizations texts(u"en"_s);
        ReportLineList list(u"report"_s, true, 2);
        list.show();
        QCOMPARE(list.lineCount(), 0);
        QWidget *first = testsupport::findChild<QWidget>(&list, u"reportRow0"_s);

        list.setLines({ { u"Delivered"_s, u"This week"_s, u"12"_s, u"IQD 5,000"_s, Tone::success },
                        { u"Canceled"_s },
                        { u"Returned"_s, {}, {}, u"3"_s } },
                      texts);
        QCOMPARE(list.lineCount(), 3);
        // The rows made ahead are the ones filled; only the third is new.
        QCOMPARE(testsupport::findChild<QWidget>(&list, u"reportRow0"_s), first);
        QCOMPARE(testsupport::findChild<QLabel>(&list, u"reportRow0Subtitle"_s)->text(), u"This week"_s);
        QCOMPARE(testsupport::findChild<Pill>(&list, u"reportRow0Count"_s)->text(), u"12"_s);
        QVERIFY(!testsupport::findChild<QLabel>(&list, u"reportRow1Subtitle"_s)->isVisibleTo(&list));
        QVERIFY(!testsupport::findChild<Pill>(&list, u"reportRow1Count"_s)->isVisibleTo(&list));
        QVERIFY(!testsupport::findChild<QLabel>(&list, u"reportRow1Value"_s)->isVisibleTo(&list));
        QCOMPARE(testsupport::findChild<QLabel>(&list, u"reportRow2Value"_s)->text(), u"3"_s);
        QVERIFY(!testsupport::findChild<QLabel>(&list, u"reportEmpty"_s)->isVisibleTo(&list));
        QVERIFY(list.isVisible());

        // Fewer lines hide the rows left over; a line that lost its parts hides them.
        list.setLines({ { u"Canceled"_s } }, texts);
        QCOMPARE(list.lineCount(), 1);
        QCOMPARE(testsupport::findChild<QLabel>(&list, u"reportRow0Title"_s)->text(), u"Canceled"_s);
        QVERIFY(!testsupport::findChild<QLabel>(&list, u"reportRow0Subtitle"_s)->isVisibleTo(&list));
        QVERIFY(!testsupport::findChild<Pill>(&list, u"reportRow0Count"_s)->isVisibleTo(&list));
        QVERIFY(!testsupport::findChild<QWidget>(&list, u"reportRow2"_s)->isVisibleTo(&list));
        QCOMPARE(list.findChildren<Pill *>().size(), 3);
        QVERIFY(list.isVisible());
    }

    void emptyListSaysSoOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("showEmpty");
        QTest::newRow("says so") << true;
        QTest::newRow("stays blank") << false;
    }

    void emptyListSaysSoOnlyWhenAsked()
    {
        QFETCH(bool, showEmpty);
        const AppLocalizations texts(u"en"_s);
        ReportLineList list(u"report"_s, showEmpty, 0);
        list.show();
        list.setLines({ { u"Delivered"_s } }, texts);
        list.setLines({}, texts);
        QCOMPARE(list.lineCount(), 0);
        auto *empty = testsupport::findChild<QLabel>(&list, u"reportEmpty"_s);
        QCOMPARE(empty->isVisibleTo(&list), showEmpty);
        QCOMPARE(empty->text(), texts.t(u"empty_state"_s));
    }
};

KESTOVA_TEST(ReportLineListTest)
#include "report_line_list_test.moc"
