// The delivery address an order keeps, read into the lines the order pages show: texts
// as sent, numbers in full, anything else as nothing; the coordinates only when both
// are there; the one-line form from the parts that are given.
#include "support/test_registry.h"
#include "uis/widgets/order/order_address_lines.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// Feeds JSON snapshots to OrderAddressLines::read and compares the place, street, coordinates and
// parts it returns. Qt Test pairs the two slots by name: reading_data() fills the table, then
// reading() runs once per row and fetches the columns by name. A new column therefore has to be
// added, filled in the same order in the rows, and fetched.
class OrderAddressLinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QJsonObject>("snapshot");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("coordinates"); // empty: none
        QTest::addColumn<QStringList>("parts");

        // A QJsonObject keeps its keys sorted, not as written here, so the order expected in parts
        // (label, city, district, street, building, landmark) has to come from the reader.
        QTest::newRow("full") << QJsonObject { { "label", "Home" },        { "city", "Baghdad" },
                                               { "district", "Karrada" },  { "street", "Street 62" },
                                               { "building", "House 14" }, { "landmark", "Near the bakery" },
                                               { "latitude", 33.3152 },    { "longitude", 44.3661 } }
                              << u"Baghdad, Karrada"_s << u"Street 62 House 14"_s << u"33.3152, 44.3661"_s
                              << QStringList { u"Home"_s,      u"Baghdad"_s,  u"Karrada"_s,
                                               u"Street 62"_s, u"House 14"_s, u"Near the bakery"_s };
        // The separators stay when both sides are missing: place is still ", " and street a single
        // space, while parts stays empty.
        QTest::newRow("empty") << QJsonObject() << u", "_s << u" "_s << QString() << QStringList();
        // Six significant digits, a common default for doubles, would turn 1234567 into
        // 1.23457e+06 and cut 36.19112345 to 36.1911.
        QTest::newRow("numbers in full") << QJsonObject { { "city", "Erbil" },
                                                          { "building", 1234567 },
                                                          { "latitude", 36.19112345 },
                                                          { "longitude", 44.0091 } }
                                         << u"Erbil, "_s << u" 1234567"_s << u"36.19112345, 44.0091"_s
                                         << QStringList { u"Erbil"_s, u"1234567"_s };
        QTest::newRow("coordinates as texts")
            << QJsonObject { { "latitude", "33.31" }, { "longitude", "44.36" } } << u", "_s << u" "_s
            << u"33.31, 44.36"_s << QStringList();
        QTest::newRow("one coordinate null")
            << QJsonObject { { "latitude", QJsonValue::Null }, { "longitude", 44.3 } } << u", "_s << u" "_s
            << QString() << QStringList();
        QTest::newRow("one coordinate empty") << QJsonObject { { "latitude", "" }, { "longitude", 44.3 } }
                                              << u", "_s << u" "_s << QString() << QStringList();
        // The space after "Rd 1" is the separator before the missing building.
        QTest::newRow("blank and odd parts left out") << QJsonObject {
            { "label", "  " }, { "city", true }, { "district", QJsonObject() }, { "street", "Rd 1" }
        } << u", "_s << u"Rd 1 "_s << QString() << QStringList { u"Rd 1"_s };
    }

    void reading()
    {
        QFETCH(QJsonObject, snapshot);
        QFETCH(QString, place);
        QFETCH(QString, street);
        QFETCH(QString, coordinates);
        QFETCH(QStringList, parts);
        const OrderAddressLines lines = OrderAddressLines::read(snapshot);
        QCOMPARE(lines.place, place);
        QCOMPARE(lines.street, street);
        QCOMPARE(lines.coordinates.value_or(QString()), coordinates);
        // value_or() makes an absent value and a present but empty text look alike, so this line
        // tells them apart.
        QCOMPARE(lines.coordinates.has_value(), !coordinates.isEmpty());
        QCOMPARE(lines.parts, parts);
    }
};

KESTOVA_TEST(OrderAddressLinesTest)
#include "order_address_lines_test.moc"
