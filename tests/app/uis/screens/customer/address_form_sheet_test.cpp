/*
 * Drives the address form sheet from the customer's profile screen against a fake backend and
 * checks what the form shows, what it sends and when it closes. A case builds a FormApp, opens the
 * sheet by openNew or openExisting, types with fill or typeText and clicks the save button; the
 * backend's recorded requests then tell what was sent. Those two openers also set the profile
 * pointer, so the address cards can be read only after one of them has run. Saving is
 * asynchronous, so cases wait for a request, a message or the closing of the sheet before they
 * compare.
 */
#include "account_fixture.h"
#include "support/test_registry.h"
#include "toolkit/navigator.h"
#include "uis/screens/customer/address_form_sheet.h"
#include "uis/screens/customer/address_map_picker_screen.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/primary_button.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace addressformsheettest {

using namespace accounttest;
using testsupport::click;
using testsupport::runSync;
using testsupport::waitUntil;

namespace {

// Adds to AccountApp the steps that reach the form and read back what it sent. The addresses
// passed in are the ones that get profile cards.
struct FormApp : AccountApp
{
    // Null until openNew or openExisting has run; the cases use it to read the cards behind the
    // sheet.
    ProfileScreen *profile = nullptr;

    // Without addresses the profile starts with no cards, so the first address a test creates
    // shows up as addressCard0.
    explicit FormApp(const QList<QJsonObject> &addresses = {}, const QString &locale = u"en"_s)
        : AccountApp(u"customer"_s, locale, addresses)
    {
        // The map picker names points as the demo geocoder would.
        backend().on(u"GET"_s, u"demo-geocoder/reverse"_s,
                     Reply::json(QJsonObject {
                         { "address", QJsonObject { { "city", "Baghdad" }, { "suburb", "Jadriya" } } } }));
    }

    // Goes through the profile's own add button, so the sheet sits in its real overlay, which
    // dismissingTheSheetSavesNothing needs. The settle lets the sheet open before it is looked up.
    AddressFormSheet *openNew()
    {
        profile = openProfile();
        click(profile, u"profileAddAddress"_s);
        harness.settle();
        return sheet<AddressFormSheet>();
    }

    // The index counts from zero in the order of the list given to the constructor: 0 clicks
    // addressCard0. That card must exist.
    AddressFormSheet *openExisting(int index)
    {
        profile = openProfile();
        click(profile, u"addressCard%1"_s.arg(index));
        harness.settle();
        return sheet<AddressFormSheet>();
    }

    // Builds the object name from a prefix and the field's own name, so "City" finds
    // addressFormCity.
    static AppTextField *field(AddressFormSheet *form, const QString &name)
    {
        return testsupport::findChild<AppTextField>(form, u"addressForm"_s + name);
    }

    // Values go to the fields by position and a shorter list leaves the later fields untouched: {
    // "Home" } types the label alone. More than seven values would read past the end of the names.
    void fill(AddressFormSheet *form, const QStringList &values)
    {
        // The order here is what gives the lists in the cases their meaning; a field put in the
        // middle would shift the values after it.
        const QStringList names { u"Label"_s,    u"City"_s,     u"District"_s, u"Street"_s,
                                  u"Building"_s, u"Landmark"_s, u"Notes"_s };
        for (int i = 0; i < values.size(); ++i)
            testsupport::typeText(field(form, names.at(i))->lineEdit(), values.at(i));
    }

    // Takes the latest recorded request of the method. A POST goes to the collection, while other
    // methods match one address by the wildcard, as a PATCH to addresses/a-7/ does. last() needs
    // at least one request, so wait with waitForRequests first.
    QJsonObject lastBody(const QString &method)
    {
        const QString path = method == u"POST" ? u"addresses/"_s : u"addresses/*/"_s;
        return backend().requests(method, path).last().json.toObject();
    }
};

} // namespace

class AddressFormSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The values stand for label, city, district and street, in the order of fill. A row leaves at
    // least one of them empty or made of spaces, which must count as empty too; "nothing" types
    // into no field at all.
    void requiredFields_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("street empty") << QStringList { u"Home"_s, u"Baghdad"_s, u"Karrada"_s, QString() };
        QTest::newRow("label of spaces")
            << QStringList { u"   "_s, u"Baghdad"_s, u"Karrada"_s, u"Street 62"_s };
        QTest::newRow("city empty") << QStringList { u"Home"_s, QString(), u"Karrada"_s, u"Street 62"_s };
        QTest::newRow("district of spaces")
            << QStringList { u"Home"_s, u"Baghdad"_s, u"  "_s, u"Street 62"_s };
        QTest::newRow("nothing") << QStringList {};
    }

    // The form must refuse by itself: the message appears, no request goes out, the entries stay
    // and the sheet remains open.
    void requiredFields()
    {
        QFETCH(QStringList, values);
        FormApp f;
        AddressFormSheet *form = f.openNew();
        QVERIFY(form);
        // The message has to be hidden first, or finding it visible after the save would prove
        // nothing.
        QVERIFY(!visibleIn(form, u"addressFormError"_s));
        f.fill(form, values);
        click(form, u"addressFormSave"_s);
        f.harness.settle();
        QVERIFY(visibleIn(form, u"addressFormError"_s));
        QCOMPARE(testsupport::findChild<ErrorBox>(form, u"addressFormError"_s)->text(),
                 f.t(u"address_required_fields"_s));
        // A count of zero means something only once pending work is done, so the drain comes
        // before it; otherwise a POST still on its way would be missed.
        QVERIFY(f.harness.drain());
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"addresses/"_s), 0);
        // What was typed stays.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(
                FormApp::field(form, QStringList { u"Label"_s, u"City"_s, u"District"_s, u"Street"_s }.at(i))
                    ->text(),
                values.at(i));
        QVERIFY(f.sheet<AddressFormSheet>());
    }

    // The typed texts carry spaces at the start, the end or both, and the body must hold them
    // trimmed: " 14 " is sent as "14" and a landmark of three spaces as an empty text.
    void createsTrimmedWithoutCoordinates()
    {
        FormApp f;
        AddressFormSheet *form = f.openNew();
        QCOMPARE(testsupport::findChild<QPushButton>(form, u"addressFormMap"_s)->text(),
                 f.t(u"pick_on_map"_s));
        QVERIFY(!visibleIn(form, u"addressFormCoordinates"_s));
        f.fill(form,
               { u" Home "_s, u" Baghdad"_s, u"Karrada "_s, u" Street 62 "_s, u" 14 "_s, u"   "_s,
                 u" Ring twice "_s });
        click(form, u"addressFormDefault"_s);
        click(form, u"addressFormSave"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"addresses/"_s, 1));
        const QJsonObject body = f.lastBody(u"POST"_s);
        QCOMPARE(body.value("label").toString(), u"Home"_s);
        QCOMPARE(body.value("city").toString(), u"Baghdad"_s);
        QCOMPARE(body.value("district").toString(), u"Karrada"_s);
        QCOMPARE(body.value("street").toString(), u"Street 62"_s);
        QCOMPARE(body.value("building").toString(), u"14"_s);
        QCOMPARE(body.value("landmark").toString(), QString());
        QCOMPARE(body.value("delivery_notes").toString(), u"Ring twice"_s);
        // isNull() is true only for a JSON null and false for an absent key, so the form has to
        // send both coordinates explicitly as null when no point was picked.
        QVERIFY(body.value("latitude").isNull());
        QVERIFY(body.value("longitude").isNull());
        QCOMPARE(body.value("is_default").toBool(), true);
        // The sheet closing and the new card appearing are waited for one after the other, because
        // the label can be read only once its card exists.
        QVERIFY(waitUntil([&] { return !f.sheet<AddressFormSheet>(); }));
        QVERIFY(waitUntil([&] { return f.profile->findChild<QWidget *>(u"addressCard0"_s) != nullptr; }));
        QCOMPARE(labelText(f.profile, u"addressLabel0"_s), u"Home"_s);
    }

    // An edit must go as a PATCH to the id of the opened address and send the coordinates along
    // unchanged, though only the label was retyped.
    void editKeepsTheIdAndTheCoordinates()
    {
        // Two addresses, only the first with a point: a request to a-7 shows that the id follows
        // the clicked card.
        FormApp f(
            { address(u"a-7"_s, u"Home"_s, { { "latitude", "33.300000" }, { "longitude", "44.420000" } }),
              address(u"a-8"_s, u"Work"_s) });
        AddressFormSheet *form = f.openExisting(0);
        QVERIFY(form);
        QCOMPARE(FormApp::field(form, u"Label"_s)->text(), u"Home"_s);
        QCOMPARE(FormApp::field(form, u"Street"_s)->text(), u"Street 62"_s);
        QCOMPARE(testsupport::findChild<QPushButton>(form, u"addressFormMap"_s)->text(),
                 f.t(u"pinned_on_map"_s));
        QCOMPARE(labelText(form, u"addressFormCoordinates"_s),
                 f.t(u"lat"_s) + u" 33.300000 • "_s + f.t(u"lng"_s) + u" 44.420000"_s);
        // typeText replaces what the field held: the result expected below is "Home (new)", not
        // the old label with the new one behind it.
        testsupport::typeText(FormApp::field(form, u"Label"_s)->lineEdit(), u"Home (new)"_s);
        click(form, u"addressFormSave"_s);
        QVERIFY(f.backend().waitForRequests(u"PATCH"_s, u"addresses/a-7/"_s, 1));
        const QJsonObject body = f.lastBody(u"PATCH"_s);
        QCOMPARE(body.value("label").toString(), u"Home (new)"_s);
        // The coordinates travel as texts with six decimals. toString() on a JSON number gives an
        // empty text, so sending numbers would fail here.
        QCOMPARE(body.value("latitude").toString(), u"33.300000"_s);
        QCOMPARE(body.value("longitude").toString(), u"44.420000"_s);
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"addresses/"_s), 0);
        QVERIFY(waitUntil([&] { return !f.sheet<AddressFormSheet>(); }));
        QVERIFY(waitUntil([&] { return labelText(f.profile, u"addressLabel0"_s) == u"Home (new)"_s; }));
    }

    void refusedSaveShowsTheServersWordsAndKeepsTheEntries()
    {
        FormApp f;
        f.backend().on(u"POST"_s, u"addresses/"_s, Reply::error(400, u"The street is too long."_s));
        AddressFormSheet *form = f.openNew();
        f.fill(form, { u"Home"_s, u"Baghdad"_s, u"Karrada"_s, u"Street 62"_s });
        click(form, u"addressFormSave"_s);
        // Waits for the message and for the end of the save together, since the button is checked
        // below and is disabled while a save runs.
        QVERIFY(waitUntil([&] { return visibleIn(form, u"addressFormError"_s) && !form->isSaving(); }));
        QCOMPARE(testsupport::findChild<ErrorBox>(form, u"addressFormError"_s)->text(),
                 u"The street is too long."_s);
        QCOMPARE(FormApp::field(form, u"Street"_s)->text(), u"Street 62"_s);
        QVERIFY(f.sheet<AddressFormSheet>());
        QVERIFY(testsupport::findChild<PrimaryButton>(form, u"addressFormSave"_s)->isEnabled());
    }

    void saveIsDisabledWhileItRuns()
    {
        FormApp f;
        // Holding the answer keeps the save running for as long as the checks need, instead of
        // racing a quick reply.
        f.backend().hold(u"POST"_s, u"addresses/"_s);
        AddressFormSheet *form = f.openNew();
        f.fill(form, { u"Home"_s, u"Baghdad"_s, u"Karrada"_s, u"Street 62"_s });
        auto *save = testsupport::findChild<PrimaryButton>(form, u"addressFormSave"_s);
        click(save);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"addresses/"_s, 1));
        f.harness.settle();
        QVERIFY(!save->isEnabled());
        // A second click during the save must do nothing. The count of one at the end, read after
        // the held answer is let go and the sheet has closed, proves it.
        click(save);
        f.backend().stopHolding(u"POST"_s, u"addresses/"_s);
        QVERIFY(waitUntil([&] { return !f.sheet<AddressFormSheet>(); }));
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"addresses/"_s), 1);
    }

    // The address was made but the list could not be reloaded: the sheet closes as
    // saved, the reload failure is told apart, and the new address shows; nothing makes
    // it a second time.
    void savedButNotReloaded()
    {
        FormApp f;
        AddressFormSheet *form = f.openNew();
        // Set only after the sheet is open: once() serves a single request, and an earlier load of
        // the list could have used it up. The next GET is then the reload that follows the save.
        f.backend().once(u"GET"_s, u"addresses/"_s, Reply::error(503, u"The address list is resting."_s));
        f.fill(form, { u"Home"_s, u"Baghdad"_s, u"Karrada"_s, u"Street 62"_s });
        click(form, u"addressFormSave"_s);
        QVERIFY(waitUntil([&] { return !f.sheet<AddressFormSheet>(); }));
        QVERIFY(waitUntil([&] { return f.bar().isShowing() && f.bar().isError(); }));
        QCOMPARE(f.bar().text(), u"The address list is resting."_s);
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"addresses/"_s), 1);
        f.harness.settle();
        QCOMPARE(labelText(f.profile, u"addressLabel0"_s), u"Home"_s);
        // The form has no id for a new address, so a-new-1 has to come from the backend and shows
        // that the stored address, not just the typed text, reached the provider.
        QCOMPARE(f.harness.read<AuthProvider>().addresses().first().id, u"a-new-1"_s);
    }

    // The picked place wins over what was typed: "typed city" becomes "Baghdad", and the
    // geocoder's suburb lands in the district field. The point is shown in the form and sent with
    // the address.
    void mapPickerFillsThePlaceAndThePoint()
    {
        FormApp f;
        AddressFormSheet *form = f.openNew();
        testsupport::typeText(FormApp::field(form, u"City"_s)->lineEdit(), u"typed city"_s);
        click(form, u"addressFormMap"_s);
        f.harness.settle();
        auto *picker = f.harness.currentPage<AddressMapPickerScreen>();
        QVERIFY(picker);
        // No coordinates yet: the device is located (the fake platform is in Baghdad).
        QVERIFY(waitUntil([&] { return !picker->isResolving() && !picker->isLocating(); }));
        click(picker, u"addressMapPickerUse"_s);
        // currentPage gives null once another page is on top, so this waits until the picker has
        // gone.
        QVERIFY(waitUntil([&] { return f.harness.currentPage<AddressMapPickerScreen>() == nullptr; }));
        f.harness.settle();
        QCOMPARE(FormApp::field(form, u"City"_s)->text(), u"Baghdad"_s);
        QCOMPARE(FormApp::field(form, u"District"_s)->text(), u"Jadriya"_s);
        QCOMPARE(testsupport::findChild<QPushButton>(form, u"addressFormMap"_s)->text(),
                 f.t(u"pinned_on_map"_s));
        QCOMPARE(labelText(form, u"addressFormCoordinates"_s),
                 f.t(u"lat"_s) + u" 33.315200 • "_s + f.t(u"lng"_s) + u" 44.366100"_s);
        // One value fills the label only and leaves the picked city and district alone. The street
        // is typed separately, as reaching it through fill would overwrite both.
        f.fill(form, { u"Home"_s });
        testsupport::typeText(FormApp::field(form, u"Street"_s)->lineEdit(), u"Street 9"_s);
        click(form, u"addressFormSave"_s);
        QVERIFY(f.backend().waitForRequests(u"POST"_s, u"addresses/"_s, 1));
        const QJsonObject body = f.lastBody(u"POST"_s);
        QCOMPARE(body.value("latitude").toString(), u"33.315200"_s);
        QCOMPARE(body.value("longitude").toString(), u"44.366100"_s);
        QCOMPARE(body.value("district").toString(), u"Jadriya"_s);
    }

    // Leaving the picker by pop gives no selection, so the typed city must stay and no coordinates
    // line may appear.
    void goingBackFromTheMapChangesNothing()
    {
        FormApp f;
        AddressFormSheet *form = f.openNew();
        testsupport::typeText(FormApp::field(form, u"City"_s)->lineEdit(), u"Najaf"_s);
        click(form, u"addressFormMap"_s);
        f.harness.settle();
        QVERIFY(f.harness.currentPage<AddressMapPickerScreen>());
        f.harness.navigator().pop();
        f.harness.settle();
        QCOMPARE(FormApp::field(form, u"City"_s)->text(), u"Najaf"_s);
        QVERIFY(!visibleIn(form, u"addressFormCoordinates"_s));
    }

    void dismissingTheSheetSavesNothing()
    {
        FormApp f;
        AddressFormSheet *form = f.openNew();
        // The four required fields are filled, so it is the dismissal and not a failed check that
        // keeps the POST from going out.
        f.fill(form, { u"Home"_s, u"Baghdad"_s, u"Karrada"_s, u"Street 62"_s });
        ModalOverlay::of(form)->dismiss();
        f.harness.settle();
        QVERIFY(f.harness.drain());
        QCOMPARE(f.backend().requestCount(u"POST"_s, u"addresses/"_s), 0);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // User data that equals a table text: the label the customer gave the address.
        const testsupport::AllowShownTexts userData { { u"Home"_s } };
        FormApp f(
            { address(
                u"a-7"_s, u"Home"_s,
                { { "latitude", "33.300000" }, { "longitude", "44.420000" }, { "is_default", true } }) },
            locale);
        // The look is set before the app starts; openExisting then opens the profile in it.
        f.setDark(dark);
        f.start();
        AddressFormSheet *form = f.openExisting(0);
        QVERIFY(form);
        // An empty street makes the save fail its check, so the picture has the error box together
        // with filled fields and a pinned point.
        FormApp::field(form, u"Street"_s)->setText(QString());
        click(form, u"addressFormSave"_s);
        f.harness.settle();
        QVERIFY(
            !testsupport::grabLook(f.harness.window(), u"customer_address_form"_s, locale, dark).isEmpty());
    }
};

// Q_OBJECT in a .cpp file needs its moc output included after the class, which the last line of
// the file does outside the namespace.
KESTOVA_TEST(AddressFormSheetTest)

} // namespace addressformsheettest
#include "address_form_sheet_test.moc"
