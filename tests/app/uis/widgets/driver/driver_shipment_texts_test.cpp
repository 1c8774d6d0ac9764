/*
 * Checks the small texts, icons and links behind the driver's shipment screens. Most tests are
 * pairs in the Qt Test manner: a data function lists inputs with expected results and the function
 * of the same name runs once per row. They call free functions and the localization texts
 * directly, so no window or backend is set up, and the tests share no state.
 */
#include "support/test_registry.h"
#include "uis/theme/app_icons.h"
#include "uis/widgets/driver/driver_shipment_texts.h"
#include "utils/localization/app_localizations.h"

#include <QJsonArray>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

// Holds no members; what a test needs comes from its row or is built inside it, so the order of
// the tests doesn't matter.
class DriverShipmentTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("assigned") << u"assigned"_s << u"Assigned"_s;
        QTest::newRow("in transit") << u"in_transit"_s << u"On-deliver"_s;
        // The other codes of a shipment in the words every list uses for them.
        QTest::newRow("canceled") << u"canceled"_s << u"Canceled"_s;
        // The label isn't derived from the code's spelling: "pending_assignment" reads "New".
        QTest::newRow("awaiting a driver") << u"pending_assignment"_s << u"New"_s;
        QTest::newRow("unlisted code") << u"returned_to_sender"_s << u"Unknown status"_s;
        QTest::newRow("unknown code") << u"lost"_s << u"Unknown status"_s;
    }

    void labels()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        const AppLocalizations texts(u"en"_s);
        QCOMPARE(texts.shipmentStatusLabel(status), label);
        // This and the two comparisons after it don't depend on the row, so they simply run again
        // with each one.
        QCOMPARE(drivershipments::failureReasonLabel(texts, u"other"_s), u"Other"_s);
        // An unlisted reason code reads as words, never as the raw code.
        QCOMPARE(drivershipments::failureReasonLabel(texts, u"lost_parcel"_s), u"lost parcel"_s);
        // Unlike a reason, an action that isn't listed comes back exactly as given.
        QCOMPARE(drivershipments::actionLabel(texts, u"wave"_s), u"wave"_s);
    }

    void shortIdentifier_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shown");
        // Covers three steps at once: the outer spaces go, the eight characters before the dash
        // stay, and the letters become capitals.
        QTest::newRow("long") << u" 3f2a9c1b-77aa "_s << u"3F2A9C1B"_s;
        QTest::newRow("short") << u"ab1"_s << u"AB1"_s;
        // A missing id must give empty text. QCOMPARE treats a null and an empty QString as equal,
        // so either result passes.
        QTest::newRow("empty") << QString() << QString();
    }

    void shortIdentifier()
    {
        QFETCH(QString, id);
        QFETCH(QString, shown);
        QCOMPARE(drivershipments::shortIdentifier(id), shown);
    }

    // The icons the delivery screens draw by name: an unknown name draws nothing.
    void iconsExist()
    {
        const QStringList names { u"space_dashboard"_s,
                                  u"dashboard"_s,
                                  u"local_shipping"_s,
                                  u"person_outline"_s,
                                  u"person"_s,
                                  u"notifications_none"_s,
                                  u"route"_s,
                                  u"location_on"_s,
                                  u"inventory_2"_s,
                                  u"calendar_today"_s,
                                  u"arrow_forward"_s,
                                  u"arrow_back"_s,
                                  u"flag"_s,
                                  u"phone"_s,
                                  u"qr_code"_s,
                                  u"payments"_s,
                                  u"notes"_s,
                                  u"draw"_s,
                                  u"report_problem"_s,
                                  u"sticky_note_2"_s,
                                  u"circle"_s,
                                  u"photo_camera"_s,
                                  u"photo_library"_s,
                                  u"call"_s,
                                  u"map"_s,
                                  u"power_settings_new"_s,
                                  u"people"_s,
                                  u"person_add"_s,
                                  u"delivery_dining"_s };
        // The message is the icon's name, so a failure tells which one is missing; the loop stops
        // at the first.
        for (const QString &name : names)
            QVERIFY2(appicons::exists(name), qPrintable(name));
    }

    void mapSearch_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("url"); // empty: none
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("decimals") << 33.3152 << 44.3661
                                  << u"https://www.google.com/maps/search/?api=1&query=33.3152,44.3661"_s;
        // 33.0 must be written "33.0" and not "33", which plain number formatting would give.
        QTest::newRow("whole numbers keep .0")
            << 33.0 << 44.0 << u"https://www.google.com/maps/search/?api=1&query=33.0,44.0"_s;
        QTest::newRow("negative") << -12.5 << -0.25
                                  << u"https://www.google.com/maps/search/?api=1&query=-12.5,-0.25"_s;
        // From here on no link may be made: a coordinate must be finite, and a latitude of 91 lies
        // beyond the pole at 90.
        QTest::newRow("not a number") << nan << 44.0 << QString();
        QTest::newRow("infinite") << 33.0 << inf << QString();
        QTest::newRow("off the earth") << 91.0 << 44.0 << QString();
    }

    void mapSearch()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, url);
        const std::optional<QUrl> made = drivershipments::mapSearchUrl(latitude, longitude);
        // No link is turned into an empty string so that it can be compared with the empty url
        // column of the refused rows.
        QCOMPARE(made ? made->toString() : QString(), url);
    }
};

KESTOVA_TEST(DriverShipmentTextsTest)
#include "driver_shipment_texts_test.moc"
