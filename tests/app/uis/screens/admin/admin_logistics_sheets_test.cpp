/*
 * Drives the three form sheets of the admin logistics screen (driver, order company, zone) through
 * their widgets and compares the JSON body of the request that Save produces. Each test builds its
 * own Logistics fixture, scripts the listing replies in the callback passed to open, scripts the
 * save reply after that, then opens a sheet, types, saves and looks at the recorded request. An
 * accepted form must close its sheet, while a refused one must mark a field or show a message
 * without sending a request. Two further tests switch the language under an open form and take
 * pictures of the sheets in the given locale and theme.
 */
#include "support/test_registry.h"
#include "uis/screens/admin/admin_logistics_fixture.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminlogisticssheetstest {

using namespace logisticstest;

// Qt Test runs each private slot as a test, once per row when a slot of the same name with _data
// exists. QFETCH looks a column up by its name, so addColumn and QFETCH must agree in name and
// type. Because Q_OBJECT stands in a source file, the .moc include at the end is needed to build
// the class. A failed QVERIFY or QCOMPARE returns from the slot at once, which is why pointers are
// verified before they are used.
class AdminLogisticsSheetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the driver sheet sends, or why it sends nothing.
    void driverSheet_data()
    {
        // Name, vehicle and area are not columns: driverSheet() types the same " Hawre ", "car"
        // and "Erbil" for every row, so the expected bodies repeat them. A change to those typed
        // values has to be made in each body too.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("loginPhone");
        QTest::addColumn<QString>("contactPhone");
        // The body is compared whole, so a key the sheet sends in addition fails the row just as a
        // missing one does.
        QTest::addColumn<QJsonObject>("sent"); // empty: nothing sent
        // The word "field" stands for an error mark on the login phone; other text is compared
        // with the message bar literally.
        QTest::addColumn<QString>("refusal"); // message bar text or the field marked
        // The two phones follow different rules. The login phone is normalised: "0770 123 4567"
        // loses its spaces and its leading 0 becomes +964, giving "+9647701234567". The contact
        // phone "12345" fits no such number and goes out as typed instead of blocking the save.
        QTest::newRow("new, local login phone") << false << u"secret1"_s << u"0770 123 4567"_s << u"12345"_s
                                                << QJsonObject { { "phone_number", "+9647701234567" },
                                                                 { "password", "secret1" },
                                                                 { "full_name", "Hawre" },
                                                                 { "vehicle_type", "car" },
                                                                 { "phone", "12345" },
                                                                 { "status", "available" },
                                                                 { "service_area", "Erbil" } }
                                                << QString();
        // Arabic-Indic digits count as digits: "٠٧٥٠ ١٢٣ ٤٥٦٧" is sent as "+9647501234567". The
        // login phone, already in international form, only loses its spaces.
        QTest::newRow("new, contact phone normalised")
            << false << u"secret1"_s << u"+964 770 123 4567"_s << u"٠٧٥٠ ١٢٣ ٤٥٦٧"_s
            << QJsonObject { { "phone_number", "+9647701234567" },
                             { "password", "secret1" },
                             { "full_name", "Hawre" },
                             { "vehicle_type", "car" },
                             { "phone", "+9647501234567" },
                             { "status", "available" },
                             { "service_area", "Erbil" } }
            << QString();
        // Three spaces count as no password, so a check for an empty string alone would let this
        // row through.
        QTest::newRow("password of spaces") << false << u"   "_s << u"07701234567"_s << QString()
                                            << QJsonObject() << u"Password is required"_s;
        // The same "12345" that passes as a contact phone in the first row is refused here, since
        // a login phone must normalise.
        QTest::newRow("login phone the rule refuses")
            << false << u"secret1"_s << u"12345"_s << QString() << QJsonObject() << u"field"_s;
        // The country code 964 is present, but the number goes on with 1, whereas the accepted
        // login phones go on with 7. A check of the prefix or of digits alone is therefore not
        // enough.
        QTest::newRow("login landline cannot sign in")
            << false << u"secret1"_s << u"9641234567890"_s << QString() << QJsonObject() << u"field"_s;
        // The row types a new login phone on purpose, yet the expected body has neither
        // "phone_number" nor "password". The contact phone is a separate field and does change.
        QTest::newRow("edit never sends the login phone")
            << true << QString() << u"0770 999 9999"_s << u"+9647711111111"_s
            << QJsonObject { { "full_name", "Hawre" },
                             { "vehicle_type", "car" },
                             { "status", "available" },
                             { "phone", "+9647711111111" },
                             { "service_area", "Erbil" } }
            << QString();
    }
    void driverSheet()
    {
        // One body serves new and edit rows: they differ in how the sheet is opened and in which
        // request is read at the end, while the typing in between is shared.
        QFETCH(bool, edit);
        QFETCH(QString, password);
        QFETCH(QString, loginPhone);
        QFETCH(QString, contactPhone);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, refusal);
        Logistics f;
        // The listed driver starts with name and area "Old", so "Hawre" and "Erbil" in an edit
        // body can only come from what was typed.
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ merged(driver(u"d1"_s, u"u1"_s, u"Old"_s),
                                                      { { "service_area", "Old" } }) })));
        }));
        // Both save replies are scripted whatever the row. A new driver would go to the collection
        // path with POST, an edit to the path of d1 with PATCH.
        f.backend().on(u"POST"_s, driversPath, Reply::json(driver(u"d9"_s, u"u9"_s, u"Hawre"_s)));
        f.backend().on(u"PATCH"_s, driversPath + u"d1/"_s, Reply::json(driver(u"d1"_s, u"u1"_s, u"Hawre"_s)));
        f.tab(AdminLogisticsScreen::driversTab);
        AdminDriverSheet *sheet = nullptr;
        if (edit) {
            click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCardEdit"_s));
            QVERIFY(f.sheetOpens<AdminDriverSheet>());
            sheet = f.sheet<AdminDriverSheet>();
            // An edit has no password field at all, which is why the password column is left null
            // in the edit row and typed in the other branch only.
            QVERIFY(!f.has<PasswordField>(u"adminDriverSheetPassword"_s));
            QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminDriverSheetLoginPhone"_s)->text(),
                     u"+9647722222222"_s);
            // The login is shown, not edited: a save would not send a change to it.
            QVERIFY(testsupport::findChild<AppTextField>(sheet, u"adminDriverSheetLoginPhone"_s)
                        ->lineEdit()
                        ->isReadOnly());
        } else {
            sheet = f.add<AdminDriverSheet>(AdminLogisticsScreen::driversTab, u"adminDriversAdd"_s);
            QVERIFY(sheet);
            f.type(sheet, u"adminDriverSheetPassword"_s, password);
        }
        QVERIFY(sheet);
        // The spaces around the name are deliberate: the expected bodies hold "Hawre", so the
        // sheet has to trim it.
        f.type(sheet, u"adminDriverSheetName"_s, u" Hawre "_s);
        // On an edit this types into a read-only field. The comparison that follows proves that
        // "0770 999 9999" left the stored number in place.
        f.type(sheet, u"adminDriverSheetLoginPhone"_s, loginPhone);
        if (edit)
            QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminDriverSheetLoginPhone"_s)->text(),
                     u"+9647722222222"_s);
        f.type(sheet, u"adminDriverSheetPhone"_s, contactPhone);
        f.type(sheet, u"adminDriverSheetVehicle"_s, u"car"_s);
        f.type(sheet, u"adminDriverSheetArea"_s, u"Erbil"_s);
        click(f.in<PrimaryButton>(sheet, u"adminDriverSheetSave"_s));
        // An empty expected body selects the refusal path. The harness is settled and drained
        // before requests are counted, so that a request still under way would be counted rather
        // than missed.
        if (sent.isEmpty()) {
            f.harness.settle();
            QVERIFY(f.harness.drain());
            // Counting POST is enough because the rows with an empty body are all new drivers. A
            // refused edit row would need the PATCH path counted here instead.
            QCOMPARE(f.backend().requestCount(u"POST"_s, driversPath), 0);
            // A refused form has to stay open, so that the admin keeps what was typed.
            QVERIFY(f.sheet<AdminDriverSheet>());
            if (refusal == u"field")
                QVERIFY(
                    testsupport::findChild<AppTextField>(sheet, u"adminDriverSheetLoginPhone"_s)->hasError());
            else
                QCOMPARE(message(sheet), refusal);
            return;
        }
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        // The sheet has closed by now, so the check reads the recorded request and no longer
        // touches the sheet pointer.
        QCOMPARE(edit ? f.lastBody(u"PATCH"_s, driversPath + u"d1/"_s) : f.lastBody(u"POST"_s, driversPath),
                 sent);
    }

    // A new driver comes first; a driver of an unknown status keeps it unless one is
    // chosen; choosing "banned" bans without the confirmation.
    void driverSheetStatus()
    {
        // "on_leave" stands for a status the sheet does not know. Replacing it with a default on
        // save would silently change the driver's state.
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ merged(driver(u"d1"_s, u"u1"_s, u"Old"_s),
                                                      { { "status", "on_leave" } }) })));
        }));
        // The reply echoes the status from the request, so what the list receives after a save
        // depends on what the sheet sent. A fixed reply could not tell a ban from an unchanged
        // driver.
        f.backend().on(u"PATCH"_s, driversPath + u"d1/"_s, [](const testsupport::RecordedRequest &request) {
            return Reply::json(merged(driver(u"d1"_s, u"u1"_s, u"Old"_s),
                                      { { "status", request.jsonObject().value("status") } }));
        });
        f.tab(AdminLogisticsScreen::driversTab);
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminDriverSheet>());
        // Save is pressed with nothing touched. The body must still carry "on_leave", which shows
        // that the unknown value survives the trip through the status field.
        click(f.in<PrimaryButton>(f.sheet<AdminDriverSheet>(), u"adminDriverSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, driversPath + u"d1/"_s).value("status").toString(), u"on_leave"_s);

        // The sheet is opened a second time from the same card, after the first one has closed;
        // otherwise sheetOpens could be met by the sheet left from the first half.
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminDriverSheet>());
        f.choose(f.sheet<AdminDriverSheet>(), u"adminDriverSheetStatus"_s, u"banned"_s);
        click(f.in<PrimaryButton>(f.sheet<AdminDriverSheet>(), u"adminDriverSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        // No confirmation may be left waiting once the sheet has closed.
        QVERIFY(!f.has<QWidget>(u"confirmYes"_s));
        // The scripted listing still says "on_leave", so the ban seen on the card stems from the
        // save and not from a fresh listing. The wait allows for the card being updated after the
        // sheet closes.
        QVERIFY(waitUntil([&] { return visible(f.card(u"adminDriversList"_s), u"adminDriverCardUnban"_s); }));
    }

    // ------------------------------------------------------------ companies

    void companySheet_data()
    {
        // Owner, company name and area are typed by companySheet() itself as " Ali ", "Star" and
        // "Baghdad", so the rows vary only the two phones and the password.
        QTest::addColumn<bool>("edit");
        // A marker is needed because an empty string is a real input here: it means a login phone
        // left blank, which a new company is refused for.
        QTest::addColumn<QString>("loginPhone"); // "-": untouched
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QJsonObject>("sent");
        // Unlike in the driver rows, a text other than "field" is a translation key, which
        // companySheet() looks up before comparing.
        QTest::addColumn<QString>("refusal");
        // Here both numbers are normalised: "0770 123 4567" becomes "+9647701234567" for the login
        // and "0750 123 4567" becomes "+9647501234567" for the company. "is_active" is true
        // although no row touches the switch.
        QTest::newRow("new") << false << u"0770 123 4567"_s << u"secret1"_s << u"0750 123 4567"_s
                             << QJsonObject { { "phone_number", "+9647701234567" },
                                              { "password", "secret1" },
                                              { "full_name", "Ali" },
                                              { "name", "Star" },
                                              { "phone", "+9647501234567" },
                                              { "service_area", "Baghdad" },
                                              { "is_active", true } }
                             << QString();
        // "Sent as typed" still includes trimming: " 12345 " goes out as "12345".
        QTest::newRow("new, phone the rule refuses sent as typed")
            << false << u"07701234567"_s << u"secret1"_s << u" 12345 "_s
            << QJsonObject { { "phone_number", "+9647701234567" },
                             { "password", "secret1" },
                             { "full_name", "Ali" },
                             { "name", "Star" },
                             { "phone", "12345" },
                             { "service_area", "Baghdad" },
                             { "is_active", true } }
            << QString();
        // This row and the next two each leave out one of password, login phone and company phone.
        // All three expect the same message, so it does not say which field is empty.
        QTest::newRow("new without password") << false << u"07701234567"_s << QString() << u"07501234567"_s
                                              << QJsonObject() << u"company_fields_required"_s;
        QTest::newRow("new without login phone") << false << QString() << u"secret1"_s << u"07501234567"_s
                                                 << QJsonObject() << u"company_fields_required"_s;
        QTest::newRow("new without company phone") << false << u"07701234567"_s << u"secret1"_s << QString()
                                                   << QJsonObject() << u"company_fields_required"_s;
        // A login phone that is filled in but unusable marks the field itself, unlike an empty
        // one, which gives the general message.
        QTest::newRow("new, login phone cannot sign in")
            << false << u"12345"_s << u"secret1"_s << u"07501234567"_s << QJsonObject() << u"field"_s;
        // A password left empty on an edit means no change, so the key must be absent; an empty
        // "password" in the body would fail the comparison. The login phone is absent as well,
        // since it cannot be edited.
        QTest::newRow("edit keeps the password") << true << u"-"_s << QString() << u"07501234567"_s
                                                 << QJsonObject { { "full_name", "Ali" },
                                                                  { "name", "Star" },
                                                                  { "phone", "+9647501234567" },
                                                                  { "service_area", "Baghdad" },
                                                                  { "is_active", true } }
                                                 << QString();
        // The only difference from the row before is the typed password, which adds exactly one
        // key to the body.
        QTest::newRow("edit with a new password") << true << u"-"_s << u"newpass1"_s << u"07501234567"_s
                                                  << QJsonObject { { "password", "newpass1" },
                                                                   { "full_name", "Ali" },
                                                                   { "name", "Star" },
                                                                   { "phone", "+9647501234567" },
                                                                   { "service_area", "Baghdad" },
                                                                   { "is_active", true } }
                                                  << QString();
    }
    void companySheet()
    {
        QFETCH(bool, edit);
        QFETCH(QString, loginPhone);
        QFETCH(QString, password);
        QFETCH(QString, phone);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, refusal);
        Logistics f;
        QVERIFY(f.open([&] {
            // "is_active" missing reads as active.
            QJsonObject stored = company(u"c1"_s, u"o1"_s, u"Old"_s);
            // With the key removed, the sheet has to supply the default itself. The switch must
            // show as on, and the edit bodies must carry "is_active" true even though the stored
            // company never had it.
            stored.remove("is_active");
            f.backend().on(u"GET"_s, companiesPath, Reply::json(array({ stored })));
        }));
        // The POST and PATCH replies are complete companies, scripted before any sheet is opened
        // because the save at the end of the test needs one of them.
        f.backend().on(u"POST"_s, companiesPath, Reply::json(company(u"c9"_s, u"o9"_s, u"Star"_s)));
        f.backend().on(u"PATCH"_s, companiesPath + u"c1/"_s,
                       Reply::json(company(u"c1"_s, u"o1"_s, u"Star"_s)));
        f.tab(AdminLogisticsScreen::companiesTab);
        AdminOrderCompanySheet *sheet = nullptr;
        if (edit) {
            click(f.in<QToolButton>(f.card(u"adminOrderCompaniesList"_s), u"adminOrderCompanyCardEdit"_s));
            QVERIFY(f.sheetOpens<AdminOrderCompanySheet>());
            sheet = f.sheet<AdminOrderCompanySheet>();
            QVERIFY(testsupport::findChild<SwitchRow>(sheet, u"adminOrderCompanySheetActive"_s)->isChecked());
            // The login phone is read-only on an edit, hence the untouched marker in the edit
            // rows.
            QVERIFY(testsupport::findChild<AppTextField>(sheet, u"adminOrderCompanySheetLoginPhone"_s)
                        ->lineEdit()
                        ->isReadOnly());
        } else {
            sheet = f.add<AdminOrderCompanySheet>(AdminLogisticsScreen::companiesTab,
                                                  u"adminOrderCompaniesAdd"_s);
        }
        QVERIFY(sheet);
        // The padded owner name checks trimming, as the bodies expect "Ali".
        f.type(sheet, u"adminOrderCompanySheetOwner"_s, u" Ali "_s);
        if (loginPhone != u"-")
            f.type(sheet, u"adminOrderCompanySheetLoginPhone"_s, loginPhone);
        // Typed on edits too, unlike in the driver test, because this sheet keeps its password
        // field when editing.
        f.type(sheet, u"adminOrderCompanySheetPassword"_s, password);
        f.type(sheet, u"adminOrderCompanySheetName"_s, u"Star"_s);
        f.type(sheet, u"adminOrderCompanySheetPhone"_s, phone);
        f.type(sheet, u"adminOrderCompanySheetArea"_s, u"Baghdad"_s);
        click(f.in<PrimaryButton>(sheet, u"adminOrderCompanySheetSave"_s));
        if (sent.isEmpty()) {
            f.harness.settle();
            QVERIFY(f.harness.drain());
            // The refused rows are all new companies, so POST on the collection path is the
            // request that must not have been made.
            QCOMPARE(f.backend().requestCount(u"POST"_s, companiesPath), 0);
            QVERIFY(f.sheet<AdminOrderCompanySheet>());
            if (refusal == u"field")
                QVERIFY(testsupport::findChild<AppTextField>(sheet, u"adminOrderCompanySheetLoginPhone"_s)
                            ->hasError());
            else
                QCOMPARE(message(sheet), f.t(refusal));
            return;
        }
        QVERIFY(f.sheetCloses<AdminOrderCompanySheet>());
        QCOMPARE(edit ? f.lastBody(u"PATCH"_s, companiesPath + u"c1/"_s)
                      : f.lastBody(u"POST"_s, companiesPath),
                 sent);
    }

    void zoneSheet_data()
    {
        // City and district have no column: the test never types them, so they are "" in a new
        // zone and the stored "Baghdad" and "Karrada" in an edited one.
        QTest::addColumn<bool>("edit");
        // The marker separates a field left alone from one that is cleared, since typing "" over a
        // stored fee is a case of its own.
        QTest::addColumn<QString>("baseFee"); // "-": untouched
        QTest::addColumn<QString>("distanceFee");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QJsonObject>("sent"); // empty: refused
        QTest::addColumn<QString>("markedField");
        // Shows the defaults of an untouched form: base fee 0 and one day. An empty distance fee
        // leaves "fee_per_distance_minor" out of a new zone altogether, while the empty city and
        // district are sent as "".
        QTest::newRow("new, as opened") << false << u"-"_s << u"-"_s << u"-"_s
                                        << QJsonObject { { "city", "" },
                                                         { "district", "" },
                                                         { "base_fee_minor", 0 },
                                                         { "estimated_days", 1 },
                                                         { "is_active", true } }
                                        << QString();
        // " 300 " is trimmed before it is read as a number, and 0 days is a valid entry that must
        // not fall back to the default of 1.
        QTest::newRow("new with fees")
            << false << u"5000"_s << u" 300 "_s << u"0"_s << QJsonObject { { "city", "" },
                                                                           { "district", "" },
                                                                           { "base_fee_minor", 5000 },
                                                                           { "fee_per_distance_minor", 300 },
                                                                           { "estimated_days", 0 },
                                                                           { "is_active", true } }
            << QString();
        // Fees are whole minor units. "12.5" must be refused, not cut to 12 or rounded.
        QTest::newRow("base fee 12.5")
            << false << u"12.5"_s << u"-"_s << u"-"_s << QJsonObject() << u"adminZoneSheetBaseFee"_s;
        // A grouping comma is refused too; reading the text only up to the comma would turn 5000
        // into 5.
        QTest::newRow("base fee 5,000")
            << false << u"5,000"_s << u"-"_s << u"-"_s << QJsonObject() << u"adminZoneSheetBaseFee"_s;
        QTest::newRow("distance fee in letters")
            << false << u"-"_s << u"abc"_s << u"-"_s << QJsonObject() << u"adminZoneSheetDistanceFee"_s;
        QTest::newRow("days abc") << false << u"-"_s << u"-"_s << u"abc"_s << QJsonObject()
                                  << u"adminZoneSheetDays"_s;
        // Together with the accepted "0" above, this sets the lower bound for days at 0.
        QTest::newRow("negative days")
            << false << u"-"_s << u"-"_s << u"-1"_s << QJsonObject() << u"adminZoneSheetDays"_s;
        // On an edit, clearing the distance fee has to send an explicit null, because a missing
        // key would not tell the server to drop the stored 250. QJsonValue() is JSON null, which
        // differs from an absent key in the comparison.
        QTest::newRow("edit, distance fee cleared: null")
            << true << u"-"_s << u""_s << u"-"_s
            << QJsonObject { { "city", "Baghdad" },      { "district", "Karrada" },
                             { "base_fee_minor", 3000 }, { "fee_per_distance_minor", QJsonValue() },
                             { "estimated_days", 2 },    { "is_active", true } }
            << QString();
        // "٤٠٠٠" is read as 4000. The fields left alone go out with their stored values, such as
        // distance fee 250 and 2 days, so an edit sends the full form and not just the changes.
        QTest::newRow("edit, Arabic-Indic digits")
            << true << u"٤٠٠٠"_s << u"-"_s << u"-"_s
            << QJsonObject { { "city", "Baghdad" },      { "district", "Karrada" },
                             { "base_fee_minor", 4000 }, { "fee_per_distance_minor", 250 },
                             { "estimated_days", 2 },    { "is_active", true } }
            << QString();
    }
    void zoneSheet()
    {
        QFETCH(bool, edit);
        QFETCH(QString, baseFee);
        QFETCH(QString, distanceFee);
        QFETCH(QString, days);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, markedField);
        Logistics f;
        QVERIFY(f.open([&] { f.backend().on(u"GET"_s, zonesPath, Reply::json(array({ zone(u"z1"_s) }))); }));
        f.backend().on(u"POST"_s, zonesPath, Reply::json(zone(u"z9"_s)));
        f.backend().on(u"PATCH"_s, zonesPath + u"z1/"_s, Reply::json(zone(u"z1"_s)));
        AdminZoneSheet *sheet = nullptr;
        // An edit has to select the zones tab before it can reach a card; for a new zone the tab
        // is passed to add().
        if (edit) {
            f.tab(AdminLogisticsScreen::zonesTab);
            click(f.in<QToolButton>(f.card(u"adminZonesList"_s), u"adminZoneCardEdit"_s));
            QVERIFY(f.sheetOpens<AdminZoneSheet>());
            sheet = f.sheet<AdminZoneSheet>();
        } else {
            sheet = f.add<AdminZoneSheet>(AdminLogisticsScreen::zonesTab, u"adminZonesAdd"_s);
        }
        QVERIFY(sheet);
        // The marker must be filtered out here. Typed into the field, "-" would be an invalid
        // number and the row would be refused for the wrong reason.
        if (baseFee != u"-")
            f.type(sheet, u"adminZoneSheetBaseFee"_s, baseFee);
        if (distanceFee != u"-")
            f.type(sheet, u"adminZoneSheetDistanceFee"_s, distanceFee);
        if (days != u"-")
            f.type(sheet, u"adminZoneSheetDays"_s, days);
        click(f.in<PrimaryButton>(sheet, u"adminZoneSheetSave"_s));
        // Method and path are worked out once and used by both outcomes, so a refused edit row
        // could be added here without changing the request count.
        const QString method = edit ? u"PATCH"_s : u"POST"_s;
        const QString path = edit ? zonesPath + u"z1/"_s : zonesPath;
        if (sent.isEmpty()) {
            f.harness.settle();
            QVERIFY(f.harness.drain());
            QCOMPARE(f.backend().requestCount(method, path), 0);
            // Finding the error on the field named by the row shows that the refusal points to the
            // bad input, not just that nothing was sent.
            QVERIFY(testsupport::findChild<AppTextField>(sheet, markedField)->hasError());
            return;
        }
        QVERIFY(f.sheetCloses<AdminZoneSheet>());
        QCOMPARE(f.lastBody(method, path), sent);
    }

    // A switch of language while a form sheet is open: its texts follow at once, what was
    // typed and switched stays, and Save sends it.
    void formSheetsFollowALanguageSwitch_data()
    {
        QTest::addColumn<int>("tab");
        // The lists used here contain one scripted company at most, and the add rows leave this
        // empty.
        QTest::addColumn<QString>("list"); // the list whose first card's edit opens it; none: add
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QString>("titleKey");
        // The key is appended to the sheet name to form the widget name: "adminDriverSheet" plus
        // "LoginPhone". A QVariantMap iterates in key order, so fields are filled alphabetically
        // and not in the order written here.
        QTest::addColumn<QVariantMap>("typed"); // field part -> text
        QTest::addColumn<QString>("switched"); // a switch part pressed once; none: no switch
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // Only the listed keys are compared, so these rows need not repeat defaults or normalised
        // values that the tests above cover.
        QTest::addColumn<QJsonObject>("sent"); // what the request must carry, among the rest
        // The login phone is typed as "07701234567" and sent as "+9647701234567". The field must
        // still show the typed form after the switch, so normalising belongs to the save and not
        // to the field.
        QTest::newRow("new driver") << int(AdminLogisticsScreen::driversTab) << QString()
                                    << u"adminDriversAdd"_s << u"adminDriverSheet"_s << u"admin_add_driver"_s
                                    << QVariantMap { { u"Name"_s, u"Hawre"_s },
                                                     { u"LoginPhone"_s, u"07701234567"_s },
                                                     { u"Password"_s, u"secret1"_s },
                                                     { u"Phone"_s, u"12345"_s },
                                                     { u"Vehicle"_s, u"car"_s },
                                                     { u"Area"_s, u"Erbil"_s } }
                                    << QString() << u"POST"_s << driversPath
                                    << QJsonObject { { "full_name", "Hawre" },
                                                     { "phone_number", "+9647701234567" },
                                                     { "password", "secret1" },
                                                     { "service_area", "Erbil" } };
        // The company opens as active and the switch is pressed once, so false is expected. A form
        // rebuilt from the stored company would send true and fail.
        QTest::newRow("company to edit")
            << int(AdminLogisticsScreen::companiesTab) << u"adminOrderCompaniesList"_s
            << u"adminOrderCompanyCardEdit"_s << u"adminOrderCompanySheet"_s << u"admin_edit_order_company"_s
            << QVariantMap { { u"Owner"_s, u"Ali"_s },
                             { u"Password"_s, u"newpass1"_s },
                             { u"Name"_s, u"Star"_s },
                             { u"Phone"_s, u"07501234567"_s } }
            << u"Active"_s << u"PATCH"_s << companiesPath + u"c1/"_s
            << QJsonObject { { "full_name", "Ali" },
                             { "password", "newpass1" },
                             { "name", "Star" },
                             { "is_active", false } };
        // A new zone starts active, so one press gives false here as well; falling back to the
        // defaults on a language switch would be caught by this key and by the 3 days.
        QTest::newRow("new zone") << int(AdminLogisticsScreen::zonesTab) << QString() << u"adminZonesAdd"_s
                                  << u"adminZoneSheet"_s << u"admin_add_zone"_s
                                  << QVariantMap { { u"City"_s, u"Erbil"_s },
                                                   { u"District"_s, u"Ankawa"_s },
                                                   { u"BaseFee"_s, u"4000"_s },
                                                   { u"Days"_s, u"3"_s } }
                                  << u"Active"_s << u"POST"_s << zonesPath
                                  << QJsonObject { { "city", "Erbil" },
                                                   { "district", "Ankawa" },
                                                   { "base_fee_minor", 4000 },
                                                   { "estimated_days", 3 },
                                                   { "is_active", false } };
    }
    void formSheetsFollowALanguageSwitch()
    {
        QFETCH(int, tab);
        QFETCH(QString, list);
        QFETCH(QString, opener);
        QFETCH(QString, sheetName);
        QFETCH(QString, titleKey);
        QFETCH(QVariantMap, typed);
        QFETCH(QString, switched);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, sent);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, companiesPath,
                           Reply::json(array({ company(u"c1"_s, u"o1"_s, u"Old"_s) })));
        }));
        // Echoing the request body gives a save reply for any of the three sheets from a single
        // handler, whatever method and path the row names.
        f.backend().on(method, path, [](const testsupport::RecordedRequest &request) {
            return Reply::json(request.jsonObject());
        });
        f.tab(tab);
        // The add button belongs to the page and is looked up by name alone, whereas an edit
        // button has to be searched for inside the list's card.
        if (list.isEmpty())
            click(f.find<QPushButton>(opener));
        else
            click(f.in<QToolButton>(f.card(list), opener));
        // The sheet's class differs from row to row, so it is found as a Screen by its object
        // name.
        QVERIFY(waitUntil([&] { return f.has<Screen>(sheetName); }));
        // A QPointer turns null when its object is destroyed. That lets the check after the
        // language switch prove that the same sheet is still alive, where a plain pointer would
        // dangle.
        const QPointer<Screen> sheet(f.find<Screen>(sheetName));
        f.harness.settle();
        for (auto entry = typed.cbegin(); entry != typed.cend(); ++entry)
            f.type(sheet, sheetName + entry.key(), entry.value().toString());
        // The state is read back after the press instead of being assumed, so the later comparison
        // works whichever way the switch started.
        bool switchedOn = false;
        if (!switched.isEmpty()) {
            auto *row = f.in<SwitchRow>(sheet, sheetName + switched);
            click(row);
            switchedOn = row->isChecked();
        }

        testsupport::setLanguage(f.harness, u"ar"_s);
        QVERIFY(sheet);
        // A separate table for Arabic supplies the expected texts, so the check does not depend on
        // the application's own current language.
        const AppLocalizations arabic(u"ar"_s);
        QCOMPARE(f.in<QLabel>(sheet, sheetName + u"Title"_s)->text(), arabic.t(titleKey));
        QCOMPARE(f.in<PrimaryButton>(sheet, sheetName + u"Save"_s)->label(), arabic.t(u"save"_s));
        // Each field must hold exactly the text typed before the switch, character for character.
        for (auto entry = typed.cbegin(); entry != typed.cend(); ++entry)
            QCOMPARE(f.in<AppTextField>(sheet, sheetName + entry.key())->text(), entry.value().toString());
        if (!switched.isEmpty())
            QCOMPARE(f.in<SwitchRow>(sheet, sheetName + switched)->isChecked(), switchedOn);

        click(f.in<PrimaryButton>(sheet, sheetName + u"Save"_s));
        QVERIFY(waitUntil([&] { return !f.has<Screen>(sheetName); }));
        const QJsonObject body = f.lastBody(method, path);
        // A key missing from the body yields an undefined QJsonValue, which equals none of the
        // expected values, so absence fails as well as a wrong value.
        for (auto field = sent.begin(); field != sent.end(); ++field)
            QCOMPARE(body.value(field.key()), field.value());
    }

    void looks_data() { testsupport::addLookRows(); }
    // Walks through the sheets one after another in a single window, taking a picture of each.
    // Every sheet is closed before the next is opened, as the driver sheet appears twice and the
    // lookup by type must not find the earlier one.
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // User data that equals a table text (a company's service area as its owner typed it,
        // on the list behind the sheets) or reads as a code (a driver's vehicle type).
        const testsupport::AllowShownTexts userData { { u"Baghdad"_s, u"motorbike"_s } };
        Logistics f(locale, { 1280, 900 });
        // The theme is set before the screen opens, so the page and its sheets are built under it.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open([&] { scriptLooks(f); }));
        QVERIFY(f.add<AdminDriverSheet>(AdminLogisticsScreen::driversTab, u"adminDriversAdd"_s));
        f.harness.settle();
        // Checks only that a picture was produced. The name differs per sheet, and locale and
        // theme are passed along to tell the rows apart.
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_driver_sheet"_s, locale, dark).isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminDriverSheet>(), u"adminDriverSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminDriverSheet>());
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_driver_edit_sheet"_s, locale, dark).isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminDriverSheet>(), u"adminDriverSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        f.tab(AdminLogisticsScreen::companiesTab);
        click(f.in<QToolButton>(f.card(u"adminOrderCompaniesList"_s), u"adminOrderCompanyCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminOrderCompanySheet>());
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_order_company_sheet"_s, locale, dark).isEmpty());
        // Delete is pressed only to get the confirmation into a picture.
        click(f.in(f.sheet<AdminOrderCompanySheet>(), u"adminOrderCompanySheetDelete"_s));
        QVERIFY(waitUntil([&] { return f.has<QWidget>(u"confirmNo"_s); }));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_order_company_delete"_s, locale, dark).isEmpty());
        // Answering no keeps the company and leaves its sheet open, which the close button pressed
        // next relies on.
        QVERIFY(f.answer(false));
        click(f.in<QToolButton>(f.sheet<AdminOrderCompanySheet>(), u"adminOrderCompanySheetClose"_s));
        QVERIFY(f.sheetCloses<AdminOrderCompanySheet>());
        QVERIFY(f.add<AdminZoneSheet>(AdminLogisticsScreen::zonesTab, u"adminZonesAdd"_s));
        f.harness.settle();
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_zone_sheet"_s, locale, dark).isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminZoneSheet>(), u"adminZoneSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminZoneSheet>());
    }
};

KESTOVA_TEST(AdminLogisticsSheetsTest)

} // namespace adminlogisticssheetstest
#include "admin_logistics_sheets_test.moc"
