/*
 * Pins the position numbers of the AppRole values and how appRoleFromApi turns text into one of
 * them. fromApi_data fills a table and Qt Test runs fromApi once per row, so another spelling is
 * covered by adding a row.
 */
#include "classes/enums/app_role.h"
#include "fixtures/app_metatypes.h"
#include "support/test_registry.h"

#include <QTest>

class AppRoleTest : public QObject
{
    Q_OBJECT

private slots:
    void declaredOrder()
    {
        // The first screen compares positions.
        QCOMPARE(int(AppRole::customer), 0);
        QCOMPARE(int(AppRole::merchant), 1);
        QCOMPARE(int(AppRole::orderCompany), 2);
        QCOMPARE(int(AppRole::driver), 3);
        QCOMPARE(int(AppRole::admin), 4);
        QCOMPARE(int(AppRole::unknown), 5);
    }

    void fromApi_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<AppRole>("expected");

        QTest::newRow("customer") << "customer" << AppRole::customer;
        QTest::newRow("merchant") << "merchant" << AppRole::merchant;
        QTest::newRow("order company") << "order_company" << AppRole::orderCompany;
        // Surrounding blanks and letter case are ignored, but the underscore still counts: the
        // camel case row below, which lacks it, ends as unknown.
        QTest::newRow("order company, blanks and case") << "  Order_COMPANY \n" << AppRole::orderCompany;
        QTest::newRow("driver") << "DRIVER" << AppRole::driver;
        QTest::newRow("admin") << "admin" << AppRole::admin;
        QTest::newRow("other word") << "superuser" << AppRole::unknown;
        QTest::newRow("camel case form") << "orderCompany" << AppRole::unknown;
        QTest::newRow("empty") << "" << AppRole::unknown;
        QTest::newRow("none") << QString() << AppRole::unknown;
    }

    void fromApi()
    {
        QFETCH(QString, text);
        QFETCH(AppRole, expected);
        QCOMPARE(appRoleFromApi(text), expected);
    }
};

// Q_OBJECT is used inside a .cpp file here, so the moc output has to be included after the class.
KESTOVA_TEST(AppRoleTest)
#include "app_role_test.moc"
