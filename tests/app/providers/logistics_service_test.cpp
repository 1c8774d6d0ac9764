/*
 * Tests a LogisticsProvider through its real repository and API classes, with a scripted backend
 * giving the HTTP answers. Each test builds a Logistics fixture, registers replies by method and
 * path, runs a provider coroutine, and then compares the provider's lists and overview, the
 * requests sent and the notifications logged. The tests cover how shipments are split into views
 * and ranked, what a status or availability change sends and keeps, and what happens when a load
 * or change fails or the user leaves midway. Replies must be registered before the call that needs
 * them, and a fixed clock keeps the age-based scores repeatable.
 */
#include "apis/logistics_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/base/per_user_providers.h"
#include "providers/logistics_provider.h"
#include "repositories/logistics_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Used both as the provider's clock and as the base for creation times, so ages come out exact. It
// has whole seconds because Qt::ISODate text carries no milliseconds.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Member order matters: api, repository, provider and log each take a reference or pointer to
// something declared above them or in the base. Destruction runs the other way, so the log goes
// before the provider it listens to.
struct Logistics : ServiceBackend
{
    void loadShipments(const QJsonArray &shipments)
    {
        backend.once("GET", "driver/shipments/", Reply::json(shipments));
        runSync(provider.loadShipments());
        // Drops the notifications of the setup load, so a test counts those of the call it is
        // about. The requests already made still count in the backend.
        log.clear();
    }

    void loadOverview(const QJsonObject &overview)
    {
        backend.once("GET", "driver/overview/", Reply::json(overview));
        runSync(provider.loadOverview());
        log.clear();
    }

    QString photo()
    {
        const QString path = folder.path() + QStringLiteral("/proof.jpg");
        QFile file(path);
        // QVERIFY cannot be used here, because it returns without a value and this method must
        // return a path; qFatal ends the run instead. The file is closed when the method returns,
        // so the bytes are on disk before an upload reads them.
        if (!file.open(QIODevice::WriteOnly) || file.write("JPEG") != 4)
            qFatal("cannot write the photo");
        return path;
    }

    QTemporaryDir folder;
    LogisticsApi api { client };
    LogisticsRepository repository { api };
    PerUserProviders perUser;
    LogisticsProvider provider { repository, perUser, [] { return now; } };
    // Takes a snapshot at each notification: "busy" while a call runs, otherwise the shipment ids.
    // An idle provider with no shipments therefore logs an empty string, which is not the same as
    // logging nothing.
    NotificationLog log { &provider, [this] {
                             return provider.isBusy() ? QStringLiteral("busy") : idsOf(provider.shipments());
                         } };
};

// A shipment "<id>" of a status; "-" for no coordinates; minutes before now, or -1 for
// no creation time.
QJsonObject shipment(const QString &id, const QString &status, double latitude = 33.3152,
                     double longitude = 44.3661, int minutesAgo = 1)
{
    // A NaN latitude leaves out the whole address snapshot, whatever the longitude is. The test
    // must be isnan, since NaN compares unequal even to itself.
    QJsonObject json = withId(id, { { "current_status", status } });
    if (!std::isnan(latitude))
        json.insert(QStringLiteral("customer_address_snapshot"),
                    QJsonObject { { "latitude", latitude }, { "longitude", longitude } });
    // Because -1 means no creation time, this helper cannot express one minute in the future;
    // other negative values give a later time, as -30 does for half an hour ahead.
    if (minutesAgo != -1)
        json.insert(QStringLiteral("created_at"), now.addSecs(-60 * minutesAgo).toString(Qt::ISODate));
    return json;
}

const double none = std::nan("");

// The starting overview for the change tests. Its texts and figures differ from those in the
// answers, so a comparison shows whether a field was kept or replaced.
QJsonObject overviewJson(const QString &status)
{
    return {
        { "profile",
          QJsonObject { { "status", status },
                        { "vehicle_type", "motorcycle" },
                        { "phone", "0770" },
                        { "service_area", "Karrada" } } },
        { "completed_driver_fees_minor", 5000 },
        { "open_assignments_count", 3 },
    };
}

} // namespace

Q_DECLARE_METATYPE(QJsonArray)

class LogisticsServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default before any load is online, so a later offline result can come from an answer but
    // not from a fresh provider.
    void newHolderIsOnlineAndEmptyWithoutRequests()
    {
        Logistics f;
        QVERIFY(f.provider.isOnline());
        QVERIFY(f.provider.shipments().isEmpty());
        QVERIFY(f.provider.assignmentQueue().isEmpty());
        QVERIFY(f.provider.openShipments().isEmpty());
        QVERIFY(f.provider.completedShipments().isEmpty());
        QCOMPARE(f.backend.requestCount(), 0);
    }

    // The queue takes three statuses and the completed view four; whatever else arrives falls into
    // the open view. That includes a status the app does not know and "Delivered" with a capital,
    // because the match is case-sensitive.
    void views_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("view");
        QTest::newRow("assigned") << "assigned"
                                  << "queue";
        QTest::newRow("accepted") << "accepted"
                                  << "queue";
        QTest::newRow("ready for pickup") << "ready_for_pickup"
                                          << "queue";
        QTest::newRow("picked up") << "picked_up"
                                   << "open";
        QTest::newRow("in transit") << "in_transit"
                                    << "open";
        QTest::newRow("pending assignment") << "pending_assignment"
                                            << "open";
        QTest::newRow("unknown") << "teleported"
                                 << "open";
        QTest::newRow("case differs") << "Delivered"
                                      << "open";
        QTest::newRow("delivered") << "delivered"
                                   << "completed";
        QTest::newRow("failed") << "failed"
                                << "completed";
        QTest::newRow("canceled") << "canceled"
                                  << "completed";
        QTest::newRow("completed") << "completed"
                                   << "completed";
    }

    // Every shipment lands in exactly one of the three views.
    void views()
    {
        QFETCH(QString, status);
        QFETCH(QString, view);
        Logistics f;
        f.loadShipments({ shipment(QStringLiteral("s1"), status) });
        // Collects the name of each view that holds the shipment and compares the whole list, so
        // landing in two views fails just as landing in none does.
        QStringList in;
        if (!f.provider.assignmentQueue().isEmpty())
            in.append(QStringLiteral("queue"));
        if (!f.provider.openShipments().isEmpty())
            in.append(QStringLiteral("open"));
        if (!f.provider.completedShipments().isEmpty())
            in.append(QStringLiteral("completed"));
        QCOMPARE(in, QStringList { view });
    }

    // Loads the two kinds interleaved, so each view must filter without reordering: d1 p1 d2 p2
    // gives "p1 p2" and "d1 d2".
    void viewsKeepLoadedOrder()
    {
        Logistics f;
        f.loadShipments({ shipment("d1", "delivered"), shipment("p1", "picked_up"), shipment("d2", "failed"),
                          shipment("p2", "in_transit") });
        QCOMPARE(idsOf(f.provider.openShipments()), QStringLiteral("p1 p2"));
        QCOMPARE(idsOf(f.provider.completedShipments()), QStringLiteral("d1 d2"));
    }

    // The queue is sorted by ascending score: rank times 1,000,000, plus distance times 1,000,
    // plus age in minutes. Ready for pickup ranks 0, assigned 1 and accepted 2. The terms are not
    // capped, so a large distance or age can outweigh the term before it.
    void queueOrder_data()
    {
        QTest::addColumn<QJsonArray>("loaded");
        QTest::addColumn<QString>("queue");

        // Without coordinates and creation time a ready shipment scores 1,998,999: behind
        // an assigned one at the centre (1,000,001), ahead of an accepted one (2,000,001).
        QTest::newRow("terms simply add") << QJsonArray { shipment("accepted", "accepted"),
                                                          shipment("ready", "ready_for_pickup", none, 0, -1),
                                                          shipment("assigned", "assigned") }
                                          << "assigned ready accepted";
        // With equal place and age only the rank differs: c scores 1, b 1,000,001 and a 2,000,001,
        // the reverse of the loaded order.
        QTest::newRow("rank leads") << QJsonArray { shipment("a", "accepted"), shipment("b", "assigned"),
                                                    shipment("c", "ready_for_pickup") }
                                    << "c b a";
        // Same rank and age, so distance decides: 0.1 degree away adds about 10,000, while 0.01
        // degree adds about 1,000.
        QTest::newRow("then distance") << QJsonArray { shipment("far", "assigned", 33.4152, 44.3661),
                                                       shipment("near", "assigned", 33.3152, 44.3761) }
                                       << "near far";
        QTest::newRow("then age: newer first")
            << QJsonArray { shipment("old", "assigned", 33.3152, 44.3661, 90),
                            shipment("new", "assigned", 33.3152, 44.3661, 5) }
            << "new old";
        // The old one is at the centre but 1,500 minutes old, so it scores 1,001,500. The other is
        // about one distance unit away and a minute old, about 1,001,001, and so goes first.
        QTest::newRow("age spills over distance")
            << QJsonArray { shipment("old", "assigned", 33.3152, 44.3661, 1500),
                            shipment("away", "assigned", 33.3252, 44.3661, 1) }
            << "away old";
        // A shipment dated 30 minutes ahead has age -30 and scores 999,970, just under the
        // 1,000,000 of one created now. Clamping the age to zero would make a tie and keep the
        // loaded order.
        QTest::newRow("future creation has a negative age")
            << QJsonArray { shipment("now", "assigned", 33.3152, 44.3661, 0),
                            shipment("future", "assigned", 33.3152, 44.3661, -30) }
            << "future now";
        QTest::newRow("ties keep loaded order")
            << QJsonArray { shipment("t1", "assigned"), shipment("t2", "assigned"),
                            shipment("t3", "assigned") }
            << "t1 t2 t3";
        // The better shipment comes last in the list and has to move past two equal ones without
        // swapping them, so the sort must be stable.
        QTest::newRow("ties after a better one")
            << QJsonArray { shipment("t1", "accepted"), shipment("t2", "accepted"),
                            shipment("r", "ready_for_pickup") }
            << "r t1 t2";
        // The score function does rank other statuses, but the queue filters them out before order
        // matters.
        QTest::newRow("other statuses stay out")
            << QJsonArray { shipment("p", "picked_up"), shipment("a", "assigned"),
                            shipment("d", "delivered") }
            << "a";
    }

    void queueOrder()
    {
        QFETCH(QJsonArray, loaded);
        QFETCH(QString, queue);
        Logistics f;
        f.loadShipments(loaded);
        QCOMPARE(idsOf(f.provider.assignmentQueue()), queue);
    }

    // Distance is the north-south plus the east-west difference in degrees, times 100, not a
    // straight line.
    void scores_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<qint64>("distance");
        QTest::addColumn<qint64>("score");
        QTest::newRow("centre, a minute old") << shipment("s", "assigned") << qint64(0) << qint64(1000001);
        QTest::newRow("0.1 degree north")
            << shipment("s", "ready_for_pickup", 33.4152, 44.3661, 2) << qint64(10) << qint64(10002);
        // 0.1 degree south gives 10 and 0.1 degree west another 10, so the signs do not cancel.
        // Accepted then scores 2 x 1,000,000 + 20 x 1,000 + 0 = 2,020,000.
        QTest::newRow("west and south add up")
            << shipment("s", "accepted", 33.2152, 44.2661, 0) << qint64(20) << qint64(2020000);
        // Missing coordinates count as distance 999 and a missing creation time as 999,999
        // minutes: 999,000 + 999,999 = 1,998,999 at rank 0.
        QTest::newRow("no coordinates, no creation time")
            << shipment("s", "ready_for_pickup", none, 0, -1) << qint64(999) << qint64(1998999);
        QTest::newRow("other status ranks 3") << shipment("s", "picked_up") << qint64(0) << qint64(3000001);
    }

    void scores()
    {
        QFETCH(QJsonObject, json);
        QFETCH(qint64, distance);
        QFETCH(qint64, score);
        const DriverShipmentModel model = DriverShipmentModel::fromJson(json);
        QCOMPARE(LogisticsProvider::baghdadDistance(model), distance);
        QCOMPARE(LogisticsProvider::priorityScore(model, now), score);
    }

    // Minutes are cut toward zero on both sides of now. 119 seconds ago counts as 1 minute, and
    // 119 seconds ahead as -1, giving 999,999; rounding down would give -2 and 999,998.
    void partialMinutesTruncate()
    {
        DriverShipmentModel model = DriverShipmentModel::fromJson(shipment("s", "assigned"));
        model.createdAt = now.addSecs(-119);
        QCOMPARE(LogisticsProvider::priorityScore(model, now), qint64(1000001));
        model.createdAt = now.addSecs(119);
        QCOMPARE(LogisticsProvider::priorityScore(model, now), qint64(999999));
    }

    // "-" marks a text or value left out of the change.
    void statusChangeBodies_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<bool>("withNumbers");
        QTest::addColumn<QString>("photo"); // "-": none, "": empty path, "x": a real file
        QTest::addColumn<QStringList>("keys"); // JSON keys (sorted) or form parts (in order)
        QTest::addColumn<bool>("multipart");

        QTest::newRow("status only") << ""
                                     << "" << false << "-" << QStringList { "status" } << false;
        // A note of spaces and an empty photo path both count as absent: the note key is left out
        // and the request stays JSON rather than a form.
        QTest::newRow("blank note, empty photo path")
            << "   "
            << "" << false << "" << QStringList { "status" } << false;
        // Listed alphabetically because QJsonObject::keys() returns sorted keys. The form rows
        // instead list the parts in the order they are sent, with the photo last.
        QTest::newRow("everything as JSON")
            << " left at door "
            << " Ali " << true << "-"
            << QStringList { "cod_cash_collected", "exception_code", "latitude", "longitude",          "note",
                             "pickup_code",        "receiver_name",  "status",   "verified_item_count" }
            << false;
        QTest::newRow("everything as a form")
            << " left at door "
            << " Ali " << true << "x" << QStringList { "status",         "note",
                                                       "pickup_code",    "verified_item_count",
                                                       "receiver_name",  "cod_cash_collected",
                                                       "exception_code", "latitude",
                                                       "longitude",      "proof_photo" }
            << true;
        QTest::newRow("form with the status only")
            << ""
            << "" << false << "x" << QStringList { "status", "proof_photo" } << true;
    }

    void statusChangeBodies()
    {
        QFETCH(QString, note);
        QFETCH(QString, receiver);
        QFETCH(bool, withNumbers);
        QFETCH(QString, photo);
        QFETCH(QStringList, keys);
        QFETCH(bool, multipart);
        Logistics f;
        // The slash inside the id must be sent as %2F; left as it is, it would split the id into
        // two path segments and miss this reply.
        f.backend.on("PATCH", "driver/shipments/s%2F1/status/",
                     Reply::json(QJsonObject { { "data", shipment("s/1", "delivered") } }));
        // A successful change is followed by an overview reload, so that request needs an answer
        // too.
        f.backend.on("GET", "driver/overview/", Reply::json(overviewJson("available")));

        ShipmentStatusChange change;
        change.shipmentId = QStringLiteral("s/1");
        change.status = QStringLiteral(" delivered");
        change.note = note;
        change.receiverName = receiver;
        if (withNumbers) {
            change.pickupCode = QStringLiteral(" 4411 ");
            change.verifiedItemCount = 3;
            // False is a real answer here, not a missing one: it must still be sent, as JSON false
            // or as the form text "false".
            change.codCashCollected = false;
            change.exceptionCode = QStringLiteral(" none ");
            change.latitude = 33.5;
            change.longitude = 44.25;
        }
        if (photo != u"-")
            change.proofPhotoPath = photo.isEmpty() ? QString() : f.photo();
        runSync(f.provider.updateShipmentStatus(change));

        // Picked by method and path because the last request is the overview reload, not the
        // change.
        const RecordedRequest request = f.backend.requests("PATCH", "driver/shipments/**").constFirst();
        QCOMPARE(request.isJson(), !multipart);
        if (!multipart) {
            const QJsonObject body = request.jsonObject();
            QCOMPARE(body.keys(), keys);
            // The status goes out exactly as given, leading space included, while the note,
            // receiver name and pickup code below are trimmed.
            QCOMPARE(body.value("status").toString(), QStringLiteral(" delivered"));
            if (withNumbers) {
                QCOMPARE(body.value("note").toString(), QStringLiteral("left at door"));
                QCOMPARE(body.value("receiver_name").toString(), QStringLiteral("Ali"));
                QCOMPARE(body.value("pickup_code").toString(), QStringLiteral("4411"));
                QCOMPARE(body.value("verified_item_count").toInt(), 3);
                QCOMPARE(body.value("cod_cash_collected"), QJsonValue(false));
                QCOMPARE(body.value("latitude").toDouble(), 33.5);
            }
        } else {
            QCOMPARE(request.partNames(), keys);
            QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
            QCOMPARE(request.part("status")->text(), QStringLiteral(" delivered"));
            // The part carries just the file's name, not the temporary folder it was read from.
            QCOMPARE(request.part("proof_photo")->fileName, QStringLiteral("proof.jpg"));
            QCOMPARE(request.part("proof_photo")->data, QByteArray("JPEG"));
            if (withNumbers) {
                QCOMPARE(request.part("note")->text(), QStringLiteral("left at door"));
                QCOMPARE(request.part("verified_item_count")->text(), QStringLiteral("3"));
                QCOMPARE(request.part("cod_cash_collected")->text(), QStringLiteral("false"));
                QCOMPARE(request.part("longitude")->text(), QStringLiteral("44.25"));
            }
        }
        // Nothing was loaded before, so the one shipment held comes from the answer to the change.
        QCOMPARE(idsOf(f.provider.shipments()), QStringLiteral("s/1"));
    }

    // The answer's profile texts, the previous figures; an answer without a status keeps
    // the requested one.
    void availability_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("phone");

        QTest::newRow("offline, full profile")
            << false
            << QJsonObject { { "status", "offline" }, { "vehicle_type", "car" }, { "phone", "0780" } }
            << "offline"
            << "car"
            << "0780";
        // An empty vehicle type in the answer counts as no value, so "motorcycle" stays. The
        // missing status is filled with the requested "offline".
        QTest::newRow("offline without status")
            << false << QJsonObject { { "vehicle_type", "" } } << "offline"
            << "motorcycle"
            << "0770";
        // The answer may come bare or wrapped in "data"; a null status inside the wrapper is
        // treated like a missing one.
        QTest::newRow("offline, null status in data")
            << false << QJsonObject { { "data", QJsonObject { { "status", QJsonValue::Null } } } }
            << "offline"
            << "motorcycle"
            << "0770";
        QTest::newRow("online without status") << true << QJsonObject {} << "available"
                                               << "motorcycle"
                                               << "0770";
        // The answer outranks the request: "available" was asked for, but "suspended" is kept, and
        // the provider then reports itself as not online.
        QTest::newRow("server says otherwise")
            << true << QJsonObject { { "status", "suspended" } } << "suspended"
            << "motorcycle"
            << "0770";
    }

    void availability()
    {
        QFETCH(bool, online);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, status);
        QFETCH(QString, vehicle);
        QFETCH(QString, phone);
        Logistics f;
        // Starts from the opposite state, so the requested status cannot be mistaken for the one
        // already held.
        f.loadOverview(overviewJson(online ? QStringLiteral("offline") : QStringLiteral("available")));
        f.backend.on("PATCH", "driver/availability/", Reply::json(answer));
        runSync(f.provider.setAvailability(online));

        QCOMPARE(f.backend.lastRequest().jsonObject(),
                 QJsonObject({ { "status", online ? "available" : "offline" } }));
        QCOMPARE(f.provider.overview().status, status);
        QCOMPARE(f.provider.isOnline(), status == u"available");
        QCOMPARE(f.provider.overview().vehicleType, vehicle);
        QCOMPARE(f.provider.overview().phone, phone);
        QCOMPARE(f.provider.overview().serviceArea, QStringLiteral("Karrada"));
        QCOMPARE(f.provider.overview().completedDriverFeesMinor, 5000);
        QCOMPARE(f.provider.overview().openAssignmentsCount, 3);
        // Two notifications: one when the call starts, one when it ends. The last is empty because
        // no shipments were loaded.
        QCOMPARE(f.log.seen(), (QStringList { "busy", "" }));
    }

    // The server's refusal reaches the caller as it said it; the overview keeps every field.
    void failedAvailabilityKeepsOverviewAndPassesOn()
    {
        Logistics f;
        f.loadOverview(overviewJson(QStringLiteral("available")));
        f.backend.on("PATCH", "driver/availability/", Reply::error(400, "Finish your delivery first"));
        const std::exception_ptr failure = failureOf(f.provider.setAvailability(false));
        // Must come before the rethrow, since std::rethrow_exception has undefined behaviour on a
        // null pointer.
        QVERIFY(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &error) {
            QCOMPARE(error.message(), QStringLiteral("Finish your delivery first"));
            QCOMPARE(error.statusCode(), std::optional<int>(400));
        } catch (...) {
            QFAIL("the failure is not the server's refusal");
        }
        const DriverOverviewModel &overview = f.provider.overview();
        QCOMPARE(overview.status, QStringLiteral("available"));
        QVERIFY(f.provider.isOnline());
        QCOMPARE(overview.vehicleType, QStringLiteral("motorcycle"));
        QCOMPARE(overview.phone, QStringLiteral("0770"));
        QCOMPARE(overview.serviceArea, QStringLiteral("Karrada"));
        QCOMPARE(overview.completedDriverFeesMinor, 5000);
        QCOMPARE(overview.openAssignmentsCount, 3);
        QVERIFY(!f.provider.isBusy());
        // A failed call also notifies twice, at its start and its end, so views leave the busy
        // state.
        QCOMPARE(f.log.count(), 2);
    }

    // The change's own answer and the overview reload that follows it: a change the
    // server made is a success whatever the reload does.
    void changeThenReload_data()
    {
        QTest::addColumn<bool>("accept"); // else a status change with a photo
        QTest::addColumn<Reply>("change");
        QTest::addColumn<Reply>("reload");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("shipments");
        QTest::addColumn<qint64>("openAssignments");
        QTest::addColumn<int>("notifications");

        const Reply known = Reply::json(QJsonObject { { "data", shipment("s2", "accepted") } });
        const Reply unknown = Reply::json(QJsonObject { { "data", shipment("s9", "accepted") } });
        const Reply reloaded = Reply::json(QJsonObject { { "open_assignments_count", 7 } });
        const Reply broken = Reply::error(500, "Overview unavailable");
        QTest::newRow("accept, reload fine")
            << true << known << reloaded << false << "s1 s2" << qint64(7) << 3;
        // A shipment that is not in the list is put at the front, giving "s9 s1 s2"; a known one
        // is replaced where it stands.
        QTest::newRow("accept unknown shipment goes first")
            << true << unknown << reloaded << false << "s9 s1 s2" << qint64(7) << 3;
        // The failed reload is swallowed: the overview keeps its old count of 3, and the caller
        // sees no error.
        QTest::newRow("accept, reload fails: still a success")
            << true << known << broken << false << "s1 s2" << qint64(3) << 3;
        QTest::newRow("accept answer without the record keeps the held one")
            << true << Reply::json(QJsonObject { { "success", true } }) << reloaded << false << "s1 s2"
            << qint64(7) << 2;
        QTest::newRow("accept refused: no reload")
            << true << Reply::error(409, "Taken") << reloaded << true << "s1 s2" << qint64(3) << 2;
        QTest::newRow("upload, reload fails: still a success")
            << false << known << broken << false << "s1 s2" << qint64(3) << 3;
        QTest::newRow("upload answer without data keeps the held one")
            << false << Reply::json(QJsonObject { { "message", "ok" } }) << reloaded << false << "s1 s2"
            << qint64(7) << 2;
        QTest::newRow("upload answer with null data keeps the held one")
            << false << Reply::json(QJsonObject { { "data", QJsonValue::Null } }) << reloaded << false
            << "s1 s2" << qint64(7) << 2;
        // An object without a record still counts as success, but an array is not an answer the
        // upload can read. It fails, and the reload is not sent, so the count stays at 3.
        QTest::newRow("upload answer not an object")
            << false << Reply::json(QJsonArray {}) << reloaded << true << "s1 s2" << qint64(3) << 2;
        QTest::newRow("upload refused")
            << false << Reply::error(400, "Photo too large") << reloaded << true << "s1 s2" << qint64(3) << 2;
    }

    void changeThenReload()
    {
        QFETCH(bool, accept);
        QFETCH(Reply, change);
        QFETCH(Reply, reload);
        QFETCH(bool, fails);
        QFETCH(QString, shipments);
        QFETCH(qint64, openAssignments);
        QFETCH(int, notifications);
        Logistics f;
        f.loadShipments({ shipment("s1", "picked_up"), shipment("s2", "assigned") });
        f.loadOverview(overviewJson(QStringLiteral("available")));
        // The wildcards cover both the accept path and the status path, so one reply serves either
        // branch below.
        f.backend.on("PATCH", "driver/shipments/*/*/", change);
        f.backend.on("GET", "driver/overview/", reload);

        std::exception_ptr failure;
        if (accept) {
            failure = failureOf(f.provider.acceptShipment(QStringLiteral("s2")));
        } else {
            ShipmentStatusChange statusChange;
            statusChange.shipmentId = QStringLiteral("s2");
            statusChange.status = QStringLiteral("accepted");
            statusChange.proofPhotoPath = f.photo();
            failure = failureOf(f.provider.updateShipmentStatus(statusChange));
        }
        QCOMPARE(bool(failure), fails);
        QCOMPARE(idsOf(f.provider.shipments()), shipments);
        QCOMPARE(f.provider.overview().openAssignmentsCount, openAssignments);
        QCOMPARE(f.log.count(), notifications);
        // The last snapshot shows ids rather than "busy", so the provider is idle by its final
        // notification, after success and failure alike.
        QCOMPARE(f.log.seen().constLast(), shipments);
        // The setup load accounts for one overview request; a second is sent just when the change
        // succeeded.
        QCOMPARE(f.backend.requestCount("GET", "driver/overview/"), fails ? 1 : 2);
    }

    // An empty id fails before a request is built, and the provider must not be left busy by the
    // early exit.
    void acceptRefusesAnEmptyIdBeforeSending()
    {
        Logistics f;
        QVERIFY(failureOf(f.provider.acceptShipment(QString())));
        QCOMPARE(f.backend.requestCount(), 0);
        QVERIFY(!f.provider.isBusy());
    }

    void orderCompanyWorkspaceNeedsBothLists()
    {
        Logistics f;
        f.backend.once("GET", "order-company/shipments/",
                       Reply::json(QJsonArray { shipment("c1", "assigned") }));
        f.backend.once("GET", "order-company/drivers/", Reply::json(QJsonArray { withId("d1") }));
        runSync(f.provider.loadOrderCompanyWorkspace());
        QCOMPARE(idsOf(f.provider.companyShipments()), QStringLiteral("c1"));
        QCOMPARE(idsOf(f.provider.companyDrivers()), QStringLiteral("d1"));

        // The shipments answer succeeds with c2 while the drivers answer fails. Neither list may
        // change, so new shipments are not shown beside old drivers: both lists are replaced
        // together or not at all.
        f.backend.once("GET", "order-company/shipments/",
                       Reply::json(QJsonArray { shipment("c2", "assigned") }));
        f.backend.once("GET", "order-company/drivers/", Reply::error(500, "down"));
        const std::exception_ptr failure = failureOf(f.provider.loadOrderCompanyWorkspace());
        QVERIFY(failure);
        QCOMPARE(idsOf(f.provider.companyShipments()), QStringLiteral("c1"));
        QCOMPARE(idsOf(f.provider.companyDrivers()), QStringLiteral("d1"));
        QVERIFY(!f.provider.isBusy());
    }

    void orderCompanyChanges()
    {
        Logistics f;
        f.backend.once("GET", "order-company/shipments/",
                       Reply::json(QJsonArray { shipment("c1", "assigned"), shipment("c2", "assigned") }));
        f.backend.once("GET", "order-company/drivers/", Reply::json(QJsonArray { withId("d1") }));
        runSync(f.provider.loadOrderCompanyWorkspace());

        f.backend.on("POST", "order-company/drivers/", Reply::json(QJsonObject { { "data", withId("d2") } }));
        // The arguments run name, password, phone, area, vehicle. They are all strings, so a
        // swapped pair would still compile; the distinct values let the body comparison catch it.
        runSync(f.provider.createOrderCompanyDriver("Omar", "secret", "0770", "Mansour", "car"));
        QCOMPARE(f.backend.lastRequest().jsonObject(),
                 QJsonObject({ { "full_name", "Omar" },
                               { "phone_number", "0770" },
                               { "password", "secret" },
                               { "vehicle_type", "car" },
                               { "service_area", "Mansour" } }));
        // A new driver goes to the front of the list, while the reassigned shipment below keeps
        // its place.
        QCOMPARE(idsOf(f.provider.companyDrivers()), QStringLiteral("d2 d1"));

        QJsonObject assigned = shipment("c2", "accepted");
        assigned.insert("driver_id", "d2");
        f.backend.on("PATCH", "order-company/shipments/c2/assign-driver/", Reply::json(assigned));
        // An empty note and a fee of 0 are sent as they are, unlike a status change, which leaves
        // a blank note out. The answer here is the bare record, without a "data" wrapper.
        runSync(f.provider.assignOrderCompanyShipmentDriver("c2", "d2", QString(), 0));
        QCOMPARE(f.backend.lastRequest().jsonObject(),
                 QJsonObject({ { "driver_id", "d2" }, { "note", "" }, { "driver_fee_minor", 0 } }));
        QCOMPARE(idsOf(f.provider.companyShipments()), QStringLiteral("c1 c2"));
        QCOMPARE(f.provider.companyShipments().at(1).driverId, QStringLiteral("d2"));

        // Answers the same path with a refusal from here on; the failed creation must leave the
        // driver list as it was.
        f.backend.on("POST", "order-company/drivers/", Reply::error(400, "Phone taken"));
        QVERIFY(failureOf(f.provider.createOrderCompanyDriver("A", "B", "C", "D", "E")));
        QCOMPARE(idsOf(f.provider.companyDrivers()), QStringLiteral("d2 d1"));
    }

    // The driver's pages load the overview first, then the shipments, in one call.
    void driverWorkLoadsOverviewThenShipments()
    {
        Logistics f;
        f.backend.on("GET", "driver/overview/", Reply::json(overviewJson("offline")));
        f.backend.on("GET", "driver/shipments/", Reply::json(QJsonArray { shipment("s1", "assigned") }));
        runSync(f.provider.loadDriverWork());
        QCOMPARE(f.backend.requestCount(), 2);
        QCOMPARE(f.backend.requests().at(0).path, QStringLiteral("/api/v1/driver/overview/"));
        QCOMPARE(f.backend.requests().at(1).path, QStringLiteral("/api/v1/driver/shipments/"));
        // The loaded status is "offline", so this also proves that the overview answer replaced
        // the online default.
        QVERIFY(!f.provider.isOnline());
        QCOMPARE(idsOf(f.provider.shipments()), QStringLiteral("s1"));
    }

    // A sign-out while the overview is out: the shipments of the user who left are not
    // asked for, and nothing of theirs is kept.
    void driverWorkStopsWhenTheUserChanges()
    {
        Logistics f;
        f.backend.on("GET", "driver/overview/", Reply::json(overviewJson("offline")));
        f.backend.on("GET", "driver/shipments/", Reply::json(QJsonArray { shipment("s1", "assigned") }));
        // Holding the answer keeps the load suspended midway. The reset has to come after the
        // request is out and before the answer is let go, or the test would not reach the case it
        // is about.
        f.backend.hold("GET", "driver/overview/");
        QCoro::Task<> load = f.provider.loadDriverWork();
        QVERIFY(f.backend.waitForRequests(1));
        f.provider.reset();
        f.backend.stopHolding("GET", "driver/overview/");
        runSync(std::move(load));
        QCOMPARE(f.backend.requestCount("GET", "driver/shipments/"), 0);
        // The late answer says "offline", so being online shows that it was dropped and the reset
        // state kept.
        QVERIFY(f.provider.isOnline());
        QVERIFY(f.provider.shipments().isEmpty());
    }

    // Here runSync returns normally: these loads swallow a server error and keep the shipments
    // already held, unlike the company workspace load, which passes it on. Each load still
    // notifies at its start and end, giving 4.
    void failedDriverLoadsAreDropped()
    {
        Logistics f;
        f.loadShipments({ shipment("s1", "assigned") });
        f.backend.on("GET", "driver/shipments/", Reply::error(500, "down"));
        f.backend.on("GET", "driver/overview/", Reply::error(500, "down"));
        runSync(f.provider.loadShipments());
        runSync(f.provider.loadOverview());
        QCOMPARE(idsOf(f.provider.shipments()), QStringLiteral("s1"));
        QCOMPARE(f.log.count(), 4);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file
// rather than in a header.
KESTOVA_TEST(LogisticsServiceTest)
#include "logistics_service_test.moc"
