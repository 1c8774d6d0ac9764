// The support, chat, shopping-assistant, logistics, merchant and administration
// services of the app against the real demo_backend executable: reads parse with the
// app's own readers, writes change the state that the next read (of another account
// too) sees, and refusals come back as the app's ApiException with the field named.

#include "apis/ai_api.h"
#include "apis/chat_api.h"
#include "apis/merchant_api.h"
#include "apis/support_api.h"
#include "demo_backend_fixture.h"
#include "providers/ai_provider.h"
#include "providers/chat_provider.h"
#include "providers/support_provider.h"
#include "repositories/chat_repository.h"
#include "repositories/support_repository.h"
#include "services/network/api_exception.h"
#include "support/test_registry.h"

#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The failure a task raised, as the app's ApiException; fails the test when it succeeds.
template<typename T> std::optional<ApiException> refusal(QCoro::Task<T> task)
{
    // An empty result has two meanings: the task succeeded, or it failed with something other than
    // an ApiException, in which case a warning is printed. The function itself fails nothing;
    // callers check the result with QVERIFY where a refusal is expected.
    try {
        // The task is moved in because a coroutine task cannot be copied. runSync raises the
        // task's exception here, in the test's own thread of control, where it can be caught.
        runSync(std::move(task), 20s);
    } catch (const ApiException &error) {
        return error;
    } catch (const std::exception &error) {
        qWarning("not an ApiException: %s", error.what());
        return std::nullopt;
    }
    return std::nullopt;
}

// Writes a real PNG, so that the upload is a readable image and not just bytes with a suffix. The
// name matters to callers: the tests look for it at the end of the path the backend gives back.
QString imageFile(const QTemporaryDir &folder, const QString &name)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = folder.filePath(name);
    if (!image.save(path, "PNG"))
        qFatal("cannot write the test image");
    return path;
}

// Keeps the order of the records, so comparing the result with a list checks the sorting as well
// as the contents.
template<typename List> QStringList idsOf(const List &records)
{
    QStringList ids;
    for (const auto &record : records)
        ids.append(record.id);
    return ids;
}

// A copy: some of the providers' lists are made anew on every read.
template<typename List>
auto findById(const List &records, const QString &id)
    -> std::optional<std::decay_t<decltype(records.first())>>
{
    // The return type strips the reference and const from what first() gives, so the optional
    // holds a copy of its own. It stays valid after a temporary list is gone or the provider loads
    // again.
    for (const auto &record : records)
        if (record.id == id)
            return record;
    return std::nullopt;
}

} // namespace

// Qt Test runs the slots in declaration order against one shared backend, so each slot finds what
// the earlier ones left. Tests that need exact seed data run on a backend of their own, and new
// slots should be placed with this in mind: earlier tests deliver shipments, use up the
// assistant's daily limit and suspend a driver for a while.
class WorkspaceServicesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DemoBackendProcess> _backend;
    // Holds the images the tests upload, and removes them when the test object is destroyed.
    QTemporaryDir _folder;

    // Makes a new session on every call, with its own client and providers, so two accounts share
    // nothing but the backend. A failed sign-in ends the run through qFatal, because the function
    // returns a value and QVERIFY cannot be used in it.
    std::unique_ptr<DemoAccount> signedIn(const demoaccounts::Account &account)
    {
        auto result = std::make_unique<DemoAccount>(_backend->baseUrl());
        QString why;
        if (!result->signIn(account, &why))
            qFatal("cannot sign in as %s: %s", account.role, qPrintable(why));
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_folder.isValid());
        _backend = std::make_unique<DemoBackendProcess>();
        QVERIFY2(_backend->isRunning(), qPrintable(_backend->error()));
    }

    void cleanupTestCase() { _backend.reset(); }

    void supportTicketsBelongToTheirAuthorAndReachTheQueue()
    {
        // The layers are built by hand on the customer's client. Locals are destroyed in reverse
        // order, so the provider goes before the repository, API and account it was built on; keep
        // the declarations in this order.
        auto customer = signedIn(demoaccounts::customer);
        SupportApi api(customer->client);
        SupportRepository repository(api);
        SupportProvider support(repository, customer->perUser);

        runSync(support.loadTickets(), 20s);
        // Not the order of the ids: the list has an order of its own, and the test relies on it
        // again when a reply moves a ticket to the top.
        QCOMPARE(idsOf(support.tickets()), (QStringList { "t-1", "t-3", "t-2" }));
        runSync(support.loadTicket(QStringLiteral("t-1")), 20s);
        QVERIFY(support.currentTicket());
        QCOMPARE(support.currentTicket()->relatedOrderId, std::optional<QString>(QStringLiteral("o-004")));
        QCOMPARE(support.currentTicket()->messages.size(), 2);
        // The same ticket holds one message of the customer and one from the other side. isMine is
        // what separates them for the reader.
        QVERIFY(support.currentTicket()->messages[0].isMine);
        QVERIFY(!support.currentTicket()->messages[1].isMine);

        // A new ticket with a photo goes as a form; the photo is kept and served back.
        const std::optional<SupportTicketModel> created
            = runSync(support.createTicket(imageFile(_folder, QStringLiteral("torn.png")),
                                           QStringLiteral("The roll is torn"), QStringLiteral("o-001"),
                                           QStringLiteral("Damaged roll")),
                      20s);
        QVERIFY(created);
        QCOMPARE(support.tickets().first().id, created->id);
        QCOMPARE(created->status, QStringLiteral("open"));
        QCOMPARE(created->relatedOrderId, std::optional<QString>(QStringLiteral("o-001")));
        QCOMPARE(created->messages.size(), 1);
        // Only the start and the end of the path are fixed. What the backend puts between them is
        // left open, but the file name chosen by the customer has to survive.
        QVERIFY(created->messages[0].attachment.startsWith(QStringLiteral("/media/uploads/")));
        QVERIFY(created->messages[0].attachment.endsWith(QStringLiteral("/torn.png")));

        // Answering a settled ticket opens it again and moves it to the top.
        const std::optional<SupportTicketModel> replied = runSync(
            support.replyToTicket(QStringLiteral("t-2"), std::nullopt, QStringLiteral("It still fails")),
            20s);
        QVERIFY(replied);
        QCOMPARE(replied->status, QStringLiteral("open"));
        // Two messages were there before and the reply is the third, so the count must include the
        // message just sent.
        QCOMPARE(replied->messageCount, qint64(3));
        QCOMPARE(support.tickets().first().id, QStringLiteral("t-2"));

        // Another account sees none of it, and cannot tie a ticket to someone else's order.
        auto merchant = signedIn(demoaccounts::merchant);
        SupportApi merchantApi(merchant->client);
        // The API is called directly here, without a provider, because the test is about the bare
        // answer: another person's ticket gives 404, as a missing one does.
        std::optional<ApiException> hidden = refusal(merchantApi.getTicket(QStringLiteral("t-1")));
        QVERIFY(hidden);
        QCOMPARE(hidden->statusCode().value_or(0), 404);
        // The customer could tie a ticket to this same order a moment ago. The merchant may not,
        // so the check looks at who is asking and not only at whether the order exists.
        std::optional<ApiException> foreign = refusal(merchantApi.createTicket(
            std::nullopt, QStringLiteral("Where is it?"), QStringLiteral("o-001"), QStringLiteral("Order")));
        QVERIFY(foreign);
        QCOMPARE(foreign->statusCode().value_or(0), 400);
        QVERIFY(foreign->fieldErrors().contains(QStringLiteral("order_id")));
        std::optional<ApiException> blank = refusal(
            merchantApi.createTicket(std::nullopt, QString(), std::nullopt, QStringLiteral("Subject")));
        QVERIFY(blank);
        QVERIFY(blank->fieldErrors().contains(QStringLiteral("message")));

        // The administrators' queue has the new ticket and settles it.
        auto admin = signedIn(demoaccounts::admin);
        AdminProvider &console = admin->admin();
        runSync(console.loadSupportTickets(), 20s);
        const std::optional<AdminSupportTicketModel> queued = findById(console.supportTickets(), created->id);
        QVERIFY(queued);
        // The customer sent no name with the ticket; the queue must take it from the account that
        // wrote it.
        QCOMPARE(queued->customerName, QStringLiteral("زينب علي"));
        runSync(console.updateSupportTicket(created->id, QStringLiteral("resolved"), QStringLiteral("high")),
                20s);
        // The console's list must show the change without being loaded again.
        QCOMPARE(findById(console.supportTickets(), created->id)->status, QStringLiteral("resolved"));
        QVERIFY(refusal(
            console.updateSupportTicket(created->id, QStringLiteral("lost"), QStringLiteral("high"))));
        // The customer's provider still holds the ticket as it was before the administrator
        // changed it, so it is loaded again before status and priority are compared.
        runSync(support.loadTicket(created->id), 20s);
        QCOMPARE(support.currentTicket()->status, QStringLiteral("resolved"));
        QCOMPARE(support.currentTicket()->priority, QStringLiteral("high"));
    }

    // "all" reaches every active account; a role only its own.
    void broadcastToAllReachesEveryRole()
    {
        auto admin = signedIn(demoaccounts::admin);
        AdminProvider &console = admin->admin();
        const AdminBroadcastNotificationResult everyone
            = runSync(console.sendBroadcastNotification(QStringLiteral("t"), QStringLiteral("b"),
                                                        QStringLiteral("all"), std::nullopt, std::nullopt),
                      20s);
        const AdminBroadcastNotificationResult customers = runSync(
            console.sendBroadcastNotification(QStringLiteral("t"), QStringLiteral("b"),
                                              QStringLiteral("customer"), std::nullopt, std::nullopt),
            20s);
        // Shows that the second broadcast reached someone. Without it the comparison below would
        // also hold if the customer broadcast had reached nobody at all.
        QVERIFY(customers.sentCount > 0);
        QVERIFY(everyone.sentCount > customers.sentCount);
    }

    void chatRoomsCountUnreadMessagesPerReader()
    {
        auto customer = signedIn(demoaccounts::customer);
        ChatApi api(customer->client);
        ChatRepository repository(api);
        ChatProvider chat(repository, customer->perUser);

        // The flag chooses the path: false asks for the rooms of the signed-in user, true for the
        // administrators' view of all rooms. loadRooms keeps a failure in errorMessage() and does
        // not throw, hence the check that follows.
        runSync(chat.loadRooms(false), 20s);
        QVERIFY2(!chat.errorMessage(), qPrintable(chat.errorMessage().value_or(QString())));
        QCOMPARE(idsOf(chat.rooms()), (QStringList { "cr-1", "cr-2" }));
        QCOMPARE(chat.unreadMessagesCount(), 2);
        QCOMPARE(chat.rooms().first().conversationTitle, QStringLiteral("حرير بغداد"));
        QCOMPARE(chat.rooms().first().productTitle, QStringLiteral("حرير أحمر"));

        // Loading with true as the last argument marks the room as read. The total of unread
        // messages falls from 2 to 1, so one was waiting in cr-1 and the other remains in cr-2.
        const std::optional<ChatRoomModel> read
            = runSync(chat.loadRoom(QStringLiteral("cr-1"), false, true), 20s);
        QVERIFY(read);
        QCOMPARE(read->unreadCount, 0);
        QCOMPARE(read->messages.size(), 4);
        QCOMPARE(chat.unreadMessagesCount(), 1);
        const ChatMessageModel sent = runSync(
            chat.sendMessage(QStringLiteral("cr-1"), QStringLiteral("I'll order tonight"), false), 20s);
        QCOMPARE(sent.senderId, QStringLiteral("u-customer"));
        QCOMPARE(chat.activeRoom()->messages.last().text, QStringLiteral("I'll order tonight"));
        // Nobody on the store's side has opened the room yet. The same flag is checked again
        // further down, after the merchant has read it.
        QVERIFY(!chat.activeRoom()->messages.last().seenByRecipient);
        // Text made only of spaces counts as empty and is refused, so the last message in the room
        // stays the one sent above.
        QVERIFY(refusal(chat.sendMessage(QStringLiteral("cr-1"), QStringLiteral("   "), false)));

        // Opening the same conversation again finds it; an unknown store is refused.
        const ChatRoomModel again
            = runSync(chat.openRoom(QStringLiteral("s-01"), QStringLiteral("p-001")), 20s);
        // openRoom finds or creates. The same store and product must lead back to the existing
        // room, or each visit to a product page would start another conversation.
        QCOMPARE(again.id, QStringLiteral("cr-1"));
        std::optional<ApiException> unknown = refusal(chat.openRoom(QStringLiteral("s-99")));
        QVERIFY(unknown);
        QVERIFY(unknown->fieldErrors().contains(QStringLiteral("merchant_id")));

        // The store's side: the new message is unread there until it is read.
        auto merchant = signedIn(demoaccounts::merchant);
        ChatApi merchantApi(merchant->client);
        ChatRepository merchantRepository(merchantApi);
        ChatProvider merchantChat(merchantRepository, merchant->perUser);
        runSync(merchantChat.loadRooms(false), 20s);
        QCOMPARE(idsOf(merchantChat.rooms()), (QStringList { "cr-1", "cr-3", "cr-4" }));
        // One unread message, the one just sent: the count is kept per reader, so what the
        // customer has read does not change the store's number.
        QCOMPARE(merchantChat.rooms().first().unreadCount, 1);
        QCOMPARE(merchantChat.rooms().first().conversationTitle, QStringLiteral("زينب علي"));
        QCOMPARE(merchantChat.rooms().first().lastMessagePreview, QStringLiteral("I'll order tonight"));
        // The merchant reads first and the customer loads after. In the other order the customer's
        // copy would still show the message as unseen.
        runSync(merchantChat.loadRoom(QStringLiteral("cr-1"), false, true), 20s);
        runSync(chat.loadRoom(QStringLiteral("cr-1"), false), 20s);
        QVERIFY(chat.activeRoom()->messages.last().seenByRecipient);
        // cr-2 is not among the merchant's rooms. loadRoom reports this by an empty result and
        // does not throw, so it is checked directly and not through refusal().
        QVERIFY(!runSync(merchantChat.loadRoom(QStringLiteral("cr-2"), false), 20s));

        // Administrators read every room under their own path; others may not.
        auto admin = signedIn(demoaccounts::admin);
        ChatApi adminApi(admin->client);
        ChatRepository adminRepository(adminApi);
        ChatProvider adminChat(adminRepository, admin->perUser);
        runSync(adminChat.loadRooms(true), 20s);
        // The customer has two rooms and the store three, with cr-1 in both: 2 + 3 - 1 = 4 rooms,
        // each listed once.
        QCOMPARE(adminChat.rooms().size(), 4);
        QVERIFY(runSync(adminChat.loadRoom(QStringLiteral("cr-2"), true), 20s));
        // A customer asking for the administrators' view gets an error in errorMessage(), again
        // without an exception.
        runSync(chat.loadRooms(true), 20s);
        QVERIFY(chat.errorMessage());
    }

    void assistantSuggestsProductsUntilTheDailyLimit()
    {
        auto customer = signedIn(demoaccounts::customer);
        AiApi api(customer->client);
        AIProvider assistant(api, QStringLiteral("u-customer"));

        runSync(assistant.sendMessage(std::nullopt, QStringLiteral("أبحث عن قماش للستائر")), 20s);
        // Each exchange adds two messages, the question and the answer, so last() is the
        // assistant's reply.
        QCOMPARE(assistant.messages().size(), 2);
        const AIChatMessage answer = assistant.messages().last();
        QVERIFY(!answer.isUser);
        QVERIFY(!answer.message.isEmpty());
        QVERIFY(answer.products && !answer.products->isEmpty());
        // The question asks for curtain fabric, so every suggestion must be a fabric, and each
        // needs a store name and a price to be shown as a product card.
        for (const ProductSummary &product : *answer.products) {
            QCOMPARE(product.productType, QStringLiteral("fabric"));
            QVERIFY(!product.merchant.storeNameAr.isEmpty());
            QVERIFY(product.currentPriceMinor > 0);
        }
        // A photo alone is a valid question: the text is only spaces, yet the request is accepted
        // and counts towards the daily limit.
        runSync(assistant.sendMessage(imageFile(_folder, QStringLiteral("sample.png")), QStringLiteral("  ")),
                20s);
        QVERIFY(assistant.messages().last().products && !assistant.messages().last().products->isEmpty());

        // Two questions have been asked above, so the loop starts at 2 and sends eight more, for 2
        // to 9. That makes ten accepted; the next one is the eleventh and the first to be refused.
        for (int asked = 2; asked < 10; ++asked)
            runSync(assistant.sendMessage(std::nullopt, QStringLiteral("sponge %1").arg(asked)), 20s);
        std::optional<ApiException> limit
            = refusal(assistant.sendMessage(std::nullopt, QStringLiteral("one more")));
        QVERIFY(limit);
        QCOMPARE(limit->statusCode().value_or(0), 429);
        QCOMPARE(limit->message(),
                 QStringLiteral("لقد وصلت إلى الحد اليومي من الطلبات (10). يرجى المحاولة غداً."));
    }

    void orderCompanyHiresADriverWhoGetsTheShipment()
    {
        auto company = signedIn(demoaccounts::orderCompany);
        LogisticsProvider &logistics = company->logistics();
        runSync(logistics.loadOrderCompanyWorkspace(), 20s);
        const std::optional<DriverShipmentModel> waiting
            = findById(logistics.companyShipments(), QStringLiteral("sh-010"));
        QVERIFY(waiting);
        QCOMPARE(waiting->currentStatus, QStringLiteral("pending_assignment"));
        // The company sees only its own drivers. drv-1 is missing here, which is why assigning it
        // further down has to fail.
        QCOMPARE(idsOf(logistics.companyDrivers()), (QStringList { "drv-2", "drv-3", "drv-7" }));

        runSync(logistics.createOrderCompanyDriver(QStringLiteral("Ali Raad"), QStringLiteral("secret-77"),
                                                   QStringLiteral("+9647709990001"),
                                                   QStringLiteral("Karrada"), QStringLiteral("motorcycle")),
                20s);
        // A copy of the newest driver, who is expected at the top of the list without a reload.
        // His id is needed for the assignment below, after further calls on the same provider.
        const MerchantAssignableDriverSummary hired = logistics.companyDrivers().first();
        QCOMPARE(hired.fullName, QStringLiteral("Ali Raad"));
        QCOMPARE(hired.source, QStringLiteral("order_company"));
        // The same phone number under another name. The number is what a driver signs in with, so
        // it can belong to one account only, and the error must point at that field.
        std::optional<ApiException> taken = refusal(
            logistics.createOrderCompanyDriver(QStringLiteral("Ali Again"), QStringLiteral("secret-77"),
                                               QStringLiteral("+9647709990001"), QString(), QString()));
        QVERIFY(taken);
        QVERIFY(taken->fieldErrors().contains(QStringLiteral("phone_number")));
        // A driver from outside the company is refused. sh-010 must be left unassigned by this,
        // since the next call assigns it to the new driver.
        QVERIFY(refusal(logistics.assignOrderCompanyShipmentDriver(
            QStringLiteral("sh-010"), QStringLiteral("drv-1"), QString(), 3000)));

        runSync(
            logistics.assignOrderCompanyShipmentDriver(QStringLiteral("sh-010"), hired.id, QString(), 3000),
            20s);
        const std::optional<DriverShipmentModel> assigned
            = findById(logistics.companyShipments(), QStringLiteral("sh-010"));
        QCOMPARE(assigned->currentStatus, QStringLiteral("assigned"));
        QCOMPARE(assigned->driverName, QStringLiteral("Ali Raad"));
        // The fee passed with the assignment comes back unchanged on the shipment.
        QCOMPARE(assigned->driverFeeMinor, qint64(3000));

        // The new driver signs in with the password the company chose and finds the work.
        DemoAccount driver(_backend->baseUrl());
        QString why;
        QVERIFY2(driver.signIn({ "+9647709990001", "secret-77", "driver" }, &why), qPrintable(why));
        runSync(driver.logistics().loadShipments(), 20s);
        // The whole queue is compared, not just searched: a driver hired a moment ago must have
        // this one shipment and nothing else.
        QCOMPARE(idsOf(driver.logistics().assignmentQueue()), QStringList { "sh-010" });
    }

    void driverMovesShipmentsOnlyAlongTheLadder()
    {
        auto account = signedIn(demoaccounts::driver);
        LogisticsProvider &driver = account->logistics();
        runSync(driver.loadShipments(), 20s);
        runSync(driver.loadOverview(), 20s);
        QVERIFY(driver.isOnline());
        // Read before any shipment is failed, so the count can be checked as a difference of one,
        // whatever the seed holds.
        const qint64 failedBefore = driver.overview().failedDeliveriesCount;
        QVERIFY(findById(driver.assignmentQueue(), QStringLiteral("sh-002")));

        // The shipment is only assigned, so jumping straight to delivered leaves out acceptance
        // and pickup. It must stay assigned after the refusal, because it is accepted below.
        std::optional<ApiException> skipped = refusal(driver.updateShipmentStatus(
            { .shipmentId = QStringLiteral("sh-002"), .status = QStringLiteral("delivered") }));
        QVERIFY(skipped);
        QCOMPARE(skipped->statusCode().value_or(0), 400);
        QVERIFY(skipped->fieldErrors().contains(QStringLiteral("status")));
        QVERIFY(refusal(driver.acceptShipment(QStringLiteral("sh-014")))); // another driver's

        // Switched off and on again: this leaves the driver online for the steps that follow and
        // shows that both directions reach the provider.
        runSync(driver.setAvailability(false), 20s);
        QVERIFY(!driver.isOnline());
        runSync(driver.setAvailability(true), 20s);
        QVERIFY(driver.isOnline());

        runSync(driver.acceptShipment(QStringLiteral("sh-002")), 20s);
        // A wrong pickup code is refused, while the next call gives none and succeeds. The code is
        // thus optional, but once given it has to match.
        std::optional<ApiException> wrongCode
            = refusal(driver.updateShipmentStatus({ .shipmentId = QStringLiteral("sh-002"),
                                                    .status = QStringLiteral("picked_up"),
                                                    .pickupCode = "0000" }));
        QVERIFY(wrongCode);
        QVERIFY(wrongCode->fieldErrors().contains(QStringLiteral("pickup_code")));
        runSync(driver.updateShipmentStatus(
                    { .shipmentId = QStringLiteral("sh-002"), .status = QStringLiteral("picked_up") }),
                20s);
        // Delivered with a proof photo: a form upload, kept by the backend.
        runSync(
            driver.updateShipmentStatus({ .shipmentId = QStringLiteral("sh-002"),
                                          .status = QStringLiteral("delivered"),
                                          .receiverName = QStringLiteral("Zainab"),
                                          .codCashCollected = true,
                                          .proofPhotoPath = imageFile(_folder, QStringLiteral("door.png")) }),
            20s);
        // The completed list shows the shipment without another loadShipments(), and the photo's
        // file name is kept at the end of its path.
        const std::optional<DriverShipmentModel> delivered
            = findById(driver.completedShipments(), QStringLiteral("sh-002"));
        QVERIFY(delivered);
        QVERIFY(delivered->proofPhoto.endsWith(QStringLiteral("/door.png")));

        // A failed delivery needs a reason and counts as failed.
        QVERIFY(refusal(driver.updateShipmentStatus(
            { .shipmentId = QStringLiteral("sh-003"), .status = QStringLiteral("failed") })));
        runSync(driver.updateShipmentStatus({ .shipmentId = QStringLiteral("sh-003"),
                                              .status = QStringLiteral("failed"),
                                              .exceptionCode = QStringLiteral("customer_unreachable") }),
                20s);
        // Only a code was sent and no text, so the code itself becomes the reason shown for the
        // failure.
        QCOMPARE(findById(driver.completedShipments(), QStringLiteral("sh-003"))->failedReason,
                 QStringLiteral("customer_unreachable"));
        QCOMPARE(driver.overview().failedDeliveriesCount, failedBefore + 1);

        // A banned driver is signed out and, signed in again, may do nothing until let back.
        auto admin = signedIn(demoaccounts::admin);
        runSync(admin->admin().loadDrivers(), 20s);
        // The ban is set while the driver is offline to this test: a new session is made
        // afterwards. Signing in still works, and it is the action that is answered with 403 and
        // the reason.
        runSync(admin->admin().banDriver(QStringLiteral("drv-1")), 20s);
        auto again = signedIn(demoaccounts::driver);
        std::optional<ApiException> banned = refusal(again->logistics().setAvailability(true));
        QVERIFY(banned);
        QCOMPARE(banned->statusCode().value_or(0), 403);
        QCOMPARE(banned->message(), QStringLiteral("This driver account is suspended."));
        // The ban has to be lifted for later slots too. They sign in as this driver and expect 400
        // for malformed requests, where a suspended driver would get 403.
        runSync(admin->admin().unbanDriver(QStringLiteral("drv-1")), 20s);
        // The session opened during the ban works again at once; the driver need not sign in a
        // third time.
        runSync(again->logistics().setAvailability(true), 20s);
        QVERIFY(again->logistics().isOnline());
    }

    void merchantMoneyCatalogueAndCampaignsGoThroughReview()
    {
        auto merchant = signedIn(demoaccounts::merchant);
        auto admin = signedIn(demoaccounts::admin);
        MerchantProvider &store = merchant->merchant();
        AdminProvider &console = admin->admin();

        runSync(store.loadDashboard(), 20s);
        QVERIFY2(!store.errorMessage(), qPrintable(store.errorMessage().value_or(QString())));
        QVERIFY(store.onboardingStatus() && store.onboardingStatus()->merchantExists);
        QCOMPARE(store.onboardingStatus()->merchantStatus,
                 std::optional<QString>(QStringLiteral("approved")));
        QVERIFY(store.onboardingStatus()->payoutSetting
                && store.onboardingStatus()->payoutSetting->isVerified);
        // A copy of the wallet before any payout. Every later balance is compared with it, and the
        // provider's own wallet changes with each step.
        const MerchantWalletSummary start = store.wallet();
        // The payout below asks for 50,000, so the seed must hold more than that or the request
        // would be refused for the wrong reason.
        QVERIFY(start.availableBalanceMinor > 50000);

        // Payouts: more than available is refused; a payout request holds the money until paid.
        std::optional<ApiException> tooMuch = refusal(store.requestPayout(start.availableBalanceMinor + 1));
        QVERIFY(tooMuch);
        QVERIFY(tooMuch->fieldErrors().contains(QStringLiteral("amount_minor")));
        runSync(store.requestPayout(50000), 20s);
        QCOMPARE(store.payouts().first().status, QStringLiteral("requested"));
        // Requesting moves money and spends none. With 80,000 available, 30,000 would be left and
        // the amount on hold would grow by 50,000.
        QCOMPARE(store.wallet().availableBalanceMinor, start.availableBalanceMinor - 50000);
        QCOMPARE(store.wallet().onHoldBalanceMinor, start.onHoldBalanceMinor + 50000);
        runSync(console.loadPayouts(), 20s);
        // The newest payout is expected on top of the administrator's list; the amount on the next
        // line confirms it is the one just requested.
        const QString payoutId = console.payouts().first().id;
        QCOMPARE(console.payouts().first().amountMinor, qint64(50000));
        // Paying out without a reference is refused, and the payout must stay open, because the
        // next call pays the same one with a reference.
        QVERIFY(refusal(console.updatePayout(payoutId, QStringLiteral("paid"), QString(), QString())));
        runSync(
            console.updatePayout(payoutId, QStringLiteral("paid"), QStringLiteral("RAF-90001"), QString()),
            20s);
        // Paid is final. Rejecting it now would have to return money that has already left.
        QVERIFY(refusal(console.updatePayout(payoutId, QStringLiteral("rejected"), QString(), QString())));
        runSync(store.loadDashboard(), 20s);
        // Once paid, the 50,000 leaves the hold and is added to the total paid out. The available
        // balance is not touched a second time.
        QCOMPARE(store.wallet().onHoldBalanceMinor, start.onHoldBalanceMinor);
        QCOMPARE(store.wallet().totalPaidOutMinor, start.totalPaidOutMinor + 50000);

        // The catalogue: a fabric in a new collection, which then is offered.
        MerchantProductInput input;
        input.categoryId = QStringLiteral("c-1");
        input.titleAr = QStringLiteral("قماش خريفي");
        input.titleEn = QStringLiteral("Autumn fabric");
        input.basePriceMinor = 9000;
        input.currency = QStringLiteral("IQD");
        input.productType = QStringLiteral("fabric");
        input.colorCode = QStringLiteral("#AA5500");
        input.collectionName = QStringLiteral("Autumn 2026");
        runSync(store.loadProducts(), 20s);
        runSync(store.createProduct(input), 20s);
        const ProductDetail made = store.products().first();
        QCOMPARE(made.titleEn, QStringLiteral("Autumn fabric"));
        QCOMPARE(made.currentPriceMinor, qint64(9000));
        // A new product has no variants and so nothing to sell. It counts as in stock only after
        // the variant below is created.
        QVERIFY(!made.inStock);
        runSync(store.createVariant(made.id, { { QStringLiteral("Colour"), QStringLiteral("Rust") } },
                                    QString(), 12, 9000, std::nullopt, std::nullopt, 5, 1),
                20s);
        QVERIFY(store.products().first().inStock);
        auto customer = signedIn(demoaccounts::customer);
        // The customer opens the product by its slug from a separate session, so the product is
        // found to be stored by the backend and not just kept in the merchant's provider.
        runSync(customer->catalog().loadProductDetail(made.slug), 20s);
        QVERIFY(customer->catalog().currentProduct());
        QCOMPARE(customer->catalog().currentProduct()->titleEn, QStringLiteral("Autumn fabric"));
        runSync(store.loadCollections(), 20s);
        // The collection was never created by a call of its own. Naming it on the product must be
        // enough for it to be offered for the next fabric.
        bool offered = false;
        for (const ProductCollection &collection : store.fabricCollections())
            offered = offered || collection.name == QStringLiteral("Autumn 2026");
        QVERIFY(offered);
        // The input that was accepted above is used again with only the price changed, so the
        // refusal can come from the price of 0.
        input.basePriceMinor = 0;
        QVERIFY(refusal(store.createProduct(input)));

        // A campaign waits for review, then runs.
        runSync(store.createAdCampaign(QStringLiteral("Autumn sale"), QStringLiteral("New colours"),
                                       QStringLiteral("Shop"), QStringLiteral("weekly"),
                                       imageFile(_folder, QStringLiteral("banner.png"))),
                20s);
        // A copy of the new campaign while it still waits. The weekly plan sets the fee of 10,000;
        // the store sends no amount itself.
        const MerchantAdCampaignSummary waiting = store.adCampaigns().first();
        QCOMPARE(waiting.status, QStringLiteral("pending"));
        QCOMPARE(waiting.feeMinor, qint64(10000));
        runSync(console.loadAdCampaigns(), 20s);
        const AdminAdCampaignModel pending = console.adCampaigns().first();
        QVERIFY(pending.isPending());
        QCOMPARE(pending.title, QStringLiteral("Autumn sale"));
        runSync(
            console.reviewAdCampaign(pending.id, QStringLiteral("approved"), QStringLiteral("Fine"), true),
            20s);
        // The store loads again, since the approval was made in the administrator's session and
        // its own list still says pending.
        runSync(store.loadAdCampaigns(), 20s);
        QVERIFY(store.adCampaigns().first().isApproved());
        QVERIFY(store.adCampaigns().first().isCurrentlyActive);
    }

    // A store larger than a page: its orders come newest first, page after page, each once,
    // as many as the counts by status say; narrowed to a status, only orders in it; its
    // products page after page too.
    void aLargeStoreIsReadPageByPage()
    {
        // A backend of its own with a larger seed, because the shared one is not started with
        // these sizes. It ends with this function and leaves the other slots' data alone.
        DemoBackendProcess sized({ QStringLiteral("--size"), QStringLiteral("products=120,orders=130") });
        QVERIFY2(sized.isRunning(), qPrintable(sized.error()));
        DemoAccount merchant(sized.baseUrl());
        QString why;
        QVERIFY2(merchant.signIn(demoaccounts::merchant, &why), qPrintable(why));
        MerchantProvider &store = merchant.merchant();

        runSync(store.loadDashboard(), 20s);
        QVERIFY2(!store.errorMessage(), qPrintable(store.errorMessage().value_or(QString())));
        QCOMPARE(store.orders().size(), MerchantApi::pageSize);
        qint64 counted = 0;
        // The counts cover the whole store and not just the page loaded so far, so their sum says
        // how many orders the paging below must bring. It may exceed the 130 asked for, hence the
        // lower bound.
        for (const qint64 count : store.orderStatusCounts())
            counted += count;
        QVERIFY(counted >= 130);
        while (store.ordersPages().hasMore())
            runSync(store.loadMoreOrders(), 20s);
        // Checked after the loop, so that an error in a later page is reported as such and not
        // only as a wrong number of orders.
        QVERIFY(!store.ordersPages().moreError());
        QCOMPARE(store.orders().size(), counted);
        const QStringList orderIds = idsOf(store.orders());
        // A set drops repeated ids. If one order came on two pages and another was missed, the
        // list would still have the right length, but the set would be one short.
        QCOMPARE(QSet<QString>(orderIds.begin(), orderIds.end()).size(), counted);
        // Starts at 1 to compare each order with the one before it. Equal times are allowed, as
        // two orders may be made at the same moment.
        for (qsizetype i = 1; i < store.orders().size(); ++i)
            QVERIFY2(store.orders().at(i - 1).createdAt >= store.orders().at(i).createdAt,
                     qPrintable(store.orders().at(i).id));

        // The status most orders are in, so that it spans pages.
        const QHash<QString, qint64> counts = store.orderStatusCounts();
        QString busiest;
        // On a tie the status met first is kept. A hash has no fixed order, so which one that is
        // may differ between runs, and the test works with either.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (busiest.isEmpty() || it.value() > counts.value(busiest))
                busiest = it.key();
        runSync(store.showOrders({ busiest }), 20s);
        while (store.ordersPages().hasMore())
            runSync(store.loadMoreOrders(), 20s);
        QCOMPARE(store.orders().size(), counts.value(busiest));
        for (const OrderModel &order : store.orders())
            QCOMPARE(order.status, busiest);
        // Narrowing the list must not narrow the counts: they still describe every status, so the
        // numbers beside the other filters stay right.
        QCOMPARE(store.orderStatusCounts(), counts);

        runSync(store.loadProducts(), 20s);
        QCOMPARE(store.products().size(), MerchantApi::pageSize);
        while (store.productsPages().hasMore())
            runSync(store.loadMoreProducts(), 20s);
        QVERIFY(!store.productsPages().moreError());
        QVERIFY(store.products().size() >= 120);
        const QStringList productIds = idsOf(store.products());
        // Again compared as a set, so that no product is listed twice where two pages meet.
        QCOMPARE(QSet<QString>(productIds.begin(), productIds.end()).size(), store.products().size());
    }

    void driverApplicationGoesThroughItsStoreAndTheAdministrator()
    {
        auto merchant = signedIn(demoaccounts::merchant);
        auto admin = signedIn(demoaccounts::admin);
        // Both sides load before either decides, so each has the application in its own list and a
        // later check sees that list change.
        runSync(admin->admin().loadDriverApplications(), 20s);
        runSync(merchant->merchant().loadDriverApplications(), 20s);
        QCOMPARE(idsOf(merchant->merchant().driverApplications()), QStringList { "da-1" });
        QVERIFY(merchant->merchant().driverApplications().first().canMerchantReview());

        runSync(merchant->merchant().reviewDriverApplication(
                    QStringLiteral("da-1"), QStringLiteral("approved"), QStringLiteral("Known to us")),
                20s);
        // The store's approval is only the first half. The application goes on to the
        // administrator and must not make anyone a driver yet.
        QCOMPARE(merchant->merchant().driverApplications().first().status,
                 QStringLiteral("pending_admin_review"));
        runSync(admin->admin().reviewDriverApplication(QStringLiteral("da-1"), QStringLiteral("approved"),
                                                       QString()),
                20s);
        QCOMPARE(findById(admin->admin().driverApplications(), QStringLiteral("da-1"))->status,
                 QStringLiteral("approved"));
        // Loaded after the approval, because the new driver is made by that decision. The row must
        // carry the applicant's user account, so the customer becomes a driver without a second
        // account.
        runSync(admin->admin().loadDrivers(), 20s);
        bool hired = false;
        for (const AdminDriverModel &driver : admin->admin().drivers())
            hired = hired
                || (driver.userId == QStringLiteral("u-cust-3")
                    && driver.fullName == QStringLiteral("Shilan Omar"));
        QVERIFY(hired);
    }

    // A product's texts are as long as a store needs and no longer: titles up to 200
    // characters, descriptions up to 5,000 (every customer who opens the product pays for
    // them). A longer one is refused with the field named, on creation and on an edit,
    // and the product keeps what it had.
    void productTextsHaveLimits_data()
    {
        // The rows sit on both sides of each limit, 200 and 201, 5,000 and 5,001, spread over the
        // languages so that a field without a limit would be noticed. The last row is one unbroken
        // word, far over the limit.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("taken");
        QTest::newRow("title at the limit") << u"title_en"_s << 200 << true;
        QTest::newRow("title past it") << u"title_en"_s << 201 << false;
        QTest::newRow("Arabic title past it") << u"title_ar"_s << 201 << false;
        QTest::newRow("description at the limit") << u"description_en"_s << 5000 << true;
        QTest::newRow("Kurdish description past it") << u"description_ku"_s << 5001 << false;
        QTest::newRow("one word of 10,000 letters") << u"description_ar"_s << 10000 << false;
    }

    void productTextsHaveLimits()
    {
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(bool, taken);
        // An Arabic letter on purpose: it takes two bytes in UTF-8, so 200 of them are 400 bytes.
        // The rows at the limit pass only if the backend counts characters and not bytes.
        const QString text = QString(length, u'ز');
        auto merchant = signedIn(demoaccounts::merchant);
        MerchantProvider &store = merchant->merchant();
        runSync(store.loadProducts(), 20s);
        // A copy of the product as it stands. It supplies the values for the edit and is what the
        // product is compared with after the refusal.
        const ProductDetail before = store.products().first();

        // Everything here is acceptable apart from the one text that is put in below, so a refusal
        // can only be about that text.
        MerchantProductInput input;
        input.categoryId = u"c-1"_s;
        input.titleAr = u"حرير"_s;
        input.basePriceMinor = 9000;
        input.currency = u"IQD"_s;
        input.productType = u"standard"_s;
        // Picks the member that belongs to the field named in the row. description_ar has no test
        // of its own and is the last branch, so a new field in the table needs a branch here and
        // in the same choice for the edit.
        QString *target = field == u"title_en"_s ? &input.titleEn
            : field == u"title_ar"_s             ? &input.titleAr
            : field == u"description_en"_s       ? &input.descriptionEn
            : field == u"description_ku"_s       ? &input.descriptionKu
                                                 : &input.descriptionAr;
        *target = text;
        const std::optional<ApiException> created = refusal(store.createProduct(input));
        QCOMPARE(!created.has_value(), taken);

        // The edit starts from the product's present values and then replaces one text, so the
        // same limit is tested on an existing product. Without a category of its own the product
        // gets c-1.
        MerchantProductInput edit;
        edit.categoryId = before.category ? before.category->id : u"c-1"_s;
        edit.titleAr = before.titleAr;
        edit.titleEn = before.titleEn;
        edit.descriptionAr = before.descriptionAr;
        edit.basePriceMinor = before.basePriceMinor;
        edit.currency = before.currency;
        edit.productType = before.productType;
        QString *edited = field == u"title_en"_s ? &edit.titleEn
            : field == u"title_ar"_s             ? &edit.titleAr
            : field == u"description_en"_s       ? &edit.descriptionEn
            : field == u"description_ku"_s       ? &edit.descriptionKu
                                                 : &edit.descriptionAr;
        *edited = text;
        const std::optional<ApiException> updated = refusal(store.updateProduct(before.id, edit));
        QCOMPARE(!updated.has_value(), taken);
        // The rows at the limit end here, as both calls were accepted and there is no refusal to
        // look at.
        if (taken)
            return;
        // Both optionals hold a value at this point: the two comparisons with taken above have
        // returned already if either was empty. The message lists the fields that were named, in
        // case the expected one is missing.
        for (const std::optional<ApiException> &refused : { created, updated }) {
            QCOMPARE(refused->statusCode(), std::optional<int>(400));
            QVERIFY2(refused->fieldErrors().contains(field),
                     qPrintable(refused->fieldErrors().keys().join(u',')));
        }
        // Loaded again so that the comparison is with what the backend stored and not with the
        // provider's list from before the edit.
        runSync(store.loadProducts(), 20s);
        const std::optional<ProductDetail> after = findById(store.products(), before.id);
        QVERIFY(after);
        QCOMPARE(after->titleAr, before.titleAr);
        QCOMPARE(after->descriptionAr, before.descriptionAr);
    }

    // Requests of the wrong shape are answered with an error body, never a crash.
    void badRequestsGetErrorBodies_data()
    {
        // Each row gives a role, a raw request and the status it must get. Apart from the fault
        // being tested, the rows mostly use ids that exist, so that the answer is about that
        // fault. A new row needs a role known to the table in the test below.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");

        // Valid JSON, but a list where an object is expected. The next row is not JSON at all;
        // both have to be caught before any field is read.
        QTest::newRow("ticket body is a list")
            << "customer" << QByteArray("POST") << "support/tickets/" << QByteArray("[1,2]") << 400;
        QTest::newRow("ticket body is not json")
            << "customer" << QByteArray("POST") << "support/tickets/" << QByteArray("{oops") << 400;
        QTest::newRow("reply to a missing ticket")
            << "customer" << QByteArray("POST") << "support/tickets/nope/"
            << QByteArray(R"({"message":"hi"})") << 404;
        QTest::newRow("chat text is an object")
            << "customer" << QByteArray("POST") << "chat/rooms/cr-1/messages/"
            << QByteArray(R"({"text":{"a":1}})") << 400;
        // cr-3 is a real room, but not one of this customer's, so it is answered like a room that
        // does not exist.
        QTest::newRow("chat room of nobody")
            << "customer" << QByteArray("POST") << "chat/rooms/cr-3/read/" << QByteArray() << 404;
        // By now this customer has used up the assistant's daily limit in an earlier slot. The
        // empty request must still get 400 for its contents and not 429.
        QTest::newRow("assistant without anything")
            << "customer" << QByteArray("POST") << "ai/chat/" << QByteArray("{}") << 400;
        QTest::newRow("customer in the driver's place")
            << "customer" << QByteArray("GET") << "driver/overview/" << QByteArray() << 403;
        QTest::newRow("availability of a bad kind")
            << "driver" << QByteArray("PATCH") << "driver/availability/"
            << QByteArray(R"({"status":["available"]})") << 400;
        // sh-002 was delivered by an earlier slot. The request is refused for its empty body, so
        // the shipment's present state does not matter.
        QTest::newRow("status without a status")
            << "driver" << QByteArray("PATCH") << "driver/shipments/sh-002/status/" << QByteArray("{}")
            << 400;
        // The driver belongs to the company, so the fee is the only thing wrong: it is text where
        // a number is due.
        QTest::newRow("fee as text") << "company" << QByteArray("PATCH")
                                     << "order-company/shipments/sh-010/assign-driver/"
                                     << QByteArray(R"({"driver_id":"drv-2","driver_fee_minor":"lots"})")
                                     << 400;
        QTest::newRow("payout of text") << "merchant" << QByteArray("POST") << "merchant/payouts/request/"
                                        << QByteArray(R"({"amount_minor":"many"})") << 400;
        // The right type with a value out of range, in contrast to the row before, where the type
        // itself is wrong.
        QTest::newRow("negative payout") << "merchant" << QByteArray("POST") << "merchant/payouts/request/"
                                         << QByteArray(R"({"amount_minor":-5})") << 400;
        QTest::newRow("both driver and company")
            << "merchant" << QByteArray("PATCH") << "merchant/orders/o-003/assign-driver/"
            << QByteArray(R"({"driver_id":"drv-1","order_company_id":"oc-1","driver_fee_minor":0})") << 400;
        QTest::newRow("status off the ladder")
            << "merchant" << QByteArray("PATCH") << "merchant/orders/o-001/status/"
            << QByteArray(R"({"status":"teleported"})") << 400;
        QTest::newRow("variant of a missing product")
            << "merchant" << QByteArray("POST") << "merchant/products/p-999/variants/"
            << QByteArray(R"({"price_minor":1})") << 404;
        // p-041 belongs to another store and gets the same 404 as the product in the row above
        // that does not exist.
        QTest::newRow("another store's product")
            << "merchant" << QByteArray("PATCH") << "merchant/products/p-041/"
            << QByteArray(R"({"title_ar":"x"})") << 404;
        QTest::newRow("coupon of an unknown kind")
            << "admin" << QByteArray("POST") << "admin/coupons/"
            << QByteArray(R"({"code":"X1","discount_type":"free"})") << 400;
        QTest::newRow("zone without days")
            << "admin" << QByteArray("POST") << "admin/delivery-zones/"
            << QByteArray(R"({"city":"Basra","district":"Ashar","base_fee_minor":1000})") << 400;
        QTest::newRow("shipment to nowhere")
            << "admin" << QByteArray("PATCH") << "admin/shipments/sh-004/"
            << QByteArray(R"({"note":"","recovery_action":"teleport"})") << 400;
        QTest::newRow("broadcast payload of text")
            << "admin" << QByteArray("POST") << "admin/notifications/broadcast/"
            << QByteArray(R"({"title":"t","body":"b","payload":"x"})") << 400;
        QTest::newRow("merchant of nobody")
            << "admin" << QByteArray("DELETE") << "admin/merchants/s-99/" << QByteArray() << 404;
        // The store exists, unlike the one in the row before, so the answer is 400: it cannot be
        // deleted while orders are open. It has to survive this, as other slots work with it.
        QTest::newRow("store with open orders")
            << "admin" << QByteArray("DELETE") << "admin/merchants/s-01/" << QByteArray() << 400;
    }

    void badRequestsGetErrorBodies()
    {
        QFETCH(QString, role);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Built once and kept for all rows. A role missing here would give an empty account and
        // end the run in signedIn.
        static const QHash<QString, demoaccounts::Account> accounts { { "customer", demoaccounts::customer },
                                                                      { "driver", demoaccounts::driver },
                                                                      { "company",
                                                                        demoaccounts::orderCompany },
                                                                      { "merchant", demoaccounts::merchant },
                                                                      { "admin", demoaccounts::admin } };
        auto account = signedIn(accounts.value(role));

        // The request is sent with plain Qt networking because the app's own client builds
        // well-formed bodies, while these rows need exact bytes.
        QNetworkAccessManager network;
        // The paths in the table have no leading slash. With one, resolved() would replace the
        // base URL's whole path and not extend it.
        QNetworkRequest request(_backend->baseUrl().resolved(QUrl(path)));
        request.setRawHeader("Authorization", "Bearer " + account->accessToken().toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // One call serves GET, POST, PATCH and DELETE alike, since the method comes from the
        // table. The reply is a child of the network manager, so it is freed even if a check
        // returns early.
        QNetworkReply *reply = network.sendCustomRequest(request, method, body);
        QVERIFY(waitUntil([&] { return reply->isFinished(); }, 10s));
        // Without an HTTP answer the attribute is missing and toInt() gives 0, which matches no
        // row, so a dropped connection fails the comparison.
        const int answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
        QCOMPARE(answered, status);
        QVERIFY(answer.isObject());
        const QJsonObject error = answer.object();
        // Either key is accepted, but one must hold text: an error the app can show, not just a
        // status.
        QVERIFY(!error.value(QStringLiteral("message")).toString().isEmpty()
                || !error.value(QStringLiteral("detail")).toString().isEmpty());
        // An answer alone does not show that the backend outlived the request, so the process
        // itself is checked after every row.
        QVERIFY(_backend->isRunning());
    }

    // The logistics pages have something of every kind to show; a zone's distance fee
    // sent as null is removed.
    void logisticsSeedAndZoneDistanceFee()
    {
        // A backend of its own: the other tests here move the seed's shipments on.
        DemoBackendProcess fresh;
        QVERIFY2(fresh.isRunning(), qPrintable(fresh.error()));
        DemoAccount admin(fresh.baseUrl());
        QString why;
        QVERIFY2(admin.signIn(demoaccounts::admin, &why), qPrintable(why));
        AdminProvider &console = admin.admin();
        runSync(console.loadShipments(), 20s);
        runSync(console.loadDeliveryZones(), 20s);
        runSync(console.loadDriverApplications(), 20s);
        QVERIFY2(!console.errorMessage(), qPrintable(console.errorMessage().value_or(QString())));
        QSet<QString> statuses;
        qint64 failed = 0;
        qint64 failedOfClosedOrders = 0;
        qint64 cashToSettle = 0;
        for (const AdminShipmentModel &shipment : console.shipments()) {
            statuses.insert(shipment.currentStatus);
            // The conditions are bools added as 0 or 1. A failed shipment lands in exactly one of
            // the first two counts, depending on whether anyone still has to act on it.
            failed += shipment.needsRecovery();
            failedOfClosedOrders += shipment.currentStatus == u"failed" && !shipment.needsRecovery();
            cashToSettle += shipment.needsCodReconciliation();
        }
        // Every status must occur at least once, so each kind of row can be seen in the demo. The
        // second argument prints the one that is missing.
        for (const char *status : { "pending_assignment", "assigned", "accepted", "ready_for_pickup",
                                    "picked_up", "in_transit", "delivered", "failed", "canceled" })
            QVERIFY2(statuses.contains(QLatin1String(status)), status);
        QVERIFY(failed >= 1);
        // A failed delivery of a canceled order asks nothing more of anyone.
        QVERIFY(failedOfClosedOrders >= 1);
        QVERIFY(cashToSettle >= 2);
        QSet<QString> decisions;
        for (const DriverApplicationSummary &application : console.driverApplications())
            decisions.insert(application.adminDecisionStatus);
        QVERIFY(decisions.contains(QStringLiteral("pending"))
                && decisions.contains(QStringLiteral("rejected")));

        // A copy, because the lists are loaded again below. It keeps the original distance fee,
        // which is put back at the end.
        const AdminDeliveryZoneModel zone = console.deliveryZones().first();
        QVERIFY(zone.feePerDistanceMinor);
        // All other values are passed back as they were, so the missing distance fee is the only
        // change. It has to clear the stored fee; taking it for a value left out would keep the
        // old one.
        runSync(console.updateDeliveryZone(zone.id, zone.city, zone.district, zone.baseFeeMinor,
                                           zone.estimatedDays, zone.isActive, std::nullopt),
                20s);
        runSync(console.loadDeliveryZones(), 20s);
        // Read from the freshly loaded list: the arrow goes through the found zone, and it is that
        // zone's fee which must be empty.
        QVERIFY(!findById(console.deliveryZones(), zone.id)->feePerDistanceMinor);
        runSync(console.updateDeliveryZone(zone.id, zone.city, zone.district, zone.baseFeeMinor,
                                           zone.estimatedDays, zone.isActive, zone.feePerDistanceMinor),
                20s);
    }

    void consoleLoadsEverythingAndRefusesBadInput()
    {
        auto admin = signedIn(demoaccounts::admin);
        AdminProvider &console = admin->admin();
        // refreshAll() does not throw when a part fails but leaves a message, so that is checked
        // before the lists are trusted to be complete.
        runSync(console.refreshAll(), 30s);
        QVERIFY2(!console.errorMessage(), qPrintable(console.errorMessage().value_or(QString())));
        QVERIFY(!console.merchants().isEmpty() && !console.customers().isEmpty()
                && !console.refunds().isEmpty());
        QVERIFY(!console.brands().isEmpty() && !console.coupons().isEmpty()
                && !console.deliveryZones().isEmpty());
        QVERIFY(!console.drivers().isEmpty() && !console.orderCompanies().isEmpty()
                && !console.shipments().isEmpty());

        // The dashboard agrees with the lists.
        const AdminDashboardModel &dashboard = console.dashboard();
        // The earlier slots have changed the data by now, so the dashboard is compared with the
        // lists and not with fixed numbers.
        QCOMPARE(dashboard.ordersTotal, qint64(console.orders().size()));
        // A ticket in progress still counts as open on the dashboard. Resolved ones do not, such
        // as the one settled in the support test.
        qint64 open = 0;
        for (const AdminSupportTicketModel &ticket : console.supportTickets())
            open += ticket.status == QStringLiteral("open") || ticket.status == QStringLiteral("in_progress");
        QCOMPARE(dashboard.supportOpen, open);
        qint64 byStatus = 0;
        for (const AdminBreakdownMetric &row : dashboard.orderStatusBreakdown)
            byStatus += row.count;
        // Every order has exactly one status, so the rows must add up to the total. A status left
        // out of the breakdown would make the sum too small.
        QCOMPARE(byStatus, dashboard.ordersTotal);
        QCOMPARE(dashboard.sevenDayGmv.size(), 7);

        std::optional<ApiException> duplicate = refusal(
            console.createCoupon(QStringLiteral("welcome10"), QStringLiteral("fixed"), 0, true, 1000));
        QVERIFY(duplicate);
        QVERIFY(duplicate->fieldErrors().contains(QStringLiteral("code")));
        // The category is offered itself as its parent. Accepting that would make a loop in the
        // tree, so the error must name parent_id.
        std::optional<ApiException> loop = refusal(console.updateCategory(
            QStringLiteral("c-1"), QStringLiteral("أقمشة"), QString(), QStringLiteral("Fabrics"),
            QStringLiteral("fabrics"), 1, true, QStringLiteral("c-1")));
        QVERIFY(loop);
        QVERIFY(loop->fieldErrors().contains(QStringLiteral("parent_id")));
        runSync(console.createCoupon(QStringLiteral("EID25"), QStringLiteral("percentage"), 10000, true,
                                     std::nullopt, 2500),
                20s);
        // The new coupon has to be at the top of the list at once, without another load.
        QCOMPARE(console.coupons().first().code, QStringLiteral("EID25"));

        const AdminBroadcastNotificationResult sent = runSync(
            console.sendBroadcastNotification(QStringLiteral("Eid"), QStringLiteral("Happy Eid"),
                                              QStringLiteral("customer"), std::nullopt, std::nullopt),
            20s);
        // The number sent must equal the customers in the list loaded by refreshAll(). No customer
        // account may be added between the two.
        QCOMPARE(sent.sentCount, qint64(console.customers().size()));

        // Only administrators reach the console.
        auto customer = signedIn(demoaccounts::customer);
        // The administration API is built on a customer's client, going round the app's own
        // navigation. The 403 therefore comes from the backend and not from a hidden page.
        AdminApi api(customer->client);
        std::optional<ApiException> outsider = refusal(api.getDashboard());
        QVERIFY(outsider);
        QCOMPARE(outsider->statusCode().value_or(0), 403);
    }
};

// As in any .cpp that declares a Q_OBJECT class, the moc output is included after the class, where
// the full declaration is known.
KESTOVA_TEST(WorkspaceServicesTest)
#include "workspace_services_test.moc"
