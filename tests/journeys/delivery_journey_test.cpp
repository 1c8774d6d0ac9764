/*
 * Plays one order through three roles in turn, the merchant, the delivery company and its new
 * driver, restarting the app between them so that each role signs in afresh and works from what
 * the backend holds. The driver typed into the company's form has to match the account used for
 * the later sign-in. A web socket opened by the test, outside the app, collects the customer's
 * order events from before the driver starts, and the end of the test searches them. Shipments are
 * found by their printed code, scrolling through the list until the row turns up.
 */
#include "journey_harness.h"
#include "providers/logistics_provider.h"
#include "providers/merchant_provider.h"
#include "support/run_sync.h"
#include "support/test_registry.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/record_list.h"
#include "uis/screens/driver/driver_shell_screen.h"
#include "uis/screens/driver/driver_shipment_sheet.h"
#include "uis/screens/order_company/assign_driver_sheet.h"
#include "uis/screens/order_company/create_driver_sheet.h"
#include "uis/screens/order_company/order_company_shell_screen.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/tap_row.h"

#include <QAction>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

using namespace journeys;
using namespace std::chrono_literals;
using testsupport::click;
using testsupport::waitUntil;

namespace {

// The same driver that the company's form creates further down: the password matches, and the
// phone is the same number, typed there in local form with a leading 0 and spaces in place of
// +964. Change one and the other has to follow, or the sign-in fails.
const demoaccounts::Account hiredDriver { "+9647709990002", "secret-77", "driver" };

// The row of `list` whose `codePart` reads `code`, brought into sight.
QWidget *rowWithCode(testsupport::AppHarness &harness, RecordList *list, const QString &code,
                     const QString &codePart)
{
    // Goes index by index because a list may hold widgets only for rows near the visible part:
    // each row is scrolled to, given a moment to settle, and then read. The first match wins. Null
    // means that no row showed the code during this pass, so callers poll.
    for (int i = 0; i < list->count(); ++i) {
        list->scrollToIndex(i);
        harness.settle(1);
        QWidget *row = list->rowWidget(i);
        // A row that still has no widget after the scroll is passed over; the caller's next poll
        // can find it.
        if (row && shownText(testsupport::findChild<QLabel>(row, codePart)->text()) == code)
            return row;
    }
    return nullptr;
}

// The customer's order socket, as the order page holds it: the events it received.
struct CustomerOrderSocket
{
    QWebSocket socket;
    // Kept in order of arrival and not cleared, so a status that has already passed can still be
    // found.
    QList<QJsonObject> events;

    // Signs in by plain HTTP to get a token of its own, then opens the order's socket with it.
    // Gives false when the login takes more than ten seconds, when it brings no token, or when the
    // socket does not connect within another ten seconds.
    bool open(const QUrl &apiBase, const QString &orderId)
    {
        QNetworkAccessManager network;
        // Resolving a relative path keeps the base path only up to its last slash: a base ending
        // in /api/ gives /api/auth/login/, while one ending in /api gives /auth/login/.
        QNetworkRequest request(apiBase.resolved(QUrl(QStringLiteral("auth/login/"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QJsonObject body { { "phone_number", QString::fromLatin1(demoaccounts::customer.phone) },
                                 { "password", QString::fromLatin1(demoaccounts::customer.password) },
                                 { "full_name", "Demo Customer" },
                                 { "device_name", "journey" },
                                 { "device_id", "journey-device" } };
        QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson());
        if (!waitUntil([&] { return reply->isFinished(); }, 10s))
            return false;
        // A missing level in the JSON yields an empty value and no error, so a refused login or an
        // unreadable reply ends as an empty token, caught just below.
        const QString token = QJsonDocument::fromJson(reply->readAll())
                                  .object()
                                  .value(QStringLiteral("data"))
                                  .toObject()
                                  .value(QStringLiteral("access_token"))
                                  .toString();
        reply->deleteLater();
        if (token.isEmpty())
            return false;
        // Host and port stay those of the API, while scheme, path and query are replaced. setPath
        // sets the whole path, so the API's own prefix is dropped: order o-002 gives
        // /ws/orders/o-002/.
        QUrl url = apiBase;
        url.setScheme(QStringLiteral("ws"));
        url.setPath(QStringLiteral("/ws/orders/") + orderId + QStringLiteral("/"));
        url.setQuery(QStringLiteral("token=") + token);
        // Connected before the socket opens, so an event sent right after the connection is not
        // missed. Text that is not a JSON object is stored as an empty object, which saw() passes
        // over.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            events.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        socket.open(url);
        return waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10s);
    }

    // Searches the whole history, so it is true once the status has come at some time since the
    // socket opened. An event of another type does not count, even with the same status.
    bool saw(const QString &status) const
    {
        for (const QJsonObject &event : events) {
            if (event.value(QStringLiteral("type")) == QStringLiteral("order_status_changed")
                && event.value(QStringLiteral("status")) == status)
                return true;
        }
        return false;
    }
};

} // namespace

// An order handed to a delivery company reaches the customer's door: the company hires
// a driver and gives the shipment to them; the driver accepts, picks up, carries and
// delivers it with a proof photo and the cash; the customer's cash order is handed over
// ("handover_pending", waiting for the customer's confirmation) live.
class DeliveryJourneyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One order goes by two names here: the test hands it over as o-002 and looks for it as
    // KST-00002 in the company's and the driver's lists.
    void orderCompanyAndDriverDeliverTheOrder()
    {
        JourneyApp app;
        QVERIFY2(app.isReady(), app.error().constData());

        // The store hands its confirmed order o-002 to the delivery company (the
        // merchant's order page is another workspace's; its provider does the same).
        QVERIFY(app.signIn(demoaccounts::merchant));
        // Run to its end, with a limit of 20 seconds, because the app restarts next: the
        // assignment has to be on the backend before the company signs in.
        runSync(app.harness().read<MerchantProvider>().assignOrderDriver(
                    QStringLiteral("o-002"), 3000, std::nullopt, QStringLiteral("oc-1")),
                20s);

        // The company hires a driver and gives the shipment to them.
        app.restart();
        QVERIFY(app.signIn(demoaccounts::orderCompany));
        app.setLanguage(QStringLiteral("en"));
        auto *console = app.waitFor<OrderCompanyShellScreen>();
        QVERIFY(console);
        testsupport::AppHarness &company = app.harness();
        click(company.window(), QStringLiteral("shellDestination1"));
        company.settle();
        click(company.window(), QStringLiteral("orderCompanyAddDriver"));
        QVERIFY(waitUntil([&] { return company.window()->findChild<CreateDriverSheet *>() != nullptr; }));
        // A QPointer turns null when the sheet is destroyed, which is how the wait after saving
        // knows that it has closed. A plain pointer would be left dangling.
        QPointer<CreateDriverSheet> form = company.window()->findChild<CreateDriverSheet *>();
        typeInto(form, QStringLiteral("createDriverName"), QStringLiteral("Ali Raad"));
        typeInto(form, QStringLiteral("createDriverPhone"), QStringLiteral("0770 999 0002"));
        typeInto(form, QStringLiteral("createDriverPassword"), QStringLiteral("secret-77"));
        typeInto(form, QStringLiteral("createDriverVehicle"), QStringLiteral("motorcycle"));
        typeInto(form, QStringLiteral("createDriverArea"), QStringLiteral("Karrada"));
        click(form, QStringLiteral("createDriverSave"));
        QVERIFY(waitUntil([&] { return form.isNull(); }, 15s));

        click(company.window(), QStringLiteral("shellDestination0"));
        company.settle();
        auto *shipments = testsupport::findChild<RecordList>(company.window(),
                                                             QStringLiteral("orderCompanyShipmentsList"));
        QWidget *card = nullptr;
        auto &logistics = company.read<LogisticsProvider>();
        // The provider has to finish loading before the rows are searched; the second wait allows
        // for the list filling later than the provider.
        QVERIFY(
            waitUntil([&] { return !logistics.isBusy() && !logistics.companyShipments().isEmpty(); }, 15s));
        QVERIFY(waitUntil([&] {
            card = rowWithCode(company, shipments, QStringLiteral("KST-00002"),
                               QStringLiteral("companyShipmentCode"));
            return card != nullptr;
        }));
        click(testsupport::findChild<QPushButton>(card, QStringLiteral("companyShipmentAssign")));
        QVERIFY(waitUntil([&] { return company.window()->findChild<AssignDriverSheet *>() != nullptr; }));
        AssignDriverSheet *assign = company.window()->findChild<AssignDriverSheet *>();
        // Payout and note come before the choice of driver, because the tap on the driver's row is
        // the last act in this sheet; no separate save follows it.
        typeInto(assign, QStringLiteral("assignDriverPayout"), QStringLiteral("3500"));
        typeInto(assign, QStringLiteral("assignDriverNote"), QStringLiteral("Handle with care"));
        TapRow *hired = nullptr;
        // Matched by the title shown. If the new driver is not offered, the pointer stays null and
        // the check after the loop fails.
        for (TapRow *row : assign->findChildren<TapRow *>()) {
            if (row->titleLabel()->text() == QStringLiteral("Ali Raad"))
                hired = row;
        }
        QVERIFY(hired);
        click(hired);
        QVERIFY(waitUntil(
            [&] {
                // The row is found again in each poll, as the earlier card may be replaced after
                // the assignment. Just the end of the driver label is compared, so text in front
                // of the name does not matter.
                QWidget *row = rowWithCode(company, shipments, QStringLiteral("KST-00002"),
                                           QStringLiteral("companyShipmentCode"));
                return row
                    && testsupport::readText(
                           testsupport::findChild<QLabel>(row, QStringLiteral("companyShipmentDriver"))
                               ->text())
                           .endsWith(QStringLiteral("Ali Raad"));
            },
            15s));

        // The customer follows the order.
        CustomerOrderSocket customer;
        // Opened before the driver starts work, since saw() can find only what arrived while the
        // socket was open.
        QVERIFY(customer.open(app.backend().baseUrl(), QStringLiteral("o-002")));

        // The hired driver signs in and works the shipment step by step.
        app.restart();
        QVERIFY(app.signIn(hiredDriver, QStringLiteral("Ali Raad")));
        app.setLanguage(QStringLiteral("en"));
        QVERIFY(app.waitFor<DriverShellScreen>());
        // The harness is taken again after the restart; the company's reference and widgets are
        // not used past that point.
        testsupport::AppHarness &driver = app.harness();
        click(driver.window(), QStringLiteral("shellDestination1"));
        driver.settle();
        auto *list
            = testsupport::findChild<RecordList>(driver.window(), QStringLiteral("driverShipmentsList"));

        QTemporaryDir folder;
        const QString photo = folder.filePath(QStringLiteral("door.png"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(photo));
        // Queued ahead for the "delivered" step, the one step that picks a photo.
        driver.channels().fileSelector.queuePath(photo);

        // One step of the shipment's sheet; empty when done, else what did not happen.
        const auto step = [&](const QString &section, const QString &action) -> QByteArray {
            click(driver.window(), QStringLiteral("segment_") + section);
            driver.settle();
            QWidget *row = nullptr;
            if (!waitUntil(
                    [&] {
                        row = rowWithCode(driver, list, QStringLiteral("KST-00002"),
                                          QStringLiteral("shipmentCardCode"));
                        return row != nullptr;
                    },
                    10s))
                return "the shipment is not listed under " + section.toUtf8();
            click(testsupport::findChild<AppCard>(row, QStringLiteral("appCard")));
            if (!waitUntil([&] { return driver.window()->findChild<DriverShipmentSheet *>() != nullptr; }))
                return "its sheet did not open";
            QPointer<DriverShipmentSheet> sheet = driver.window()->findChild<DriverShipmentSheet *>();
            // Delivery needs more than the other steps: the receiver, the photo and the cash mark
            // are filled in before the action is pressed.
            if (action == QStringLiteral("delivered")) {
                typeInto(sheet, QStringLiteral("shipmentSheetReceiver"), QStringLiteral("Zainab Ali"));
                click(sheet, QStringLiteral("shipmentSheetPickPhoto"));
                // The queued file is door.png, but the sheet lists it as door.jpg, so that is the
                // name to wait for.
                if (!waitUntil([&] {
                        return testsupport::findChild<QLabel>(sheet, QStringLiteral("shipmentSheetPhotoName"))
                                   ->text()
                            == QStringLiteral("door.jpg");
                    }))
                    return "the proof photo was not taken";
                click(sheet, QStringLiteral("shipmentSheetCashCollected"));
            }
            // The steps take no press while the shipments load.
            if (!pressWhenReady(sheet, QStringLiteral("shipmentAction_") + action))
                return "the " + action.toUtf8() + " button never took a press";
            // The closing of the sheet is the sign that the step is done. It also leaves no old
            // sheet for the next step's search to find.
            if (!waitUntil([&] { return sheet.isNull(); }, 15s))
                return "the sheet stayed open after " + action.toUtf8();
            return {};
        };
        // The order is fixed, as each action starts from the state the one before it left. The
        // section is where the shipment is listed before the action: still under "queue" after it
        // is accepted, and under "open" once it is picked up.
        for (const auto &[section, action] : { std::pair { "queue", "accept" },
                                               { "queue", "picked_up" },
                                               { "open", "in_transit" },
                                               { "open", "delivered" } }) {
            // The first failing step ends the test, and its text names the section or the action
            // that got stuck.
            const QByteArray failure = step(QString::fromLatin1(section), QString::fromLatin1(action));
            QVERIFY2(failure.isEmpty(), failure.constData());
        }

        // Finished: among the completed ones, and the customer saw it arrive.
        click(driver.window(), QStringLiteral("segment_completed"));
        driver.settle();
        QVERIFY(waitUntil([&] {
            return rowWithCode(driver, list, QStringLiteral("KST-00002"), QStringLiteral("shipmentCardCode"))
                != nullptr;
        }));
        // The event comes over the test's own socket, apart from the driver's app, so it may
        // arrive after the last sheet has closed.
        QVERIFY(waitUntil([&] { return customer.saw(QStringLiteral("handover_pending")); }, 10s));
        // Checked without a wait: the order goes out for delivery before the handover, so this
        // event should already be in the history.
        QVERIFY(customer.saw(QStringLiteral("out_for_delivery")));
    }
};

KESTOVA_TEST(DeliveryJourneyTest)
#include "delivery_journey_test.moc"
