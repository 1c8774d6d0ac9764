// The customer keeps the account: the profile tab, a new address pinned on the map and
// named by the demo geocoder, its change into the default address, then a new name and
// picture, all clicked and typed through the real screens against the demo backend.

#include "journey_harness.h"
#include "providers/locale_provider.h"
#include "support/test_registry.h"
#include "toolkit/modal_overlay.h"
#include "uis/screens/customer/address_form_sheet.h"
#include "uis/screens/customer/address_map_picker_screen.h"
#include "uis/screens/customer/customer_shell_screen.h"
#include "uis/screens/customer/edit_profile_screen.h"
#include "uis/screens/customer/profile_screen.h"
#include "uis/widgets/common/app_text_field.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using journeys::JourneyApp;
using journeys::typeInto;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Gives an empty string both for a missing label and for an empty one, so callers can poll with it
// while a page is still being built.
QString labelOf(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? testsupport::readText(label->text()) : QString();
}

// The index of the address card with this label on the profile, or -1.
int cardIndex(QWidget *profile, const QString &label)
{
    // Tries addressLabel0 to addressLabel19 and does not stop at a gap. With two cards of the same
    // label the lower index wins; a card past the twentieth is not found.
    for (int i = 0; i < 20; ++i) {
        if (labelOf(profile, u"addressLabel%1"_s.arg(i)) == label)
            return i;
    }
    return -1;
}

// Waits for a sheet that is visible and whose overlay is not finished, so one already closed but
// still in the widget tree is not taken for the new one. Null when none shows up in time.
AddressFormSheet *openSheet(QWidget *window)
{
    AddressFormSheet *found = nullptr;
    const bool opened = waitUntil([&] {
        for (AddressFormSheet *each : window->findChildren<AddressFormSheet *>()) {
            const ModalOverlay *overlay = ModalOverlay::of(each);
            if (overlay && !overlay->isFinished() && each->isVisible())
                found = each;
        }
        return found != nullptr;
    });
    return opened ? found : nullptr;
}

} // namespace

// One function on purpose of its data: the address made in the first part is the one edited in the
// second, and all parts share one signed-in app and one profile page.
class AccountJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void customerKeepsTheAccount()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error());
        app.setLanguage(u"en"_s);
        QVERIFY(app.signIn(demoaccounts::customer));
        QWidget *window = app.harness().window();
        auto *shell = app.waitFor<CustomerShellScreen>();
        QVERIFY(shell);

        // The profile tab.
        click(shell->findChild<QWidget *>(u"shellDestination4"_s));
        ProfileScreen *profile = nullptr;
        QVERIFY(waitUntil([&] { return (profile = shell->findChild<ProfileScreen *>()) != nullptr; }));
        // The label is the account's own data, so it is Arabic although the app runs in English.
        // Its card shows that the addresses have arrived, which the count taken next relies on.
        QVERIFY(waitUntil([&] { return cardIndex(profile, u"المنزل"_s) >= 0; }));
        const int seeded = app.harness().read<AuthProvider>().addresses().size();

        // A new address, its point picked on the map.
        click(profile, u"profileAddAddress"_s);
        AddressFormSheet *form = openSheet(window);
        QVERIFY(form);
        typeInto(form, u"addressFormLabel"_s, u"Grandma's house"_s);
        click(form, u"addressFormMap"_s);
        auto *picker = app.waitFor<AddressMapPickerScreen>();
        QVERIFY(picker);
        auto *map = testsupport::findChild<SlippyMapView>(picker, u"addressMapPickerMap"_s);
        // The picker's own first lookup has to end before the camera moves, so that the area read
        // below belongs to the tap.
        QVERIFY(waitUntil([&] { return !picker->isLocating() && !picker->isResolving(); },
                          std::chrono::seconds(15)));
        // Into Karrada: the camera there, then a tap on it.
        map->setCamera({ 33.3000, 44.4200 }, 15);
        // The camera's point lies in the middle of the map, so a tap there picks about 33.30,
        // 44.42.
        QTest::mouseClick(map, Qt::LeftButton, {}, map->rect().center());
        QVERIFY(waitUntil(
            [&] {
                // Not resolving is also true before a lookup begins, so the area's name is awaited
                // with it.
                return !picker->isResolving() && labelOf(picker, u"addressMapPickerArea"_s) == u"Karrada"_s;
            },
            std::chrono::seconds(15)));
        QCOMPARE(labelOf(picker, u"addressMapPickerCity"_s), u"Baghdad"_s);
        click(picker, u"addressMapPickerUse"_s);
        QVERIFY(waitUntil([&] { return app.harness().currentPage<AddressMapPickerScreen>() == nullptr; }));
        app.harness().settle();
        // City and district were never typed here: they come from the picked point. Only the
        // street is left to fill in.
        QCOMPARE(testsupport::findChild<AppTextField>(form, u"addressFormCity"_s)->text(), u"Baghdad"_s);
        QCOMPARE(testsupport::findChild<AppTextField>(form, u"addressFormDistrict"_s)->text(), u"Karrada"_s);
        typeInto(form, u"addressFormStreet"_s, u"Street 52"_s);
        click(form, u"addressFormSave"_s);
        QVERIFY(waitUntil([&] { return cardIndex(profile, u"Grandma's house"_s) >= 0; }));
        QCOMPARE(app.harness().read<AuthProvider>().addresses().size(), seeded + 1);
        // Uses the card's index as the index in the provider's list, so the profile has to show
        // the cards in that order. The address is a copy and outlasts later changes to the list.
        const AddressModel added
            = app.harness().read<AuthProvider>().addresses().at(cardIndex(profile, u"Grandma's house"_s));
        QVERIFY(added.latitude && added.latitude->startsWith(u"33.3"_s));

        // Edited: a landmark, and made the default.
        click(profile, u"addressCard%1"_s.arg(cardIndex(profile, u"Grandma's house"_s)));
        // The first sheet was closed by its save, so the pointer is fetched anew for the edit.
        form = openSheet(window);
        QVERIFY(form);
        typeInto(form, u"addressFormLandmark"_s, u"Blue gate"_s);
        click(form, u"addressFormDefault"_s);
        click(form, u"addressFormSave"_s);
        QVERIFY(waitUntil([&] {
            // Looked up again at each poll, since the card may stand elsewhere once the address is
            // the default.
            const int index = cardIndex(profile, u"Grandma's house"_s);
            return index >= 0 && profile->findChild<QWidget *>(u"addressDefaultPill%1"_s.arg(index));
        }));
        const int index = cardIndex(profile, u"Grandma's house"_s);
        QVERIFY(labelOf(profile, u"addressLandmark%1"_s.arg(index)).endsWith(u": Blue gate"_s));
        // Counts over the whole list: had the earlier default kept its mark, the sum would be 2.
        int defaults = 0;
        for (const AddressModel &each : app.harness().read<AuthProvider>().addresses())
            defaults += each.isDefault ? 1 : 0;
        QCOMPARE(defaults, 1);

        // A new name and picture.
        QTemporaryDir folder;
        const QString picture = folder.filePath(u"me.png"_s);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        // Queued before the camera button is clicked, so the answer is waiting when the page asks
        // for a picture.
        app.harness().channels().fileSelector.queuePath(picture);
        click(profile, u"profileEdit"_s);
        auto *edit = app.waitFor<EditProfileScreen>();
        QVERIFY(edit);
        typeInto(edit, u"editProfileFullName"_s, u"Noor Al-Huda"_s);
        click(edit, u"editProfileCamera"_s);
        QVERIFY(waitUntil([&] {
            auto *picked = edit->findChild<QWidget *>(u"editProfilePickedAvatar"_s);
            return picked && picked->isVisibleTo(edit);
        }));
        click(edit, u"editProfileSave"_s);
        QVERIFY(waitUntil([&] { return app.harness().currentPage<EditProfileScreen>() == nullptr; },
                          std::chrono::seconds(15)));
        // Lets the profile come back to rest before its name is read, as that comparison is made
        // once and not polled.
        app.harness().settle();
        QCOMPARE(labelOf(profile, u"profileName"_s), u"Noor Al-Huda"_s);
        QVERIFY(!app.harness().read<AuthProvider>().user()->avatar.isEmpty());
        QVERIFY(waitUntil([&] {
            auto *avatar = profile->findChild<QWidget *>(u"profileAvatar"_s);
            return avatar && avatar->isVisibleTo(profile);
        }));
        testsupport::grabToPng(window, u"journey_account_profile"_s);
    }
};

KESTOVA_TEST(AccountJourneyTest)
#include "account_journey_test.moc"
