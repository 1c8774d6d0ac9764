/*
 * Drives the driver's shipments screen inside the whole app window against a scripted backend and
 * checks what a driver would see. Every test builds its own app from the fixture, scripts the
 * replies, starts it, reaches the screen by clicking in the shell, and then reads sections, cards
 * and the sheet back from the live widgets. The replies have to be scripted before the request
 * they answer, and widgets can be read only after the load has ended, so the tests wait on
 * conditions before they check anything.
 */
#include "driver_fixture.h"
#include "support/test_registry.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/driver/driver_shell_screen.h"
#include "uis/screens/driver/driver_shipment_sheet.h"
#include "uis/screens/driver/driver_shipments_screen.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/empty_state.h"
#include "uis/widgets/common/primary_button.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace drivershipmentsscreentest {

using namespace drivertest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// Adds the screen's clicks and lookups to the app fixture. Expected order of use: script(),
// start(), open(), then choose() and the readers. Widgets are looked up again at each call, so no
// pointer is kept across a reload.
struct Shipments : DriverApp
{
    using DriverApp::DriverApp;

    DriverShipmentsScreen *open()
    {
        // Goes through the shell's navigation as a driver would. Returns null if the load does not
        // end, or the screen does not appear, within the wait, which is why a caller can wrap the
        // call in QVERIFY.
        click(window(), u"shellDestination1"_s);
        harness.settle();
        // Idle alone is not enough: before the screen exists there may be no load to be busy with,
        // so both conditions have to hold.
        if (!waitUntil([&] { return !logistics().isBusy() && screen(); }))
            return nullptr;
        harness.settle();
        return screen();
    }
    DriverShipmentsScreen *screen() { return window()->findChild<DriverShipmentsScreen *>(); }
    RecordList *list() { return find<RecordList>(u"driverShipmentsList"_s); }
    void choose(const QString &section)
    {
        // The section key is the suffix of the button's object name: "open" clicks segment_open.
        // The tab the test rows call active therefore has the key "open".
        click(window(), u"segment_"_s + section);
        harness.settle();
    }
    // The tracking codes of the list shown, top to bottom.
    QStringList codes()
    {
        QStringList codes;
        // A hidden list gives no codes, so rows left over behind an empty or loading state are not
        // mistaken for shown ones.
        if (!list()->isVisible())
            return codes;
        for (int i = 0; i < list()->count(); ++i) {
            // Each row is scrolled to and given a moment before it is read, because rowWidget()
            // can be null. A row that still has no widget adds an empty string, so the result
            // keeps its length and the comparison shows which position failed. The two characters
            // removed are the left-to-right isolate and its closing mark around the code, so that
            // expectations can be written as plain "KST-R2".
            list()->scrollToIndex(i);
            harness.settle(1);
            QWidget *row = list()->rowWidget(i);
            codes.append(row ? testsupport::findChild<QLabel>(row, u"shipmentCardCode"_s)
                                   ->text()
                                   .remove(QChar(0x2066))
                                   .remove(QChar(0x2069))
                             : QString());
        }
        return codes;
    }
    QWidget *card(int index) { return list()->rowWidget(index); }
    // Reads a named part of a card, trying pill, button and label in that order. A hidden button
    // or label reads as an empty string, so an expected QString() means "not shown". The row must
    // already exist: wait for card(index) first.
    QString cardText(int index, const QString &part)
    {
        QWidget *row = card(index);
        if (auto *pill = row->findChild<Pill *>(part))
            return testsupport::readText(pill->text());
        // isVisibleTo(row) asks whether the part is hidden within its own card, whatever the state
        // of the widgets above the row.
        if (auto *button = row->findChild<QPushButton *>(part))
            return button->isVisibleTo(row) ? testsupport::readText(button->text()) : QString();
        auto *label = testsupport::findChild<QLabel>(row, part);
        return label->isVisibleTo(row) ? testsupport::readText(label->text()) : QString();
    }
};

const QString allCodes = u"all"_s;

// Eleven shipments that split into four for the queue, three active and four completed. They are
// mixed on purpose: a1 is loaded first yet expected last in the queue, so a queue left in loaded
// order fails.
QJsonArray mixedShipments()
{
    // Only a city, in place of the fixture's full address, so r1 has no position to measure a
    // distance from.
    const QJsonObject nowhere { { "city", "Baghdad" } };
    return QJsonArray {
        shipment(u"a1"_s, u"accepted"_s, { { "created_at", minutesAgo(5) } }),
        shipment(u"r1"_s, u"ready_for_pickup"_s,
                 { { "customer_address_snapshot", nowhere }, { "created_at", minutesAgo(2000) } }),
        shipment(u"s1"_s, u"assigned"_s, { { "created_at", minutesAgo(0) } }),
        shipment(u"r2"_s, u"ready_for_pickup"_s, { { "created_at", minutesAgo(30) } }),
        shipment(u"p1"_s, u"picked_up"_s),
        shipment(u"d1"_s, u"delivered"_s),
        shipment(u"x1"_s, u"on_hold_at_hub"_s),
        shipment(u"t1"_s, u"in_transit"_s),
        shipment(u"c1"_s, u"canceled"_s),
        shipment(u"f1"_s, u"failed"_s),
        shipment(u"k1"_s, u"completed"_s),
    };
}

} // namespace

class DriverShipmentsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sectionsInPriorityOrder_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("codes");
        // Queue: ready (rank 0) near now before the far-away one whose age and missing
        // position (1,001,000) carry it past the assigned one at the centre (1,000,000);
        // accepted (rank 2) last.
        QTest::newRow("queue") << u"queue"_s
                               << QStringList { u"KST-R2"_s, u"KST-S1"_s, u"KST-R1"_s, u"KST-A1"_s };
        // Active: picked up, on the way and unknown statuses, in the loaded order.
        QTest::newRow("active") << u"open"_s << QStringList { u"KST-P1"_s, u"KST-X1"_s, u"KST-T1"_s };
        // Canceled and failed shipments count as finished too, and like the active ones they keep
        // the loaded order: d1, c1, f1, k1.
        QTest::newRow("completed") << u"completed"_s
                                   << QStringList { u"KST-D1"_s, u"KST-C1"_s, u"KST-F1"_s, u"KST-K1"_s };
    }

    void sectionsInPriorityOrder()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, codes);
        Shipments f;
        f.script(overview(), mixedShipments());
        f.start();
        QVERIFY(f.open());
        QCOMPARE(f.screen()->section(), u"queue"_s);
        // The queue row skips the click, so it checks what the screen shows on opening and not the
        // result of choosing a tab.
        if (section != u"queue")
            f.choose(section);
        QCOMPARE(f.screen()->section(), section);
        QCOMPARE(f.codes(), codes);
    }

    void cards()
    {
        Shipments f;
        f.script(overview(),
                 QJsonArray {
                     shipment(u"r3"_s, u"ready_for_pickup"_s,
                              { { "events", QJsonArray { QJsonObject { { "status", "accepted" } } } },
                                { "order_id", "  abc " } }),
                     shipment(u"r4"_s, u"ready_for_pickup"_s,
                              { { "created_at", QJsonValue::Null },
                                { "customer_address_snapshot", QJsonObject {} },
                                { "payment_method", "debt" },
                                { "driver_fee_minor", 12500 } }),
                 });
        f.start();
        f.open();
        // The second card is awaited because both are read below.
        QVERIFY(waitUntil([&] { return f.card(1) != nullptr; }));
        // Both ready, both at the centre: r3 has an older creation time (the fixture's),
        // r4 none at all (age 999,999), so r3 first.
        QCOMPARE(f.cardText(0, u"shipmentCardCode"_s), u"\u2066KST-R3\u2069"_s);
        QCOMPARE(f.cardText(0, u"shipmentCardStatus"_s), u"Ready for pickup"_s);
        // The order id arrives as "  abc ": it is trimmed, put in capitals and given a leading #.
        QCOMPARE(f.cardText(0, u"shipmentCardOrder"_s), u"#ABC"_s);
        QCOMPARE(f.cardText(0, u"shipmentCardAddress"_s), u"Baghdad, Karrada, Street 62, 12"_s);
        QCOMPARE(f.cardText(0, u"shipmentCardItems"_s), u"3 items • "_s + f.t(u"cash_on_delivery"_s));
        // Arabic grouping whatever the language.
        QCOMPARE(f.cardText(0, u"shipmentCardFee"_s), MoneyFormatter::formatIqd(2500, u"ar"_s));
        QCOMPARE(f.cardText(0, u"shipmentCardCreated"_s), u"2026-03-05 12:07"_s);
        // Accepted before: the next step is the pickup.
        QCOMPARE(f.cardText(0, u"shipmentCardAction"_s), u"Mark picked up"_s);

        // An empty address object counts as no address.
        QCOMPARE(f.cardText(1, u"shipmentCardAddress"_s), u"Address not available"_s);
        QCOMPARE(f.cardText(1, u"shipmentCardItems"_s), u"3 items • "_s + f.t(u"debt_payment"_s));
        QCOMPARE(f.cardText(1, u"shipmentCardFee"_s), MoneyFormatter::formatIqd(12500));
        QCOMPARE(f.cardText(1, u"shipmentCardCreated"_s), QString());
        // Same status as r3, but this record is given no accepted event, so accepting is offered
        // first. The step depends on the events as well as on the status.
        QCOMPARE(f.cardText(1, u"shipmentCardAction"_s), u"Accept assignment"_s);
        QCOMPARE(testsupport::findChild<Pill>(f.card(1), u"shipmentCardStatus"_s)->color(),
                 toneColor(Tone::warning));
    }

    void finishedAndUnknownCardsOfferNoStep_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("label");
        // The tone travels as an int, which a test column takes without the enum being registered
        // as a metatype; it is cast back for the comparison.
        QTest::addColumn<int>("tone");
        // The colours every shipment list gives these statuses: red canceled, green completed.
        QTest::newRow("canceled") << u"canceled"_s << u"completed"_s << u"Canceled"_s << int(Tone::danger);
        QTest::newRow("completed") << u"completed"_s << u"completed"_s << u"Completed"_s
                                   << int(Tone::success);
        QTest::newRow("delivered") << u"delivered"_s << u"completed"_s << u"Delivered"_s
                                   << int(Tone::success);
        QTest::newRow("failed") << u"failed"_s << u"completed"_s << u"Failed"_s << int(Tone::danger);
        // A status the app does not know stays among the active shipments with a warning tone, so
        // it is not lost from view.
        QTest::newRow("unknown") << u"returned_to_hub"_s << u"open"_s << u"Unknown status"_s
                                 << int(Tone::warning);
    }

    void finishedAndUnknownCardsOfferNoStep()
    {
        QFETCH(QString, status);
        QFETCH(QString, section);
        QFETCH(QString, label);
        QFETCH(int, tone);
        Shipments f;
        f.script(overview(), QJsonArray { shipment(u"z1"_s, status) });
        f.start();
        f.open();
        // These shipments are not in the queue, which is shown first, so the card exists only
        // after the section is chosen.
        f.choose(section);
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        QCOMPARE(f.cardText(0, u"shipmentCardStatus"_s), label);
        QCOMPARE(testsupport::findChild<Pill>(f.card(0), u"shipmentCardStatus"_s)->color(),
                 toneColor(Tone(tone)));
        QCOMPARE(f.cardText(0, u"shipmentCardAction"_s), QString());
        // The card still opens the sheet, which offers no step.
        click(testsupport::findChild<AppCard>(f.card(0), u"appCard"_s));
        QVERIFY(waitUntil([&] { return f.window()->findChild<DriverShipmentSheet *>() != nullptr; }));
        auto *sheet = f.window()->findChild<DriverShipmentSheet *>();
        // Checked twice: the sheet's own list of actions, and the buttons really built in it.
        QVERIFY(sheet->actions().isEmpty());
        QVERIFY(sheet->findChildren<PrimaryButton *>().isEmpty());
    }

    void emptySections_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("messageKey");
        QTest::newRow("queue") << u"queue"_s << u"queue_empty_message"_s;
        QTest::newRow("active") << u"open"_s << u"open_empty_message"_s;
        QTest::newRow("completed") << u"completed"_s << u"completed_empty_message"_s;
    }

    void emptySections()
    {
        QFETCH(QString, section);
        QFETCH(QString, messageKey);
        Shipments f;
        f.script(overview(), QJsonArray {});
        f.start();
        f.open();
        f.choose(section);
        QVERIFY(f.shows(u"driverShipmentsEmpty"_s));
        auto *empty = f.find<EmptyState>(u"driverShipmentsEmpty"_s);
        // The title is the same in all three sections; only the message below it differs.
        QCOMPARE(empty->title(), u"No shipments in this section"_s);
        QCOMPARE(empty->message(), f.t(messageKey));
    }

    // Busy with nothing held: the loading block; a failed load keeps what was shown.
    void loadingThenFailedReloadKeepsTheList()
    {
        Shipments f;
        f.script(overview(), QJsonArray {});
        f.start();
        f.backend().on(u"GET"_s, shipmentsPath, Reply::json(QJsonArray { shipment(u"s1"_s, u"assigned"_s) }));
        // Holding the reply keeps the load pending, so the loading block stays up until the test
        // has seen it.
        f.backend().hold(u"GET"_s, shipmentsPath);
        // open() cannot be used here: it waits for the load to end, which it will not do while the
        // reply is held.
        click(f.window(), u"shellDestination1"_s);
        QVERIFY(waitUntil([&] { return f.shows(u"driverShipmentsLoading"_s); }));
        f.backend().stopHolding(u"GET"_s, shipmentsPath);
        QVERIFY(waitUntil([&] { return f.list() && f.list()->isVisible() && f.card(0); }));

        f.backend().on(u"GET"_s, shipmentsPath, Reply::error(500, u"Down."_s));
        // Earlier loads have already counted, so the wait is for one more than before. Otherwise
        // it could end before F5 had sent anything.
        const int before = f.backend().requestCount(u"GET"_s, shipmentsPath);
        QTest::keyClick(f.list(), Qt::Key_F5);
        QVERIFY(f.backend().waitForRequests(u"GET"_s, shipmentsPath, before + 1));
        QVERIFY(waitUntil([&] { return !f.logistics().isBusy(); }));
        f.harness.settle();
        QVERIFY(f.list()->isVisible());
        QCOMPARE(f.codes(), QStringList { u"KST-S1"_s });
        // The overview is read before the list, each time.
        const QList<testsupport::RecordedRequest> requests = f.backend().requests();
        // Later matches overwrite earlier ones, so the two indexes end up being those of the last
        // overview request and the last list request.
        int overviewAt = -1, listAt = -1;
        for (const auto &request : requests) {
            if (request.path.endsWith(overviewPath))
                overviewAt = request.index;
            if (request.path.endsWith(shipmentsPath))
                listAt = request.index;
        }
        QVERIFY(overviewAt < listAt);
    }

    void stepButtonOpensTheSheetWithoutActing()
    {
        Shipments f;
        f.script(overview(), QJsonArray { shipment(u"s1"_s, u"assigned"_s) });
        f.start();
        f.open();
        QVERIFY(waitUntil([&] { return f.card(0) != nullptr; }));
        // Forgets the requests of the start and the load, so the count below covers only what the
        // click causes.
        f.backend().clearRequests();
        click(testsupport::findChild<QPushButton>(f.card(0), u"shipmentCardAction"_s));
        QVERIFY(waitUntil([&] { return f.window()->findChild<DriverShipmentSheet *>() != nullptr; }));
        QCOMPARE(f.window()->findChild<DriverShipmentSheet *>()->shipment().id, u"s1"_s);
        // Gives a wrongly sent request time to reach the backend before zero is checked, for PATCH
        // on any path.
        f.harness.settle();
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, u"**"_s), 0);
    }

    void screenshots_data() { testsupport::addLookRows(); }

    void screenshots()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Shipments f(locale);
        // The Arabic address, the missing creation time and the debt payment put several card
        // variants into one picture.
        f.script(overview(),
                 QJsonArray {
                     shipment(u"s1"_s, u"assigned"_s,
                              { { "customer_address_snapshot",
                                  QJsonObject { { "city", "بغداد" },
                                                { "district", "الكرادة" },
                                                { "street", "شارع 62" } } } }),
                     shipment(u"r1"_s, u"ready_for_pickup"_s, { { "created_at", QJsonValue::Null } }),
                     shipment(u"a1"_s, u"accepted"_s, { { "payment_method", "debt" } }),
                 });
        f.setDark(dark);
        f.start();
        f.open();
        QVERIFY(waitUntil([&] { return f.card(1) != nullptr; }));
        f.harness.settle();
        // Only checks that a picture was produced; nothing here compares it with an earlier one.
        QVERIFY(!testsupport::grabLook(f.window(), u"driver_shipments"_s, locale, dark).isEmpty());
        // Every locale other than "en" is expected to run right to left, so adding another
        // left-to-right locale to the rows means changing this line.
        QCOMPARE(f.screen()->layoutDirection(), locale == u"en"_s ? Qt::LeftToRight : Qt::RightToLeft);
    }
};

// The class has Q_OBJECT in a .cpp, so the .moc include has to stay at the end of the file, after
// the class it describes.
KESTOVA_TEST(DriverShipmentsScreenTest)

} // namespace drivershipmentsscreentest
#include "driver_shipments_screen_test.moc"
