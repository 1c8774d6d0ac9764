/*
 * Drives the logistics section against a scripted backend and checks what it shows and what it
 * sends: the order of urgency, the loading, failed, empty and content states, the cards, the
 * confirmations and the screenshots. The two urgency tests pass parsed records straight to the
 * screen's functions. The others each build their own Logistics, script replies, open the section
 * and then compare widgets or recorded requests. A reply set with once() answers one request and
 * one set with on() stands until replaced, so the order of scripting and clicking matters.
 */
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "support_app/reading_order.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_logistics_fixture.h"

#include <QAction>
#include <QPushButton>

// The fixtures' helpers are seen in this file only, also where it shares a unity batch.
namespace adminlogisticsscreentest {

using namespace logisticstest;

// Qt Test runs a slot whose name ends in "_data" first and then its partner once for each row. The
// console is a local of the test function, so rows share no backend, provider or window.
class AdminLogisticsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ------------------------------------------------------------ urgency

    void urgency_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<int>("score");
        // Three is the highest score in this table. The row has no failure reason, so the status
        // alone is enough for it.
        QTest::newRow("failed without reason") << shipment(u"a"_s, u"failed"_s) << 3;
        // Collected cash scores 2 until it is settled. The customer's confirmation does not settle
        // it, while "completed" in the next row brings the score down to 0.
        QTest::newRow("cash collected, customer confirmed")
            << codShipment(u"a"_s, { { "cod_collection_status", "customer_confirmed" } }) << 2;
        QTest::newRow("cash settled")
            << codShipment(u"a"_s, { { "cod_collection_status", "completed" } }) << 0;
        QTest::newRow("cash not collected") << codShipment(u"a"_s, { { "cod_cash_collected", false } }) << 0;
        // A text "true" is not the JSON boolean, and the expected 0 fixes that such a record
        // counts as not collected.
        QTest::newRow("cash collected as text \"true\"")
            << codShipment(u"a"_s, { { "cod_cash_collected", "true" } }) << 0;
        // The record keeps "cod_cash_collected": true and changes only the payment method, which
        // shows that the flag counts for nothing on an order paid by card.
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
        // The scores in the given order are 0, 1, 2, 0, 3, 2, 3. Each score except 1 occurs twice,
        // so an unstable sort could swap a pair and break the expected order.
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
        // By score this reads 5 and 7 with 3, then 3 and 6 with 2, then 2 with 1, then 1 and 4
        // with 0.
        QCOMPARE(order, (QStringList { u"5"_s, u"7"_s, u"3"_s, u"6"_s, u"2"_s, u"1"_s, u"4"_s }));
    }

    // ------------------------------------------------------------ frame

    // The five lists load one after another in their order, and the tabs are labelled.
    void startLoadsInOrder()
    {
        Logistics f;
        QVERIFY(f.open());
        QStringList lists;
        // Opening the console also requests things outside the section. The filter keeps admin
        // paths without the dashboard and cuts the API prefix, so that the rest can be compared
        // with the path constants.
        for (const QString &path : f.pathsInOrder()) {
            if (path.startsWith(u"/api/v1/admin/"_s) && !path.contains(u"dashboard"_s))
                lists.append(path.mid(QStringLiteral("/api/v1/").size()));
        }
        // The whole list is compared, so a list loaded twice or an additional admin list fails the
        // test as well as a wrong order.
        QCOMPARE(lists,
                 (QStringList { driversPath, companiesPath, applicationsPath, shipmentsPath, zonesPath }));
        auto *tabs = f.find<TabBar>(u"adminLogisticsTabs"_s);
        QCOMPARE(tabs->count(), 5);
        // No tab has been chosen yet, so this also fixes that the section opens on the shipments.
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
        // The zones load last and get a text of their own. Finding that text on the page proves
        // that the last failure is shown and not the first.
        QVERIFY(f.open([&] {
            for (const QString &path : { driversPath, companiesPath, applicationsPath, shipmentsPath })
                f.backend().once(u"GET"_s, path, Reply::error(503, u"Resting."_s));
            f.backend().once(u"GET"_s, zonesPath, Reply::error(503, u"Zones are resting."_s));
        }));
        QCOMPARE(f.state(u"adminLogistics"_s), PageStates::State::failed);
        QCOMPARE(f.find<NetworkErrorWidget>(u"adminLogisticsError"_s)->message(), u"Zones are resting."_s);
        // The five single failures are used up by now. On the retry the drivers bring one record,
        // and the other lists fall back to their standing empty replies.
        f.backend().on(u"GET"_s, driversPath,
                       Reply::json(QJsonArray { driver(u"d1"_s, u"u1"_s, u"Karwan"_s) }));
        // Without this the dashboard request made while opening would satisfy the count below,
        // whatever the retry did.
        f.backend().clearRequests();
        click(f.find<NetworkErrorWidget>(u"adminLogisticsError"_s)->retryButton());
        QVERIFY(waitUntil([&] { return f.state(u"adminLogistics"_s) == PageStates::State::content; }));
        QVERIFY(f.backend().requestCount(u"GET"_s, u"admin/dashboard/"_s) >= 1);
        // The shipments answered with nothing, yet the page has left its failed state: one held
        // driver is enough to bring the tabs.
        QCOMPARE(f.state(u"adminShipments"_s), PageStates::State::empty);
        f.tab(AdminLogisticsScreen::driversTab);
        QCOMPARE(f.rows(u"adminDriversList"_s).size(), 1);
    }

    // A tab whose own load failed shows that failure with a retry, never an empty list,
    // while the tabs that loaded show their lists or empty states.
    void tabLoadFailureShowsErrorNotEmpty()
    {
        Logistics f;
        // The shipments bring a record, so the page as a whole has content and the drivers'
        // failure has to appear inside their own tab.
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
        // The companies answered with an empty list, which must look different from a list that
        // failed to load.
        f.tab(AdminLogisticsScreen::companiesTab);
        QCOMPARE(f.state(u"adminOrderCompanies"_s), PageStates::State::empty);
        f.tab(AdminLogisticsScreen::driversTab);
        // The new reply has to be in place before the retry is pressed, since the press sends the
        // request.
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
            // Only the first request for the applications fails. The retry gets the standing
            // reply, which is replaced below with one application.
            f.backend().once(u"GET"_s, applicationsPath, Reply::error(500, u"Applications unavailable."_s));
            f.backend().on(u"GET"_s, zonesPath, Reply::json(array({ zone(u"z1"_s) })));
        }));
        f.tab(AdminLogisticsScreen::applicationsTab);
        QCOMPARE(f.state(u"adminDriverApplications"_s), PageStates::State::failed);
        f.backend().on(u"GET"_s, applicationsPath, Reply::json(array({ application(u"a1"_s) })));
        click(f.find<NetworkErrorWidget>(u"adminDriverApplicationsError"_s)->retryButton());
        // Waiting for the row, and not merely for the error to go, makes sure that the reloaded
        // list has reached the tab before the empty text is checked.
        QVERIFY(waitUntil([&] { return f.rows(u"adminDriverApplicationsList"_s).size() == 1; }));
        QVERIFY(!f.shows(u"adminDriverApplicationsEmpty"_s));
    }

    // A tab shows its loading state until its own list answers: while the shipments are
    // on their way (the lists load one after another), never "No shipments yet".
    void tabLoadsUntilItsOwnListAnswers()
    {
        Logistics f;
        f.start();
        QVERIFY(f.idle());
        // The console has already started by now. The reset drops what the provider holds, so that
        // entering the section begins from lists without an answer.
        f.harness.read<AdminProvider>().reset();
        // A driver held keeps the page itself from its loading state.
        f.backend().on(u"GET"_s, driversPath,
                       Reply::json(QJsonArray { driver(u"d1"_s, u"u1"_s, u"Karwan"_s) }));
        f.backend().on(u"GET"_s, shipmentsPath, Reply::json(array({ shipment(u"1"_s, u"in_transit"_s) })));
        // The shipments request is recorded but gets no answer until stopHolding(), which freezes
        // the chain of loads at its fourth step.
        f.backend().hold(u"GET"_s, shipmentsPath);
        f.backend().clearRequests();
        f.window()->findChild<AdminShellScreen *>()->selectSection(AdminShellScreen::logisticsSection);
        // Once this request is seen, the drivers, companies and applications have answered and the
        // zones have not been asked for. The checks below use all three situations: answered,
        // under way and still waiting.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, shipmentsPath, 1));
        f.harness.settle();
        QCOMPARE(f.state(u"adminShipments"_s), PageStates::State::loading);
        f.tab(AdminLogisticsScreen::driversTab);
        QCOMPARE(f.state(u"adminDrivers"_s), PageStates::State::content);
        f.tab(AdminLogisticsScreen::companiesTab);
        QCOMPARE(f.state(u"adminOrderCompanies"_s), PageStates::State::empty);
        f.tab(AdminLogisticsScreen::zonesTab);
        // The zones have not been requested yet at this point. Waiting for a turn has to look like
        // loading, not like an empty list.
        QCOMPARE(f.state(u"adminZones"_s), PageStates::State::loading);
        // Releasing the shipments lets the chain go on to the zones, whose empty reply then turns
        // their tab from loading to empty.
        f.backend().stopHolding(u"GET"_s, shipmentsPath);
        QVERIFY(f.idle());
        QCOMPARE(f.state(u"adminZones"_s), PageStates::State::empty);
        f.tab(AdminLogisticsScreen::shipmentsTab);
        QCOMPARE(f.state(u"adminShipments"_s), PageStates::State::content);
    }

    // Another operation's failure (a dashboard reload after a change) while a tab's list
    // loads is never shown as that tab's failure.
    void anotherOperationsFailureIsNotTheTabs()
    {
        Logistics f;
        QVERIFY(f.open());
        AdminProvider &admin = f.harness.read<AdminProvider>();
        // Drops the lists loaded by open(), so that the drivers' tab has to wait for the held
        // request.
        admin.reset();
        f.backend().hold(u"GET"_s, driversPath);
        f.backend().on(u"GET"_s, "admin/dashboard/", Reply::error(500, u"Dashboard down"_s));
        // The change itself succeeds. Only the dashboard reload that follows it fails, which makes
        // the failure belong to another operation than the drivers' load.
        f.backend().on(u"PATCH"_s, "admin/refunds/r1/",
                       Reply::json(QJsonObject { { "id", "r1" }, { "status", "approved" } }));
        f.tab(AdminLogisticsScreen::driversTab);
        f.backend().clearRequests();
        f.list(u"adminDriversList"_s)->refreshAction()->trigger();
        // The refund must be changed while the drivers' request is under way, so its arrival is
        // awaited first.
        QVERIFY(f.backend().waitForRequests(u"GET"_s, driversPath, 1));
        testsupport::runSync(admin.updateRefund(u"r1"_s, u"approved"_s));
        // Proves that the provider really carries the other failure. Without this check the ones
        // below could pass because nothing had gone wrong.
        QCOMPARE(admin.errorMessage(), std::optional<QString>(u"Dashboard down"_s));
        f.backend().stopHolding(u"GET"_s, driversPath);
        QVERIFY(f.idle());
        // The tab follows the holder on its next rebuild, which a busy machine may delay.
        QVERIFY(waitUntil([&] { return f.state(u"adminDrivers"_s) == PageStates::State::empty; }));
        // Neither the tab nor the window's message bar takes the dashboard's failure; the
        // drivers' own load succeeded. (The bar is shared by the whole window, so only the
        // other operation's failure is looked for there.)
        QVERIFY(!admin.loadError(AdminProvider::Held::drivers));
        QVERIFY2(!message(f.screen()).contains(u"Dashboard down"_s), qPrintable(message(f.screen())));
    }

    // Leaving the section during the start stops the loads not yet started.
    void leavingStopsTheStart()
    {
        Logistics f;
        f.start();
        QVERIFY(f.idle());
        f.harness.read<AdminProvider>().reset();
        // The delay leaves time to change the section between the first request and its answer. A
        // prompt answer could let the next load start before the section is left.
        f.backend().on(u"GET"_s, driversPath,
                       Reply::json(QJsonArray {}).withDelay(std::chrono::milliseconds(300)));
        f.backend().clearRequests();
        auto *shell = f.window()->findChild<AdminShellScreen *>();
        shell->selectSection(AdminShellScreen::logisticsSection);
        // One request is enough: it shows that the chain has started, and the drivers are its
        // first step.
        QVERIFY(f.backend().waitForRequests(1));
        // The profile page loads none of the logistics lists itself.
        shell->selectSection(AdminShellScreen::profileSection);
        // The wait is twice the 300 ms delay, so the drivers' answer arrives within it and a chain
        // that was still alive would go on to the companies.
        QTest::qWait(600);
        for (const QString &path : { companiesPath, applicationsPath, shipmentsPath, zonesPath })
            QCOMPARE(f.backend().requestCount(u"GET"_s, path), 0);
    }

    // ------------------------------------------------------------ shipments

    void shipmentCardsAndSummary()
    {
        Logistics f;
        // The scores are 0, 2, 3 and 0, so the cards appear as 3, 2, 1, 4. Shipments 1 and 4 tie
        // and keep their places from the reply.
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
        // The canceled shipment has a failure reason too but is not counted, so recovery follows
        // the status and not the reason.
        QCOMPARE(f.find<Pill>(u"adminShipmentsSummaryRecovery"_s)->text(), u"Needs recovery: 1"_s);
        QCOMPARE(f.find<Pill>(u"adminShipmentsSummaryCod"_s)->text(), u"Needs COD review: 1"_s);

        // Failed first: its alert holds only "Needs recovery"; no merchant phone line.
        QWidget *failed = f.card(u"adminShipmentsList"_s, 0);
        // The expected text includes the isolate characters U+2066 and U+2069, which keep the
        // code's left-to-right order inside right-to-left text.
        QCOMPARE(testsupport::findChild<Pill>(failed, u"adminShipmentCardCode"_s)->text(),
                 u"\u2066KST-3\u2069"_s);
        QCOMPARE(testsupport::findChild<Pill>(failed, u"adminShipmentCardStatus"_s)->color(),
                 toneColor(Tone::danger));
        QVERIFY(visible(failed, u"adminShipmentCardNeedsRecovery"_s));
        // The record has no reason, so the line must be hidden rather than shown with nothing
        // behind its label.
        QVERIFY(!visible(failed, u"adminShipmentCardFailedReason"_s));
        QVERIFY(!visible(failed, u"adminShipmentCardNeedsCod"_s));
        QVERIFY(!visible(failed, u"adminShipmentCardMerchantPhone"_s));
        QCOMPARE(labelText(failed, u"adminShipmentCardAssignment"_s), u"Unassigned"_s);

        QWidget *cod = f.card(u"adminShipmentsList"_s, 1);
        QVERIFY(visible(cod, u"adminShipmentCardNeedsCod"_s));
        // This record names a company and no driver, so the company stands as the assignment. With
        // neither, as on the card above, it reads "Unassigned".
        QCOMPARE(labelText(cod, u"adminShipmentCardAssignment"_s), u"Delivery company: Star"_s);
        QCOMPARE(labelText(cod, u"adminShipmentCardTotal"_s), u"IQD 42,000"_s);

        // Equal scores keep the server's order; the driver wins over the company.
        QWidget *transit = f.card(u"adminShipmentsList"_s, 2);
        QCOMPARE(labelText(transit, u"adminShipmentCardAssignment"_s), u"Driver: Karwan"_s);
        QVERIFY(!visible(transit, u"adminShipmentCardNeedsRecovery"_s));
        // The parent of the alert is checked, so that no empty frame is left on a card that has
        // nothing to warn about.
        QVERIFY(!testsupport::findChild<QWidget>(transit, u"adminShipmentCardAlert"_s)
                     ->parentWidget()
                     ->isVisibleTo(transit));

        QWidget *canceled = f.card(u"adminShipmentsList"_s, 3);
        // A canceled shipment has the same danger color as a failed one, although it scores 0 and
        // sorts last.
        QCOMPARE(testsupport::findChild<Pill>(canceled, u"adminShipmentCardStatus"_s)->color(),
                 toneColor(Tone::danger));
        QCOMPARE(labelText(canceled, u"adminShipmentCardFailedReason"_s), u"Failed reason: Customer away"_s);
        // The code is shown as words: "NO_ANSWER" becomes "no answer".
        QCOMPARE(labelText(canceled, u"adminShipmentCardExceptionCode"_s), u"Exception code: no answer"_s);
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
        // Seven copies of one review are more than the card shows; the row that uses them expects
        // five.
        QJsonArray seven;
        for (int i = 0; i < 7; ++i)
            seven.append(review);
        QTest::newRow("no ratings") << QJsonObject { { "rating_count", 0 } } << QString() << 0 << false;
        // A null average is read as 0.0, and the line still appears because the count is above
        // zero.
        QTest::newRow("count without average")
            << QJsonObject { { "rating_count", 3 }, { "rating_avg", QJsonValue() } } << u"0.0 (3 reviews)"_s
            << 0 << false;
        // The average is shown with one decimal, so 4.46 reads 4.5. The count in the text is the
        // server's 12, not the seven reviews sent along.
        QTest::newRow("one decimal, seven ratings show five")
            << QJsonObject { { "rating_count", 12 }, { "rating_avg", 4.46 }, { "recent_ratings", seven } }
            << u"4.5 (12 reviews)"_s << 5 << false;
        QTest::newRow("banned") << QJsonObject { { "status", "banned" } } << QString() << 0 << true;
        // The card has to cope with a status it has no text for: underscores become spaces, and
        // the driver counts as not banned, so Ban is offered.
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
        // The row's `extra` is laid over the two common fields, and the result over the driver
        // record. Each row therefore states only what differs, and the vehicle, phone and shipment
        // lines are the same for all of them.
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, driversPath,
                Reply::json(array({ merged(
                    driver(u"d1"_s, u"u1"_s, u"Karwan"_s),
                    merged({ { "service_area", "Karrada" }, { "active_shipment_count", 2 } }, extra)) })));
        }));
        f.tab(AdminLogisticsScreen::driversTab);
        QWidget *card = f.card(u"adminDriversList"_s);
        QCOMPARE(labelText(card, u"adminDriverCardVehicle"_s), u"motorbike • Karrada"_s);
        QCOMPARE(labelText(card, u"adminDriverCardPhone"_s), u"Phone number: \u2066+9647711111111\u2069"_s);
        QCOMPARE(labelText(card, u"adminDriverCardActiveShipments"_s), u"Active shipments: 2"_s);
        // An empty expectation means that the line must be hidden; its text is compared only when
        // one is expected.
        QCOMPARE(visible(card, u"adminDriverCardRating"_s), !rating.isEmpty());
        if (!rating.isEmpty())
            QCOMPARE(labelText(card, u"adminDriverCardRating"_s), rating);
        QCOMPARE(visible(card, u"adminDriverCardRatings"_s), ratingRows > 0);
        // Counting the widgets instead of finding one works for zero as well, and catches a list
        // that is not cut at five.
        QCOMPARE(card->findChildren<QWidget *>(u"adminDriverCardRatingRow"_s).size(), ratingRows);
        QCOMPARE(visible(card, u"adminDriverCardBan"_s), !banned);
        QCOMPARE(visible(card, u"adminDriverCardUnban"_s), banned);
        if (extra.value("status").toString() == u"on_leave"_s)
            QCOMPARE(testsupport::findChild<Pill>(card, u"adminDriverCardStatus"_s)->text(), u"on leave"_s);
    }

    // A vehicle and plate typed with a direction control in it: the service area after it
    // on the card's line stands where it would without the control.
    void vehicleKeepsItsDirectionControlsToItself_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("area");
        // The override is the last character of the plate and is not closed, so it has nothing of
        // the plate left to act on. If it leaked, it would reverse the service area that follows.
        QTest::newRow("right-to-left override in a plate")
            << u"en"_s << u"Kia 12-345\u202E"_s << u"Karrada East"_s;
        QTest::newRow("right-to-left embedding in a plate")
            << u"en"_s << u"Kia \u202B12-345"_s << u"Karrada East"_s;
        // The Arabic rows test the opposite direction: a left-to-right control inside text that
        // runs from right to left. In the last row the control stands in the middle of the plate
        // and a Latin area follows.
        QTest::newRow("left-to-right override in an Arabic plate")
            << u"ar"_s << u"كيا ١٢٣\u202D"_s << u"الكرادة الشرقية"_s;
        QTest::newRow("left-to-right isolate in an Arabic plate")
            << u"ar"_s << u"كيا \u2066١٢٣"_s << u"Karrada East"_s;
    }

    void vehicleKeepsItsDirectionControlsToItself()
    {
        QFETCH(QString, locale);
        QFETCH(QString, vehicle);
        QFETCH(QString, area);
        Logistics f(locale);
        QVERIFY(f.open([&] {
            f.backend().on(
                u"GET"_s, driversPath,
                Reply::json(array({ merged(driver(u"d1"_s, u"u1"_s, u"Karwan"_s),
                                           { { "vehicle_type", vehicle }, { "service_area", area } }) })));
        }));
        f.tab(AdminLogisticsScreen::driversTab);
        auto *line
            = testsupport::findChild<QLabel>(f.card(u"adminDriversList"_s), u"adminDriverCardVehicle"_s);
        // The area has to come last on the line, because the measurement below is about what
        // stands outside the vehicle text.
        QVERIFY(line->text().endsWith(area));
        // Half a pixel is allowed for rounding. A larger shift means that the control reached
        // beyond the vehicle, and the message then prints the distance and the line.
        const qreal shift = testsupport::shiftOutside(line, vehicle);
        QVERIFY2(shift < 0.5, qPrintable(u"moved by %1 px: %2"_s.arg(shift).arg(line->text())));
    }

    // Ban, unban and delete ask first; "cancel" sends nothing; a failure says which.
    void driverConfirmations_data()
    {
        // `button` completes an object name: "Ban" gives "adminDriverCardBan". `sent` is the
        // expected request body and is empty for the deletion, where no body is compared.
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
        const QJsonObject stored = merged(driver(u"d1"_s, u"u1"_s, u"Karwan"_s), { { "status", status } });
        QVERIFY(f.open([&] { f.backend().on(u"GET"_s, driversPath, Reply::json(array({ stored }))); }));
        f.tab(AdminLogisticsScreen::driversTab);
        const QString path = driversPath + u"d1/"_s;
        // The first round answers "no". The harness is drained before counting, so that a request
        // sent by mistake has the chance to be recorded.
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCard"_s + button));
        QVERIFY(f.answer(false));
        QVERIFY(f.harness.drain());
        QCOMPARE(f.backend().requestCount(method, path), 0);

        // The second round confirms and gets an error. The message names the action and adds the
        // server's detail, as in "Failed to ban driver: Nope."
        f.backend().once(method, path, Reply::error(400, u"Nope."_s));
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCard"_s + button));
        QVERIFY(f.answer(true));
        QVERIFY(waitUntil([&] { return message(f.window()) == failure; }));
        if (!sent.isEmpty())
            QCOMPARE(f.lastBody(method, path), sent);

        // The third round succeeds after 300 ms. The delay keeps the request open long enough to
        // see the buttons disabled. For a change of status the reply is the stored record with the
        // new status laid over it.
        f.backend().on(method, path,
                       (method == u"DELETE" ? Reply::empty(204) : Reply::json(merged(stored, sent)))
                           .withDelay(std::chrono::milliseconds(300)));
        // The failed request has to be over and the button usable again, or the click would do
        // nothing. The card is fetched anew in case it was rebuilt meanwhile.
        QVERIFY(f.pressable(f.in(f.card(u"adminDriversList"_s), u"adminDriverCard"_s + button)));
        click(f.in(f.card(u"adminDriversList"_s), u"adminDriverCard"_s + button));
        QVERIFY(f.answer(true));
        // The driver's buttons wait while the request runs.
        QVERIFY(!f.in(f.card(u"adminDriversList"_s), u"adminDriverCardDelete"_s)->isEnabled());
        if (method == u"DELETE") {
            QVERIFY(waitUntil([&] { return f.state(u"adminDrivers"_s) == PageStates::State::empty; }));
        } else {
            // The opposite button shows that the card has taken over the new status: after a ban,
            // Unban is visible.
            const QString other = button == u"Ban" ? u"adminDriverCardUnban"_s : u"adminDriverCardBan"_s;
            QVERIFY(waitUntil([&] { return visible(f.card(u"adminDriversList"_s), other); }));
        }
    }

    // The card; deletion is in the sheet, after a confirmation; a failed delete keeps it.
    void companyCardAndDelete()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            // The phone is made of blanks and the area is empty. Both lines must be hidden, so a
            // phone of blanks counts as no phone.
            f.backend().on(u"GET"_s, companiesPath,
                           Reply::json(array({ merged(company(u"c1"_s, u"o1"_s, u"Star"_s),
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
        // The single error is scripted before the first press, but the "no" sends nothing. It
        // therefore waits for the second press, which is confirmed.
        f.backend().once(u"DELETE"_s, companiesPath + u"c1/"_s, Reply::error(400, u"Shipments under way."_s));
        // It asks first: "no" deletes nothing.
        click(f.in(sheet, u"adminOrderCompanySheetDelete"_s));
        QVERIFY(f.answer(false));
        // A short pause gives a wrongly sent request time to arrive before the count is taken.
        QTest::qWait(100);
        QCOMPARE(f.backend().requestCount(u"DELETE"_s, companiesPath + u"c1/"_s), 0);
        QVERIFY(f.sheet<AdminOrderCompanySheet>());
        click(f.in(sheet, u"adminOrderCompanySheetDelete"_s));
        QVERIFY(f.answer(true));
        // The message is looked up from the sheet, which stays open after the failure so that the
        // deletion can be tried again.
        QVERIFY(waitUntil([&] { return message(sheet) == u"Shipments under way."_s; }));
        QVERIFY(f.sheet<AdminOrderCompanySheet>());
        f.backend().on(u"DELETE"_s, companiesPath + u"c1/"_s, Reply::empty(204));
        // The button must have come back after the failed request before it is pressed a third
        // time.
        QVERIFY(f.pressable(f.in(sheet, u"adminOrderCompanySheetDelete"_s)));
        click(f.in(sheet, u"adminOrderCompanySheetDelete"_s));
        QVERIFY(f.answer(true));
        // After success the sheet closes by itself, and the company's tab turns empty because its
        // one record is gone.
        QVERIFY(f.sheetCloses<AdminOrderCompanySheet>());
        QVERIFY(waitUntil([&] { return f.state(u"adminOrderCompanies"_s) == PageStates::State::empty; }));
    }

    // ------------------------------------------------------------ zones

    void zoneCard()
    {
        Logistics f;
        QVERIFY(f.open([&] {
            // This zone has an empty district and no "is_active" key at all. A missing flag counts
            // as inactive, and the title drops the separator together with the district.
            QJsonObject inactive = zone(u"z2"_s, { { "district", "" } });
            inactive.remove("is_active");
            f.backend().on(u"GET"_s, zonesPath, Reply::json(array({ zone(u"z1"_s), inactive })));
        }));
        f.tab(AdminLogisticsScreen::zonesTab);
        QWidget *first = f.card(u"adminZonesList"_s, 0);
        QCOMPARE(labelText(first, u"adminZoneCardTitle"_s), u"Baghdad • Karrada"_s);
        QCOMPARE(labelText(first, u"adminZoneCardSubtitle"_s), u"IQD 3,000 • Estimated days: 2"_s);
        QWidget *second = f.card(u"adminZonesList"_s, 1);
        QCOMPARE(labelText(second, u"adminZoneCardTitle"_s), u"Baghdad"_s);
        QCOMPARE(testsupport::findChild<Pill>(second, u"adminZoneCardState"_s)->text(), u"Inactive"_s);
        // The edit sheet has to agree with the card: a zone without the flag opens with its switch
        // off, so that saving would not activate it unasked.
        click(f.in<QToolButton>(second, u"adminZoneCardEdit"_s));
        QVERIFY(f.sheetOpens<AdminZoneSheet>());
        QVERIFY(!testsupport::findChild<SwitchRow>(f.sheet<AdminZoneSheet>(), u"adminZoneSheetActive"_s)
                     ->isChecked());
    }

    void looks_data() { testsupport::addLookRows(); }
    void looks()
    {
        QFETCH(QString, locale);
        QFETCH(bool, dark);
        // User data that equals a table text: a company's service area as its owner typed it.
        // The vehicle type as it was typed in the driver's sheet, not a code of the server.
        const testsupport::AllowShownTexts userData { { u"Baghdad"_s, u"motorbike"_s } };
        Logistics f(locale, { 1280, 900 });
        // The theme is set before the section opens, so its widgets are built with the colors of
        // the row.
        testsupport::setDark(f.harness, dark);
        QVERIFY(f.open([&] { scriptLooks(f); }));
        // Names and tabs are matched by position: the picture called names[i] is taken on tabs[i].
        // Keep both arrays in the same order and of the same length.
        const std::array<QString, 4> names { u"admin_logistics_shipments"_s, u"admin_logistics_drivers"_s,
                                             u"admin_logistics_companies"_s, u"admin_logistics_zones"_s };
        const std::array<int, 4> tabs { AdminLogisticsScreen::shipmentsTab, AdminLogisticsScreen::driversTab,
                                        AdminLogisticsScreen::companiesTab, AdminLogisticsScreen::zonesTab };
        for (size_t i = 0; i < tabs.size(); ++i) {
            f.tab(tabs[i]);
            f.harness.settle();
            QVERIFY(!testsupport::grabLook(f.window(), names[i], locale, dark).isEmpty());
        }
    }
};

// Registers the class with the test runner. The generated moc source is included after it, outside
// the namespace, because a class with Q_OBJECT in a .cpp file needs that code in the same file.
KESTOVA_TEST(AdminLogisticsScreenTest)

} // namespace adminlogisticsscreentest
#include "admin_logistics_screen_test.moc"
