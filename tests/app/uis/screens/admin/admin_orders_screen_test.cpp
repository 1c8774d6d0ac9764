/*
 * Drives the admin orders page and its detail sheet against a scripted backend and checks what the
 * widgets show. JSON builders make list entries and full records, and a fixture opens the console
 * at the orders section and looks widgets up by object name. A test registers its answers by
 * method and path, opens the page, and then reads cards, count pills or the sheet. The card's data
 * comes from the list answer, while the sheet's comes from a second request for that one order, so
 * tests that open a sheet register both before they click. Requests and print jobs finish later,
 * which is why clicks are followed by waits and not by direct checks.
 */
#include "engine/method_channel.h"
#include "services/network/error_text.h"
#include "support/test_registry.h"
#include "support_app/screenshot_helpers.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/design_tokens.h"
#include "toolkit/pill.h"
#include "uis/screens/admin/admin_console_fixture.h"
#include "uis/screens/admin/admin_order_detail_sheet.h"
#include "uis/screens/admin/admin_orders_screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/merchant/status_edge.h"
#include "uis/widgets/order/order_event_timeline.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminordersscreentest {

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Both paths start here: the list is asked for at this path, and one order at this path plus its
// id and a slash, such as admin/orders/o-1/.
const QString ordersPath = u"admin/orders/"_s;

// Fields in extra win over the defaults set here, and those win over what orderJson gives. That is
// how listAndCounts turns the default phone number into an empty one. Pass QJsonValue::Null as
// createdAt for an order without a date.
QJsonObject listed(const QString &id, const QString &status, const QJsonValue &createdAt,
                   const QJsonObject &extra = {})
{
    return merged(orderJson(id, createdAt),
                  merged({ { "status", status },
                           { "customer_phone_number", "+9647701000001" },
                           { "delivery_method", "platform_delivery" } },
                         extra));
}

// The order's full record, as the detail request answers it.
QJsonObject fullOrder(const QString &id, const QJsonObject &extra = {})
{
    // The money adds up, so keep it so when changing a figure: 2 x 27000 gives the subtotal of
    // 54000, less 4000 discount, plus 5000 delivery, makes 55000. The tests compare these sums as
    // formatted text. Fields in extra replace whole top-level entries such as
    // delivery_address_snapshot.
    return merged(
        { { "id", id },
          { "merchant_name", "Baghdad Silk" },
          { "customer_name", "Zainab Ali" },
          { "customer_phone_number", "+9647701000001" },
          { "status", "out_for_delivery" },
          { "payment_status", "pending" },
          { "delivery_status", "in_transit" },
          { "payment_method", "cash_on_delivery" },
          { "delivery_method", "platform_delivery" },
          { "notes", "Ring twice" },
          { "subtotal_minor", 54000 },
          { "discount_minor", 4000 },
          { "delivery_fee_minor", 5000 },
          { "grand_total_minor", 55000 },
          { "delivery_address_snapshot",
            QJsonObject { { "label", "Home" },
                          { "city", "Baghdad" },
                          { "district", "Karrada" },
                          { "street", "Street 62" },
                          { "building", "House 14" },
                          { "landmark", "Near the bakery" },
                          { "delivery_notes", "Blue gate" },
                          { "latitude", 33.3152 },
                          { "longitude", 44.3661 } } },
          { "items",
            QJsonArray { QJsonObject { { "id", "oi-1" },
                                       { "title_snapshot", "Purple velvet" },
                                       { "quantity", 2 },
                                       { "unit_price_minor", 27000 },
                                       { "line_total_minor", 54000 } } } },
          { "status_events",
            QJsonArray { QJsonObject { { "status", "placed" }, { "created_at", "2026-12-10T08:00:00Z" } },
                         QJsonObject { { "status", "out_for_delivery" },
                                       { "created_at", "2026-12-11T08:00:00Z" } } } },
          { "refund_requests",
            QJsonArray { QJsonObject { { "id", "rf-1" },
                                       { "reason", "damaged" },
                                       { "status", "approved" },
                                       { "refund_amount_minor", 27000 },
                                       { "created_at", "2026-12-12T08:00:00Z" } },
                         QJsonObject { { "id", "rf-2" },
                                       { "reason", "Wrong colour" },
                                       { "status", "processed" },
                                       { "refund_amount_minor", 1000 },
                                       { "created_at", "2026-12-12T08:00:00Z" } } } },
          { "cash_collection",
            QJsonObject { { "status", "pending_handover" }, { "admin_note", "Call first" } } },
          { "shipment",
            QJsonObject { { "current_status", "in_transit" },
                          { "tracking_code", "KST-1001" },
                          { "driver_name", "Omar Driver" } } },
          { "created_at", "2026-12-10T08:00:00Z" } },
        extra);
}

// Starts from the full record, so the customer, the items and the totals stay the same and the
// same checks on them hold for both kinds of order.
QJsonObject bareOrder(const QString &id)
{
    QJsonObject json = fullOrder(id);
    // The keys are taken out altogether and not set to null, so the sheet meets an answer in which
    // they are absent.
    for (const char *key : { "delivery_address_snapshot", "refund_requests", "cash_collection", "shipment",
                             "status_events", "notes" })
        json.remove(QLatin1String(key));
    return json;
}

// Each test makes its own instance, so answers, language and page state do not carry over from one
// test to the next. The default size is tall; looks() asks for a lower one.
struct Orders : Console
{
    explicit Orders(const QString &locale = u"en"_s, QSize size = { 1280, 1600 })
        : Console(locale, size)
    { }
    // The optional prepare is handed on to Console::open, for answers that have to be set as part
    // of opening, as in statesOfTheList. The result must be checked before cards are read.
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::ordersSection, prepare);
    }
    // The index counts rows as shown, after sorting, and not as the backend sent them. The row is
    // looked up at every call, so no pointer is kept across a rebuild of the list.
    QWidget *card(int index) { return list(u"adminOrdersList"_s)->rowWidget(index); }
    // The part completes the object name: "Merchant" reads the label adminOrderCardMerchant.
    QString cardText(int index, const QString &part) { return text(card(index), u"adminOrderCard"_s + part); }
    // Clicks the card's view button and waits for the sheet. It gives nullptr when no sheet opens,
    // so callers verify the result before using it. The order's detail answer has to be registered
    // by then.
    AdminOrderDetailSheet *openSheet(int index = 0)
    {
        click(testsupport::findChild<QPushButton>(card(index), u"adminOrderCardView"_s));
        return sheetOpens<AdminOrderDetailSheet>() ? sheet<AdminOrderDetailSheet>() : nullptr;
    }
    // Searches all descendants and ignores visibility: a hidden widget still counts as there. Use
    // isVisible() where a widget is kept but hidden.
    static bool has(QWidget *root, const QString &name)
    {
        return root->findChild<QWidget *>(name) != nullptr;
    }
};

} // namespace

// Slots with a _data partner run once for each row that partner adds; the others run once.
class AdminOrdersScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Newest first, undated last; the counts; each card's lines and stripe.
    void listAndCounts()
    {
        Orders f;
        // The answer is deliberately out of order, with the undated entry first, so the expected
        // order can only come from the page's own sorting. Both o-new-abcdefgh and undated-1 are
        // longer than eight characters, so their numbers are cut, to #O-NEW-AB and #UNDATED-.
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray {
                           listed(u"undated-1"_s, u"placed"_s, QJsonValue::Null),
                           listed(u"o-old"_s, u"completed"_s, u"2026-11-01T08:00:00Z"_s),
                           listed(u"o-new-abcdefgh"_s, u"delivered"_s, u"2026-12-10T08:00:00Z"_s,
                                  { { "customer_phone_number", "" } }),
                           listed(u"o-mid"_s, u"canceled"_s, u"2026-11-20T08:00:00Z"_s),
                           listed(u"o-mid2"_s, u"placed"_s, u"2026-11-25T08:00:00Z"_s,
                                  { { "payment_method", "zain_cash" }, { "payment_status", "paid" } }) }));
        QVERIFY(f.open());
        QCOMPARE(f.state(u"adminOrders"_s), PageStates::State::content);
        // Of the five orders one is completed and one canceled. The canceled one counts only in
        // the total, which leaves three open: the two placed and the delivered one.
        QCOMPARE(f.find<Pill>(u"adminOrdersSummaryAll"_s)->text(), u"Orders: 5"_s);
        QCOMPARE(f.find<Pill>(u"adminOrdersSummaryCompleted"_s)->text(), u"Completed: 1"_s);
        // Delivered still counts as open.
        QCOMPARE(f.find<Pill>(u"adminOrdersSummaryOpen"_s)->text(), u"Open orders: 3"_s);

        // By date this is 10 December, 25 November, 20 November, 1 November, then the entry
        // without a date.
        const QStringList expected { u"Shop o-new-abcdefgh"_s, u"Shop o-mid2"_s, u"Shop o-mid"_s,
                                     u"Shop o-old"_s, u"Shop undated-1"_s };
        QStringList shown;
        // Each card is verified before its text is read, so a list that is too short fails here
        // and not on a null row.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(f.card(i));
            shown.append(f.cardText(i, u"Merchant"_s));
        }
        QCOMPARE(shown, expected);

        // The newest: a long id cut to eight, no phone but the separator, green for delivered
        // as its status chip is everywhere.
        QCOMPARE(f.cardText(0, u"Number"_s), u"\u2066#O-NEW-AB\u2069"_s);
        QCOMPARE(f.cardText(0, u"Customer"_s), u"Buyer o-new-abcdefgh • "_s);
        QCOMPARE(testsupport::findChild<StatusEdge>(f.card(0), u"adminOrderCardEdge"_s)->tone(),
                 Tone::success);
        QCOMPARE(testsupport::findChild<Pill>(f.card(0), u"adminOrderCardStatus"_s)->text(), u"Delivered"_s);
        QCOMPARE(testsupport::findChild<Pill>(f.card(0), u"adminOrderCardTotal"_s)->text(), u"IQD 25,000"_s);
        QCOMPARE(f.cardText(0, u"Payment"_s), u"Cash on delivery (Payment pending)"_s);
        QVERIFY(testsupport::findChild<QLabel>(f.card(0), u"adminOrderCardCreated"_s)->isVisible());
        // A phone number keeps reading left to right inside an Arabic line.
        QCOMPARE(f.cardText(1, u"Customer"_s), u"Buyer o-mid2 • \u2066+9647701000001\u2069"_s);
        // Rows 1 to 3 are placed, canceled and completed, in that order. Completed shares the
        // success tone with delivered, so the stripe alone does not tell those two apart.
        QCOMPARE(testsupport::findChild<StatusEdge>(f.card(1), u"adminOrderCardEdge"_s)->tone(),
                 Tone::accent);
        QCOMPARE(testsupport::findChild<StatusEdge>(f.card(2), u"adminOrderCardEdge"_s)->tone(),
                 Tone::danger);
        QCOMPARE(testsupport::findChild<StatusEdge>(f.card(3), u"adminOrderCardEdge"_s)->tone(),
                 Tone::success);
        // Undated and short: last, the whole id, no date line.
        QCOMPARE(f.cardText(4, u"Number"_s), u"\u2066#UNDATED-\u2069"_s);
        // The date label is still part of the card and merely hidden, so the check is on
        // visibility and not on existence.
        QVERIFY(!testsupport::findChild<QLabel>(f.card(4), u"adminOrderCardCreated"_s)->isVisible());
    }

    // Calls the sorting function directly, without a page or a backend. Three orders share one
    // time and "b" has none, so it has to move from second place to the end while the others keep
    // their places.
    void sortingKeepsTheServersOrderForEqualTimes()
    {
        QList<AdminOrderModel> orders;
        for (const QString &id : { u"a"_s, u"b"_s, u"c"_s, u"d"_s }) {
            AdminOrderModel order;
            order.id = id;
            if (id != u"b")
                order.createdAt = QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC);
            orders.append(order);
        }
        // The id is changed so that ties cannot be broken by id unnoticed. With a, c, d such a
        // sort would give the same result as a stable one; with "abc" in last place it would give
        // a, abc, c, while keeping the incoming order gives a, c, abc.
        orders[3].id = u"abc"_s;
        const QList<AdminOrderModel> sorted = AdminOrdersScreen::sorted(orders);
        QStringList ids;
        for (const AdminOrderModel &order : sorted)
            ids.append(order.id);
        QCOMPARE(ids, (QStringList { u"a"_s, u"c"_s, u"abc"_s, u"b"_s }));
    }

    // A list loaded again is sorted and counted again, also when it is as long as the one
    // before; a rebuild for another reason (a change of language) keeps the order.
    void aReloadedListIsSortedAgain()
    {
        // In the first answer "b" is a day newer than "a", so "b" leads although it was sent
        // second.
        Orders f;
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { listed(u"a"_s, u"placed"_s, u"2026-11-01T08:00:00Z"_s),
                                                listed(u"b"_s, u"placed"_s, u"2026-11-02T08:00:00Z"_s) }));
        QVERIFY(f.open());
        QCOMPARE(f.cardText(0, u"Merchant"_s), u"Shop b"_s);
        // Only "a" changes: it moves from 1 to 3 November and becomes completed. The length stays
        // at two while the order flips and the completed count goes from none to one, so a page
        // that compared only lengths would fail here.
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { listed(u"a"_s, u"completed"_s, u"2026-11-03T08:00:00Z"_s),
                                                listed(u"b"_s, u"placed"_s, u"2026-11-02T08:00:00Z"_s) }));
        // The reload goes through the provider and not through a control of the page, so the page
        // has to notice the new list by itself. The settling that follows lets it rebuild before
        // the cards are read.
        testsupport::runSync(f.harness.read<AdminProvider>().loadOrders());
        f.harness.settle();
        QCOMPARE(f.cardText(0, u"Merchant"_s), u"Shop a"_s);
        QCOMPARE(f.cardText(1, u"Merchant"_s), u"Shop b"_s);
        QCOMPARE(f.find<Pill>(u"adminOrdersSummaryCompleted"_s)->text(), u"Completed: 1"_s);
        // The order has to survive the switch, and the count pill is now compared with the label
        // in the new language.
        f.setLocale(u"ar"_s);
        QCOMPARE(f.cardText(0, u"Merchant"_s), u"Shop a"_s);
        QCOMPARE(f.find<Pill>(u"adminOrdersSummaryAll"_s)->text(), f.t(u"orders"_s) + u": 2"_s);
    }

    // The card opens the full record in a draggable sheet: 0.82 of the page at first,
    // between 0.55 and 0.95.
    void detailSheetOpensDraggable()
    {
        Orders f;
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { listed(u"o-1"_s, u"placed"_s, u"2026-12-10T08:00:00Z"_s) }));
        f.backend().on(u"GET"_s, ordersPath + u"o-1/"_s, Reply::json(fullOrder(u"o-1"_s)));
        QVERIFY(f.open());
        // A tap on the card itself opens it as the button does.
        click(testsupport::findChild<AppCard>(f.card(0), u"appCard"_s));
        QVERIFY(f.sheetOpens<AdminOrderDetailSheet>());
        // The extent belongs to the surrounding BottomSheet, not to the detail widget inside it,
        // so the frame is looked up by its own name.
        auto *sheet = f.window()->findChild<BottomSheet *>(u"adminOrderBottomSheet"_s);
        QVERIFY(sheet);
        QCOMPARE(sheet->extent(), 0.82);
        // Out-of-range values are clamped and not refused: 0.2 ends at the lower bound and 1.0 at
        // the upper one.
        sheet->setExtent(0.2);
        QCOMPARE(sheet->extent(), 0.55);
        sheet->setExtent(1.0);
        QCOMPARE(sheet->extent(), 0.95);
        // One tap makes one request, and resizing the sheet does not load the order again.
        QCOMPARE(f.backend().requests(u"GET"_s, ordersPath + u"o-1/"_s).size(), 1);
    }

    void detailSections_data()
    {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("everything") << fullOrder(
            u"o-1"_s) << QStringList { u"Customer"_s, u"Address"_s, u"Items"_s,   u"Summary"_s,
                                       u"Shipment"_s, u"Cash"_s,    u"Refunds"_s, u"Timeline"_s };
        // Shipment, cash and refunds vanish with their data. Address and timeline stay even
        // without a snapshot or events, so they have to cope with empty input.
        QTest::newRow("bare order") << bareOrder(
            u"o-1"_s) << QStringList { u"Customer"_s, u"Address"_s, u"Items"_s, u"Summary"_s, u"Timeline"_s };
    }
    void detailSections()
    {
        QFETCH(QJsonObject, order);
        QFETCH(QStringList, sections);
        Orders f;
        // The list says "placed" while the detail answer says "out_for_delivery"; the two records
        // are separate, and the sheet's amounts and sections are checked against the detail
        // answer.
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { listed(u"o-1"_s, u"placed"_s, u"2026-12-10T08:00:00Z"_s) }));
        f.backend().on(u"GET"_s, ordersPath + u"o-1/"_s, Reply::json(order));
        QVERIFY(f.open());
        AdminOrderDetailSheet *sheet = f.openSheet();
        QVERIFY(sheet);
        // Names are collected in the fixed order of the loop below, so this proves which sections
        // exist but not how they are laid out. The expected lists must keep that same order.
        QStringList present;
        for (const QString &name : { u"Customer"_s, u"Address"_s, u"Items"_s, u"Summary"_s, u"Shipment"_s,
                                     u"Cash"_s, u"Refunds"_s, u"Timeline"_s })
            if (Orders::has(sheet, u"adminOrderSheet"_s + name + u"Section"_s))
                present.append(name);
        QCOMPARE(present, sections);
        QCOMPARE(Console::text(sheet, u"adminOrderSheetNumber"_s), u"\u2066#O-1\u2069"_s);
        // These values hold for both rows, because the bare order keeps its items and totals.
        QCOMPARE(Console::text(sheet, u"adminOrderSheetGrandTotal"_s), u"IQD 55,000"_s);
        QCOMPARE(Console::text(sheet, u"adminOrderSheetDiscount"_s), u"IQD 4,000"_s);
        QCOMPARE(Console::text(sheet, u"adminOrderSheetItemTotal"_s), u"IQD 54,000"_s);
        QCOMPARE(testsupport::findChild<Pill>(sheet, u"adminOrderSheetItemQuantity"_s)->text(), u"x2"_s);
        // The timeline is always there, one row for the present status at least.
        QVERIFY(testsupport::findChild<OrderEventTimeline>(sheet, u"adminOrderSheetEvents"_s)->rowCount()
                >= 1);
        // Among the rows only the full order has a shipment, so that section serves as the sign
        // for which set of details to expect.
        if (sections.contains(u"Shipment"_s)) {
            QCOMPARE(Console::text(sheet, u"adminOrderSheetAddressCity"_s), u"Baghdad, Karrada"_s);
            QCOMPARE(Console::text(sheet, u"adminOrderSheetTracking"_s), u"KST-1001"_s);
            QCOMPARE(Console::text(sheet, u"adminOrderSheetDriver"_s), u"Omar Driver"_s);
            QCOMPARE(Console::text(sheet, u"adminOrderSheetCashNote"_s), u"Call first"_s);
            QCOMPARE(Console::text(sheet, u"adminOrderSheetNotes"_s), u"Notes: Ring twice"_s);
            QCOMPARE(Console::text(sheet, u"adminOrderSheetAddressLandmark"_s),
                     u"Landmark: Near the bakery"_s);
            // Only an approved refund is green; a processed one is muted.
            const QList<QLabel *> statuses = sheet->findChildren<QLabel *>(u"adminOrderSheetRefundStatus"_s);
            // Both refund labels share one object name, and the size is checked first because
            // at(1) needs two entries. The approved refund comes first, as in the answer.
            QCOMPARE(statuses.size(), 2);
            // The starting tone is neither of the two expected ones, so a tone that was never
            // written would fail the comparison.
            Tone first = Tone::text;
            Tone second = Tone::text;
            QVERIFY(DesignTokens::hasTextTone(statuses.at(0), &first));
            QVERIFY(DesignTokens::hasTextTone(statuses.at(1), &second));
            QCOMPARE(first, Tone::success);
            QCOMPARE(second, Tone::muted);
        } else {
            // No snapshot: the separators alone.
            QCOMPARE(Console::text(sheet, u"adminOrderSheetAddressCity"_s), u", "_s);
            QCOMPARE(Console::text(sheet, u"adminOrderSheetAddressStreet"_s), u" "_s);
            QVERIFY(!Orders::has(sheet, u"adminOrderSheetAddressCoordinates"_s));
            QVERIFY(!Orders::has(sheet, u"adminOrderSheetNotes"_s));
        }
    }

    void coordinates_data()
    {
        // QJsonValue columns let one table carry numbers, texts, null and undefined, which a
        // column of doubles could not.
        QTest::addColumn<QJsonValue>("latitude");
        QTest::addColumn<QJsonValue>("longitude");
        QTest::addColumn<QString>("shown"); // empty: no line
        QTest::newRow("numbers") << QJsonValue(33.3152) << QJsonValue(44.3661) << u"33.3152, 44.3661"_s;
        QTest::newRow("texts") << QJsonValue(u"33.31"_s) << QJsonValue(u"44.36"_s) << u"33.31, 44.36"_s;
        QTest::newRow("whole numbers") << QJsonValue(33) << QJsonValue(44) << u"33, 44"_s;
        // Undefined stands for a key that is left out, while the null in the next row is really
        // sent. Either way a lone coordinate must give no line at all, not half of one.
        QTest::newRow("one missing") << QJsonValue(33.3) << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("one null") << QJsonValue(QJsonValue::Null) << QJsonValue(44.3) << QString();
    }
    void coordinates()
    {
        QFETCH(QJsonValue, latitude);
        QFETCH(QJsonValue, longitude);
        QFETCH(QString, shown);
        Orders f;
        QJsonObject address { { "city", "Erbil" } };
        // Only undefined is skipped; a null passes this check and goes into the address as null.
        if (!latitude.isUndefined())
            address.insert("latitude", latitude);
        if (!longitude.isUndefined())
            address.insert("longitude", longitude);
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { listed(u"o-1"_s, u"placed"_s, QJsonValue::Null) }));
        // The bare order has no address, so the one built here is the only source of coordinates.
        f.backend().on(
            u"GET"_s, ordersPath + u"o-1/"_s,
            Reply::json(merged(bareOrder(u"o-1"_s), { { "delivery_address_snapshot", address } })));
        QVERIFY(f.open());
        AdminOrderDetailSheet *sheet = f.openSheet();
        QVERIFY(sheet);
        // Checks both directions: the line exists exactly when a text is expected. Its text is
        // read only in that case, since otherwise there is no label to read.
        QCOMPARE(Orders::has(sheet, u"adminOrderSheetAddressCoordinates"_s), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(Console::text(sheet, u"adminOrderSheetAddressCoordinates"_s), shown);
    }

    // The detail that does not load is told in the message bar and opens nothing; one that
    // arrives after the page was left opens nothing and tells nothing.
    void detailFailures()
    {
        Orders f;
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { listed(u"o-1"_s, u"placed"_s, QJsonValue::Null) }));
        // The refusal is served for one request only, so the second half of the test can set
        // another answer for the same path.
        f.backend().once(u"GET"_s, ordersPath + u"o-1/"_s,
                         Reply::error(403, u"This order is not yours to see."_s));
        QVERIFY(f.open());
        click(testsupport::findChild<QPushButton>(f.card(0), u"adminOrderCardView"_s));
        QVERIFY(waitUntil([&] { return message(f.window()) == u"This order is not yours to see."_s; }));
        QVERIFY(!f.sheet<AdminOrderDetailSheet>());
        // A failed detail must not touch the list, which stays shown with its cards.
        QCOMPARE(f.state(u"adminOrders"_s), PageStates::State::content);

        // The order matters here: set the answer, hold it back, click, wait until the request is
        // out, leave the page, and only then let the answer go. Releasing it earlier would test a
        // plain failure and not a late one.
        f.backend().on(u"GET"_s, ordersPath + u"o-1/"_s, Reply::error(500, u"Too late."_s));
        f.backend().hold(u"GET"_s, ordersPath + u"o-1/"_s);
        click(testsupport::findChild<QPushButton>(f.card(0), u"adminOrderCardView"_s));
        // The count includes the refused request from above, so two means that the second click
        // has reached the backend.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, ordersPath + u"o-1/"_s, 2));
        // Clears the first failure's message, so the bar does not still carry it when the late
        // answer comes in.
        MessageBar::of(f.window()).hideMessage();
        f.window()->findChild<AdminShellScreen *>()->selectSection(AdminShellScreen::refundsSection);
        f.harness.settle();
        f.backend().stopHolding(u"GET"_s, ordersPath + u"o-1/"_s);
        QVERIFY(f.idle());
        // There is no event to wait for when nothing should happen, so a short pause gives a wrong
        // sheet or message the time to appear.
        QTest::qWait(50);
        QVERIFY(!f.sheet<AdminOrderDetailSheet>());
        QVERIFY(message(f.window()) != u"Too late."_s);
    }

    // The invoice goes to the print dialog in the page's language; a failure to print is
    // shown and the button comes back.
    void printing()
    {
        // The id is longer than eight characters on purpose: k3x9p2qz-rest must give the file name
        // invoice_k3x9p2qz.pdf.
        Orders f;
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { listed(u"k3x9p2qz-rest"_s, u"placed"_s, QJsonValue::Null) }));
        f.backend().on(u"GET"_s, ordersPath + u"k3x9p2qz-rest/"_s,
                       Reply::json(fullOrder(u"k3x9p2qz-rest"_s)));
        QVERIFY(f.open());
        AdminOrderDetailSheet *sheet = f.openSheet();
        QVERIFY(sheet);
        auto *print = testsupport::findChild<QToolButton>(sheet, u"adminOrderSheetPrint"_s);
        QCOMPARE(print->toolTip(), u"Print Invoice"_s);
        click(print);
        QVERIFY(waitUntil([&] { return f.harness.channels().printing.jobs().size() == 1; }));
        const auto job = f.harness.channels().printing.jobs().constFirst();
        QCOMPARE(job.name, u"invoice_k3x9p2qz.pdf"_s);
        // A PDF file begins with these characters, so this tells that a document was made without
        // comparing its contents.
        QVERIFY(job.bytes.startsWith("%PDF"));
        QVERIFY(f.sheet<AdminOrderDetailSheet>());

        // The button has to be enabled again before the second click, because a disabled button
        // ignores clicks and the failure set up next would never be met.
        QVERIFY(waitUntil([&] { return print->isEnabled(); }));
        f.harness.channels().printing.failNext(u"print_failed"_s, u"No printer is set up."_s);
        click(print);
        // The message is looked for in the sheet's own bar, not in the window's, and the sheet
        // stays open after the failure.
        QVERIFY(waitUntil([&] { return !message(sheet).isEmpty(); }));
        // The expected text is built from an equal error through errorText, so the test follows
        // that function's wording and does not copy it.
        QCOMPARE(message(sheet),
                 errorText(engine::ChannelError(u"print_failed"_s, u"No printer is set up."_s)));
        QVERIFY(MessageBar::of(sheet).isError());
        QVERIFY(waitUntil([&] { return print->isEnabled(); }));
        QVERIFY(f.sheet<AdminOrderDetailSheet>());
    }

    // A change of language while the sheet is open makes it again in the new language:
    // its titles, its statuses, its money and its printer; the printer still prints.
    void theSheetFollowsALanguageSwitch()
    {
        Orders f;
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray { listed(u"o-1"_s, u"placed"_s, QJsonValue::Null) }));
        f.backend().on(u"GET"_s, ordersPath + u"o-1/"_s, Reply::json(fullOrder(u"o-1"_s)));
        QVERIFY(f.open());
        AdminOrderDetailSheet *sheet = f.openSheet();
        QVERIFY(sheet);
        QCOMPARE(Console::text(sheet, u"adminOrderSheetCustomerTitle"_s),
                 AppLocalizations(u"en"_s).t(u"customer"_s));

        // A QPointer turns null when its object is deleted. It proves that the sheet itself
        // outlives the switch and only its content is made again, which is also what allows the
        // plain pointer to be used further down.
        const QPointer<AdminOrderDetailSheet> open(sheet);
        testsupport::setLanguage(f.harness, u"ar"_s);
        QVERIFY(open);
        const AppLocalizations arabic(u"ar"_s);
        QCOMPARE(Console::text(sheet, u"adminOrderSheetCustomerTitle"_s), arabic.t(u"customer"_s));
        QCOMPARE(Console::text(sheet, u"adminOrderSheetShipmentStatus"_s),
                 arabic.shipmentStatusLabel(u"in_transit"_s));
        QCOMPARE(Console::text(sheet, u"adminOrderSheetGrandTotal"_s),
                 MoneyFormatter::formatIqd(55000, u"ar"_s));
        // The order number reads the same in both languages, with its left-to-right marks kept.
        QCOMPARE(Console::text(sheet, u"adminOrderSheetNumber"_s), u"\u2066#O-1\u2069"_s);
        // Made again, not made twice.
        const QList<QToolButton *> printers = sheet->findChildren<QToolButton *>(u"adminOrderSheetPrint"_s);
        // findChildren is used because findChild would return one match and hide a leftover from
        // the earlier build.
        QCOMPARE(printers.size(), 1);
        QCOMPARE(printers.first()->toolTip(), arabic.t(u"print_invoice"_s));
        QCOMPARE(sheet->findChildren<QWidget *>(u"adminOrderSheetTimelineSection"_s).size(), 1);

        // The click goes to the button found after the switch, since the rebuild may have replaced
        // the one from before.
        click(printers.first());
        QVERIFY(waitUntil([&] { return f.harness.channels().printing.jobs().size() == 1; }));
        QVERIFY(waitUntil([&] { return printers.first()->isEnabled(); }));
    }

    void statesOfTheList()
    {
        // The failure is served once, so the retry gets the fixture's usual answer and the page
        // ends in the empty state. This covers the way out of the failed state as well as the
        // state itself.
        Orders f;
        QVERIFY(f.open(
            [&] { f.backend().once(u"GET"_s, ordersPath, Reply::error(503, u"Orders are resting."_s)); }));
        QCOMPARE(f.state(u"adminOrders"_s), PageStates::State::failed);
        click(f.find<NetworkErrorWidget>(u"adminOrdersError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminOrders"_s) == PageStates::State::empty; }));
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // User data that equals a table text: the label the customer gave the address.
        const testsupport::AllowShownTexts userData { { u"Home"_s } };
        Orders f(locale, { 1280, 900 });
        // One card has Arabic names and the other keeps the fixture's Latin ones, so both scripts
        // are seen in every language and theme.
        f.backend().on(u"GET"_s, ordersPath,
                       Reply::json(QJsonArray {
                           listed(u"o-1"_s, u"placed"_s, u"2026-12-10T08:00:00Z"_s,
                                  { { "merchant_name", "حرير بغداد" }, { "customer_name", "زينب علي" } }),
                           listed(u"o-2"_s, u"completed"_s, u"2026-12-09T08:00:00Z"_s) }));
        f.backend().on(u"GET"_s, ordersPath + u"o-1/"_s,
                       Reply::json(fullOrder(u"o-1"_s, { { "merchant_name", "حرير بغداد" } })));
        // The theme is set before the page is opened, so the page is built in it from the start.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open());
        // The list is captured before the sheet is opened, as the sheet would cover part of it.
        // Here it is only checked that a capture was made.
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_orders"_s, locale, dark).isEmpty());
        QVERIFY(f.openSheet());
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_order_sheet"_s, locale, dark).isEmpty());
    }
};

// The registration stays inside the namespace so that the class name resolves. The moc file is
// included after it because a Q_OBJECT class declared in a .cpp file needs its generated code in
// the same file.
KESTOVA_TEST(AdminOrdersScreenTest)

} // namespace adminordersscreentest
#include "admin_orders_screen_test.moc"
