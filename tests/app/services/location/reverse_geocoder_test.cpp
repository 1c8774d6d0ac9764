/*
 * Checks how a reverse geocoder reads a city and an area out of a JSON answer, what request it
 * sends, and what it does with look-ups that fail, overlap or repeat. The parsing and language
 * tests call static functions on table rows and need no backend. The rest build a GeocoderFixture,
 * register a reply before the first look-up, run the returned task with runSync, and then check
 * the answer or the recorded requests. The fixture sets the spacing to zero, so a test about
 * spacing has to set its own.
 */
#include "services/location/reverse_geocoder.h"
#include "support/fake_backend.h"
#include "support/run_sync.h"
#include "support/test_metatypes.h"
#include "support/test_registry.h"
#include "support/wait_until.h"
#include "utils/config/map_config.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testsupport::FakeBackend;
using testsupport::Reply;
using testsupport::runSync;

namespace {

QByteArray answer(const QJsonObject &address)
{
    return QJsonDocument(QJsonObject { { "place_id", 1 }, { "address", address } }).toJson();
}

// A geocoder asking the fake backend's "geocoder/reverse".
struct GeocoderFixture
{
    // Built from top to bottom: the scope needs the backend's address, and the geocoder is created
    // with the scope already in place. Destruction runs the other way, so the geocoder goes first.
    FakeBackend backend;
    // The leading slash makes resolved() replace the whole path of the base URL, so look-ups
    // arrive at path() from the server's root, whatever prefix the base URL has.
    MapConfig::Scope scope { QUrl(), backend.baseUrl().resolved(QUrl(u"/geocoder/"_s)) };
    ReverseGeocoder geocoder;

    GeocoderFixture() { geocoder.setSpacing(0ms); }
    static QString path() { return u"/geocoder/reverse"_s; }
};

} // namespace

class ReverseGeocoderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("city");
        QTest::addColumn<std::optional<QString>>("area");
        // Given its full type because a row value must have exactly its column's type, and a bare
        // std::nullopt is not a std::optional<QString>.
        const std::optional<QString> none;
        QTest::newRow("city and suburb") << answer({ { "city", "Baghdad" }, { "suburb", "Karrada" } })
                                         << std::optional(u"Baghdad"_s) << std::optional(u"Karrada"_s);
        // " baghdad " without its spaces and case is the city again, so the search for an area
        // goes on to the district.
        QTest::newRow("area equal to the city in other case and spaces is skipped")
            << answer({ { "city", "Baghdad" }, { "suburb", " baghdad " }, { "district", "Karrada" } })
            << std::optional(u"Baghdad"_s) << std::optional(u"Karrada"_s);
        QTest::newRow("no city member but a state")
            << answer({ { "state", "Erbil Governorate" }, { "road", "100m Street" } })
            << std::optional(u"Erbil Governorate"_s) << std::optional(u"100m Street"_s);
        QTest::newRow("town before village")
            << answer({ { "village", "V" }, { "town", "T" } }) << std::optional(u"T"_s) << none;
        QTest::newRow("a number is its decimal text") << answer({ { "city", 42 }, { "suburb", 7.5 } })
                                                      << std::optional(u"42"_s) << std::optional(u"7.5"_s);
        // The city is only spaces and the town null, so the village is reached and loses its own
        // spaces; the empty suburb leaves no area.
        QTest::newRow("blank and null members are skipped") << answer(
            { { "city", "  " }, { "town", QJsonValue::Null }, { "village", " Ankawa " }, { "suburb", "" } })
                                                            << std::optional(u"Ankawa"_s) << none;
        QTest::newRow("objects and lists are skipped") << answer(
            { { "city", QJsonObject { { "x", 1 } } }, { "town", QJsonArray { "a" } }, { "county", "C" } })
                                                       << std::optional(u"C"_s) << none;
        QTest::newRow("county is the city, not the area too")
            << answer({ { "county", "Kirkuk" } }) << std::optional(u"Kirkuk"_s) << none;
        QTest::newRow("no city: nothing is excluded")
            << answer({ { "road", "Rasheed Street" } }) << none << std::optional(u"Rasheed Street"_s);
        // An error object or a null address is a valid answer without names. An address of another
        // kind, as in unexpectedAnswers_data, throws instead.
        QTest::newRow("no address") << QByteArray(R"({"error":"Unable to geocode"})") << none << none;
        QTest::newRow("address null") << QByteArray(R"({"address":null})") << none << none;
    }

    void names()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, city);
        QFETCH(std::optional<QString>, area);
        const PlaceNames names = ReverseGeocoder::parse(body);
        QCOMPARE(names.city, city);
        QCOMPARE(names.area, area);
    }

    void unexpectedAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a list") << QByteArray("[]");
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("address a text") << QByteArray(R"({"address":"Baghdad"})");
        QTest::newRow("address a list") << QByteArray(R"({"address":[]})");
    }

    void unexpectedAnswers()
    {
        QFETCH(QByteArray, body);
        // Caught by hand because the text is compared as well as the type: each of these bodies
        // has to end in the same message.
        try {
            ReverseGeocoder::parse(body);
            QFAIL("an unexpected answer was read");
        } catch (const std::runtime_error &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"Unexpected reverse geocode response."_s);
        }
    }

    void serviceLanguage_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("service");
        QTest::newRow("Kurdish") << u"ckb"_s << u"ku"_s;
        QTest::newRow("Arabic") << u"ar"_s << u"ar"_s;
        QTest::newRow("English") << u"en"_s << u"en"_s;
        QTest::newRow("anything else") << u"fr"_s << u"en"_s;
    }

    void serviceLanguage()
    {
        QFETCH(QString, interface);
        QFETCH(QString, service);
        QCOMPARE(ReverseGeocoder::serviceLanguage(interface), service);
    }

    void requestCarriesTheQueryAndHeaders()
    {
        GeocoderFixture f;
        f.backend.on(u"GET"_s, GeocoderFixture::path(),
                     Reply::bytes(answer({ { "city", "هەولێر" } }), "application/json"));
        const PlaceNames names = runSync(f.geocoder.lookUp(36.19, 44.01, u"ku"_s));
        QCOMPARE(names.city, std::optional(u"هەولێر"_s));
        const auto request = f.backend.lastRequest();
        // Compared as raw bytes, so the order of the items counts too, and so does the number
        // format: 36.19 goes out with seven decimals, as 36.1900000.
        QCOMPARE(request.rawQuery,
                 QByteArray("format=jsonv2&lat=36.1900000&lon=44.0100000&zoom=18&addressdetails=1"));
        QCOMPARE(request.header("Accept-Language"), QByteArray("ku"));
        QCOMPARE(request.header("User-Agent"), QByteArray("Dunmerel/1.0 (kestova)"));
        // The geocoder must not receive the session token or the device id, which the API client
        // adds to its own requests.
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-Device-Id"));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("rate limited") << 429;
        QTest::newRow("not found") << 404;
    }

    void failures()
    {
        QFETCH(int, status);
        GeocoderFixture f;
        f.backend.on(u"GET"_s, GeocoderFixture::path(), Reply::error(status, u"no"_s));
        // A failed status throws, so the caller can tell it from a place without names, which is
        // returned as two empty optionals.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runSync(f.geocoder.lookUp(33.3, 44.4, u"en"_s)));
    }

    void timesOut()
    {
        GeocoderFixture f;
        f.geocoder.setTimeout(300ms);
        f.backend.on(u"GET"_s, GeocoderFixture::path(),
                     Reply::bytes(answer({}), "application/json").withDelay(3s));
        QElapsedTimer clock;
        clock.start();
        // runSync may wait 5 s, longer than the 3 s the reply is delayed, so the elapsed time has
        // to tell what ended the look-up: below 2500 ms it cannot have been the reply.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runSync(f.geocoder.lookUp(33.3, 44.4, u"en"_s), 5s));
        QVERIFY(clock.elapsed() < 2500);
    }

    void newerLookUpSupersedesTheOneInFlight()
    {
        GeocoderFixture f;
        f.backend.on(u"GET"_s, GeocoderFixture::path(), [](const testsupport::RecordedRequest &request) {
            const bool first = request.queryItem(u"lat"_s).startsWith(u"33.1"_s);
            return Reply::bytes(answer({ { "city", first ? "First" : "Second" } }), "application/json")
                .withDelay(first ? 600ms : 50ms);
        });
        auto first = f.geocoder.lookUp(33.1, 44.1, u"en"_s);
        // The first request has to be at the server before the second look-up starts; otherwise
        // the first might be replaced before it was sent, which is the case of the next test.
        QVERIFY(f.backend.waitForRequests(1));
        const PlaceNames second = runSync(f.geocoder.lookUp(33.2, 44.2, u"en"_s));
        QCOMPARE(second.city, std::optional(u"Second"_s));
        QVERIFY_THROWS_EXCEPTION(GeocodeSuperseded, runSync(std::move(first)));
    }

    void requestsAreSpacedAndOnlyTheLatestWaitingOneIsSent()
    {
        GeocoderFixture f;
        f.geocoder.setSpacing(700ms);
        f.backend.on(u"GET"_s, GeocoderFixture::path(), [](const testsupport::RecordedRequest &request) {
            // The city repeats the latitude asked for, so each answer shows which request it
            // belongs to.
            return Reply::bytes(answer({ { "city", request.queryItem(u"lat"_s) } }), "application/json");
        });
        QElapsedTimer clock;
        clock.start();
        runSync(f.geocoder.lookUp(33.1, 44.1, u"en"_s));
        // Two taps within the spacing: the first waits and is replaced by the second.
        auto waiting = f.geocoder.lookUp(33.2, 44.2, u"en"_s);
        const PlaceNames latest = runSync(f.geocoder.lookUp(33.3, 44.3, u"en"_s));
        QCOMPARE(latest.city, std::optional(u"33.3000000"_s));
        // A little under the 700 ms spacing, as a coarse timer may fire 5 % early: 700 ms less 35
        // ms is 665 ms.
        QVERIFY(clock.elapsed() >= 650);
        QVERIFY_THROWS_EXCEPTION(GeocodeSuperseded, runSync(std::move(waiting)));
        QCOMPARE(f.backend.requestCount(u"GET"_s, GeocoderFixture::path()), 2);
        QCOMPARE(f.backend.requests(u"GET"_s, GeocoderFixture::path()).last().queryItem(u"lat"_s),
                 u"33.3000000"_s);
    }

    // A point named a moment ago is not asked again; the spacing holds for the rest.
    void recentPointsAreAnsweredWithoutARequest()
    {
        GeocoderFixture f;
        f.geocoder.setSpacing(700ms);
        f.backend.on(u"GET"_s, GeocoderFixture::path(), [](const testsupport::RecordedRequest &request) {
            return Reply::bytes(answer({ { "city", request.queryItem(u"lat"_s) } }), "application/json");
        });
        const auto asked = [&] { return f.backend.requestCount(u"GET"_s, GeocoderFixture::path()); };
        // The spacing counts from the first request, which goes after this clock starts.
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        const PlaceNames first = runSync(f.geocoder.lookUp(33.31231, 44.36123, u"en"_s));
        QCOMPARE(asked(), 1);
        // The same point a metre away, at once: no request, no wait.
        QElapsedTimer clock;
        clock.start();
        // The points differ by 0.00001 degrees of latitude, about a metre, and share the stored
        // answer. Ending within 500 ms, below the 700 ms spacing, shows that the look-up did not
        // wait its turn either.
        QCOMPARE(runSync(f.geocoder.lookUp(33.31232, 44.36121, u"en"_s)), first);
        QVERIFY(clock.elapsed() < 500);
        QCOMPARE(asked(), 1);
        // Another language is another answer, and still one request a second.
        runSync(f.geocoder.lookUp(33.31234, 44.36123, u"ar"_s));
        QVERIFY(sinceFirst.elapsed() >= 650); // a coarse timer may fire 5 % early
        QCOMPARE(asked(), 2);
        QCOMPARE(f.backend.lastRequest().header("Accept-Language"), QByteArray("ar"));
        // A point further away is asked.
        f.geocoder.setSpacing(0ms);
        runSync(f.geocoder.lookUp(33.3200, 44.3612, u"en"_s));
        QCOMPARE(asked(), 3);
        // Only the last points are kept: after many others the first is asked again.
        for (int i = 0; i < ReverseGeocoder::recentPoints; ++i)
            runSync(f.geocoder.lookUp(34.0 + i * 0.01, 44.0, u"en"_s));
        // The loop asked for recentPoints points 0.01 degrees apart, about a kilometre, so each
        // took a place of its own and the first point was pushed out.
        const qsizetype before = asked();
        runSync(f.geocoder.lookUp(33.31234, 44.36123, u"en"_s));
        QCOMPARE(asked(), before + 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the code moc generates for it has to be
// included here, below the complete class.
KESTOVA_TEST(ReverseGeocoderTest)
#include "reverse_geocoder_test.moc"
