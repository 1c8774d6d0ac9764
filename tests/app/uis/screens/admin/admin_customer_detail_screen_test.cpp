/*
 * Opens the admin customer detail page inside a started console, against scripted server replies,
 * and checks what the page then shows. The replies for the customer's details and for the activity
 * log must be registered before openPage(), because that call pushes the page and waits for its
 * loading to end. openPage() also sets the page pointer through which the fixture's reading
 * helpers look up widgets by object name. The tests cover a full record, a bare one with a refused
 * activity log, failed loads followed by a retry, and pictures per locale and theme.
 */
#include "support/test_registry.h"
#include "toolkit/app_bar.h"
#include "toolkit/network_image.h"
#include "toolkit/pill.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_customer_detail_screen.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/tone_icon.h"

#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace admincustomerdetailscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The c-1 in both paths has to be the id that openPage() hands to the route, otherwise the page
// would ask for addresses these tests have not scripted.
const QString detailPath = u"admin/customers/c-1/"_s;
const QString activityPath = u"admin/users/c-1/activity/"_s;

// A full record with each optional section filled. Keys passed in extra take the place of those
// here, which is how a test empties a section: { "debts", QJsonArray {} } leaves the customer
// without debts.
QJsonObject customerDetail(const QJsonObject &extra = {})
{
    return merged(
        { { "full_name", "Zainab Ali" },
          { "phone_number", "+9647701000001" },
          { "email", "zainab@example.com" },
          { "is_active", true },
          { "total_orders", 12 },
          { "total_spent_minor", 455000 },
          { "reviews_count", 3 },
          { "avatar", "/media/avatars/zainab.png" },
          { "debts",
            QJsonArray { QJsonObject { { "merchant_name", "Baghdad Silk" }, { "amount_minor", 30000 } } } },
          { "addresses",
            QJsonArray {
                QJsonObject { { "label", "Work" }, { "city", "Erbil" }, { "is_default", false } },
                QJsonObject { { "label", "Home" }, { "city", "Baghdad" }, { "is_default", true } } } },
          { "orders",
            QJsonArray { QJsonObject { { "id", "ab12c" },
                                       { "merchant_name", "Baghdad Silk" },
                                       { "status", "delivered" },
                                       { "grand_total_minor", 35500 } },
                         QJsonObject { { "id", "k3x9p2qz-1111" },
                                       { "merchant_name", "Erbil Textiles" },
                                       { "status", "placed" },
                                       { "grand_total_minor", 12000 } } } } },
        extra);
}

// The second entry has no description and no time, and its actor name is empty, so one reply
// covers both the plain entry and the fallback texts.
QJsonArray activity()
{
    return { QJsonObject { { "action", "login" },
                           { "actor_name", "Zainab Ali" },
                           { "description", "Signed in" },
                           { "created_at", "2026-12-01T09:30:00Z" } },
             QJsonObject { { "action", "order_placed" }, { "actor_name", "" } } };
}

struct Detail : Console
{
    // Null until openPage() has found the page; pageState(), label() and texts() read through it
    // and must not be called earlier.
    AdminCustomerDetailScreen *page = nullptr;

    explicit Detail(const QString &locale = u"en"_s, QSize size = { 1280, 2200 })
        : Console(locale, size)
    { }

    // True means that the page has left its loading state, not that the load succeeded: content,
    // empty and failed all pass here, and the test compares the state itself.
    bool openPage()
    {
        start();
        // The console's own start-up work is finished first, so that the waiting after the push is
        // for the detail page.
        if (!idle())
            return false;
        harness.navigator().pushNamed(u"/admin-customer-detail"_s, u"c-1"_s);
        harness.settle();
        page = window()->findChild<AdminCustomerDetailScreen *>();
        // The null check has to come first, since pageState() searches below page.
        return page && waitUntil([&] { return pageState() != PageStates::State::loading; }) && idle();
    }
    PageStates::State pageState()
    {
        return testsupport::findChild<PageStates>(page, u"adminCustomerDetailStates"_s)->state();
    }
    QString label(const QString &name) { return text(page, u"adminCustomerDetail"_s + name); }
    // Collects the texts of all labels sharing one object name, as repeated rows do, in the order
    // of the widget tree. Visibility is not looked at, so hidden labels would be listed too.
    QStringList texts(const QString &name)
    {
        QStringList found;
        for (QLabel *label : page->findChildren<QLabel *>(u"adminCustomerDetail"_s + name))
            found.append(label->text());
        return found;
    }
};

} // namespace

// Each test builds its own Detail, so scripted replies do not carry over from one to the next. The
// class is declared in a source file, which is why its moc output is included at the end.
class AdminCustomerDetailScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sections()
    {
        Detail f;
        f.backend().on(u"GET"_s, detailPath, Reply::json(customerDetail()));
        f.backend().on(u"GET"_s, activityPath, Reply::json(activity()));
        QVERIFY(f.openPage());
        QCOMPARE(f.pageState(), PageStates::State::content);
        QCOMPARE(testsupport::findChild<AppBar>(f.page, u"adminCustomerDetailAppBar"_s)->title(),
                 u"Zainab Ali"_s);
        // U+2066 and U+2069 isolate the number as left-to-right text, which keeps the plus sign in
        // front within a right-to-left interface.
        QCOMPARE(f.label(u"Phone"_s), u"\u2066+9647701000001\u2069"_s);
        QCOMPARE(testsupport::findChild<Pill>(f.page, u"adminCustomerDetailState"_s)->text(), u"Active"_s);
        QCOMPARE(testsupport::findChild<StatTile>(f.page, u"adminCustomerDetailOrders"_s)->value(), u"12"_s);
        // The amount is shown undivided although its key says minor: 455000 becomes IQD 455,000.
        QCOMPARE(testsupport::findChild<StatTile>(f.page, u"adminCustomerDetailSpent"_s)->value(),
                 u"IQD 455,000"_s);
        QCOMPARE(testsupport::findChild<StatTile>(f.page, u"adminCustomerDetailReviews"_s)->value(), u"3"_s);
        // The picture goes through the media address of the API server.
        QCOMPARE(testsupport::findChild<NetworkImage>(f.page, u"adminCustomerDetailAvatar"_s)->url().path(),
                 u"/media/avatars/zainab.png"_s);
        QVERIFY(
            testsupport::findChild<NetworkImage>(f.page, u"adminCustomerDetailAvatar"_s)->url().isValid());
        QCOMPARE(f.texts(u"DebtStore"_s), QStringList { u"Baghdad Silk"_s });
        QCOMPARE(f.texts(u"DebtAmount"_s), QStringList { u"IQD 30,000"_s });
        // Addresses keep the server's order: the default one, Home, stays second. The extra
        // parentheses stop the preprocessor from splitting the list at its comma.
        QCOMPARE(f.texts(u"AddressText"_s), (QStringList { u"Work — Erbil"_s, u"Home — Baghdad"_s }));
        QStringList icons;
        for (ToneIcon *icon : f.page->findChildren<ToneIcon *>(u"adminCustomerDetailAddressIcon"_s))
            icons.append(icon->name());
        QCOMPARE(icons, (QStringList { u"location_on"_s, u"home"_s }));
        // The number comes from the order id in capitals: ab12c is used whole, while k3x9p2qz-1111
        // is cut to the eight characters before its dash.
        QCOMPARE(f.texts(u"OrderNumber"_s),
                 (QStringList { u"\u2066#AB12C\u2069"_s, u"\u2066#K3X9P2QZ\u2069"_s }));
        // An entry without a description shows its action in words; one without a time says so.
        QCOMPARE(f.texts(u"ActivityText"_s), (QStringList { u"Signed in"_s, u"Placed an order"_s }));
        const QStringList times = f.texts(u"ActivityTime"_s);
        // A failed QCOMPARE leaves the test, so the indexing below cannot run past a shorter list.
        QCOMPARE(times.size(), 2);
        // Only the year is looked for, which holds in every time zone for a moment on the first of
        // December.
        QVERIFY(times[0].contains(u"2026"_s));
        QCOMPARE(times[1], u"Not available"_s);
        QVERIFY(!f.shows(u"adminCustomerDetailNoActivity"_s));
    }

    // Without debts, addresses and orders: the header, the figures and the activity only;
    // a failed activity alone still shows the page.
    void bareAccountAndFailedActivity()
    {
        Detail f;
        // The two kinds of missing value are mixed on purpose of coverage: the name is an empty
        // string, the avatar a JSON null.
        f.backend().on(u"GET"_s, detailPath,
                       Reply::json(customerDetail({ { "debts", QJsonArray {} },
                                                    { "addresses", QJsonArray {} },
                                                    { "orders", QJsonArray {} },
                                                    { "full_name", "" },
                                                    { "avatar", QJsonValue() } })));
        f.backend().on(u"GET"_s, activityPath, Reply::error(500, u"Log unavailable."_s));
        QVERIFY(f.openPage());
        // The details alone decide the page state; the 500 for the activity log does not turn it
        // to failed.
        QCOMPARE(f.pageState(), PageStates::State::content);
        // An empty name has two fallbacks, Customer in the header and Customer details in the app
        // bar.
        QCOMPARE(f.label(u"Name"_s), u"Customer"_s);
        QCOMPARE(testsupport::findChild<AppBar>(f.page, u"adminCustomerDetailAppBar"_s)->title(),
                 u"Customer details"_s);
        QVERIFY(!f.shows(u"adminCustomerDetailDebtsTitle"_s));
        QVERIFY(!f.shows(u"adminCustomerDetailAddressesTitle"_s));
        QVERIFY(!f.shows(u"adminCustomerDetailOrdersTitle"_s));
        QVERIFY(!f.shows(u"adminCustomerDetailAvatar"_s));
        QVERIFY(f.shows(u"adminCustomerDetailNoActivity"_s));
        QCOMPARE(f.label(u"NoActivity"_s), u"No activity yet"_s);
    }

    // Qt Test calls this first and then runs loadFailures() once for each row.
    void loadFailures_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("404 without a body") << 404 << QString() << u"Customer not found"_s;
        // The server's text says "not found" under a 500, so this row passes only if the not-found
        // state is chosen by the status and not by the wording.
        QTest::newRow("500 saying not found")
            << 500 << u"Profile not found in cache"_s << u"Failed to load customer details"_s;
        QTest::newRow("500") << 500 << u"Server exploded"_s << u"Failed to load customer details"_s;
        QTest::newRow("no answer") << 0 << QString() << u"Network error. Please check your connection."_s;
    }
    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, serverText);
        QFETCH(QString, shown);
        Detail f;
        // Status 0 drops the connection, an empty text gives a reply without a body, and anything
        // else an error with the text. The 404 row therefore arrives with no message to show.
        f.backend().on(
            u"GET"_s, detailPath,
            status == 0 ? Reply::drop()
                        : (serverText.isEmpty() ? Reply::empty(status) : Reply::error(status, serverText)));
        f.backend().on(u"GET"_s, activityPath, Reply::json(activity()));
        QVERIFY(f.openPage());
        // A missing customer is the empty state, with its own title and action; other failures use
        // the error widget. The retry further down has to press the button belonging to the state.
        if (status == 404) {
            QCOMPARE(f.pageState(), PageStates::State::empty);
            QCOMPARE(f.find<EmptyState>(u"adminCustomerDetailEmpty"_s)->title(), shown);
        } else {
            QCOMPARE(f.pageState(), PageStates::State::failed);
            QCOMPARE(f.find<NetworkErrorWidget>(u"adminCustomerDetailError"_s)->messageLabel()->text(),
                     shown);
        }
        // Retry loads again.
        f.backend().on(u"GET"_s, detailPath, Reply::json(customerDetail()));
        if (status == 404)
            click(f.find<PageStates>(u"adminCustomerDetailStates"_s)->emptyAction());
        else
            click(f.find<NetworkErrorWidget>(u"adminCustomerDetailError"_s)->retryButton());
        // The click only starts the new load, so the content has to be waited for.
        QVERIFY(waitUntil([&] { return f.pageState() == PageStates::State::content; }));
    }

    // The rows supply the locale and dark columns that looks() fetches.
    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Detail f(locale, { 1280, 1700 });
        f.backend().on(u"GET"_s, detailPath, Reply::json(customerDetail()));
        f.backend().on(u"GET"_s, activityPath, Reply::json(activity()));
        // The theme is set before the page opens, so the page is built under it.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.openPage());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_customer_detail"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminCustomerDetailScreenTest)

} // namespace admincustomerdetailscreentest
#include "admin_customer_detail_screen_test.moc"
