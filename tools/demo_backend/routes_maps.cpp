// Stand-ins for the map's two outside services, so that the map picker works offline
// against the demo backend: street-map-like raster tiles at "/media/demo-tiles/{z}/{x}/{y}.png"
// and a reverse geocoder at "/api/v1/demo-geocoder/reverse" that knows Iraq's main
// cities and their districts, answering in the shape of the public service.

#include "demo_server.h"
#include "demo_tiles.h"
#include "routes.h"

#include <QJsonArray>
#include <cmath>

namespace demo {

namespace {

// Spelled out because standard C++ does not promise M_PI; some compilers leave it undefined.
constexpr double mapsPi = 3.14159265358979323846;

// One place name in English, Arabic and Kurdish. The pointers aim at string literals, which live
// as long as the program, and nameIn reads the bytes as UTF-8.
struct PlaceName
{
    const char *en;
    const char *ar;
    const char *ku;
};

// A district is a single point without an outline, so whether a position lies in it is decided by
// distance alone.
struct DemoDistrict
{
    double latitude;
    double longitude;
    PlaceName name;
};

// A city with its own districts. Its governorate has a separate name because the two can differ:
// Mosul lies in Nineveh.
struct DemoCity
{
    double latitude;
    double longitude;
    PlaceName name;
    PlaceName governorate;
    QList<DemoDistrict> districts;
};

// The list is built on the first call and then stays in place unchanged, so reverseGeocode may
// keep pointers to its cities and districts.
const QList<DemoCity> &demoCities()
{
    static const QList<DemoCity> cities {
        { 33.3152,
          44.3661,
          { "Baghdad", "بغداد", "بەغدا" },
          { "Baghdad Governorate", "محافظة بغداد", "پارێزگای بەغدا" },
          { { 33.3000, 44.4200, { "Karrada", "الكرادة", "کەڕادە" } },
            { 33.3130, 44.3300, { "Mansour", "المنصور", "مەنسوور" } },
            { 33.3800, 44.3800, { "Adhamiya", "الأعظمية", "ئەعزەمییە" } },
            { 33.3800, 44.3400, { "Kadhimiya", "الكاظمية", "کازمییە" } },
            { 33.3300, 44.4500, { "Zayouna", "زيونة", "زەیوونە" } },
            { 33.2800, 44.3900, { "Jadriya", "الجادرية", "جادرییە" } },
            { 33.3300, 44.4000, { "Al-Saadoun", "السعدون", "سەعدوون" } },
            { 33.2700, 44.3300, { "Al-Bayaa", "البياع", "بەیاع" } },
            { 33.3500, 44.5000, { "Sadr City", "مدينة الصدر", "شاری سەدر" } } } },
        { 36.1911,
          44.0092,
          { "Erbil", "أربيل", "هەولێر" },
          { "Erbil Governorate", "محافظة أربيل", "پارێزگای هەولێر" },
          { { 36.2290, 43.9930, { "Ankawa", "عنكاوا", "عەنکاوە" } },
            { 36.1900, 44.0100, { "Citadel", "القلعة", "قەڵا" } },
            { 36.1700, 44.0300, { "Bakhtiari", "بختياري", "بەختیاری" } } } },
        { 30.5085,
          47.7804,
          { "Basra", "البصرة", "بەسرە" },
          { "Basra Governorate", "محافظة البصرة", "پارێزگای بەسرە" },
          { { 30.5200, 47.8400, { "Al-Ashar", "العشار", "عەشار" } },
            { 30.5000, 47.7900, { "Al-Jazaer", "الجزائر", "جەزائیر" } },
            { 30.5500, 47.7600, { "Al-Jubaila", "الجبيلة", "جوبەیلە" } } } },
        { 36.3450,
          43.1450,
          { "Mosul", "الموصل", "مووسڵ" },
          { "Nineveh Governorate", "محافظة نينوى", "پارێزگای نەینەوا" },
          { { 36.3400, 43.1300, { "Old City", "المدينة القديمة", "شاری کۆن" } },
            { 36.3600, 43.1700, { "Al-Zuhour", "الزهور", "زوهوور" } } } },
        { 35.5650,
          45.4330,
          { "Sulaymaniyah", "السليمانية", "سلێمانی" },
          { "Sulaymaniyah Governorate", "محافظة السليمانية", "پارێزگای سلێمانی" },
          { { 35.5600, 45.4300, { "Sarchinar", "سرجنار", "سەرچنار" } },
            { 35.5500, 45.4500, { "Azadi", "آزادي", "ئازادی" } } } },
        { 32.0000,
          44.3300,
          { "Najaf", "النجف", "نەجەف" },
          { "Najaf Governorate", "محافظة النجف", "پارێزگای نەجەف" },
          { { 31.9960, 44.3140, { "Old City", "المدينة القديمة", "شاری کۆن" } } } },
        { 32.6160,
          44.0240,
          { "Karbala", "كربلاء", "کەربەلا" },
          { "Karbala Governorate", "محافظة كربلاء", "پارێزگای کەربەلا" },
          { { 32.6160, 44.0330, { "Bab Baghdad", "باب بغداد", "بابی بەغدا" } } } },
        { 35.4680,
          44.3920,
          { "Kirkuk", "كركوك", "کەرکووک" },
          { "Kirkuk Governorate", "محافظة كركوك", "پارێزگای کەرکووک" },
          { { 35.4700, 44.3900, { "Rahimawa", "رحيم آوة", "ڕەحیماوا" } } } },
        { 36.8670,
          42.9880,
          { "Duhok", "دهوك", "دهۆک" },
          { "Duhok Governorate", "محافظة دهوك", "پارێزگای دهۆک" },
          { { 36.8600, 42.9900, { "Malta", "مالطا", "ماڵتا" } } } },
    };
    return cities;
}

// Picks by how the language text begins, so it must arrive trimmed and in lower case.
// "ar-iq,en;q=0.8" gives Arabic, while "en,ar" gives English, since later entries and their
// weights are not read.
QString nameIn(const PlaceName &name, const QString &language)
{
    if (language.startsWith(u"ar"))
        return QString::fromUtf8(name.ar);
    // Central Kurdish has a code of its own, "ckb", beside the general "ku".
    if (language.startsWith(u"ku") || language.startsWith(u"ckb"))
        return QString::fromUtf8(name.ku);
    return QString::fromUtf8(name.en);
}

// Great-circle distance by the haversine formula, from degrees. One degree of latitude comes to
// about 111.2 km anywhere; one degree of longitude at Baghdad's latitude comes to about 93 km.
double kilometresBetween(double lat1, double lon1, double lat2, double lon2)
{
    const double toRadians = mapsPi / 180.0;
    const double dLat = (lat2 - lat1) * toRadians;
    const double dLon = (lon2 - lon1) * toRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
        + std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // 6371 is the Earth's mean radius in kilometres, so the result is in kilometres like the
    // limits it is compared with.
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// Finds the nearest city first, then a district within that city only, and builds the address from
// what lies close enough. Beyond 60 km there is no address; from 25 to 60 km it names the
// governorate and country without a city.
Reply reverseGeocode(DemoRequest &request)
{
    bool latOk = false;
    bool lonOk = false;
    const double latitude = request.query(QStringLiteral("lat")).toDouble(&latOk);
    const double longitude = request.query(QStringLiteral("lon")).toDouble(&lonOk);
    if (!latOk || !lonOk || std::abs(latitude) > 90 || std::abs(longitude) > 180)
        return Reply::json(QJsonObject { { QStringLiteral("error"), QStringLiteral("Unable to geocode") } },
                           400);
    // Lower case, because nameIn compares with lower-case prefixes.
    const QString language = QString::fromUtf8(request.http.header("accept-language")).trimmed().toLower();

    const DemoCity *nearest = nullptr;
    double nearestKm = 0;
    for (const DemoCity &city : demoCities()) {
        const double km = kilometresBetween(latitude, longitude, city.latitude, city.longitude);
        // The null test lets the first city win whatever its distance, as nearestKm starts at 0.
        // On a tie the earlier city stays.
        if (!nearest || km < nearestKm) {
            nearest = &city;
            nearestKm = km;
        }
    }
    // Far from every city the service knows no address, as the public one answers.
    if (!nearest || nearestKm > 60)
        return Reply::json(QJsonObject { { QStringLiteral("error"), QStringLiteral("Unable to geocode") } });

    QJsonObject address;
    if (nearestKm <= 25) {
        address.insert(QStringLiteral("city"), nameIn(nearest->name, language));
        const DemoDistrict *district = nullptr;
        double districtKm = 0;
        for (const DemoDistrict &each : nearest->districts) {
            const double km = kilometresBetween(latitude, longitude, each.latitude, each.longitude);
            if (!district || km < districtKm) {
                district = &each;
                districtKm = km;
            }
        }
        // At Baghdad's own coordinates the nearest district is Mansour, about 3.4 km away, so the
        // address gets a suburb. Beyond 6 km the address stops at the city.
        if (district && districtKm <= 6)
            address.insert(QStringLiteral("suburb"), nameIn(district->name, language));
    }
    address.insert(QStringLiteral("state"), nameIn(nearest->governorate, language));
    address.insert(QStringLiteral("country"),
                   language.startsWith(u"ar")       ? QStringLiteral("العراق")
                       : language.startsWith(u"ku") ? QStringLiteral("عێراق")
                                                    : QStringLiteral("Iraq"));
    address.insert(QStringLiteral("country_code"), QStringLiteral("iq"));
    QStringList parts;
    // From the narrowest part to the widest. A key that was left out reads as an empty text and is
    // skipped, so the name has no stray commas: "Mansour, Baghdad, Baghdad Governorate, Iraq".
    for (const char *key : { "suburb", "city", "state", "country" }) {
        const QString part = address.value(QLatin1String(key)).toString();
        if (!part.isEmpty())
            parts.append(part);
    }
    // The place id is computed from the position, so a point gets the same id each time without a
    // counter: 33.3152, 44.3661 gives 333152 * 100000 + 443661 = 33315643661. Latitude and
    // longitude go out as texts with seven decimals.
    return Reply::json(QJsonObject {
        { QStringLiteral("place_id"),
          qint64(std::llround(std::abs(latitude * 1e4) * 1e5 + std::abs(longitude * 1e4))) },
        { QStringLiteral("lat"), QString::number(latitude, 'f', 7) },
        { QStringLiteral("lon"), QString::number(longitude, 'f', 7) },
        { QStringLiteral("category"), QStringLiteral("place") },
        { QStringLiteral("type"), QStringLiteral("house") },
        { QStringLiteral("display_name"), parts.join(QStringLiteral(", ")) },
        { QStringLiteral("address"), address },
    });
}

} // namespace

// Tiles are made by path prefix, while the geocoder is an ordinary route open without signing in.
void registerMapsRoutes(DemoServer &server)
{
    server.setMediaMaker(QStringLiteral("/media/demo-tiles/"), demoTilePng);
    server.route(QStringLiteral("GET"), QStringLiteral("demo-geocoder/reverse"), Access::Public,
                 [](DemoRequest &request) { return reverseGeocode(request); });
}

} // namespace demo
