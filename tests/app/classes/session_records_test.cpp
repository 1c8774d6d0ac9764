/*
 * Checks how user, session and address records are read from JSON, and how an address is turned
 * back into a JSON payload and a one-line summary. The reading tests pass small literal objects to
 * the records' fromJson functions and compare the resulting fields, with no server or application
 * started. The two table-driven tests run once per row: Qt Test calls the function ending in _data
 * first, and QFETCH then picks up the columns by name. Each test builds its own records, so their
 * order does not matter.
 */
#include "classes/models/auth/address_model.h"
#include "classes/models/auth/auth_session.h"
#include "classes/models/auth/user_profile.h"
#include "fixtures/app_metatypes.h"
#include "support/test_registry.h"
#include "utils/helpers/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Malformed text, or a top-level array, gives an empty object here instead of an error, so a
// typing slip in a literal shows up as records holding their defaults.
QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class SessionRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userProfileReadsEveryField()
    {
        const UserProfile user
            = UserProfile::fromJson(parse(R"({"id": 42, "full_name": "Sara", "phone_number":
            "+9647701234567", "email": "s@example.iq", "avatar": "/media/a.png", "role": " Order_Company ",
            "preferred_language": "ckb", "is_profile_completed": true})"));
        // The id is sent as the number 42 and held as text.
        QCOMPARE(user.id, QStringLiteral("42"));
        QCOMPARE(user.fullName, QStringLiteral("Sara"));
        QCOMPARE(user.phoneNumber, QStringLiteral("+9647701234567"));
        QCOMPARE(user.email, QStringLiteral("s@example.iq"));
        QCOMPARE(user.avatar, QStringLiteral("/media/a.png")); // as sent, not resolved
        // Sent as " Order_Company ": surrounding spaces and letter case do not affect the match.
        QCOMPARE(user.role, AppRole::orderCompany);
        QCOMPARE(user.preferredLanguage, QStringLiteral("ckb"));
        QVERIFY(user.isProfileCompleted);
    }

    void userProfileDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<AppRole>("role");
        // QByteArray is spelled out because Qt Test stores a bare literal as a QString, which
        // would not match the json column; for the language column that same conversion is what is
        // wanted.
        QTest::newRow("empty") << QByteArray("{}") << "ar" << false << AppRole::unknown;
        QTest::newRow("nulls") << QByteArray(R"({"preferred_language": null, "is_profile_completed": null,
            "role": null})") << "ar"
                               << false << AppRole::unknown;
        // Only a JSON boolean counts as completed, so the text "true" reads as false. A role that
        // is not known becomes unknown and does not fail the read.
        QTest::newRow("completed as text")
            << QByteArray(R"({"is_profile_completed": "true", "role": "pilot"})") << "ar" << false
            << AppRole::unknown;
        QTest::newRow("completed as 1") << QByteArray(R"({"is_profile_completed": 1, "role": "driver"})")
                                        << "ar" << false << AppRole::driver;
    }

    void userProfileDefaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, language);
        QFETCH(bool, completed);
        QFETCH(AppRole, role);
        const UserProfile user = UserProfile::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(user.preferredLanguage, language);
        QCOMPARE(user.isProfileCompleted, completed);
        QCOMPARE(user.role, role);
        // No row carries an id. QString comparison treats null and empty as equal, so either
        // passes.
        QCOMPARE(user.id, QString());
    }

    void authSessionReadsTokensAndUser()
    {
        const AuthSession session = AuthSession::fromJson(
            parse(R"({"access_token": "a", "refresh_token": "r", "user": {"id": "7", "role": "merchant"}})"));
        QCOMPARE(session.accessToken, QStringLiteral("a"));
        QCOMPARE(session.refreshToken, QStringLiteral("r"));
        QCOMPARE(session.user.id, QStringLiteral("7"));
        QCOMPARE(session.user.role, AppRole::merchant);

        // A missing user is no error: it gives the same record as reading an empty object.
        const AuthSession bare = AuthSession::fromJson({});
        QCOMPARE(bare.accessToken, QString());
        QCOMPARE(bare.refreshToken, QString());
        QCOMPARE(bare.user, UserProfile::fromJson({}));
    }

    void authSessionRefusesUserOfAnotherKind()
    {
        try {
            // Unlike a missing user, one of the wrong JSON type must throw; without the throw,
            // control reaches QFAIL.
            AuthSession::fromJson(parse(R"({"access_token": "a", "user": ["7"]})"));
            QFAIL("a user list was read");
        } catch (const JsonReadError &error) {
            QCOMPARE(error.keyPath(), QStringLiteral("user"));
        }
    }

    void addressReadsEveryField()
    {
        const AddressModel address
            = AddressModel::fromJson(parse(R"({"id": 5, "label": "Home", "city": "Erbil",
            "district": "Ankawa", "street": "100m", "building": "B2", "landmark": "Mall", "latitude": 36.19,
            "longitude": "44.01", "is_default": true, "delivery_notes": "Ring twice"})"));
        QCOMPARE(address.id, QStringLiteral("5"));
        QCOMPARE(address.label, QStringLiteral("Home"));
        QCOMPARE(address.landmark, QStringLiteral("Mall"));
        // Latitude arrives as a number and longitude as text, yet both are held as text.
        QCOMPARE(address.latitude, std::optional<QString>(QStringLiteral("36.19")));
        QCOMPARE(address.longitude, std::optional<QString>(QStringLiteral("44.01")));
        QVERIFY(address.isDefault);
        QCOMPARE(address.deliveryNotes, QStringLiteral("Ring twice"));

        // A null latitude and an absent longitude both end as nullopt, and the text "yes" does not
        // make the address the default.
        const AddressModel empty
            = AddressModel::fromJson(parse(R"({"latitude": null, "is_default": "yes"})"));
        QCOMPARE(empty.id, QString());
        QCOMPARE(empty.latitude, std::nullopt);
        QCOMPARE(empty.longitude, std::nullopt);
        QVERIFY(!empty.isDefault);
    }

    void createPayloadSendsEverythingButTheId()
    {
        AddressModel address;
        address.id = QStringLiteral("9");
        address.label = QStringLiteral("Work");
        address.city = QStringLiteral("Baghdad");
        address.latitude = QStringLiteral("33.31");
        address.isDefault = true;
        const QJsonObject payload = address.toCreatePayload();
        // QJsonObject returns its keys sorted, so a new field must be added to this list in
        // alphabetical place.
        QCOMPARE(payload.keys(),
                 (QStringList { "building", "city", "delivery_notes", "district", "is_default", "label",
                                "landmark", "latitude", "longitude", "street" }));
        QCOMPARE(payload.value("latitude"), QJsonValue("33.31"));
        // isNull is false for an absent key, so this proves longitude is sent as an explicit null,
        // while the unset street below goes out as empty text.
        QVERIFY(payload.value("longitude").isNull());
        QCOMPARE(payload.value("is_default"), QJsonValue(true));
        QCOMPARE(payload.value("city"), QJsonValue("Baghdad"));
        QCOMPARE(payload.value("street"), QJsonValue(""));
        // Read back, the payload gives the same address (but for the id).
        address.id.clear();
        QCOMPARE(AddressModel::fromJson(payload), address);
    }

    void singleLineSummary_data()
    {
        QTest::addColumn<QStringList>("parts"); // city, district, street, building
        QTest::addColumn<QString>("summary");
        QTest::newRow("all") << QStringList { "Baghdad", "Karrada", "62", "7" } << "Baghdad, Karrada, 62, 7";
        QTest::newRow("city and street") << QStringList { "Basra", "", "Corniche", "" } << "Basra, Corniche";
        // Trimming decides only whether a part is blank: the spaces, the empty text and the tab
        // drop out, while " Najaf " keeps its own spaces.
        QTest::newRow("blanks left out, kept as stored")
            << QStringList { " Najaf ", "  ", "", "\t" } << " Najaf ";
        QTest::newRow("nothing") << QStringList { "", "", "", "" } << "";
    }

    void singleLineSummary()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, summary);
        AddressModel address;
        // Every row needs four parts, as the indexes are not checked against the list's length.
        address.city = parts[0];
        address.district = parts[1];
        address.street = parts[2];
        address.building = parts[3];
        // Filled in so that a summary picking up either field would fail every row.
        address.label = QStringLiteral("ignored");
        address.landmark = QStringLiteral("ignored");
        QCOMPARE(address.singleLineSummary(), summary);
    }
};

KESTOVA_TEST(SessionRecordsTest)
#include "session_records_test.moc"
