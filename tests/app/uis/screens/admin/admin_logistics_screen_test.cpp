#include "uis/screens/admin/admin_console_fixture.h"

#include "support/test_registry.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/dialog.h"
#include "toolkit/expandable_tile.h"
#include "toolkit/pill.h"
#include "toolkit/tab_bar.h"
#include "toolkit/tap_widget.h"
#include "uis/screens/admin/admin_driver_applications_tab.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/password_field.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/tap_row.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace admintest;
using testsupport::click;
using testsupport::waitUntil;

namespace {

const QString shipmentsPath = u"admin/shipments/"_s;
const QString driversPath = u"admin/drivers/"_s;
const QString companiesPath = u"admin/order-companies/"_s;
const QString applicationsPath = u"admin/driver-applications/"_s;
const QString zonesPath = u"admin/delivery-zones/"_s;

QJsonObject shipment(const QString &id, const QString &status, const QJsonObject &extra = {})
{
    return with({ { "id", id },
                  { "tracking_code", u"KST-"_s + id },
                  { "current_status", status },
                  { "merchant_name", u"Shop "_s + id },
                  { "merchant_phone_number", "+9647702000001" },
                  { "customer_name", u"Buyer "_s + id },
                  { "customer_phone_number", "+9647701000001" },
                  { "payment_method", "cash_on_delivery" },
                  { "payment_status", "unpaid" },
                  { "grand_total_minor", 42000 },
                  { "delivery_fee_minor", 3000 },
                  { "commission_minor", 3900 },
                  { "created_at", "2026-12-10T09:30:00Z" } },
                extra);
}

// Delivered cash-on-delivery whose cash is collected and not settled.
QJsonObject codShipment(const QString &id, const QJsonObject &extra = {})
{
    return shipment(
        id, u"delivered"_s,
        with({ { "cod_cash_collected", true }, { "cod_collection_status", "collected" } }, extra));
}

QJsonObject zone(const QString &id, const QJsonObject &extra = {})
{
    return with({ { "id", id },
                  { "city", "Baghdad" },
                  { "district", "Karrada" },
                  { "base_fee_minor", 3000 },
                  { "fee_per_distance_minor", 250 },
                  { "estimated_days", 2 },
                  { "is_active", true } },
                extra);
}

QJsonObject application(const QString &id, const QJsonObject &extra = {})
{
    return with({ { "id", id },
                  { "applicant_name", u"Applicant "_s + id },
                  { "applicant_phone_number", "+9647503000003" },
                  { "status", "pending_admin_review" },
                  { "approval_path", "platform" },
                  { "vehicle_type", "car" },
                  { "city", "Basra" },
                  { "service_area", "Ashar" },
                  { "admin_decision_status", "pending" },
                  { "submitted_at", "2026-12-13T10:00:00Z" } },
                extra);
}

QJsonArray array(std::initializer_list<QJsonObject> objects)
{
    QJsonArray list;
    for (const QJsonObject &each : objects)
        list.append(each);
    return list;
}

struct Logistics : Console
{
    explicit Logistics(const QString &locale = u"en"_s, QSize size = { 1280, 1600 })
        : Console(locale, size)
    { }
    bool open(const std::function<void()> &prepare = {})
    {
        return Console::open(AdminShellScreen::logisticsSection, [&] {
            // The dashboard's loads must not fill the lists before the section loads.
            harness.read<AdminProvider>().reset();
            if (prepare)
                prepare();
        });
    }
    AdminLogisticsScreen *screen() { return window()->findChild<AdminLogisticsScreen *>(); }
    void tab(int index)
    {
        click(find<TabBar>(u"adminLogisticsTabs"_s)->tab(index));
        harness.settle();
    }
    QWidget *card(const QString &list, int index = 0) { return Console::list(list)->rowWidget(index); }
    template<class T = QPushButton> T *in(QWidget *root, const QString &name)
    {
        return testsupport::findChild<T>(root, name);
    }
    AdminShipmentSheet *manage(int index = 0)
    {
        click(in(card(u"adminShipmentsList"_s, index), u"adminShipmentCardManage"_s));
        return sheetOpens<AdminShipmentSheet>() ? sheet<AdminShipmentSheet>() : nullptr;
    }
    template<class T> T *add(int tabIndex, const QString &button)
    {
        tab(tabIndex);
        click(find<QPushButton>(button));
        return sheetOpens<T>() ? sheet<T>() : nullptr;
    }
    // Presses the confirmation's answer.
    bool answer(bool yes)
    {
        if (!waitUntil([&] { return has<QWidget>(yes ? u"confirmYes"_s : u"confirmNo"_s); }))
            return false;
        click(find<QAbstractButton>(yes ? u"confirmYes"_s : u"confirmNo"_s));
        harness.settle();
        // Closed and gone, so that the next question is not mistaken for this one.
        return waitUntil([&] { return !has<QWidget>(u"confirmYes"_s); });
    }
    QStringList pathsInOrder()
    {
        QStringList paths;
        for (const auto &request : backend().requests())
            paths.append(request.path);
        return paths;
    }
};

QString labelText(QWidget *root, const QString &name)
{
    return testsupport::findChild<QLabel>(root, name)->text();
}

bool visible(QWidget *root, const QString &name)
{
    auto *widget = root->findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(root);
}

} // namespace

class AdminLogisticsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ------------------------------------------------------------ urgency

    void urgency_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<int>("score");
        QTest::newRow("failed without reason") << shipment(u"a"_s, u"failed"_s) << 3;
        QTest::newRow("cash collected, customer confirmed")
            << codShipment(u"a"_s, { { "cod_collection_status", "customer_confirmed" } }) << 2;
        QTest::newRow("cash settled")
            << codShipment(u"a"_s, { { "cod_collection_status", "completed" } }) << 0;
        QTest::newRow("cash not collected") << codShipment(u"a"_s, { { "cod_cash_collected", false } }) << 0;
        QTest::newRow("cash collected as text \"true\"")
            << codShipment(u"a"_s, { { "cod_cash_collected", "true" } }) << 0;
        QTest::newRow("paid by card, delivered")
            << codShipment(u"a"_s, { { "payment_method", "card" } }) << 0;
        QTest::newRow("waiting for a driver") << shipment(u"a"_s, u"pending_assignment"_s) << 1;
        QTest::newRow("in transit") << shipment(u"a"_s, u"in_transit"_s) << 0;
        QTest::newRow("canceled") << shipment(u"a"_s, u"canceled"_s) << 0;
    }
    void urgency()
    {
        QFETCH(QJsonObject, record);
        QFETCH(int, score);
        QCOMPARE(AdminLogisticsScreen::urgency(AdminShipmentModel::fromJson(record)), score);
    }

    // The most urgent first; equal scores keep the server's order.
    void urgencyOrder()
    {
        const QList<AdminShipmentModel> given {
            AdminShipmentModel::fromJson(shipment(u"1"_s, u"in_transit"_s)),
            AdminShipmentModel::fromJson(shipment(u"2"_s, u"pending_assignment"_s)),
            AdminShipmentModel::fromJson(codShipment(u"3"_s)),
            AdminShipmentModel::fromJson(shipment(u"4"_s, u"delivered"_s)),
            AdminShipmentModel::fromJson(shipment(u"5"_s, u"failed"_s)),
            AdminShipmentModel::fromJson(codShipment(u"6"_s)),
            AdminShipmentModel::fromJson(shipment(u"7"_s, u"failed"_s)),
        };
        QStringList order;
        for (const AdminShipmentModel &each : AdminLogisticsScreen::byUrgency(given))
            order.append(each.id);
        QCOMPARE(order, (QStringList { u"5"_s, u"7"_s, u"3"_s, u"6"_s, u"2"_s, u"1"_s, u"4"_s }));
    }

    // ------------------------------------------------------------ frame

    // The five lists load one after another in their order, and the tabs are labelled.
    void startLoadsInOrder()
    {
        Logistics f;
        QVERIFY(f.open());
        QStringList lists;
        for (const QString &path : f.pathsInOrder()) {
            if (path.startsWith(u"/api/v1/admin/"_s) && !path.contains(u"dashboard"_s))
                lists.append(path.mid(QStringLiteral("/api/v1/").size()));
        }
        QCOMPARE(lists,
                 (QStringList { driversPath, companiesPath, applicationsPath, shipmentsPath, zonesPath }));
        auto *tabs = f.find<TabBar>(u"adminLogisticsTabs"_s);
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(f.state(u"adminShipments"_s), PageStates::State::empty);
        QVERIFY(!f.has<QPushButton>(u"adminShipmentsAdd"_s));
        f.tab(AdminLogisticsScreen::driversTab);
        QCOMPARE(f.state(u"adminDrivers"_s), PageStates::State::empty);
        f.tab(AdminLogisticsScreen::zonesTab);
        QCOMPARE(f.state(u"adminZones"_s), PageStates::State::empty);
        f.tab(AdminLogisticsScreen::applicationsTab);
        QVERIFY(f.shows(u"adminDriverApplicationsEmpty"_s));
    }

    // Every load fails: the whole page shows the last failure; its retry reloads the whole
    // console, and the tabs come as soon as anything is held.
    void everyLoadFails()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            for (const QString &path : { driversPath, companiesPath, applicationsPath, shipmentsPath })
                f.backend().once(u"GET"_s, path, Reply::error(503, u"Resting."_s));
            f.backend().once(u"GET"_s, zonesPath, Reply::error(503, u"Zones are resting."_s));
        }));
        QCOMPARE(f.state(u"adminLogistics"_s), PageStates::State::failed);
        QCOMPARE(f.find<NetworkErrorWidget>(u"adminLogisticsError"_s)->message(), u"Zones are resting."_s);
        f.backend().on(u"GET"_s, driversPath,
                       Reply::json(QJsonArray { driver(u"d1"_s, u"u1"_s, u"Karwan"_s) }));
        f.backend().clearRequests();
        click(f.find<NetworkErrorWidget>(u"adminLogisticsError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminLogistics"_s) == PageStates::State::content; }));
        QVERIFY(f.backend().requestCount(u"GET"_s, u"admin/dashboard/"_s) >= 1);
        QCOMPARE(f.state(u"adminShipments"_s), PageStates::State::empty);
        f.tab(AdminLogisticsScreen::driversTab);
        QCOMPARE(f.rows(u"adminDriversList"_s).size(), 1);
    }

    // A tab whose own load failed shows that failure with a retry, never an empty list,
    // while the tabs that loaded show their lists or empty states.
    void tabLoadFailureShowsErrorNotEmpty()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().once(u"GET"_s, driversPath, Reply::error(500, u"Drivers unavailable."_s));
            f.backend().on(u"GET"_s, shipmentsPath,
                           Reply::json(array({ shipment(u"1"_s, u"in_transit"_s) })));
        }));
        QCOMPARE(f.state(u"adminLogistics"_s), PageStates::State::content);
        QCOMPARE(f.state(u"adminShipments"_s), PageStates::State::content);
        f.tab(AdminLogisticsScreen::driversTab);
        QCOMPARE(f.state(u"adminDrivers"_s), PageStates::State::failed);
        QCOMPARE(f.find<NetworkErrorWidget>(u"adminDriversError"_s)->message(), u"Drivers unavailable."_s);
        f.tab(AdminLogisticsScreen::companiesTab);
        QCOMPARE(f.state(u"adminOrderCompanies"_s), PageStates::State::empty);
        f.tab(AdminLogisticsScreen::driversTab);
        f.backend().on(u"GET"_s, driversPath,
                       Reply::json(QJsonArray { driver(u"d1"_s, u"u1"_s, u"Karwan"_s) }));
        click(f.find<NetworkErrorWidget>(u"adminDriversError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminDrivers"_s) == PageStates::State::content; }));
        QCOMPARE(f.rows(u"adminDriversList"_s).size(), 1);
    }

    // The applications tab's own failure shows there with its retry.
    void applicationsLoadFailure()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().once(u"GET"_s, applicationsPath, Reply::error(500, u"Applications unavailable."_s));
            f.backend().on(u"GET"_s, zonesPath, Reply::json(array({ zone(u"z1"_s) })));
        }));
        f.tab(AdminLogisticsScreen::applicationsTab);
        QCOMPARE(f.state(u"adminDriverApplications"_s), PageStates::State::failed);
        f.backend().on(u"GET"_s, applicationsPath, Reply::json(array({ application(u"a1"_s) })));
        click(f.find<NetworkErrorWidget>(u"adminDriverApplicationsError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.rows(u"adminDriverApplicationsList"_s).size() == 1; }));
        QVERIFY(!f.shows(u"adminDriverApplicationsEmpty"_s));
    }

    // Leaving the section during the start stops the loads not yet started.
    void leavingStopsTheStart()
    {
        Logistics f;
        f.start();
        QVERIFY(f.idle());
        f.harness.read<AdminProvider>().reset();
        f.backend().on(u"GET"_s, driversPath,
                       Reply::json(QJsonArray {}).withDelay(std::chrono::milliseconds(300)));
        f.backend().clearRequests();
        auto *shell = f.window()->findChild<AdminShellScreen *>();
        shell->selectSection(AdminShellScreen::logisticsSection);
        QVERIFY(f.backend().waitForRequests(1));
        // The profile page loads none of the logistics lists itself.
        shell->selectSection(AdminShellScreen::profileSection);
        QTest::qWait(600);
        for (const QString &path : { companiesPath, applicationsPath, shipmentsPath, zonesPath })
            QCOMPARE(f.backend().requestCount(u"GET"_s, path), 0);
    }

    // ------------------------------------------------------------ shipments

    void shipmentCardsAndSummary()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, shipmentsPath,
                Reply::json(array({
                    shipment(u"1"_s, u"in_transit"_s,
                             { { "driver_name", "Karwan" }, { "order_company_name", "Star" } }),
                    codShipment(u"2"_s, { { "order_company_name", "Star" } }),
                    shipment(u"3"_s, u"failed"_s, { { "merchant_phone_number", "" } }),
                    shipment(u"4"_s, u"canceled"_s,
                             { { "failed_reason", "Customer away" }, { "exception_code", "NO_ANSWER" } }),
                })));
        }));
        QCOMPARE(f.find<Pill>(u"adminShipmentsSummaryTotal"_s)->text(), u"Shipments: 4"_s);
        QCOMPARE(f.find<Pill>(u"adminShipmentsSummaryRecovery"_s)->text(), u"Needs recovery: 1"_s);
        QCOMPARE(f.find<Pill>(u"adminShipmentsSummaryCod"_s)->text(), u"Needs COD review: 1"_s);

        // Failed first: its alert holds only "Needs recovery"; no merchant phone line.
        QWidget *failed = f.card(u"adminShipmentsList"_s, 0);
        QCOMPARE(testsupport::findChild<Pill>(failed, u"adminShipmentCardCode"_s)->text(), u"KST-3"_s);
        QCOMPARE(testsupport::findChild<Pill>(failed, u"adminShipmentCardStatus"_s)->color(),
                 toneColor(Tone::danger));
        QVERIFY(visible(failed, u"adminShipmentCardNeedsRecovery"_s));
        QVERIFY(!visible(failed, u"adminShipmentCardFailedReason"_s));
        QVERIFY(!visible(failed, u"adminShipmentCardNeedsCod"_s));
        QVERIFY(!visible(failed, u"adminShipmentCardMerchantPhone"_s));
        QCOMPARE(labelText(failed, u"adminShipmentCardAssignment"_s), u"Unassigned"_s);

        QWidget *cod = f.card(u"adminShipmentsList"_s, 1);
        QVERIFY(visible(cod, u"adminShipmentCardNeedsCod"_s));
        QCOMPARE(labelText(cod, u"adminShipmentCardAssignment"_s), u"Delivery company: Star"_s);
        QCOMPARE(labelText(cod, u"adminShipmentCardTotal"_s), u"IQD 42,000"_s);

        // Equal scores keep the server's order; the driver wins over the company.
        QWidget *transit = f.card(u"adminShipmentsList"_s, 2);
        QCOMPARE(labelText(transit, u"adminShipmentCardAssignment"_s), u"Driver: Karwan"_s);
        QVERIFY(!visible(transit, u"adminShipmentCardNeedsRecovery"_s));
        QVERIFY(!testsupport::findChild<QWidget>(transit, u"adminShipmentCardAlert"_s)
                     ->parentWidget()
                     ->isVisibleTo(transit));

        QWidget *canceled = f.card(u"adminShipmentsList"_s, 3);
        QCOMPARE(testsupport::findChild<Pill>(canceled, u"adminShipmentCardStatus"_s)->color(),
                 toneColor(Tone::danger));
        QCOMPARE(labelText(canceled, u"adminShipmentCardFailedReason"_s), u"Failed reason: Customer away"_s);
        QCOMPARE(labelText(canceled, u"adminShipmentCardExceptionCode"_s), u"Exception code: NO_ANSWER"_s);
    }

    // What Save sends, from the form as opened or changed.
    void saveBody_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("chooseDriver"); // shown name; empty: untouched
        QTest::addColumn<QString>("chooseStatus"); // shown label; empty: untouched
        QTest::addColumn<QString>("failedReason"); // "-": untouched
        QTest::addColumn<QJsonObject>("sent");

        QTest::newRow("no driver: null, as opened")
            << shipment(u"s"_s, u"pending_assignment"_s) << QString() << QString() << u"-"_s
            << QJsonObject { { "note", "" },
                             { "assigned_driver_id", QJsonValue() },
                             { "current_status", "pending_assignment" },
                             { "failed_reason", "" } };
        QTest::newRow("driver not in the list is kept")
            << shipment(u"s"_s, u"assigned"_s, { { "driver_id", "ghost" } }) << QString() << QString()
            << u"-"_s
            << QJsonObject { { "note", "" },
                             { "assigned_driver_id", "ghost" },
                             { "current_status", "assigned" },
                             { "failed_reason", "" } };
        QTest::newRow("unknown status sent back unchanged")
            << shipment(u"s"_s, u"lost_in_space"_s, { { "driver_id", "d1" } }) << QString() << QString()
            << u"-"_s
            << QJsonObject { { "note", "" },
                             { "assigned_driver_id", "d1" },
                             { "current_status", "lost_in_space" },
                             { "failed_reason", "" } };
        QTest::newRow("choices, reason trimmed, stored exception code")
            << shipment(u"s"_s, u"in_transit"_s, { { "driver_id", "d1" }, { "exception_code", "NO_ANSWER" } })
            << u"Dilan"_s << u"Failed"_s << u"  Nobody home "_s
            << QJsonObject { { "note", "" },
                             { "assigned_driver_id", "d2" },
                             { "current_status", "failed" },
                             { "failed_reason", "Nobody home" },
                             { "exception_code", "NO_ANSWER" } };
        QTest::newRow("unassigned chosen: null") << shipment(u"s"_s, u"assigned"_s, { { "driver_id", "d1" } })
                                                 << u"Unassigned"_s << QString() << u"-"_s
                                                 << QJsonObject { { "note", "" },
                                                                  { "assigned_driver_id", QJsonValue() },
                                                                  { "current_status", "assigned" },
                                                                  { "failed_reason", "" } };
    }
    void saveBody()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, chooseDriver);
        QFETCH(QString, chooseStatus);
        QFETCH(QString, failedReason);
        QFETCH(QJsonObject, sent);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ record })));
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ driver(u"d1"_s, u"u1"_s, u"Karwan"_s),
                                               driver(u"d2"_s, u"u2"_s, u"Dilan"_s) })));
        }));
        f.backend().on(u"PATCH"_s, shipmentsPath + u"s/"_s, Reply::json(record));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        if (!chooseDriver.isEmpty())
            f.choose(sheet, u"adminShipmentSheetDriver"_s, chooseDriver);
        if (!chooseStatus.isEmpty())
            f.choose(sheet, u"adminShipmentSheetStatus"_s, chooseStatus);
        if (failedReason != u"-")
            f.type(sheet, u"adminShipmentSheetFailedReason"_s, failedReason);
        click(f.in<PrimaryButton>(sheet, u"adminShipmentSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, shipmentsPath + u"s/"_s), sent);
    }

    // The recovery and cash actions each send their one key with the note.
    void actions_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QJsonObject>("sent");
        const QJsonObject failed = shipment(u"s"_s, u"failed"_s, { { "driver_id", "d1" } });
        QTest::newRow("return to queue")
            << failed << u"ReturnToQueue"_s
            << QJsonObject { { "note", "Call first" }, { "recovery_action", "return_to_queue" } };
        QTest::newRow("ready for pickup")
            << failed << u"ReadyForPickup"_s
            << QJsonObject { { "note", "Call first" }, { "recovery_action", "ready_for_pickup" } };
        QTest::newRow("reassign") << failed << u"Reassign"_s
                                  << QJsonObject { { "note", "Call first" },
                                                   { "assigned_driver_id", "d1" },
                                                   { "recovery_action", "reassign" } };
        QTest::newRow("cancel order")
            << failed << u"CancelOrder"_s
            << QJsonObject { { "note", "Call first" }, { "recovery_action", "cancel_order" } };
        QTest::newRow("confirm customer")
            << codShipment(u"s"_s) << u"ConfirmCustomer"_s
            << QJsonObject { { "note", "Call first" }, { "cod_action", "confirm_customer_receipt" } };
        QTest::newRow("confirm merchant")
            << codShipment(u"s"_s) << u"ConfirmMerchant"_s
            << QJsonObject { { "note", "Call first" }, { "cod_action", "confirm_merchant_cash" } };
        QTest::newRow("finalize") << codShipment(u"s"_s) << u"Finalize"_s
                                  << QJsonObject { { "note", "Call first" },
                                                   { "cod_action", "finalize_cod" } };
    }
    void actions()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, button);
        QFETCH(QJsonObject, sent);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ record })));
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ driver(u"d1"_s, u"u1"_s, u"Karwan"_s) })));
        }));
        f.backend().on(
            u"PATCH"_s, shipmentsPath + u"s/"_s,
            Reply::json(shipment(u"s"_s, u"delivered"_s, { { "cod_collection_status", "completed" } })));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        f.type(sheet, u"adminShipmentSheetNote"_s, u" Call first "_s);
        click(f.in(sheet, u"adminShipmentSheet"_s + button));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, shipmentsPath + u"s/"_s), sent);
        // The server's record takes the shipment's place.
        QVERIFY(waitUntil([&] {
            return testsupport::findChild<Pill>(f.card(u"adminShipmentsList"_s), u"adminShipmentCardStatus"_s)
                       ->text()
                == u"Delivered"_s;
        }));
    }

    // Which sections the sheet shows follows the shipment as loaded.
    void sheetSections_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("failed") << shipment(u"s"_s, u"failed"_s)
                                << QStringList { u"Recovery"_s, u"RecoveryChip"_s }
                                << QStringList { u"Cod"_s, u"NoAction"_s, u"CodChip"_s };
        QTest::newRow("cash to settle, nothing confirmed")
            << codShipment(u"s"_s, { { "cod_admin_note", "Count twice" } })
            << QStringList { u"Cod"_s,      u"CodNote"_s, u"ConfirmCustomer"_s, u"ConfirmMerchant"_s,
                             u"Finalize"_s, u"CodChip"_s }
            << QStringList { u"Recovery"_s, u"NoAction"_s };
        QTest::newRow("both confirmed: finalize alone")
            << codShipment(u"s"_s,
                           { { "cod_customer_confirmed_at", "2026-12-11T10:00:00Z" },
                             { "cod_merchant_confirmed_at", "2026-12-11T11:00:00Z" } })
            << QStringList { u"Finalize"_s }
            << QStringList { u"ConfirmCustomer"_s, u"ConfirmMerchant"_s, u"CodNote"_s };
        QTest::newRow("cash settled")
            << codShipment(u"s"_s, { { "cod_collection_status", "completed" } })
            << QStringList { u"NoAction"_s } << QStringList { u"Cod"_s, u"Recovery"_s };
        QTest::newRow("proof and address") << shipment(
            u"s"_s, u"delivered"_s,
            { { "proof_photo", "/media/uploads/p.jpg" },
              { "customer_address_snapshot", QJsonObject { { "city", "Baghdad" }, { "street", "" } } } })
                                           << QStringList { u"Photo"_s, u"Snapshot"_s, u"NoAction"_s }
                                           << QStringList { u"Cod"_s };
    }
    void sheetSections()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        Logistics f;
        QVERIFY(f.open([&] { f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ record }))); }));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        for (const QString &part : shown)
            QVERIFY2(visible(sheet, u"adminShipmentSheet"_s + part), qPrintable(part));
        for (const QString &part : hidden)
            QVERIFY2(!visible(sheet, u"adminShipmentSheet"_s + part), qPrintable(part));
    }

    // Details: items with values only; the last three always; an empty address value is
    // left out.
    void sheetDetails()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, shipmentsPath,
                Reply::json(array({ shipment(
                    u"s"_s, u"delivered"_s,
                    { { "receiver_name", "Zainab" },
                      { "pickup_item_count_verified", 3 },
                      { "customer_address_snapshot",
                        QJsonObject { { "city", "Baghdad" }, { "street", "" }, { "building", 12 } } } }) })));
        }));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        QStringList keys;
        for (QWidget *item : sheet->findChildren<QWidget *>(u"adminShipmentSheetItem"_s))
            keys.append(item->accessibleName());
        QCOMPARE(keys,
                 (QStringList { u"admin_receiver_name"_s, u"admin_verified_items"_s, u"admin_cod_collected"_s,
                                u"created_at"_s, u"updated_at"_s }));
        QCOMPARE(sheet->findChildren<QWidget *>(u"adminShipmentSheetSnapshotLine"_s).size(), 2);
        QCOMPARE(labelText(sheet, u"adminShipmentSheetTotalValue"_s), u"IQD 42,000"_s);
        QCOMPARE(labelText(sheet, u"adminShipmentSheetDeliveryFeeValue"_s), u"IQD 3,000"_s);
    }

    // Reassign waits for a chosen driver; choosing "failed" shows no recovery section.
    void reassignNeedsADriver()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, shipmentsPath,
                Reply::json(array({ shipment(u"s"_s, u"failed"_s), shipment(u"t"_s, u"in_transit"_s) })));
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array({ driver(u"d1"_s, u"u1"_s, u"Karwan"_s) })));
        }));
        AdminShipmentSheet *sheet = f.manage(0);
        QVERIFY(sheet);
        QVERIFY(!f.in(sheet, u"adminShipmentSheetReassign"_s)->isEnabled());
        f.choose(sheet, u"adminShipmentSheetDriver"_s, u"Karwan"_s);
        QVERIFY(f.in(sheet, u"adminShipmentSheetReassign"_s)->isEnabled());
        click(f.in<QToolButton>(sheet, u"adminShipmentSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, shipmentsPath + u"s/"_s), 0);

        sheet = f.manage(1);
        QVERIFY(sheet);
        f.choose(sheet, u"adminShipmentSheetStatus"_s, u"Failed"_s);
        QVERIFY(!visible(sheet, u"adminShipmentSheetRecovery"_s));
    }

    // A refusal keeps the sheet, its choices and texts, and says why; every action waits
    // while one runs, so a second press sends nothing.
    void refusalAndOneActionAtATime()
    {
        Logistics f;
        QVERIFY(f.open(
            [&] { f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ codShipment(u"s"_s) }))); }));
        f.backend().once(u"PATCH"_s, shipmentsPath + u"s/"_s, Reply::error(400, u"Cash not yet counted."_s));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        f.type(sheet, u"adminShipmentSheetNote"_s, u"Counted at the shop"_s);
        click(f.in(sheet, u"adminShipmentSheetFinalize"_s));
        QVERIFY(waitUntil([&] { return message(sheet) == u"Cash not yet counted."_s; }));
        QVERIFY(f.sheet<AdminShipmentSheet>());
        QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminShipmentSheetNote"_s)->text(),
                 u"Counted at the shop"_s);
        QVERIFY(f.pressable(f.in(sheet, u"adminShipmentSheetFinalize"_s)));

        f.backend().on(u"PATCH"_s, shipmentsPath + u"s/"_s,
                       Reply::json(codShipment(u"s"_s, { { "cod_collection_status", "completed" } }))
                           .withDelay(std::chrono::milliseconds(400)));
        click(f.in(sheet, u"adminShipmentSheetConfirmCustomer"_s));
        QVERIFY(waitUntil([&] { return !f.in(sheet, u"adminShipmentSheetFinalize"_s)->isEnabled(); }));
        QVERIFY(!f.in<PrimaryButton>(sheet, u"adminShipmentSheetSave"_s)->isEnabled());
        click(f.in(sheet, u"adminShipmentSheetFinalize"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QCOMPARE(f.backend().requestCount(u"PATCH"_s, shipmentsPath + u"s/"_s), 2);
    }

    // The change went through but the dashboard reload after it failed: the change is
    // not reported as failed, the sheet closes and the list holds the new record.
    void reloadFailureAfterChangeIsNoFailure()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ shipment(u"s"_s, u"failed"_s) })));
        }));
        f.backend().on(u"PATCH"_s, shipmentsPath + u"s/"_s,
                       Reply::json(shipment(u"s"_s, u"pending_assignment"_s)));
        f.backend().once(u"GET"_s, u"admin/dashboard/"_s, Reply::error(500, u"Dashboard down."_s));
        AdminShipmentSheet *sheet = f.manage();
        QVERIFY(sheet);
        click(f.in(sheet, u"adminShipmentSheetReturnToQueue"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QVERIFY(waitUntil([&] {
            return f.find<Pill>(u"adminShipmentsSummaryRecovery"_s)->text() == u"Needs recovery: 0"_s;
        }));
        QVERIFY(message(f.window()) != u"Dashboard down."_s);
    }

    // ------------------------------------------------------------ drivers

    void driverCard_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("rating"); // empty: no rating line
        QTest::addColumn<int>("ratingRows");
        QTest::addColumn<bool>("banned");
        const QJsonObject review { { "rating", 4 },
                                   { "comment", "Quick" },
                                   { "customer_name", "Zainab" },
                                   { "created_at", "2026-12-08T13:00:00Z" } };
        QJsonArray seven;
        for (int i = 0; i < 7; ++i)
            seven.append(review);
        QTest::newRow("no ratings") << QJsonObject { { "rating_count", 0 } } << QString() << 0 << false;
        QTest::newRow("count without average")
            << QJsonObject { { "rating_count", 3 }, { "rating_avg", QJsonValue() } } << u"0.0 (3 Reviews)"_s
            << 0 << false;
        QTest::newRow("one decimal, seven ratings show five")
            << QJsonObject { { "rating_count", 12 }, { "rating_avg", 4.46 }, { "recent_ratings", seven } }
            << u"4.5 (12 Reviews)"_s << 5 << false;
        QTest::newRow("banned") << QJsonObject { { "status", "banned" } } << QString() << 0 << true;
        QTest::newRow("unknown status")
            << QJsonObject { { "status", "on_leave" } } << QString() << 0 << false;
    }
    void driverCard()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QString, rating);
        QFETCH(int, ratingRows);
        QFETCH(bool, banned);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, driversPath,
                Reply::json(array({ with(
                    driver(u"d1"_s, u"u1"_s, u"Karwan"_s),
                    with({ { "service_area", "Karrada" }, { "active_shipment_count", 2 } }, extra)) })));
        }));
        f.tab(AdminLogisticsScreen::driversTab);
        QWidget *card = f.card(u"adminDriversList"_s);
        QCOMPARE(labelText(card, u"adminDriverCardVehicle"_s), u"motorbike • Karrada"_s);
        QCOMPARE(labelText(card, u"adminDriverCardPhone"_s), u"Phone number: \u2066+9647711111111\u2069"_s);
        QCOMPARE(labelText(card, u"adminDriverCardActiveShipments"_s), u"Active shipments: 2"_s);
        QCOMPARE(visible(card, u"adminDriverCardRating"_s), !rating.isEmpty());
        if (!rating.isEmpty())
            QCOMPARE(labelText(card, u"adminDriverCardRating"_s), rating);
        QCOMPARE(visible(card, u"adminDriverCardRatings"_s), ratingRows > 0);
        QCOMPARE(card->findChildren<QWidget *>(u"adminDriverCardRatingRow"_s).size(), ratingRows);
        QCOMPARE(visible(card, u"adminDriverCardBan"_s), !banned);
        QCOMPARE(visible(card, u"adminDriverCardUnban"_s), banned);
        if (extra.value("status").toString() == u"on_leave"_s)
            QCOMPARE(testsupport::findChild<Pill>(card, u"adminDriverCardStatus"_s)->text(), u"on leave"_s);
    }

    // Ban, unban and delete ask first; "cancel" sends nothing; a failure says which.
    void driverConfirmations_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QString>("failure");
        QTest::newRow("ban") << u"available"_s << u"Ban"_s << u"PATCH"_s
                             << QJsonObject { { "status", "banned" } } << u"Failed to ban driver: Nope."_s;
        QTest::newRow("unban") << u"banned"_s << u"Unban"_s << u"PATCH"_s
                               << QJsonObject { { "status", "available" } }
                               << u"Failed to unban driver: Nope."_s;
        QTest::newRow("delete") << u"available"_s << u"Delete"_s << u"DELETE"_s << QJsonObject()
                                << u"Failed to delete driver: Nope."_s;
    }
    void driverConfirmations()
    {
        QFETCH(QString, status);
        QFETCH(QString, button);
        QFETCH(QString, method);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, failure);
        Logistics f;
        const QJsonObject stored = with(driver(u"d1"_s, u"u1"_s, u"Karwan"_s), { { "status", status } });
        QVERIFY(f.open([&] { f.backend().on(u"GET"_s, driversPath, Reply::json(array({ stored }))); }));
        f.tab(AdminLogisticsScreen::driversTab);
        const QString path = driversPath + u"d1/"_s;
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCard"_s + button));
        QVERIFY(f.answer(false));
        QTest::qWait(50);
        QCOMPARE(f.backend().requestCount(method, path), 0);

        f.backend().once(method, path, Reply::error(400, u"Nope."_s));
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCard"_s + button));
        QVERIFY(f.answer(true));
        QVERIFY(waitUntil([&] { return message(f.window()) == failure; }));
        if (!sent.isEmpty())
            QCOMPARE(f.lastBody(method, path), sent);

        f.backend().on(method, path,
                       (method == u"DELETE" ? Reply::empty(204) : Reply::json(with(stored, sent)))
                           .withDelay(std::chrono::milliseconds(300)));
        QVERIFY(f.pressable(f.in(f.card(u"adminDriversList"_s), u"adminDriverCard"_s + button)));
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCard"_s + button));
        QVERIFY(f.answer(true));
        // The driver's buttons wait while the request runs.
        QVERIFY(!f.in(f.card(u"adminDriversList"_s), u"adminDriverCardDelete"_s)->isEnabled());
        if (method == u"DELETE") {
            QVERIFY(waitUntil([&] { return f.state(u"adminDrivers"_s) == PageStates::State::empty; }));
        } else {
            const QString other = button == u"Ban" ? u"adminDriverCardUnban"_s : u"adminDriverCardBan"_s;
            QVERIFY(waitUntil([&] { return visible(f.card(u"adminDriversList"_s), other); }));
        }
    }

    // What the driver sheet sends, or why it sends nothing.
    void driverSheet_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("loginPhone");
        QTest::addColumn<QString>("contactPhone");
        QTest::addColumn<QJsonObject>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("refusal"); // message bar text or the field marked
        QTest::newRow("new, local login phone") << false << u"secret1"_s << u"0770 123 4567"_s << u"12345"_s
                                                << QJsonObject { { "phone_number", "+9647701234567" },
                                                                 { "password", "secret1" },
                                                                 { "full_name", "Hawre" },
                                                                 { "vehicle_type", "car" },
                                                                 { "phone", "12345" },
                                                                 { "status", "available" },
                                                                 { "service_area", "Erbil" } }
                                                << QString();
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
        QTest::newRow("password of spaces") << false << u"   "_s << u"07701234567"_s << QString()
                                            << QJsonObject() << u"Password is required"_s;
        QTest::newRow("login phone the rule refuses")
            << false << u"secret1"_s << u"12345"_s << QString() << QJsonObject() << u"field"_s;
        QTest::newRow("login landline cannot sign in")
            << false << u"secret1"_s << u"9641234567890"_s << QString() << QJsonObject() << u"field"_s;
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
        QFETCH(bool, edit);
        QFETCH(QString, password);
        QFETCH(QString, loginPhone);
        QFETCH(QString, contactPhone);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, refusal);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array(
                               { with(driver(u"d1"_s, u"u1"_s, u"Old"_s), { { "service_area", "Old" } }) })));
        }));
        f.backend().on(u"POST"_s, driversPath, Reply::json(driver(u"d9"_s, u"u9"_s, u"Hawre"_s)));
        f.backend().on(u"PATCH"_s, driversPath + u"d1/"_s, Reply::json(driver(u"d1"_s, u"u1"_s, u"Hawre"_s)));
        f.tab(AdminLogisticsScreen::driversTab);
        AdminDriverSheet *sheet = nullptr;
        if (edit) {
            click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCardEdit"_s));
            QVERIFY(f.sheetOpens<AdminDriverSheet>());
            sheet = f.sheet<AdminDriverSheet>();
            QVERIFY(!f.has<PasswordField>(u"adminDriverSheetPassword"_s));
            QCOMPARE(testsupport::findChild<AppTextField>(sheet, u"adminDriverSheetLoginPhone"_s)->text(),
                     u"+9647722222222"_s);
        } else {
            sheet = f.add<AdminDriverSheet>(AdminLogisticsScreen::driversTab, u"adminDriversAdd"_s);
            QVERIFY(sheet);
            f.type(sheet, u"adminDriverSheetPassword"_s, password);
        }
        QVERIFY(sheet);
        f.type(sheet, u"adminDriverSheetName"_s, u" Hawre "_s);
        f.type(sheet, u"adminDriverSheetLoginPhone"_s, loginPhone);
        f.type(sheet, u"adminDriverSheetPhone"_s, contactPhone);
        f.type(sheet, u"adminDriverSheetVehicle"_s, u"car"_s);
        f.type(sheet, u"adminDriverSheetArea"_s, u"Erbil"_s);
        click(f.in<PrimaryButton>(sheet, u"adminDriverSheetSave"_s));
        if (sent.isEmpty()) {
            f.harness.settle();
            QTest::qWait(50);
            QCOMPARE(f.backend().requestCount(u"POST"_s, driversPath), 0);
            QVERIFY(f.sheet<AdminDriverSheet>());
            if (refusal == u"field")
                QVERIFY(
                    testsupport::findChild<AppTextField>(sheet, u"adminDriverSheetLoginPhone"_s)->hasError());
            else
                QCOMPARE(message(sheet), refusal);
            return;
        }
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        QCOMPARE(edit ? f.lastBody(u"PATCH"_s, driversPath + u"d1/"_s) : f.lastBody(u"POST"_s, driversPath),
                 sent);
    }

    // A new driver comes first; a driver of an unknown status keeps it unless one is
    // chosen; choosing "banned" bans without the confirmation.
    void driverSheetStatus()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, driversPath,
                           Reply::json(array(
                               { with(driver(u"d1"_s, u"u1"_s, u"Old"_s), { { "status", "on_leave" } }) })));
        }));
        f.backend().on(u"PATCH"_s, driversPath + u"d1/"_s, [](const testsupport::RecordedRequest &request) {
            return Reply::json(with(driver(u"d1"_s, u"u1"_s, u"Old"_s),
                                    { { "status", request.jsonObject().value("status") } }));
        });
        f.tab(AdminLogisticsScreen::driversTab);
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminDriverSheet>());
        click(f.in<PrimaryButton>(f.sheet<AdminDriverSheet>(), u"adminDriverSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        QCOMPARE(f.lastBody(u"PATCH"_s, driversPath + u"d1/"_s).value("status").toString(), u"on_leave"_s);

        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminDriverSheet>());
        f.choose(f.sheet<AdminDriverSheet>(), u"adminDriverSheetStatus"_s, u"banned"_s);
        click(f.in<PrimaryButton>(f.sheet<AdminDriverSheet>(), u"adminDriverSheetSave"_s));
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        QVERIFY(!f.has<QWidget>(u"confirmYes"_s));
        QVERIFY(waitUntil([&] { return visible(f.card(u"adminDriversList"_s), u"adminDriverCardUnban"_s); }));
    }

    // ------------------------------------------------------------ companies

    void companySheet_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("loginPhone"); // "-": untouched
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("new") << false << u"0770 123 4567"_s << u"secret1"_s << u"0750 123 4567"_s
                             << QJsonObject { { "phone_number", "+9647701234567" },
                                              { "password", "secret1" },
                                              { "full_name", "Ali" },
                                              { "name", "Star" },
                                              { "phone", "+9647501234567" },
                                              { "service_area", "Baghdad" },
                                              { "is_active", true } }
                             << QString();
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
        QTest::newRow("new without password") << false << u"07701234567"_s << QString() << u"07501234567"_s
                                              << QJsonObject() << u"company_fields_required"_s;
        QTest::newRow("new without login phone") << false << QString() << u"secret1"_s << u"07501234567"_s
                                                 << QJsonObject() << u"company_fields_required"_s;
        QTest::newRow("new without company phone") << false << u"07701234567"_s << u"secret1"_s << QString()
                                                   << QJsonObject() << u"company_fields_required"_s;
        QTest::newRow("new, login phone cannot sign in")
            << false << u"12345"_s << u"secret1"_s << u"07501234567"_s << QJsonObject() << u"field"_s;
        QTest::newRow("edit keeps the password") << true << u"-"_s << QString() << u"07501234567"_s
                                                 << QJsonObject { { "full_name", "Ali" },
                                                                  { "name", "Star" },
                                                                  { "phone", "+9647501234567" },
                                                                  { "service_area", "Baghdad" },
                                                                  { "is_active", true } }
                                                 << QString();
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
            stored.remove("is_active");
            f.backend().on(u"GET"_s, companiesPath, Reply::json(array({ stored })));
        }));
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
            QVERIFY(testsupport::findChild<AppTextField>(sheet, u"adminOrderCompanySheetLoginPhone"_s)
                        ->lineEdit()
                        ->isReadOnly());
        } else {
            sheet = f.add<AdminOrderCompanySheet>(AdminLogisticsScreen::companiesTab,
                                                  u"adminOrderCompaniesAdd"_s);
        }
        QVERIFY(sheet);
        f.type(sheet, u"adminOrderCompanySheetOwner"_s, u" Ali "_s);
        if (loginPhone != u"-")
            f.type(sheet, u"adminOrderCompanySheetLoginPhone"_s, loginPhone);
        f.type(sheet, u"adminOrderCompanySheetPassword"_s, password);
        f.type(sheet, u"adminOrderCompanySheetName"_s, u"Star"_s);
        f.type(sheet, u"adminOrderCompanySheetPhone"_s, phone);
        f.type(sheet, u"adminOrderCompanySheetArea"_s, u"Baghdad"_s);
        click(f.in<PrimaryButton>(sheet, u"adminOrderCompanySheetSave"_s));
        if (sent.isEmpty()) {
            f.harness.settle();
            QTest::qWait(50);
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

    // The card; deletion is in the sheet, at the first press; a failed delete keeps it.
    void companyCardAndDelete()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, companiesPath,
                           Reply::json(array({ with(company(u"c1"_s, u"o1"_s, u"Star"_s),
                                                    { { "phone", "  " },
                                                      { "service_area", "" },
                                                      { "driver_count", 3 },
                                                      { "active_shipment_count", 1 },
                                                      { "is_active", false } }) })));
        }));
        f.tab(AdminLogisticsScreen::companiesTab);
        QWidget *card = f.card(u"adminOrderCompaniesList"_s);
        QVERIFY(!visible(card, u"adminOrderCompanyCardPhone"_s));
        QVERIFY(!visible(card, u"adminOrderCompanyCardArea"_s));
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminOrderCompanyCardDrivers"_s)->text(),
                 u"Drivers: 3"_s);
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminOrderCompanyCardState"_s)->text(), u"Inactive"_s);
        click(f.in<QToolButton>(card, u"adminOrderCompanyCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminOrderCompanySheet>());
        auto *sheet = f.sheet<AdminOrderCompanySheet>();
        f.backend().once(u"DELETE"_s, companiesPath + u"c1/"_s, Reply::error(400, u"Shipments under way."_s));
        click(f.in(sheet, u"adminOrderCompanySheetDelete"_s));
        QVERIFY(waitUntil([&] { return message(sheet) == u"Shipments under way."_s; }));
        QVERIFY(f.sheet<AdminOrderCompanySheet>());
        f.backend().on(u"DELETE"_s, companiesPath + u"c1/"_s, Reply::empty(204));
        QVERIFY(f.pressable(f.in(sheet, u"adminOrderCompanySheetDelete"_s)));
        click(f.in(sheet, u"adminOrderCompanySheetDelete"_s));
        QVERIFY(f.sheetCloses<AdminOrderCompanySheet>());
        QVERIFY(waitUntil([&] { return f.state(u"adminOrderCompanies"_s) == PageStates::State::empty; }));
    }

    // ------------------------------------------------------------ zones

    void zoneSheet_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("baseFee"); // "-": untouched
        QTest::addColumn<QString>("distanceFee");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QJsonObject>("sent"); // empty: refused
        QTest::addColumn<QString>("markedField");
        QTest::newRow("new, as opened") << false << u"-"_s << u"-"_s << u"-"_s
                                        << QJsonObject { { "city", "" },
                                                         { "district", "" },
                                                         { "base_fee_minor", 0 },
                                                         { "estimated_days", 1 },
                                                         { "is_active", true } }
                                        << QString();
        QTest::newRow("new with fees")
            << false << u"5000"_s << u" 300 "_s << u"0"_s << QJsonObject { { "city", "" },
                                                                           { "district", "" },
                                                                           { "base_fee_minor", 5000 },
                                                                           { "fee_per_distance_minor", 300 },
                                                                           { "estimated_days", 0 },
                                                                           { "is_active", true } }
            << QString();
        QTest::newRow("base fee 12.5")
            << false << u"12.5"_s << u"-"_s << u"-"_s << QJsonObject() << u"adminZoneSheetBaseFee"_s;
        QTest::newRow("base fee 5,000")
            << false << u"5,000"_s << u"-"_s << u"-"_s << QJsonObject() << u"adminZoneSheetBaseFee"_s;
        QTest::newRow("distance fee in letters")
            << false << u"-"_s << u"abc"_s << u"-"_s << QJsonObject() << u"adminZoneSheetDistanceFee"_s;
        QTest::newRow("days abc") << false << u"-"_s << u"-"_s << u"abc"_s << QJsonObject()
                                  << u"adminZoneSheetDays"_s;
        QTest::newRow("negative days")
            << false << u"-"_s << u"-"_s << u"-1"_s << QJsonObject() << u"adminZoneSheetDays"_s;
        QTest::newRow("edit, distance fee cleared: null")
            << true << u"-"_s << u""_s << u"-"_s
            << QJsonObject { { "city", "Baghdad" },      { "district", "Karrada" },
                             { "base_fee_minor", 3000 }, { "fee_per_distance_minor", QJsonValue() },
                             { "estimated_days", 2 },    { "is_active", true } }
            << QString();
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
        if (edit) {
            f.tab(AdminLogisticsScreen::zonesTab);
            click(f.in<QToolButton>(f.card(u"adminZonesList"_s), u"adminZoneCardEdit"_s));
            QVERIFY(f.sheetOpens<AdminZoneSheet>());
            sheet = f.sheet<AdminZoneSheet>();
        } else {
            sheet = f.add<AdminZoneSheet>(AdminLogisticsScreen::zonesTab, u"adminZonesAdd"_s);
        }
        QVERIFY(sheet);
        if (baseFee != u"-")
            f.type(sheet, u"adminZoneSheetBaseFee"_s, baseFee);
        if (distanceFee != u"-")
            f.type(sheet, u"adminZoneSheetDistanceFee"_s, distanceFee);
        if (days != u"-")
            f.type(sheet, u"adminZoneSheetDays"_s, days);
        click(f.in<PrimaryButton>(sheet, u"adminZoneSheetSave"_s));
        const QString method = edit ? u"PATCH"_s : u"POST"_s;
        const QString path = edit ? zonesPath + u"z1/"_s : zonesPath;
        if (sent.isEmpty()) {
            f.harness.settle();
            QTest::qWait(50);
            QCOMPARE(f.backend().requestCount(method, path), 0);
            QVERIFY(testsupport::findChild<AppTextField>(sheet, markedField)->hasError());
            return;
        }
        QVERIFY(f.sheetCloses<AdminZoneSheet>());
        QCOMPARE(f.lastBody(method, path), sent);
    }

    void zoneCard()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            QJsonObject inactive = zone(u"z2"_s, { { "district", "" } });
            inactive.remove("is_active");
            f.backend().on(u"GET"_s, zonesPath, Reply::json(array({ zone(u"z1"_s), inactive })));
        }));
        f.tab(AdminLogisticsScreen::zonesTab);
        QWidget *first = f.card(u"adminZonesList"_s, 0);
        QCOMPARE(labelText(first, u"adminZoneCardTitle"_s), u"Baghdad • Karrada"_s);
        QCOMPARE(labelText(first, u"adminZoneCardSubtitle"_s), u"IQD 3,000 • Estimated days: 2"_s);
        QWidget *second = f.card(u"adminZonesList"_s, 1);
        QCOMPARE(labelText(second, u"adminZoneCardTitle"_s), u"Baghdad • "_s);
        QCOMPARE(testsupport::findChild<Pill>(second, u"adminZoneCardState"_s)->text(), u"Inactive"_s);
        click(f.in<QToolButton>(second, u"adminZoneCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminZoneSheet>());
        QVERIFY(!testsupport::findChild<SwitchRow>(f.sheet<AdminZoneSheet>(), u"adminZoneSheetActive"_s)
                     ->isChecked());
    }

    // ------------------------------------------------------------ applications

    void applicationCard_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("buttons");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("merchantChip");
        QTest::newRow("admin already approved")
            << application(u"a"_s, { { "status", "pending" }, { "admin_decision_status", "approved" } })
            << false << u"pending"_s << u"Merchant review: None"_s;
        QTest::newRow("approved, admin pending") << application(u"a"_s, { { "status", "approved" } }) << false
                                                 << u"approved"_s << u"Merchant review: None"_s;
        QTest::newRow("awaiting the admin")
            << application(u"a"_s) << true << u"pending"_s << u"Merchant review: None"_s;
        QTest::newRow("merchant path without decision")
            << application(u"a"_s, { { "approval_path", "merchant" } }) << true << u"pending"_s
            << u"Merchant review: pending"_s;
        QTest::newRow("unknown status") << application(u"a"_s, { { "status", "on_hold_now" } }) << true
                                        << u"on hold now"_s << u"Merchant review: None"_s;
    }
    void applicationCard()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, buttons);
        QFETCH(QString, status);
        QFETCH(QString, merchantChip);
        Logistics f;
        QVERIFY(f.open([&] { f.backend().on(u"GET"_s, applicationsPath, Reply::json(array({ record }))); }));
        f.tab(AdminLogisticsScreen::applicationsTab);
        QWidget *card = f.card(u"adminDriverApplicationsList"_s);
        QVERIFY(card);
        QCOMPARE(visible(card, u"adminDriverApplicationCardApprove"_s), buttons);
        QCOMPARE(visible(card, u"adminDriverApplicationCardReject"_s), buttons);
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminDriverApplicationCardStatus"_s)->text(), status);
        QCOMPARE(testsupport::findChild<Pill>(card, u"adminDriverApplicationCardMerchantDecision"_s)->text(),
                 merchantChip);
        QCOMPARE(labelText(card, u"adminDriverApplicationCardPlace"_s),
                 u"City: Basra • Service area: Ashar"_s);
        QVERIFY(!visible(card, u"adminDriverApplicationCardExperience"_s));
    }

    void applicationWithoutTime()
    {
        QCOMPARE(AdminDriverApplicationsTab::formatDate(std::nullopt, u"en"_s), u"Not available"_s);
    }

    // Both decisions, with notes and without; a refusal keeps the dialog and the notes;
    // the buttons go once the decision is recorded.
    void reviewDecisions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("approve") << u"Approve"_s << u"  Documents fine "_s
                                 << QJsonObject { { "decision", "approved" }, { "notes", "Documents fine" } };
        QTest::newRow("reject, empty notes")
            << u"Reject"_s << QString() << QJsonObject { { "decision", "rejected" }, { "notes", "" } };
    }
    void reviewDecisions()
    {
        QFETCH(QString, button);
        QFETCH(QString, notes);
        QFETCH(QJsonObject, sent);
        Logistics f;
        QVERIFY(f.open([&] {
            f.backend().on(u"GET"_s, applicationsPath, Reply::json(array({ application(u"a1"_s) })));
        }));
        const QString path = applicationsPath + u"a1/review/"_s;
        f.backend().once(u"PATCH"_s, path, Reply::error(400, u"Documents missing."_s));
        f.backend().on(u"PATCH"_s, path,
                       Reply::json(application(u"a1"_s,
                                               { { "status", sent.value("decision") },
                                                 { "admin_decision_status", sent.value("decision") },
                                                 { "admin_decision_notes", "Done" } })));
        f.tab(AdminLogisticsScreen::applicationsTab);
        click(f.in(f.card(u"adminDriverApplicationsList"_s), u"adminDriverApplicationCard"_s + button));
        QVERIFY(waitUntil([&] { return f.has<QWidget>(u"adminDriverApplicationReview"_s); }));
        f.harness.settle();
        auto *dialog = f.find(u"adminDriverApplicationReview"_s);
        QCOMPARE(labelText(dialog, u"adminDriverApplicationReviewName"_s), u"Applicant a1"_s);
        if (!notes.isEmpty())
            f.type(dialog, u"adminDriverApplicationReviewNotes"_s, notes);
        click(f.in(dialog, u"adminDriverApplicationReviewSave"_s));
        QVERIFY(waitUntil([&] { return message(dialog) == u"Documents missing."_s; }));
        QVERIFY(f.has<QWidget>(u"adminDriverApplicationReview"_s));
        QVERIFY(f.pressable(f.in(dialog, u"adminDriverApplicationReviewSave"_s)));
        click(f.in(dialog, u"adminDriverApplicationReviewSave"_s));
        QVERIFY(waitUntil([&] { return !f.has<QWidget>(u"adminDriverApplicationReview"_s); }));
        QCOMPARE(f.lastBody(u"PATCH"_s, path), sent);
        QVERIFY(waitUntil([&] {
            return !visible(f.card(u"adminDriverApplicationsList"_s), u"adminDriverApplicationCardApprove"_s);
        }));
        QCOMPARE(labelText(f.card(u"adminDriverApplicationsList"_s), u"adminDriverApplicationCardNotes"_s),
                 u"Note: Done"_s);
        // The drivers are loaded again after a decision.
        QVERIFY(waitUntil([&] { return f.backend().requestCount(u"GET"_s, driversPath) >= 2; }));
    }

    // ------------------------------------------------------------ looks

    void looks_data() { addAllLooks(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        Logistics f(locale, { 1280, 900 });
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, shipmentsPath,
                Reply::json(array(
                    { shipment(u"1"_s, u"failed"_s,
                               { { "driver_name", "Karwan" },
                                 { "failed_reason", "Nobody home" },
                                 { "customer_address_snapshot",
                                   QJsonObject { { "city", "Baghdad" }, { "street", "Karrada 12" } } } }),
                      codShipment(u"2"_s, { { "order_company_name", "Star" } }),
                      shipment(u"3"_s, u"pending_assignment"_s) })));
            f.backend().on(
                u"GET"_s, driversPath,
                Reply::json(array(
                    { with(driver(u"d1"_s, u"u1"_s, u"Karwan Aziz"_s),
                           { { "rating_count", 23 }, { "rating_avg", 4.6 }, { "service_area", "Karrada" } }),
                      with(driver(u"d2"_s, u"u2"_s, u"Dilan"_s), { { "status", "banned" } }) })));
            f.backend().on(u"GET"_s, companiesPath,
                           Reply::json(array({ with(company(u"c1"_s, u"o1"_s, u"Star Delivery"_s),
                                                    { { "phone", "+9647701000003" },
                                                      { "service_area", "Baghdad" },
                                                      { "driver_count", 3 } }) })));
            f.backend().on(u"GET"_s, applicationsPath,
                           Reply::json(array({ application(u"a1"_s,
                                                           { { "approval_path", "merchant" },
                                                             { "preferred_merchant_name", "Baghdad Silk" },
                                                             { "experience_notes", "Two years" } }) })));
            f.backend().on(u"GET"_s, zonesPath,
                           Reply::json(array({ zone(u"z1"_s), zone(u"z2"_s, { { "is_active", false } }) })));
        }));
        testsupport::setDark(f.harness, dark);
        const std::array<QString, 5> names { u"admin_logistics_shipments"_s, u"admin_logistics_drivers"_s,
                                             u"admin_logistics_companies"_s,
                                             u"admin_logistics_applications"_s, u"admin_logistics_zones"_s };
        for (int tab = 0; tab < 5; ++tab) {
            f.tab(tab);
            QTest::qWait(50);
            QVERIFY(!testsupport::grabLook(f.window(), names[size_t(tab)], locale, dark).isEmpty());
        }
        f.tab(AdminLogisticsScreen::shipmentsTab);
        QVERIFY(f.manage(0));
        QTest::qWait(350);
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_shipment_sheet"_s, locale, dark).isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminShipmentSheet>(), u"adminShipmentSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QVERIFY(f.manage(1));
        QTest::qWait(350);
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_shipment_sheet_cod"_s, locale, dark).isEmpty());
        // Its form and the cash actions, at the sheet's end.
        auto *bottom = qobject_cast<BottomSheet *>(ModalOverlay::of(f.sheet<AdminShipmentSheet>()));
        QVERIFY(bottom && bottom->scrollArea());
        bottom->scrollArea()->verticalScrollBar()->setValue(
            bottom->scrollArea()->verticalScrollBar()->maximum());
        QTest::qWait(100);
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_shipment_sheet_cod_actions"_s, locale, dark)
                     .isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminShipmentSheet>(), u"adminShipmentSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminShipmentSheet>());
        QVERIFY(f.add<AdminDriverSheet>(AdminLogisticsScreen::driversTab, u"adminDriversAdd"_s));
        QTest::qWait(350);
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_driver_sheet"_s, locale, dark).isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminDriverSheet>(), u"adminDriverSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminDriverSheet>());
        f.tab(AdminLogisticsScreen::companiesTab);
        click(f.in<QToolButton>(f.card(u"adminOrderCompaniesList"_s), u"adminOrderCompanyCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminOrderCompanySheet>());
        QTest::qWait(350);
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_order_company_sheet"_s, locale, dark).isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminOrderCompanySheet>(), u"adminOrderCompanySheetClose"_s));
        QVERIFY(f.sheetCloses<AdminOrderCompanySheet>());
        QVERIFY(f.add<AdminZoneSheet>(AdminLogisticsScreen::zonesTab, u"adminZonesAdd"_s));
        QTest::qWait(350);
        QVERIFY(!testsupport::grabLook(f.window(), u"admin_zone_sheet"_s, locale, dark).isEmpty());
        click(f.in<QToolButton>(f.sheet<AdminZoneSheet>(), u"adminZoneSheetClose"_s));
        QVERIFY(f.sheetCloses<AdminZoneSheet>());
        f.tab(AdminLogisticsScreen::applicationsTab);
        click(f.in(f.card(u"adminDriverApplicationsList"_s), u"adminDriverApplicationCardApprove"_s));
        QVERIFY(waitUntil([&] { return f.has<QWidget>(u"adminDriverApplicationReview"_s); }));
        QTest::qWait(250);
        QVERIFY(
            !testsupport::grabLook(f.window(), u"admin_driver_application_review"_s, locale, dark).isEmpty());
    }
};

KESTOVA_TEST(AdminLogisticsScreenTest)
#include "admin_logistics_screen_test.moc"
