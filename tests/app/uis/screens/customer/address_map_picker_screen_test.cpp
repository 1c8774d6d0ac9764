/*
 * Tests the map picker on its own: the point it starts from, the place names it shows and the
 * selection it hands back. PickerApp pushes the screen on the navigator and keeps the task of that
 * push, which ends with a selection after the use button and with nothing after going back. Names
 * come from a fake geocoder that answers 503 until a case sets another reply, and the device
 * position from a fake geolocation channel. A case sets up its replies and then calls open, as the
 * picker starts its look-up or its search for the device by itself.
 */
#include "account_fixture.h"
#include "services/location/map_tile_loader.h"
#include "services/location/reverse_geocoder.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "toolkit/navigator.h"
#include "uis/screens/customer/address_map_picker_screen.h"

#include <QAccessible>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <limits>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace addressmappickerscreentest {

using namespace accounttest;
using namespace std::chrono_literals;
using testsupport::click;
using testsupport::runSync;
using testsupport::waitUntil;

namespace {

// Used for setting replies, holding them and counting requests alike, so lookUps counts the same
// requests the replies are set for.
const QString reversePath = u"demo-geocoder/reverse"_s;

// A plain street-map tile for the screenshots: land with a road along two edges.
QByteArray streetTile()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0xFC, 0xD6, 0xA4), 10));
    // Both lines cross the middle of the 256 pixel tile from edge to edge, so neighbouring tiles
    // join into an unbroken grid of roads.
    painter.drawLine(0, 128, 256, 128);
    painter.drawLine(128, 0, 128, 256);
    // Painting has to end before the image is encoded below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps the names in the shape of a geocoder answer. Because of place_id the result is never an
// empty object, which matters to startAndNames: there an empty object means that the look-up
// fails.
QJsonObject names(const QJsonObject &address)
{
    return QJsonObject { { "place_id", 7 }, { "address", address } };
}

struct PickerApp : AccountApp
{
    // Made by open and handed to the navigator; null before that, and nothing here deletes it.
    AddressMapPickerScreen *picker = nullptr;
    // Holds the pending push. It is empty until open runs, and waiting for it moves the task out,
    // so its value can be taken once per open.
    std::optional<QCoro::Task<std::optional<AddressMapSelection>>> result;

    explicit PickerApp(const QString &locale = u"en"_s)
        : AccountApp(u"customer"_s, locale)
    {
        // Failing is the default, so a case that sets no reply sees the fallback texts instead of
        // names.
        backend().on(u"GET"_s, reversePath, Reply::error(503, u"busy"_s));
    }

    // An empty optional means that the coordinate was not given, which is different from a text
    // that can't be read as a number; startAndNames covers both.
    void open(std::optional<QString> latitude, std::optional<QString> longitude)
    {
        // The screenshots start the app themselves after choosing the look; the other cases leave
        // it to this line.
        if (!harness.isStarted())
            start();
        // Taps in tests follow each other faster than the service's spacing.
        harness.read<ReverseGeocoder>().setSpacing(0ms);
        // The spacing is set to zero before the picker exists, so that its first look-up already
        // runs without the wait.
        picker = new AddressMapPickerScreen(std::move(latitude), std::move(longitude));
        result.emplace(harness.navigator().push<AddressMapSelection>(picker));
        harness.settle();
    }

    // Says nothing on whether a look-up has ever begun, which is why several waits pair it with
    // lookUps() == 1.
    bool settled() { return !picker->isResolving() && !picker->isLocating(); }
    int lookUps() { return backend().requestCount(u"GET"_s, reversePath); }
    QString shownCity() { return labelText(picker, u"addressMapPickerCity"_s); }
    QString shownArea() { return labelText(picker, u"addressMapPickerArea"_s); }
    SlippyMapView *map() { return testsupport::findChild<SlippyMapView>(picker, u"addressMapPickerMap"_s); }

    // The position is in the map widget's own pixels, the same ones pointAt takes.
    void tapAt(QPoint at) { QTest::mouseClick(map(), Qt::LeftButton, {}, at); }

    // Clicks the use button and waits up to five seconds for the push to finish. Call it once
    // after open, since the task is moved out.
    std::optional<AddressMapSelection> use()
    {
        click(picker, u"addressMapPickerUse"_s);
        return runSync(std::move(*result), 5s);
    }
};

} // namespace

class AddressMapPickerScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first two columns are the texts given to the picker, the point columns the six-decimal
    // texts it must hand back. Where no usable pair is given, the point is expected at 33.315200,
    // 44.366100.
    void startAndNames_data()
    {
        QTest::addColumn<std::optional<QString>>("latitude");
        QTest::addColumn<std::optional<QString>>("longitude");
        QTest::addColumn<bool>("servicesOn");
        QTest::addColumn<QJsonObject>("answer"); // empty: the look-up fails
        QTest::addColumn<bool>("locates");
        QTest::addColumn<QString>("pointLatitude");
        QTest::addColumn<QString>("pointLongitude");
        QTest::addColumn<QString>("city"); // a key in braces, or the text
        QTest::addColumn<QString>("area");
        const std::optional<QString> none;
        QTest::newRow("Erbil given, look-up fails")
            << std::optional(u"36.19"_s) << std::optional(u"44.01"_s) << true << QJsonObject() << false
            << u"36.190000"_s << u"44.010000"_s << u"{selected_location}"_s
            << u"{location_name_unavailable}"_s;
        // The services are off, so the device can't supply the point; the same numbers have to
        // come from the picker's own start.
        QTest::newRow("nothing given, location off, look-up fails")
            << none << none << false << QJsonObject() << true << u"33.315200"_s << u"44.366100"_s
            << u"{baghdad}"_s << u"{location_name_unavailable}"_s;
        // With no names to show, the city text depends on the distance from Baghdad. 33.3152 + 1.6
        // = 34.9152 is just outside and gives the neutral text, while 34.9 in the next row is
        // 1.5848 away and still gives Baghdad.
        QTest::newRow("1.6 degrees north is outside Baghdad")
            << std::optional(u"34.9152"_s) << std::optional(u"44.3661"_s) << true << QJsonObject() << false
            << u"34.915200"_s << u"44.366100"_s << u"{selected_location}"_s
            << u"{location_name_unavailable}"_s;
        QTest::newRow("34.9 is inside")
            << std::optional(u"34.9"_s) << std::optional(u"44.3661"_s) << true << QJsonObject() << false
            << u"34.900000"_s << u"44.366100"_s << u"{baghdad}"_s << u"{location_name_unavailable}"_s;
        // " baghdad " equals the city once spaces and case are ignored. Showing it would name the
        // same place twice, so the area falls to the district, Karrada.
        QTest::newRow("area equal to the city is skipped")
            << std::optional(u"33.30"_s) << std::optional(u"44.42"_s) << true
            << names({ { "city", "Baghdad" }, { "suburb", " baghdad " }, { "district", "Karrada" } }) << false
            << u"33.300000"_s << u"44.420000"_s << u"Baghdad"_s << u"Karrada"_s;
        QTest::newRow("state as the city")
            << std::optional(u"33.30"_s) << std::optional(u"44.42"_s) << true
            << names({ { "state", "Baghdad Governorate" } }) << false << u"33.300000"_s << u"44.420000"_s
            << u"Baghdad Governorate"_s << u"{location_name_unavailable}"_s;
        // A JSON number is turned into text instead of being dropped: road 62 becomes the area
        // "62", as there is no suburb or district.
        QTest::newRow("a number as a name") << std::optional(u"33.30"_s) << std::optional(u"44.42"_s) << true
                                            << names({ { "city", "Baghdad" }, { "road", 62 } }) << false
                                            << u"33.300000"_s << u"44.420000"_s << u"Baghdad"_s << u"62"_s;
        // The request succeeds but carries no address object, and the texts must be the same as
        // after a failed look-up.
        QTest::newRow("answer without an address")
            << std::optional(u"33.30"_s) << std::optional(u"44.42"_s) << true
            << QJsonObject { { "error", "Unable to geocode" } } << false << u"33.300000"_s << u"44.420000"_s
            << u"{baghdad}"_s << u"{location_name_unavailable}"_s;
        // "north" and an empty text are given but are not numbers, so the picker goes on as if it
        // had got neither.
        QTest::newRow("unreadable texts count as none")
            << std::optional(u"north"_s) << std::optional(u""_s) << true << QJsonObject() << true
            << u"33.315200"_s << u"44.366100"_s << u"{baghdad}"_s << u"{location_name_unavailable}"_s;
        // 95 reads as a number but lies beyond 90, so the longitude of 44 is dropped along with
        // it.
        QTest::newRow("a latitude beyond the pole counts as none")
            << std::optional(u"95"_s) << std::optional(u"44"_s) << true << QJsonObject() << true
            << u"33.315200"_s << u"44.366100"_s << u"{baghdad}"_s << u"{location_name_unavailable}"_s;
        // A latitude alone makes no point: 33.1 must not appear in the result, not even beside a
        // longitude from elsewhere.
        QTest::newRow("only one of the two")
            << std::optional(u"33.1"_s) << none << false << QJsonObject() << true << u"33.315200"_s
            << u"44.366100"_s << u"{baghdad}"_s << u"{location_name_unavailable}"_s;
    }

    // Follows a start from the given texts to the selection: one look-up for the right point, the
    // names on the screen, and the same names and point in the value handed back.
    void startAndNames()
    {
        QFETCH(std::optional<QString>, latitude);
        QFETCH(std::optional<QString>, longitude);
        QFETCH(bool, servicesOn);
        QFETCH(QJsonObject, answer);
        QFETCH(bool, locates);
        QFETCH(QString, pointLatitude);
        QFETCH(QString, pointLongitude);
        QFETCH(QString, city);
        QFETCH(QString, area);
        PickerApp f;
        f.harness.channels().geolocation.setServiceEnabled(servicesOn);
        // Where the device is when it is located.
        f.harness.channels().geolocation.setPosition({ .latitude = 33.3152, .longitude = 44.3661 });
        // An empty answer leaves the 503 reply from the constructor in place. This has to come
        // before open, which sets off the look-up.
        if (!answer.isEmpty())
            f.backend().on(u"GET"_s, reversePath, Reply::json(answer));
        f.open(latitude, longitude);
        // Exactly one look-up is expected, also when the device is located first: the start point
        // must not be looked up and then the located one again.
        QVERIFY(waitUntil([&] { return f.lookUps() == 1 && f.settled(); }));
        // Braces mark a key of the text table: "{baghdad}" loses its first and last character and
        // is looked up as baghdad. Other texts, such as names from the geocoder, are compared as
        // they are.
        const auto text = [&](const QString &expected) {
            return expected.startsWith(u'{') ? f.t(expected.mid(1).chopped(1)) : expected;
        };
        const auto request = f.backend().requests(u"GET"_s, reversePath).first();
        // Leaves out the last decimal, so that rounding there can't fail the test: for "36.190000"
        // the first eight characters, "36.19000", are compared.
        QCOMPARE(request.queryItem(u"lat"_s).left(pointLatitude.size() - 1), pointLatitude.chopped(1));
        QCOMPARE(request.queryItem(u"zoom"_s), u"18"_s);
        QCOMPARE(request.header("Accept-Language"), QByteArray("en"));
        f.harness.settle();
        QCOMPARE(f.shownCity(), text(city));
        QCOMPARE(f.shownArea(), text(area));
        // No message at start, whatever the location services said.
        QVERIFY(!f.bar().isShowing());
        Q_UNUSED(locates);
        // The selection has to carry the texts that were on the screen, fallbacks included, as the
        // caller puts them into its form.
        const std::optional<AddressMapSelection> chosen = f.use();
        QVERIFY(chosen);
        QCOMPARE(chosen->latitude, pointLatitude);
        QCOMPARE(chosen->longitude, pointLongitude);
        QCOMPARE(chosen->city, text(city));
        QCOMPARE(chosen->area, text(area));
    }

    // A place name from the geocoder is laid out as a paragraph of its own direction, and
    // a direction control it leaves open is closed at its end.
    void placeNamesKeepTheirDirectionControlsToThemselves_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("district");
        QTest::addColumn<QString>("shownCity");
        QTest::addColumn<QString>("shownDistrict");
        QTest::addColumn<int>("cityDirection");
        // U+202E and U+202B open an override and an embedding, and U+202C closes either. The names
        // run against the direction of the Arabic page, so the direction has to come from the text
        // itself.
        QTest::newRow("Latin names, overrides, Arabic page")
            << u"ar"_s << u"Baghdad\u202E"_s << u"\u202BKarrada"_s << u"Baghdad\u202E\u202C"_s
            << u"\u202BKarrada\u202C"_s << int(Qt::LeftToRight);
        // The mirrored case: U+202D is closed by U+202C as well, but U+2066 opens an isolate,
        // which only U+2069 closes. One closing character for both would be wrong.
        QTest::newRow("Arabic names, left-to-right controls, English page")
            << u"en"_s << u"بغداد\u202D"_s << u"\u2066الكرادة"_s << u"بغداد\u202D\u202C"_s
            << u"\u2066الكرادة\u2069"_s << int(Qt::RightToLeft);
    }

    void placeNamesKeepTheirDirectionControlsToThemselves()
    {
        QFETCH(QString, locale);
        QFETCH(QString, city);
        QFETCH(QString, district);
        QFETCH(QString, shownCity);
        QFETCH(QString, shownDistrict);
        QFETCH(int, cityDirection);
        PickerApp f(locale);
        f.backend().on(u"GET"_s, reversePath,
                       Reply::json(names({ { "city", city }, { "district", district } })));
        f.open(u"33.30"_s, u"44.42"_s);
        QVERIFY(waitUntil([&] { return f.lookUps() == 1 && f.settled(); }));
        f.harness.settle();
        QCOMPARE(f.shownCity(), shownCity);
        QCOMPARE(f.shownArea(), shownDistrict);
        auto *cityLabel = testsupport::findChild<QLabel>(f.picker, u"addressMapPickerCity"_s);
        // isRightToLeft judges the shown text by its letters, not by the page: a Latin name must
        // read left to right on the Arabic page, and an Arabic one right to left on the English
        // page.
        QCOMPARE(int(cityLabel->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight), cityDirection);
    }

    // A tap during the search for the device must win over the position that arrives later. The
    // device is put in another city, so a wrong jump would show clearly.
    void tapWhileLocatingAtStartKeepsTheTap()
    {
        PickerApp f;
        auto &geolocation = f.harness.channels().geolocation;
        geolocation.setPosition({ .latitude = 36.19, .longitude = 44.01 });
        // Long enough for the tap below to fall while the search still runs; the check of
        // isLocating confirms it.
        geolocation.setLatency(400ms);
        f.open(std::nullopt, std::nullopt);
        QVERIFY(f.picker->isLocating());
        // Puts a known point under the middle of the map, so tapping there chooses about 33.30,
        // 44.42.
        f.map()->setCamera({ 33.30, 44.42 }, 15);
        // The centre is a whole pixel and may miss the exact middle by a fraction, hence the loose
        // 1e-3 for the chosen point. The camera was set to exact numbers and must not have moved,
        // so it is held to 1e-6.
        f.tapAt(f.map()->rect().center());
        QVERIFY(waitUntil([&] { return !f.picker->isLocating(); }));
        QVERIFY(waitUntil([&] { return f.settled(); }));
        f.harness.settle();
        // The tapped point (the centre pixel, within a few metres), not the device's position.
        QVERIFY(std::abs(f.picker->selection().latitude.toDouble() - 33.30) < 1e-3);
        QVERIFY(std::abs(f.picker->selection().longitude.toDouble() - 44.42) < 1e-3);
        QVERIFY(std::abs(f.map()->center().latitude - 33.30) < 1e-6);
        // Only the tapped point was looked up.
        QCOMPARE(f.lookUps(), 1);
    }

    // With no coordinates given and no tap in between, the device's position becomes the chosen
    // point and the map centres on it at locatedZoom. Its names replace the start texts, again
    // with a single look-up.
    void locatedDeviceMovesThePoint()
    {
        PickerApp f;
        f.harness.channels().geolocation.setPosition({ .latitude = 36.19, .longitude = 44.01 });
        f.backend().on(u"GET"_s, reversePath,
                       Reply::json(names({ { "city", "Erbil" }, { "suburb", "Ankawa" } })));
        f.open(std::nullopt, std::nullopt);
        QVERIFY(waitUntil([&] { return f.lookUps() == 1 && f.settled(); }));
        f.harness.settle();
        QCOMPARE(f.picker->selection().latitude, u"36.190000"_s);
        QCOMPARE(f.map()->zoom(), AddressMapPickerScreen::locatedZoom);
        QVERIFY(std::abs(f.map()->center().latitude - 36.19) < 1e-9);
        QCOMPARE(f.shownCity(), u"Erbil"_s);
        QCOMPARE(f.shownArea(), u"Ankawa"_s);
    }

    // Two quick taps: only the names of the second point are applied, however late the
    // answer for the first one arrives.
    void twoQuickTapsKeepTheSecondPointsNames()
    {
        PickerApp f;
        f.backend().on(u"GET"_s, reversePath, Reply::json(names({ { "city", "Start" } })));
        f.open(u"33.30"_s, u"44.40"_s);
        QVERIFY(waitUntil([&] { return f.settled(); }));
        // The two points differ in height as well as in width, because the reply below tells them
        // apart by latitude.
        const QPoint firstAt(f.map()->width() * 3 / 10, f.map()->height() * 3 / 10);
        const QPoint secondAt(f.map()->width() * 7 / 10, f.map()->height() * 6 / 10);
        // Both points are worked out before the taps and hold afterwards only because a tap leaves
        // the camera in place, which is checked at the end.
        const GeoPoint first = f.map()->pointAt(firstAt);
        const GeoPoint second = f.map()->pointAt(secondAt);
        // The answer for the first point takes 500 ms and the one for the second 20 ms, so the
        // older answer arrives last. The point is captured by value, as the backend calls this
        // later.
        f.backend().on(u"GET"_s, reversePath, [first](const RecordedRequest &request) {
            const bool isFirst = std::abs(request.queryItem(u"lat"_s).toDouble() - first.latitude) < 1e-6;
            return Reply::json(names({ { "city", isFirst ? "First" : "Second" }, { "suburb", "Area" } }))
                .withDelay(isFirst ? 500ms : 20ms);
        });
        f.tapAt(firstAt);
        // The look-up at the start was request one, so two means that the first tap's request is
        // out. Tapping sooner might leave no late answer to test.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, reversePath, 2));
        f.tapAt(secondAt);
        QVERIFY(waitUntil([&] { return f.shownCity() == u"Second"_s && !f.picker->isResolving(); }));
        // Outlasts the 500 ms of the first answer, so that a wrongly applied "First" would be on
        // the screen by now.
        QTest::qWait(700);
        f.harness.settle();
        QCOMPARE(f.shownCity(), u"Second"_s);
        QVERIFY(std::abs(f.picker->selectedPoint().latitude - second.latitude) < 1e-9);
        // The camera stayed where it was; the marker moved.
        QVERIFY(std::abs(f.map()->center().latitude - 33.30) < 1e-9);
        QVERIFY(f.map()->marker());
        QVERIFY(std::abs(f.map()->marker()->longitude - second.longitude) < 1e-9);
    }

    void useBeforeAnyAnswerGivesTheFallbackTexts()
    {
        PickerApp f;
        // Without an answer the picker stays in its looking-up state until the button is clicked;
        // the request is let go only after the selection has been checked.
        f.backend().hold(u"GET"_s, reversePath);
        f.open(u"36.19"_s, u"44.01"_s);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, reversePath, 1));
        f.harness.settle();
        QCOMPARE(f.shownArea(), f.t(u"looking_up_location"_s));
        const std::optional<AddressMapSelection> chosen = f.use();
        QVERIFY(chosen);
        // The area reads as unavailable rather than as the looking-up text shown a moment before,
        // since that text must not end up in an address. 36.19 is too far north for the Baghdad
        // text, so the city is the neutral one.
        QCOMPARE(*chosen,
                 (AddressMapSelection { u"36.190000"_s, u"44.010000"_s, f.t(u"selected_location"_s),
                                        f.t(u"location_name_unavailable"_s) }));
        f.backend().stopHolding(u"GET"_s, reversePath);
    }

    // The push must still finish when the picker is popped, with an empty optional, or a caller
    // would wait for it forever.
    void goingBackGivesNothing()
    {
        PickerApp f;
        f.open(u"36.19"_s, u"44.01"_s);
        f.harness.navigator().pop();
        QVERIFY(!runSync(std::move(*f.result), 5s));
    }

    // requestAnswer is what the platform replies when the app asks for permission. It decides the
    // outcome only where the permission starts as "denied".
    void locateButtonFailures_data()
    {
        QTest::addColumn<bool>("servicesOn");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("requestAnswer");
        QTest::addColumn<double>("latitude"); // of the position the platform gives
        QTest::addColumn<QString>("message"); // empty: any text
        QTest::newRow("services off") << false << u"granted"_s << u"granted"_s << 33.0
                                      << u"Location services are disabled. Please enable GPS."_s;
        QTest::newRow("denied, asked, denied")
            << true << u"denied"_s << u"denied"_s << 33.0 << u"Location permissions are denied."_s;
        QTest::newRow("denied, asked, denied forever") << true << u"denied"_s << u"deniedForever"_s << 33.0
                                                       << u"Location permissions are permanently denied."_s;
        // The platform would grant a request here, yet the message of a permanent refusal is
        // expected: the stored refusal is what counts.
        QTest::newRow("denied forever") << true << u"deniedForever"_s << u"granted"_s << 33.0
                                        << u"Location permissions are permanently denied."_s;
        QTest::newRow("a position off the globe")
            << true << u"granted"_s << u"granted"_s << 123.0 << QString();
        // Comparisons with NaN are false, so a check that only asks whether a value is below -90
        // or above 90 would let it through; it needs a row of its own beside 123.
        QTest::newRow("a position that is no number")
            << true << u"granted"_s << u"granted"_s << std::numeric_limits<double>::quiet_NaN() << QString();
    }

    // A failed search for the device must leave the chosen point and its names alone. The point is
    // settled first, so the single look-up counted at the end is the one from the start.
    void locateButtonFailures()
    {
        QFETCH(bool, servicesOn);
        QFETCH(QString, permission);
        QFETCH(QString, requestAnswer);
        QFETCH(double, latitude);
        QFETCH(QString, message);
        PickerApp f;
        f.open(u"36.19"_s, u"44.01"_s);
        QVERIFY(waitUntil([&] { return f.settled(); }));
        auto &geolocation = f.harness.channels().geolocation;
        // Changed only after the picker has settled, so these settings bear on the click of the
        // locate button and not on the start.
        geolocation.setServiceEnabled(servicesOn);
        geolocation.setPermission(permission);
        geolocation.setRequestResult(requestAnswer);
        geolocation.setPosition({ .latitude = latitude, .longitude = 44.0 });
        click(f.picker, u"addressMapPickerLocate"_s);
        // Told under the map, where it covers nothing: the button that takes a point
        // chosen by hand stays free.
        auto *error = testsupport::findChild<QLabel>(f.picker, u"addressMapPickerLocateError"_s);
        QVERIFY(waitUntil([&] { return error->isVisible() && !error->text().isEmpty(); }));
        if (!message.isEmpty())
            QCOMPARE(error->text(), message);
        QVERIFY(!f.bar().isShowing());
        // The message must not overlap the use button, so that the customer can still take the
        // point chosen by hand.
        auto *use = testsupport::findChild<QWidget>(f.picker, u"addressMapPickerUse"_s);
        QVERIFY(!error->geometry().intersects(use->geometry()));
        QCOMPARE(f.picker->selection().latitude, u"36.190000"_s);
        QVERIFY(!f.picker->isLocating());
        QCOMPARE(f.lookUps(), 1);
    }

    // Without a mouse: the keys move and zoom the map, Enter chooses the point under
    // the cross-hair, and assistive technology gets a name and the same actions.
    void theMapByKeyboard()
    {
        PickerApp f;
        f.open(u"36.19"_s, u"44.01"_s);
        QVERIFY(waitUntil([&] { return f.settled(); }));
        SlippyMapView *map = f.map();
        // Key presses reach the map only with the focus, and the cross-hair checked later depends
        // on it too.
        map->setFocus(Qt::TabFocusReason);
        QVERIFY(waitUntil([&] { return map->hasFocus(); }));
        const GeoPoint start = map->center();
        const double zoom = map->zoom();
        // Right moves the view east, so the longitude grows; Down moves it south, so the latitude
        // falls.
        QTest::keyClick(map, Qt::Key_Right);
        QVERIFY(map->center().longitude > start.longitude);
        QTest::keyClick(map, Qt::Key_Down);
        QVERIFY(map->center().latitude < start.latitude);
        QTest::keyClick(map, Qt::Key_Plus);
        QCOMPARE(map->zoom(), zoom + 1);
        QTest::keyClick(map, Qt::Key_Minus);
        QCOMPARE(map->zoom(), zoom);
        // The picked point is still the one given until Enter.
        QCOMPARE(f.picker->selection().latitude, u"36.190000"_s);
        QTest::keyClick(map, Qt::Key_Return);
        // The selection is stored as text, so the centre is put through the same six-decimal
        // formatting before the two are compared.
        QCOMPARE(f.picker->selection().latitude, AddressMapPickerScreen::sixDecimals(map->center().latitude));
        QCOMPARE(f.picker->selection().longitude,
                 AddressMapPickerScreen::sixDecimals(map->center().longitude));
        // A cross-hair marks the centre while the map has the focus.
        f.harness.settle();
        const QImage focused = map->grab().toImage();
        map->clearFocus();
        f.harness.settle();
        const QImage unfocused = map->grab().toImage();
        // Samples a pixel 8 above the middle of the map. Only the focus changes between the two
        // grabs, so a difference there comes from the cross-hair.
        const QPoint centre(map->width() / 2, map->height() / 2 - 8);
        QVERIFY(focused.pixel(centre) != unfocused.pixel(centre));

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(map);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), f.t(u"map_picker_name"_s));
        QVERIFY(!accessible->text(QAccessible::Description).isEmpty());
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions);
        // The press action is only looked for, while the increase action is run and must zoom in
        // by one step, just as the plus key did.
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(map->zoom(), zoom + 1);
    }

    // The app's locale is ckb, but the geocoder is asked for ku. The request must name the app in
    // its User-Agent and carry neither the authorization nor the device id.
    void kurdishAsksForKurdishNames()
    {
        PickerApp f(u"ckb"_s);
        f.open(u"36.19"_s, u"44.01"_s);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, reversePath, 1));
        const RecordedRequest request = f.backend().requests(u"GET"_s, reversePath).last();
        QCOMPARE(request.header("Accept-Language"), QByteArray("ku"));
        QCOMPARE(request.header("User-Agent"), QByteArray("Dunmerel/1.0 (kestova)"));
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-Device-Id"));
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        PickerApp f(locale);
        // The pattern answers any tile path with the same picture, so the look doesn't depend on
        // which tiles the map asks for. It is set before the map opens.
        f.backend().on(u"GET"_s, QRegularExpression(u"^/media/demo-tiles/.*"_s),
                       Reply::bytes(streetTile(), "image/png"));
        // The names are Arabic in whatever locale the row has, so the English look shows
        // right-to-left names on a left-to-right page.
        f.backend().on(u"GET"_s, reversePath,
                       Reply::json(names({ { "city", "بغداد" }, { "suburb", "الكرادة" } })));
        f.setDark(dark);
        f.start();
        f.open(u"33.3000"_s, u"44.4200"_s);
        QVERIFY(waitUntil([&] { return f.settled(); }));
        // Names and tiles load apart from each other; a picture taken while tiles are still on
        // their way would have gaps in the map.
        QVERIFY(waitUntil([&] { return f.harness.read<MapTileLoader>().requestsInFlight() == 0; }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.harness.window(), u"customer_map_picker"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AddressMapPickerScreenTest)

} // namespace addressmappickerscreentest
#include "address_map_picker_screen_test.moc"
