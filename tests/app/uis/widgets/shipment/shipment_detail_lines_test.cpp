// The lines both shipment sheets show a shipment's facts in: a captured address read
// entry by entry (texts as sent, numbers in full, anything else as nothing), blank
// values left out, rows kept when the same lines are filled again, and the two looks
// in both reading directions.
#include "support/test_registry.h"
#include "uis/widgets/shipment/shipment_detail_lines.h"
#include "utils/localization/app_localizations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using ShipmentLine = ShipmentDetailLines::Line;

// A shown window holding the lines, in `direction`.
struct ShipmentLinesHost
{
    // The window is a plain member and owns the lines as its child widget, so `lines` needs no
    // delete and must not be used once the host is gone.
    QWidget window;
    ShipmentDetailLines *lines = nullptr;

    ShipmentLinesHost(ShipmentDetailLines::Look look, Qt::LayoutDirection direction)
    {
        // Children that set no direction of their own take the window's, so this one call turns
        // the whole sheet around.
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        lines = new ShipmentDetailLines(look, &window);
        column->addWidget(lines);
        // The stretch takes the spare height, so the rows stay together at the top instead of
        // being spread over the window.
        column->addStretch(1);
        // A fixed size gives the position and width checks the same room in every run.
        window.resize(420, 300);
        window.show();
    }
};

} // namespace

// Qt Test calls a `_data` slot first and then runs the slot of the same name once for each row.
// Each run builds its own host, so no rows carry over from one test to the next.
class ShipmentDetailLinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void capturedAddressEntriesReadAsSent_data()
    {
        QTest::addColumn<QJsonValue>("entry");
        QTest::addColumn<QString>("shown"); // empty: the line is left out
        QTest::newRow("text") << QJsonValue(u"Karrada"_s) << u"Karrada"_s;
        // Blankness is judged on the trimmed text, but the text itself is not trimmed: both outer
        // spaces come back here, while the three spaces of the next row leave the line out.
        QTest::newRow("text with spaces kept") << QJsonValue(u" Street 62 "_s) << u" Street 62 "_s;
        QTest::newRow("blank text") << QJsonValue(u"   "_s) << QString();
        QTest::newRow("whole number") << QJsonValue(14) << u"14"_s;
        // Zero is a real value and must not be treated like a missing one.
        QTest::newRow("zero") << QJsonValue(0) << u"0"_s;
        // Formatting a double with six significant digits, Qt's default, would give 33.3128 here
        // and -44.0007 in the next row, so these two rows fail if the precision is not asked for.
        QTest::newRow("coordinate in full") << QJsonValue(33.3128056) << u"33.3128056"_s;
        QTest::newRow("negative fraction") << QJsonValue(-44.00071) << u"-44.00071"_s;
        // Read from the answer's text, as the server sends it: past 2^53 a double
        // would round it.
        QTest::newRow("long number")
            << QJsonDocument::fromJson("{\"n\": 9007199254740993}").object().value(u"n"_s)
            << u"9007199254740993"_s;
        QTest::newRow("yes") << QJsonValue(true) << u"true"_s;
        QTest::newRow("no") << QJsonValue(false) << u"false"_s;
        // Null, lists and objects have no text to show. They still count as entries when the
        // address is read, and disappear only when the lines are filled.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
        QTest::newRow("list") << QJsonValue(QJsonArray { 1, 2 }) << QString();
        QTest::newRow("object") << QJsonValue(QJsonObject { { "a", 1 } }) << QString();
    }

    void capturedAddressEntriesReadAsSent()
    {
        QFETCH(QJsonValue, entry);
        QFETCH(QString, shown);
        // The plain city entry beside the tested one shows that an entry without a text does not
        // take its neighbour with it.
        const QJsonObject snapshot { { "building", entry }, { "city", "Baghdad" } };
        const AppLocalizations texts(u"en"_s);
        const QList<ShipmentLine> read = ShipmentDetailLines::snapshotLines(snapshot, texts, u"snap"_s);
        // Two lines come back whatever the entry holds, even null: reading the address keeps blank
        // entries, and setLines() is the step that drops them.
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).label, texts.addressFieldLabel(u"building"_s));
        QVERIFY(read.at(0).icon.isEmpty());
        QCOMPARE(read.at(1).value, u"Baghdad"_s);
        // For a blank entry the value read may be empty or just spaces, so it is compared only
        // where something is to be shown.
        if (!shown.trimmed().isEmpty())
            QCOMPARE(read.at(0).value, shown);

        ShipmentLinesHost host(ShipmentDetailLines::Look::valueAtEnd, Qt::LeftToRight);
        host.lines->setLines(read);
        // With this look a value label is named after its line's name plus "Value". The "snap"
        // given to snapshotLines() serves both entries, so one search finds the values of the
        // whole address, and comparing lists checks their order as well.
        QStringList values;
        for (QLabel *label : host.lines->findChildren<QLabel *>(u"snapValue"_s))
            values.append(label->text());
        // The city is expected in every row; the tested entry goes in front of it because the
        // building line is read first.
        QStringList expected { u"Baghdad"_s };
        if (!shown.trimmed().isEmpty())
            expected.prepend(shown);
        QCOMPARE(values, expected);
    }

    // Fills one widget three times: with a blank line in the middle, with new texts for the same
    // lines, and with the blank line given a value.
    void blankLinesAreLeftOutAndFilledAgainInPlace()
    {
        ShipmentLinesHost host(ShipmentDetailLines::Look::byLabelColumn, Qt::LeftToRight);
        const QList<ShipmentLine> first {
            { .name = u"status"_s, .icon = u"flag"_s, .label = u"Status"_s, .value = u"Assigned"_s },
            { .name = u"delivery_notes"_s, .icon = u"notes"_s, .label = u"Notes"_s, .value = u"  "_s },
            { .name = u"item_count"_s, .icon = u"inventory_2"_s, .label = u"Items"_s, .value = u"3"_s }
        };
        host.lines->setLines(first);
        // A line left out has neither a value label nor a caption: value() answers null for it,
        // and a caller has to check for that.
        QVERIFY(!host.lines->value(u"delivery_notes"_s));
        QVERIFY(!host.lines->findChild<QLabel *>(u"detailLabel_delivery_notes"_s));
        // Kept to compare with the label found after the next fill.
        QLabel *status = host.lines->value(u"status"_s);
        QVERIFY(status);
        QCOMPARE(status->text(), u"Assigned"_s);
        // This look adds a colon and a space to the caption, so the line's own label is given
        // without them.
        QCOMPARE(host.lines->findChild<QLabel *>(u"detailLabel_status"_s)->text(), u"Status: "_s);

        // The same lines in another language change their texts, not their rows.
        QList<ShipmentLine> again = first;
        again[0].label = u"الحالة"_s;
        again[0].value = u"مسند"_s;
        host.lines->setLines(again);
        // The same pointer shows that the row was reused and only its text set; a rebuilt row
        // would have a new label.
        QCOMPARE(host.lines->value(u"status"_s), status);
        QCOMPARE(status->text(), u"مسند"_s);
        QCOMPARE(host.lines->findChild<QLabel *>(u"detailLabel_status"_s)->text(), u"الحالة: "_s);

        // A line that gains a value is shown, in its place.
        again[1].value = u"Ring twice"_s;
        // Now three lines have a value instead of two, so a row has to go between two that were
        // there before.
        host.lines->setLines(again);
        QVERIFY(host.lines->value(u"delivery_notes"_s));
        QCOMPARE(host.lines->findChildren<QLabel *>(u"detailLabel_delivery_notes"_s).size(), 1);
        // The new row gets its place only when the layout runs, which may take a turn of the event
        // loop, hence the retrying check. Positions are mapped to the window because a label's own
        // y counts from its parent.
        QTRY_VERIFY(host.lines->value(u"delivery_notes"_s)->mapTo(&host.window, QPoint()).y()
                    > host.lines->value(u"status"_s)->mapTo(&host.window, QPoint()).y());
        QVERIFY(host.lines->value(u"delivery_notes"_s)->mapTo(&host.window, QPoint()).y()
                < host.lines->value(u"item_count"_s)->mapTo(&host.window, QPoint()).y());
        // A second label of this name would mean that an earlier fill's row was left behind.
        QCOMPARE(host.lines->findChildren<QLabel *>(u"detail_status"_s).size(), 1);
    }

    // Two looks in two directions make four rows. The object names are part of each row because
    // the looks build them differently: the line "fee" gives "detail_fee" in one and "feeValue" in
    // the other.
    void bothLooksInBothDirections_data()
    {
        QTest::addColumn<ShipmentDetailLines::Look>("look");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("labelName");
        QTest::addColumn<QString>("valueName");
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            const char *way = direction == Qt::LeftToRight ? "left to right" : "right to left";
            QTest::addRow("label column, %s", way) << ShipmentDetailLines::Look::byLabelColumn << direction
                                                   << u"detailLabel_fee"_s << u"detail_fee"_s;
            QTest::addRow("value at the end, %s", way)
                << ShipmentDetailLines::Look::valueAtEnd << direction << u"feeLabel"_s << u"feeValue"_s;
        }
    }

    void bothLooksInBothDirections()
    {
        QFETCH(ShipmentDetailLines::Look, look);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, labelName);
        QFETCH(QString, valueName);
        ShipmentLinesHost host(look, direction);
        host.lines->setLines(
            { { .name = u"fee"_s, .icon = u"payments"_s, .label = u"Fee"_s, .value = u"5,000 IQD"_s } });
        // Sizes and positions mean nothing until the window is on screen and laid out, so the
        // boxes are measured after this.
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        auto *label = host.lines->findChild<QLabel *>(labelName);
        auto *value = host.lines->findChild<QLabel *>(valueName);
        QVERIFY(label);
        QCOMPARE(host.lines->value(u"fee"_s), value);
        // Both boxes are in window coordinates, so they can be compared even if the labels have
        // different parents.
        const QRect labelBox(label->mapTo(&host.window, QPoint()), label->size());
        const QRect valueBox(value->mapTo(&host.window, QPoint()), value->size());
        // The label comes first in the reading direction, the value after it.
        if (direction == Qt::LeftToRight)
            QVERIFY(labelBox.right() < valueBox.left());
        else
            QVERIFY(valueBox.right() < labelBox.left());
        if (look == ShipmentDetailLines::Look::byLabelColumn) {
            // The caption column has a set width of 140 pixels, whatever its text, so the values
            // of several rows start at the same edge.
            QCOMPARE(label->width(), 140);
            QCOMPARE(label->text(), u"Fee: "_s);
            QVERIFY(value->font().bold());
        } else {
            // No colon is added in this look; the caption is shown as given.
            QCOMPARE(label->text(), u"Fee"_s);
            // The value sits at the row's end: its text on the trailing side.
            const Qt::Alignment shown
                = QStyle::visualAlignment(direction, value->alignment()) & (Qt::AlignLeft | Qt::AlignRight);
            // visualAlignment() turns a logical side into the one painted: AlignRight stays right
            // in a left-to-right layout and becomes AlignLeft in a right-to-left one. The mask
            // drops the vertical flags, leaving just the side to compare.
            QCOMPARE(shown, direction == Qt::LeftToRight ? Qt::AlignRight : Qt::AlignLeft);
            // Three letters need far less than 100 pixels at usual font sizes, so this width shows
            // the caption taking up the row's spare room.
            QVERIFY(labelBox.width() > 100);
        }
    }
};

KESTOVA_TEST(ShipmentDetailLinesTest)
#include "shipment_detail_lines_test.moc"
