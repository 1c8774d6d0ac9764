/*
 * Creates an account on one of three sheets of the running application and then proves that the
 * account can sign in. Each data row picks the sheet, the role to expect and a password with outer
 * spaces. makeAccount signs in as the demo user who owns the sheet, fills it in, saves and waits
 * for it to close. The test then restarts the application against the same backend and types the
 * same phone and password into the welcome screen. The order matters: the new account lives in the
 * backend's state, so both sign-ins have to share one JourneyApp.
 */
#include "journey_harness.h"
#include "providers/admin_provider.h"
#include "support/test_registry.h"
#include "toolkit/tab_bar.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/screens/admin/admin_shell_screen.h"
#include "uis/screens/order_company/create_driver_sheet.h"
#include "uis/screens/order_company/order_company_shell_screen.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using journeys::JourneyApp;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Every form that makes an account, and who makes it there.
enum class AccountForm { companysDriverForm, adminsDriverForm, adminsCompanyForm };

// Types into the field of that name below `root`, a text field or a password field.
void typeIntoDriverAccountField(QWidget *root, const QString &name, const QString &text)
{
    // The name may belong to the line edit itself or to a widget that wraps one, so the cast is
    // tried first and the child search second.
    QWidget *field = testsupport::findChild<QWidget>(root, name);
    auto *editor = qobject_cast<QLineEdit *>(field);
    if (!editor)
        editor = field->findChild<QLineEdit *>();
    // QVERIFY2 returns from this helper alone; the caller carries on with its next field and has
    // to ask QTest whether a check failed.
    QVERIFY2(editor, qPrintable(name));
    testsupport::typeText(editor, text);
}

// The administrator's logistics section on the tab `tab`.
bool openAdminLogisticsTab(JourneyApp &app, int tab)
{
    QWidget *window = app.harness().window();
    auto *shell = app.waitFor<AdminShellScreen>();
    if (!shell)
        return false;
    click(shell, u"shellDestination5"_s);
    app.harness().settle();
    if (!waitUntil([&] { return window->findChild<AdminLogisticsScreen *>() != nullptr; }))
        return false;
    // The tabs show once the section's first load has filled them.
    TabBar *tabs = nullptr;
    // The tab bar is looked up again on each poll, and a tab that is absent or hidden counts as
    // not ready, so the click below lands on a visible tab.
    if (!waitUntil(
            [&] {
                tabs = window->findChild<TabBar *>(u"adminLogisticsTabs"_s);
                return tabs && tabs->tab(tab) && tabs->tab(tab)->isVisible();
            },
            15s))
        return false;
    click(tabs->tab(tab));
    app.harness().settle();
    // A provider still loading after 15 seconds makes this false, and makeAccount then gives up
    // before it looks for the add button.
    return waitUntil([&] { return !app.harness().read<AdminProvider>().isLoading(); }, 15s);
}

// Fills the form of `form` for an account signing in with `localPhone` and `password`,
// saves it, and waits until the form has closed (the server took it).
bool makeAccount(JourneyApp &app, AccountForm form, const QString &localPhone, const QString &password)
{
    QWidget *window = app.harness().window();
    // QPointer turns null when the sheet is destroyed, which is how the last wait sees that the
    // form has closed; a plain pointer would dangle there.
    QPointer<QWidget> sheet;
    QString save;
    switch (form) {
    case AccountForm::companysDriverForm: {
        if (!app.signIn(demoaccounts::orderCompany) || !app.waitFor<OrderCompanyShellScreen>())
            return false;
        click(window, u"shellDestination1"_s);
        app.harness().settle();
        if (!journeys::pressWhenReady(window, u"orderCompanyAddDriver"_s)
            || !waitUntil([&] { return (sheet = window->findChild<CreateDriverSheet *>()) != nullptr; }))
            return false;
        typeIntoDriverAccountField(sheet, u"createDriverName"_s, u"Ali Raad"_s);
        typeIntoDriverAccountField(sheet, u"createDriverPhone"_s, localPhone);
        typeIntoDriverAccountField(sheet, u"createDriverPassword"_s, password);
        typeIntoDriverAccountField(sheet, u"createDriverVehicle"_s, u"motorcycle"_s);
        typeIntoDriverAccountField(sheet, u"createDriverArea"_s, u"Karrada"_s);
        save = u"createDriverSave"_s;
        break;
    }
    case AccountForm::adminsDriverForm: {
        if (!app.signIn(demoaccounts::admin) || !openAdminLogisticsTab(app, AdminLogisticsScreen::driversTab))
            return false;
        if (!journeys::pressWhenReady(window, u"adminDriversAdd"_s)
            || !waitUntil([&] { return (sheet = window->findChild<AdminDriverSheet *>()) != nullptr; }))
            return false;
        typeIntoDriverAccountField(sheet, u"adminDriverSheetName"_s, u"Hawre Aziz"_s);
        typeIntoDriverAccountField(sheet, u"adminDriverSheetLoginPhone"_s, localPhone);
        typeIntoDriverAccountField(sheet, u"adminDriverSheetPassword"_s, password);
        typeIntoDriverAccountField(sheet, u"adminDriverSheetVehicle"_s, u"car"_s);
        typeIntoDriverAccountField(sheet, u"adminDriverSheetArea"_s, u"Erbil"_s);
        save = u"adminDriverSheetSave"_s;
        break;
    }
    case AccountForm::adminsCompanyForm: {
        if (!app.signIn(demoaccounts::admin)
            || !openAdminLogisticsTab(app, AdminLogisticsScreen::companiesTab))
            return false;
        if (!journeys::pressWhenReady(window, u"adminOrderCompaniesAdd"_s)
            || !waitUntil([&] { return (sheet = window->findChild<AdminOrderCompanySheet *>()) != nullptr; }))
            return false;
        typeIntoDriverAccountField(sheet, u"adminOrderCompanySheetOwner"_s, u"Star Owner"_s);
        typeIntoDriverAccountField(sheet, u"adminOrderCompanySheetLoginPhone"_s, localPhone);
        typeIntoDriverAccountField(sheet, u"adminOrderCompanySheetPassword"_s, password);
        typeIntoDriverAccountField(sheet, u"adminOrderCompanySheetName"_s, u"Star Delivery"_s);
        // This second phone field is separate from the login phone above, which is the number the
        // new account signs in with later.
        typeIntoDriverAccountField(sheet, u"adminOrderCompanySheetPhone"_s, u"0770 123 4567"_s);
        typeIntoDriverAccountField(sheet, u"adminOrderCompanySheetArea"_s, u"Baghdad"_s);
        save = u"adminOrderCompanySheetSave"_s;
        break;
    }
    }
    // A field that was not found has already failed the test by now, so a half-filled form is not
    // saved.
    if (QTest::currentTestFailed() || !journeys::pressWhenReady(sheet, save))
        return false;
    return waitUntil([&] { return sheet.isNull(); }, 15s);
}

} // namespace

// An account made on any form signs in with the password as it was typed there, spaces
// at either end included: the forms keep a password as the sign-in reads it.
class DriverAccountsJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madeOnEachFormSignsIn_data()
    {
        // The form travels as an int because the test also builds the phone number from it, and
        // casts it back to AccountForm for makeAccount.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        // A form that trimmed this password while the welcome screen did not would store
        // "secret-77", and the last sign-in would be refused.
        QTest::newRow("order company's driver form, spaces at both ends")
            << int(AccountForm::companysDriverForm) << u"driver"_s << u"  secret-77 "_s;
        QTest::newRow("administrator's driver form, space before")
            << int(AccountForm::adminsDriverForm) << u"driver"_s << u" secret-78"_s;
        QTest::newRow("administrator's order company form, space after")
            << int(AccountForm::adminsCompanyForm) << u"order_company"_s << u"secret-79  "_s;
    }

    void madeOnEachFormSignsIn()
    {
        QFETCH(int, form);
        QFETCH(QString, role);
        QFETCH(QString, password);
        JourneyApp app;
        // Without a running backend there is no harness, and setLanguage would dereference null.
        QVERIFY2(app.isReady(), app.error().constData());
        app.setLanguage(u"en"_s);
        // Adding 10 keeps the suffix at two digits: form 0 gives +9647709991010, and mid(4) with a
        // leading 0 gives the 07709991010 typed into the sheet. signIn derives the same local form
        // from the full number.
        const QByteArray phone = "+96477099910" + QByteArray::number(form + 10);
        QVERIFY(makeAccount(app, AccountForm(form), u"0"_s + QString::fromLatin1(phone.mid(4)), password));

        // Starts signed out while the backend keeps the new account; a second JourneyApp would put
        // the backend back to its seed and lose it.
        app.restart();
        // signIn reads these bytes back as Latin-1, so the passwords in the rows have to stay
        // ASCII to be typed unchanged.
        const QByteArray typed = password.toUtf8();
        const QByteArray roleName = role.toUtf8();
        // Success depends on the session's role matching the row's, so an account made with the
        // wrong role fails here too; the full name is not compared.
        QVERIFY(app.signIn({ phone.constData(), typed.constData(), roleName.constData() }, u"New Account"_s));
    }
};

KESTOVA_TEST(DriverAccountsJourneyTest)
#include "driver_accounts_journey_test.moc"
