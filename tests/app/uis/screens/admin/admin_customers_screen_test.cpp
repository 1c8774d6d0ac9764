/*
 * Opens the customers section of the admin console on scripted account lists and checks the
 * filter, the count, the cards and the states of the list. Replies are registered before open(),
 * or in its prepare step, so that the section's first load meets them. The fixture then reads the
 * rows back by object name. One test follows a card into the customer's detail page, and the last
 * takes pictures per locale and theme.
 */
#include "support/test_registry.h"
#include "toolkit/pill.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_customer_detail_screen.h"
#include "uis/screens/admin/admin_customers_screen.h"
#include "uis/widgets/common/network_error_widget.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace admincustomersscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString customersPath = u"admin/customers/"_s;

// Builds one account. Passing an undefined value for active leaves is_active out of the JSON,
// which is a different case from sending false.
QJsonObject account(const QString &id, const QJsonValue &active, const QJsonObject &extra = {})
{
    QJsonObject json = merged({ { "id", id },
                                { "full_name", u"Person "_s + id },
                                { "phone_number", "+9647700000001" },
                                { "is_phone_verified", true },
                                { "preferred_language", "ckb" } },
                              extra);
    // Set after the merge, so the active argument wins over an is_active given in extra.
    if (!active.isUndefined())
        json.insert("is_active", active);
    return json;
}

// Ten accounts, four active; one without the flag counts as inactive.
QJsonArray ten()
{
    // Accounts 0 to 3 are active, 4 to 8 are inactive, and 9 comes without the flag.
    QJsonArray list;
    for (int i = 0; i < 10; ++i)
        list.append(account(QString::number(i),
                            i < 4        ? QJsonValue(true)
                                : i == 9 ? QJsonValue(QJsonValue::Undefined)
                                         : QJsonValue(false)));
    return list;
}

struct Customers : Console
{
    explicit Customers(const QString &locale = u"en"_s, QSize size = { 1280, 3000 })
        : Console(locale, size)
    { }
    // Hides the base's open() to fix the section; prepare is handed on for replies that must be
    // scripted as part of the opening.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::customersSection, prepare);
    }
    // Names in the order of the rows, which lets a test check both how many passed the filter and
    // which came last.
    QStringList names()
    {
        QStringList shown;
        for (QWidget *row : rows(u"adminCustomersList"_s))
            shown.append(text(row, u"adminCustomerCardName"_s));
        return shown;
    }
};

} // namespace

class AdminCustomersScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The inactive row expects 6: five accounts sending false and the one without the flag. Person
    // 9 as its last name shows that this one is included.
    void filtersAndCount_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        QTest::newRow("all") << u"all"_s << 10 << u"Person 9"_s;
        QTest::newRow("active") << u"active"_s << 4 << u"Person 3"_s;
        QTest::newRow("inactive, with the flag missing") << u"inactive"_s << 6 << u"Person 9"_s;
    }
    void filtersAndCount()
    {
        QFETCH(QString, filter);
        QFETCH(int, count);
        QFETCH(QString, last);
        Customers f;
        f.backend().on(u"GET"_s, customersPath, Reply::json(ten()));
        QVERIFY(f.open());
        f.segment(f.window(), u"adminCustomersFilter"_s, filter);
        // The count follows the filter and is not the total held: under active it reads 4
        // customers out of ten.
        QCOMPARE(f.find<QLabel>(u"adminCustomersCount"_s)->text(), u"%1 customers"_s.arg(count));
        const QStringList names = f.names();
        // Compared before constLast(), which needs a list that is not empty.
        QCOMPARE(names.size(), count);
        QCOMPARE(names.constLast(), last);
    }

    void card()
    {
        Customers f;
        // The creation time is built in local time and sent as UTC. The card shows local time
        // without milliseconds, so 10:05:03.250 is expected as 10:05:03 whatever zone the test
        // runs in.
        f.backend().on(u"GET"_s, customersPath,
                       Reply::json(QJsonArray {
                           account(u"a"_s, true,
                                   { { "email", "a@example.com" },
                                     { "is_phone_verified", false },
                                     { "created_at",
                                       QDateTime(QDate(2025, 3, 2), QTime(10, 5, 3, 250))
                                           .toUTC()
                                           .toString(Qt::ISODateWithMs) } }),
                           account(u"b"_s, false, { { "full_name", "" }, { "phone_number", "" } }) }));
        QVERIFY(f.open());
        const QList<QWidget *> rows = f.rows(u"adminCustomersList"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(f.text(rows[0], u"adminCustomerCardPhone"_s),
                 u"Phone number: \u2066+9647700000001\u2069 (not verified)"_s);
        QCOMPARE(f.text(rows[0], u"adminCustomerCardEmail"_s), u"Email: \u2066a@example.com\u2069"_s);
        // The code ckb is shown as the language's own name, even in the English interface.
        QCOMPARE(f.text(rows[0], u"adminCustomerCardLanguage"_s), u"Preferred language: کوردی"_s);
        QCOMPARE(f.text(rows[0], u"adminCustomerCardCreated"_s), u"Created at: 2025-03-02 10:05:03"_s);
        QCOMPARE(testsupport::findChild<Pill>(rows[0], u"adminCustomerCardState"_s)->text(), u"Active"_s);
        QCOMPARE(f.text(rows[1], u"adminCustomerCardName"_s), u"Customer"_s);
        // The second account has an empty phone and no email or creation time at all. Either way
        // the label exists but is hidden, so no caption stands without a value.
        QVERIFY(!testsupport::findChild<QLabel>(rows[1], u"adminCustomerCardPhone"_s)->isVisible());
        QVERIFY(!testsupport::findChild<QLabel>(rows[1], u"adminCustomerCardEmail"_s)->isVisible());
        QVERIFY(!testsupport::findChild<QLabel>(rows[1], u"adminCustomerCardCreated"_s)->isVisible());
        QCOMPARE(testsupport::findChild<Pill>(rows[1], u"adminCustomerCardState"_s)->text(), u"Inactive"_s);

        click(rows[0]->findChild<QWidget *>(u"appCard"_s));
        f.harness.settle();
        // The cast gives null when the click led to some other page, and the check after it then
        // ends the test before page is used.
        auto *page = qobject_cast<AdminCustomerDetailScreen *>(f.harness.navigator().currentPage());
        QVERIFY(page);
        QCOMPARE(page->customerId(), u"a"_s);
    }

    void statesOfTheList()
    {
        Customers f;
        // Nothing held yet: the section's own first load fails.
        QVERIFY(f.open([&] {
            // The failure answers one request only. The retry gets the fixture's standing reply,
            // which holds no customers, so the list ends as empty and not as content.
            f.backend().once(u"GET"_s, customersPath, Reply::error(503, u"Customers are resting."_s));
        }));
        QCOMPARE(f.state(u"adminCustomers"_s), PageStates::State::failed);
        click(f.find<NetworkErrorWidget>(u"adminCustomersError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminCustomers"_s) == PageStates::State::empty; }));
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Customers f(locale, { 1280, 900 });
        // One account has an Arabic name, an email and a date, the other none of the extras, so
        // that a full and a short card stand in the same picture.
        f.backend().on(u"GET"_s, customersPath,
                       Reply::json(QJsonArray { account(u"1"_s, true,
                                                        { { "full_name", "زينب علي" },
                                                          { "email", "zainab@example.com" },
                                                          { "created_at", "2026-11-02T10:00:00Z" } }),
                                                account(u"2"_s, false) }));
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_customers"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminCustomersScreenTest)

} // namespace admincustomersscreentest
#include "admin_customers_screen_test.moc"
