// The reset of the providers that keep the signed-in user's data when the user changes:
// that every one of them is in the list the root view resets, what a loaded provider
// shows afterwards, and what an answer to the earlier user's request does when it arrives
// late.

#include "apis/admin_api.h"
#include "apis/cart_api.h"
#include "apis/catalog_api.h"
#include "apis/chat_api.h"
#include "apis/logistics_api.h"
#include "apis/merchant_api.h"
#include "apis/notifications_api.h"
#include "apis/order_request_api.h"
#include "apis/orders_api.h"
#include "apis/support_api.h"
#include "fixtures/customer_services_fixture.h"
#include "providers/admin_provider.h"
#include "providers/base/per_user_providers.h"
#include "providers/cart_provider.h"
#include "providers/catalog_provider.h"
#include "providers/chat_provider.h"
#include "providers/logistics_provider.h"
#include "providers/merchant_provider.h"
#include "providers/notifications_provider.h"
#include "providers/order_request_provider.h"
#include "providers/orders_provider.h"
#include "providers/support_provider.h"
#include "repositories/admin_repository.h"
#include "repositories/cart_repository.h"
#include "repositories/catalog_repository.h"
#include "repositories/chat_repository.h"
#include "repositories/logistics_repository.h"
#include "repositories/merchant_repository.h"
#include "repositories/notifications_repository.h"
#include "repositories/order_request_repository.h"
#include "repositories/orders_repository.h"
#include "repositories/support_repository.h"
#include "services/notifications/push_notification_service.h"
#include "support/test_registry.h"

#include <memory>
#include <tuple>

using namespace testsupport;

namespace {

// A lowered flag still fills its place with "-", so the parts of a snapshot keep their positions:
// an idle cart with one item reads "old|-", a busy one "old|busy".
QString flag(bool raised, const char *name)
{
    return raised ? QString::fromLatin1(name) : QStringLiteral("-");
}

// An absent text shows as "-" and an empty one as nothing, so a snapshot tells the two apart.
QString textOf(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("-"));
}

// Empty parts keep their separator: an empty, idle cart gives "|-".
QString line(const QStringList &parts)
{
    return parts.join(u'|');
}

// The one-entry list that many routes below share; the id "old" marks data of the earlier user
// wherever it turns up in a snapshot.
QJsonArray oldList()
{
    return QJsonArray { withId(QStringLiteral("old")) };
}

// The caller's view of an operation with a result: only its end and its failure count.
template<typename T> QCoro::Task<> ended(QCoro::Task<T> task)
{
    // Awaiting drops the result but lets an exception through, so a check still sees the failure.
    // The task is taken by value and therefore lives in this coroutine's frame until it has ended.
    co_await std::move(task);
}

// ---- the provider families: each serves "old" data, loads it, and names its operations.

struct CartFamily : ServiceBackend
{
    explicit CartFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    // Belongs to the test, which declares it before the family so that it outlives the provider.
    // It stands above the provider here because the provider's initialiser reads this member.
    PerUserProviders &perUser;
    CartApi api { client };
    CartRepository repository { api };
    CartProvider provider { repository, perUser };

    // What a check compares before loading, after loading and after the reset. Data left out of a
    // snapshot is not covered by the shared checks.
    QString snapshot() const
    {
        return line({ idsOf(provider.cart().items), flag(provider.isBusy(), "busy") });
    }
    void serve()
    {
        // The same cart answers under any method, so loading, adding and applying a coupon would
        // each bring "old" back if a late answer were taken.
        const QJsonObject cart { { "items", QJsonArray { withId("old", { { "quantity", 2 } }) } } };
        for (const char *path : { "cart/", "cart/items/", "cart/apply-coupon/" })
            backend.on("*", path, Reply::json(cart));
    }
    QCoro::Task<> loadAll() { return provider.loadCart(); }
    // Hands the task back without awaiting it, so the caller can reset the providers while the
    // request is still out. A name without a branch of its own runs the loading, as "loadCart"
    // does.
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"addItem")
            return provider.addItem(QStringLiteral("p1"), 1, std::nullopt);
        if (operation == u"applyCoupon")
            return provider.applyCoupon(QStringLiteral("EID"));
        return provider.loadCart();
    }
};

// Holds two separate pieces of user data, the order list and the checkout summary, and both have
// to go with the user.
struct OrdersFamily : ServiceBackend
{
    explicit OrdersFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    OrdersApi api { client };
    OrdersRepository repository { api };
    OrdersProvider provider { repository, perUser };

    QString snapshot() const
    {
        // The summary counts by its presence alone; a loaded provider reads "old|summary|-".
        return line({ idsOf(provider.orders()), flag(provider.checkoutSummary().has_value(), "summary"),
                      flag(provider.isBusy(), "busy") });
    }
    void serve()
    {
        backend.on("GET", "orders/", Reply::json(oldList()));
        backend.on("GET", "orders/o1/tracking/", Reply::json(withId("o1")));
        backend.on("POST", "checkout/summary/", Reply::json(QJsonObject { { "total_minor", 1000 } }));
    }
    // One after the other, so the snapshot is taken when both parts are in place.
    QCoro::Task<> loadAll()
    {
        co_await provider.loadOrders();
        co_await provider.buildCheckoutSummary(QStringLiteral("a1"), {}, QStringLiteral("delivery"),
                                               QStringLiteral("cash"));
    }
    QCoro::Task<> run(const QString &operation)
    {
        // This operation has a result, while run promises a task without one; ended bridges the
        // two and keeps the failure.
        if (operation == u"refreshOrder")
            return ended(provider.refreshOrder(QStringLiteral("o1")));
        if (operation == u"buildCheckoutSummary")
            return provider.buildCheckoutSummary(QStringLiteral("a1"), {}, QStringLiteral("delivery"),
                                                 QStringLiteral("cash"));
        return provider.loadOrders();
    }
};

// Covers a list and one operation that submits to it.
struct OrderRequestsFamily : ServiceBackend
{
    explicit OrderRequestsFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    OrderRequestApi api { client };
    OrderRequestRepository repository { api };
    OrderRequestProvider provider { repository, perUser };

    QString snapshot() const { return line({ idsOf(provider.requests()), flag(provider.isBusy(), "busy") }); }
    void serve()
    {
        backend.on("GET", "order-requests/", Reply::json(oldList()));
        // An id other than "old", so a late submission that slipped into the list can be told from
        // loaded data in a failed comparison.
        backend.on("POST", "order-requests/", Reply::json(withId("new")));
    }
    QCoro::Task<> loadAll() { return provider.loadMyRequests(); }
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"submitOrderRequest")
            return ended(provider.submitOrderRequest(QStringLiteral("p1"), 2, {}, {}, {}, {}, {}, {}));
        return provider.loadMyRequests();
    }
};

// Shows the list and the opened ticket side by side; a loaded provider reads "old|t1|-".
struct SupportFamily : ServiceBackend
{
    explicit SupportFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    SupportApi api { client };
    SupportRepository repository { api };
    SupportProvider provider { repository, perUser };

    QString snapshot() const
    {
        // The test for a current ticket comes before its id is read, since a fresh provider has
        // none.
        return line({ idsOf(provider.tickets()),
                      provider.currentTicket() ? provider.currentTicket()->id : QStringLiteral("-"),
                      flag(provider.isBusy(), "busy") });
    }
    void serve()
    {
        backend.on("GET", "support/tickets/", Reply::json(oldList()));
        backend.on("GET", "support/tickets/t1/", Reply::json(withId("t1")));
        backend.on("POST", "support/tickets/", Reply::json(withId("new")));
    }
    // The list alone would leave the opened ticket unset, and the reset of that part would then go
    // unchecked.
    QCoro::Task<> loadAll()
    {
        co_await provider.loadTickets();
        co_await provider.loadTicket(QStringLiteral("t1"));
    }
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"createTicket")
            return ended(provider.createTicket(std::nullopt, QStringLiteral("Help"), std::nullopt,
                                               QStringLiteral("Late")));
        if (operation == u"loadTicket")
            return provider.loadTicket(QStringLiteral("t1"));
        return provider.loadTickets();
    }
};

// This provider reports its work in four separate flags, so each has a place of its own in the
// snapshot.
struct ChatFamily : ServiceBackend
{
    explicit ChatFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    ChatApi api { client };
    ChatRepository repository { api };
    ChatProvider provider { repository, perUser };

    QString snapshot() const
    {
        // The error text closes the line: a refusal of the earlier user's request must not put its
        // message before the next user.
        return line({ idsOf(provider.rooms()),
                      provider.activeRoom() ? provider.activeRoom()->id : QStringLiteral("-"),
                      flag(provider.isLoadingRooms(), "rooms"), flag(provider.isLoadingRoom(), "room"),
                      flag(provider.isSending(), "sending"), flag(provider.isOpeningRoom(), "opening"),
                      textOf(provider.errorMessage()) });
    }
    void serve()
    {
        backend.on("GET", "chat/rooms/", Reply::json(oldList()));
        backend.on("GET", "chat/rooms/r1/", Reply::json(withId("r1")));
        // Loading a room can go on to mark it read, so this route has to exist for the operation
        // to run to its end.
        backend.on("POST", "chat/rooms/r1/read/", Reply::json(QJsonObject { { "marked_count", 1 } }));
        backend.on("POST", "chat/rooms/r1/messages/", Reply::json(withId("m1")));
    }
    QCoro::Task<> loadAll()
    {
        co_await provider.loadRooms(false);
        co_await provider.loadRoom(QStringLiteral("r1"), false);
    }
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"loadRoom")
            return ended(provider.loadRoom(QStringLiteral("r1"), false, true));
        // The sending has a result and can fail for its caller, so it goes through ended like the
        // loading of a room.
        if (operation == u"sendMessage")
            return ended(provider.sendMessage(QStringLiteral("r1"), QStringLiteral("Hello"), false));
        return provider.loadRooms(false);
    }
};

struct NotificationsFamily : ServiceBackend
{
    explicit NotificationsFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    // Declared before the provider, which takes it as its first argument.
    PushNotificationService push;
    NotificationsApi api { client };
    NotificationsRepository repository { api };
    NotificationsProvider provider { push, repository, perUser };

    QString snapshot() const
    {
        // Asks about the entry "old" because that is the id markRead sends below; the flag of
        // another entry would not show that operation.
        return line({ idsOf(provider.notifications()), QString::number(provider.unreadCount()),
                      flag(provider.isLoading(), "loading"), flag(provider.isMarkingAll(), "markingAll"),
                      flag(provider.isMarking(QStringLiteral("old")), "marking") });
    }
    void serve()
    {
        backend.on("GET", "notifications/",
                   Reply::json(QJsonArray { withId("old", { { "is_read", false } }) }));
        // The count of 5 differs on purpose from the single unread entry in the list, so a number
        // counted from the list is not mistaken for the one the server sent.
        backend.on("GET", "notifications/unread-count/", Reply::json(QJsonObject { { "unread_count", 5 } }));
        backend.on("POST", "notifications/read/", Reply::json(QJsonObject { { "marked_count", 1 } }));
    }
    QCoro::Task<> loadAll() { return provider.load(); }
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"loadUnreadCount")
            return provider.loadUnreadCount();
        if (operation == u"markRead")
            return provider.markRead(QStringList { QStringLiteral("old") });
        return provider.load();
    }
};

// Joins a driver's own shipments and overview with the shipments and drivers of a company; they
// are loaded by separate calls but emptied by one reset.
struct LogisticsFamily : ServiceBackend
{
    explicit LogisticsFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    LogisticsApi api { client };
    LogisticsRepository repository { api };
    LogisticsProvider provider { repository, perUser };

    QString snapshot() const
    {
        // Two fields stand for the overview, the nested profile status and the top-level count.
        return line({ idsOf(provider.shipments()), idsOf(provider.companyShipments()),
                      idsOf(provider.companyDrivers()), provider.overview().status,
                      QString::number(provider.overview().completedDeliveriesCount),
                      flag(provider.isBusy(), "busy") });
    }
    void serve()
    {
        backend.on("GET", "driver/shipments/", Reply::json(oldList()));
        backend.on("PATCH", "driver/shipments/s1/accept/", Reply::json(withId("s1")));
        // Both values are ones a test can recognise, "offline" and 7, so an overview that survives
        // the reset stands out in the snapshot.
        backend.on("GET", "driver/overview/",
                   Reply::json(QJsonObject { { "profile", QJsonObject { { "status", "offline" } } },
                                             { "completed_deliveries_count", 7 } }));
        backend.on("GET", "order-company/shipments/", Reply::json(oldList()));
        backend.on("GET", "order-company/drivers/", Reply::json(oldList()));
    }
    // Each call fills a different part of the snapshot; leaving one out would weaken the
    // comparison after the reset without making it fail.
    QCoro::Task<> loadAll()
    {
        co_await provider.loadShipments();
        co_await provider.loadOverview();
        co_await provider.loadOrderCompanyWorkspace();
    }
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"acceptShipment")
            return provider.acceptShipment(QStringLiteral("s1"));
        if (operation == u"loadOrderCompanyWorkspace")
            return provider.loadOrderCompanyWorkspace();
        if (operation == u"loadOverview")
            return provider.loadOverview();
        return provider.loadShipments();
    }
};

// The provider with the most kinds of lists here, filled by a dashboard load and two further
// loads.
struct MerchantFamily : ServiceBackend
{
    explicit MerchantFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    MerchantApi api { client };
    MerchantRepository repository { api };
    MerchantProvider provider { repository, perUser };

    QString snapshot() const
    {
        // Payouts are shown by their number: the served list makes it 1.
        return line({ flag(provider.onboardingStatus().has_value(), "status"), idsOf(provider.orders()),
                      idsOf(provider.refunds()), QString::number(provider.payouts().size()),
                      idsOf(provider.categories()), idsOf(provider.managedDrivers()),
                      flag(provider.isBusy(), "busy"), textOf(provider.errorMessage()) });
    }
    void serve()
    {
        backend.on(
            "GET", "merchant/onboarding/status/",
            Reply::json(QJsonObject { { "merchant_exists", true }, { "merchant_status", "approved" } }));
        // These lists share one answer; what matters is whether an entry is there, not what it
        // holds.
        for (const char *path : { "merchant/orders/", "merchant/refunds/", "merchant/payouts/",
                                  "merchant/categories/", "merchant/drivers/manage/" })
            backend.on("GET", path, Reply::json(oldList()));
        backend.on("GET", "merchant/wallet/",
                   Reply::json(QJsonObject { { "available_balance_minor", 500 } }));
        backend.on("POST", "merchant/payouts/request/", Reply::json(withId("new")));
    }
    QCoro::Task<> loadAll()
    {
        // The dashboard brings neither the categories nor the managed drivers, so they are asked
        // for on their own.
        co_await provider.loadDashboard();
        co_await provider.loadMerchantCategories();
        co_await provider.loadManagedDrivers();
    }
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"requestPayout")
            return provider.requestPayout(100);
        if (operation == u"loadMerchantCategories")
            return provider.loadMerchantCategories();
        return provider.loadDashboard();
    }
};

// One call, refreshAll, loads the whole snapshot of this provider with requests sent side by side.
struct AdminFamily : ServiceBackend
{
    explicit AdminFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    AdminApi api { client };
    AdminRepository repository { api };
    AdminProvider provider { repository, perUser };

    QString snapshot() const
    {
        return line({ QString::number(provider.dashboard().ordersTotal), idsOf(provider.customers()),
                      idsOf(provider.merchants()), idsOf(provider.orders()), idsOf(provider.drivers()),
                      idsOf(provider.adCampaigns()), flag(provider.isLoading(), "loading"),
                      textOf(provider.errorMessage()) });
    }
    void serve()
    {
        backend.on("GET", "admin/dashboard/",
                   Reply::json(QJsonObject { { "data", QJsonObject { { "orders_total", 3 } } } }));
        // One pattern serves the lists, so a further GET list under admin/ gets an answer without
        // a route of its own.
        backend.on("GET", "admin/**", Reply::json(oldList()));
        backend.on("PATCH", "admin/merchants/m1/", Reply::json(withId("m1")));
        backend.on("GET", "admin/users/u1/activity/", Reply::json(oldList()));
    }
    QCoro::Task<> loadAll() { return provider.refreshAll(); }
    QCoro::Task<> run(const QString &operation)
    {
        if (operation == u"updateMerchant")
            return provider.updateMerchant(QStringLiteral("m1"), QStringLiteral("approved"),
                                           QStringLiteral("approved"));
        // The activity goes to the caller as a result and is dropped here; the checks look at the
        // provider and at whether a failure gets through.
        if (operation == u"getCustomerActivity")
            return ended(provider.getCustomerActivity(QStringLiteral("u1")));
        return provider.refreshAll();
    }
};

// Holds public and personal data in one provider: the reset has to clear the search and the
// wishlist but leave categories and popular products.
struct CatalogFamily : ServiceBackend
{
    explicit CatalogFamily(PerUserProviders &perUser)
        : perUser(perUser)
    { }

    PerUserProviders &perUser;
    CatalogApi api { client };
    CatalogRepository repository { api };
    CatalogProvider provider { repository, perUser };

    // The user's part only: the public catalogue is not the user's and stays.
    QString snapshot() const
    {
        return line({ provider.searchQuery(), idsOf(provider.searchResults()),
                      QString::number(provider.searchPage()), flag(provider.hasMoreSearchResults(), "more"),
                      idsOf(provider.wishlistProducts()), flag(provider.isLoading(), "loading"),
                      flag(provider.isLoadingWishlist(), "loadingWishlist"),
                      textOf(provider.errorMessage()) });
    }
    // The id is derived from the slug, "p1" giving "id-p1", so the two cannot be confused in an
    // expected value.
    static QJsonObject product(const QString &slug) { return withId("id-" + slug, { { "slug", slug } }); }
    void serve()
    {
        backend.on("GET", "categories/", Reply::json(QJsonArray { withId("c1", { { "slug", "c1" } }) }));
        backend.on("GET", "ads/active/", Reply::json(QJsonArray {}));
        backend.on("GET", "products/", Reply::json(QJsonArray { product("p1") }));
        // The answer names a next page, which gives the "more" part of the snapshot something to
        // show before the reset clears it.
        backend.on(
            "GET", "search/",
            Reply::json(QJsonObject { { "data", QJsonArray { product("found") } },
                                      { "meta", QJsonObject { { "next", "/api/v1/search/?page=2" } } } }));
        // Echoes the slug that was asked for. The path ends in a slash, so its last section is
        // empty and the slug is the one before it: "products/w1/" gives "w1".
        backend.on("GET", "products/*/", [](const RecordedRequest &request) {
            return Reply::json(product(request.path.section(u'/', -2, -2)));
        });
    }
    QCoro::Task<> loadAll()
    {
        // Not visible in the snapshot; it loads the public part that
        // catalogKeepsThePublicCatalogue looks for after the reset.
        co_await provider.loadHome();
        co_await provider.search(QStringLiteral("scarf"));
        QStringList wishlist;
        wishlist << QStringLiteral("w1");
        co_await provider.loadWishlistProducts(wishlist);
    }
    QCoro::Task<> run(const QString &operation)
    {
        // Two slugs make two requests at once, the number its row in catalogLateAnswer_data
        // states.
        if (operation == u"loadWishlistProducts")
            return provider.loadWishlistProducts(QStringList { QStringLiteral("w1"), QStringLiteral("w2") });
        if (operation == u"loadProductDetail")
            return provider.loadProductDetail(QStringLiteral("p1"));
        return provider.search(QStringLiteral("scarf"));
    }
};

// ---- the shared checks

template<class Family> QString providerName()
{
    // Reads the class name from Qt's meta object without needing an instance. The list of per-user
    // providers must report the same name, for example "CartProvider".
    return QString::fromLatin1(decltype(Family::provider)::staticMetaObject.className());
}

// Data loaded from the server is gone after a change of user, with one notification that
// already shows the freshly made provider.
template<class Family> void checkResetClearsLoadedData()
{
    // Made before the family and so destroyed after it: the provider takes itself off the list
    // when it goes, and the list has to be alive then.
    PerUserProviders perUser;
    Family f(perUser);
    QCOMPARE(perUser.names(), QStringList { providerName<Family>() });
    // Taken before any data is loaded and later used as the measure, so no expected value has to
    // be written out for each family.
    const QString fresh = f.snapshot();
    f.serve();
    runSync(f.loadAll());
    // Guards the test itself: if loading changed nothing, the comparison after the reset would
    // pass without proving anything.
    QVERIFY2(f.snapshot() != fresh, qPrintable(f.snapshot()));
    // Created after the loading, so the notifications of the loading are not in it.
    NotificationLog log(&f.provider, [&f] { return f.snapshot(); });
    perUser.resetAll();
    // One entry and no more, taken at the moment of the notification: a provider that notified
    // before clearing would log its old data here.
    QCOMPARE(log.seen(), QStringList { fresh });
}

// All the families made on one list, as the root view makes them: each one loaded, one
// change of user, and none holds the earlier user's data. A provider that did not add
// itself to the list keeps its data.
template<class... Family> void checkUserChangeEmptiesEveryProvider()
{
    PerUserProviders perUser;
    // The provider is a QObject and cannot be moved, so each family sits on the heap. A braced
    // list is evaluated from left to right, which makes the providers join in the order of the
    // template arguments.
    const std::tuple<std::unique_ptr<Family>...> families { std::make_unique<Family>(perUser)... };
    // Checks that each provider joined, and in which order; the names serve as labels for the
    // snapshots further down.
    QCOMPARE(perUser.names(), QStringList { providerName<Family>()... });

    const auto snapshots = [&families] {
        // Unpacks the tuple into one list with the same order as the names, so index i means the
        // same provider in both.
        return std::apply([](const auto &...f) { return QStringList { f->snapshot()... }; }, families);
    };
    const QStringList fresh = snapshots();
    // Each family has a backend of its own, so the routes of one cannot answer for another. The
    // comma fold goes through them in order.
    std::apply([](const auto &...f) { (f->serve(), ...); }, families);
    std::apply([](const auto &...f) { (runSync(f->loadAll()), ...); }, families);
    const QStringList loaded = snapshots();
    // Names the provider that loaded nothing, for example "CartProvider: |-"; such a provider
    // would pass the last comparison for the wrong reason.
    for (qsizetype i = 0; i < fresh.size(); ++i)
        QVERIFY2(loaded.at(i) != fresh.at(i), qPrintable(perUser.names().at(i) + ": " + loaded.at(i)));

    perUser.resetAll();
    // One reset, then all the snapshots at once: a provider missing from the list would still show
    // its loaded line here.
    QCOMPARE(snapshots(), fresh);
}

void lateAnswerColumns()
{
    // The order of the columns has to match the order in which lateAnswerRow streams its values.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("refused"); // the held answer is a server error
    QTest::addColumn<bool>("raises"); // the caller still hears of the failure
    // Requests the operation asks together at its start (some wait for a free
    // connection); 0: those that reached the server before the reset.
    QTest::addColumn<int>("askedTogether");
}

// By default the held answer is a success, nothing is raised and no requests are sent together, so
// simple rows need just the operation.
void lateAnswerRow(const char *operation, bool refused = false, bool raises = false, int askedTogether = 0)
{
    // The outcome is part of the name, which keeps the two rows of one operation apart: "addItem
    // answered" and "addItem refused".
    const QString name = QString::fromLatin1(operation) + (refused ? " refused" : " answered");
    QTest::newRow(qPrintable(name)) << QString::fromLatin1(operation) << refused << raises << askedTogether;
}

// An operation whose request is out when reset() runs: its late answer (or failure)
// writes nothing, raises no flag, notifies nobody and starts no further request; a
// failure that the operation passes on still reaches its caller.
template<class Family> void checkLateAnswerIsDropped()
{
    QFETCH(QString, operation);
    QFETCH(bool, refused);
    QFETCH(bool, raises);
    QFETCH(int, askedTogether);

    PerUserProviders perUser;
    Family f(perUser);
    const QString fresh = f.snapshot();
    f.serve();
    // With the routes gone each request falls through to the default reply, so later requests of
    // the same operation would be refused as well.
    if (refused) {
        f.backend.clearRoutes();
        f.backend.setDefaultReply(Reply::error(500, QStringLiteral("Old failure")));
    }
    // Set before the operation starts, otherwise its answer could arrive ahead of the reset. The
    // patterns take in any method and any path.
    f.backend.hold("*", "**");
    // A QCoro task starts running when it is created, so the request goes out without anybody
    // awaiting the task yet. Keeping the task allows its end to be awaited after the reset.
    QCoro::Task<> running = f.run(operation);
    QVERIFY(f.backend.waitForRequests(1));
    // Counted before the reset; a follow-up request sent afterwards would raise the number.
    const int sent = f.backend.requestCount();

    // Begins after the operation has raised its flags, so the first entry can come from nothing
    // but the reset.
    NotificationLog log(&f.provider, [&f] { return f.snapshot(); });
    perUser.resetAll();
    // The flags are down already at this point, although the request is still out: the next user
    // does not see the earlier user's work as busy.
    QCOMPARE(log.seen(), QStringList { fresh });
    // Leaves the log empty, so the count further down belongs to the late answer alone.
    log.clear();

    f.backend.stopHolding("*", "**");
    // Waits until the operation has ended, with or without an exception. The checks below would
    // prove little while it was still running.
    const std::exception_ptr failure = failureOf(std::move(running));
    QCOMPARE(bool(failure), raises);
    QCOMPARE(f.snapshot(), fresh);
    QCOMPARE(log.count(), 0);
    // Normally equal to the number before the reset. For refreshAll that number may be below 16,
    // because some of its requests were still waiting for a connection; those may go out, but
    // nothing beyond them.
    QCOMPARE(f.backend.requestCount(), askedTogether ? askedTogether : sent);
}

} // namespace

class ProviderResetTest : public QObject
{
    Q_OBJECT

private slots:
    void userChangeEmptiesEveryProvider()
    {
        // A new provider with data of the user needs a family above and a place in this list;
        // otherwise nothing here notices that it was not reset.
        checkUserChangeEmptiesEveryProvider<CartFamily, OrdersFamily, OrderRequestsFamily, SupportFamily,
                                            ChatFamily, NotificationsFamily, LogisticsFamily, MerchantFamily,
                                            AdminFamily, CatalogFamily>();
    }

    // A provider destroyed before the list leaves it: the next change of user reaches only
    // the living ones.
    void destroyedProviderLeavesTheList()
    {
        PerUserProviders perUser;
        CartFamily cart(perUser);
        {
            // The inner block ends the life of this family while the list and the cart live on.
            OrdersFamily orders(perUser);
            QCOMPARE(perUser.names(), (QStringList { "CartProvider", "OrdersProvider" }));
        }
        QCOMPARE(perUser.names(), QStringList { "CartProvider" });
        cart.serve();
        runSync(cart.loadAll());
        // Goes through the list after one provider has been destroyed; an entry left behind would
        // be a dangling one.
        perUser.resetAll();
        // No items and no busy flag.
        QCOMPARE(cart.snapshot(), QStringLiteral("|-"));
    }

    // A failed QCOMPARE leaves just the helper it stands in, not the slot, so the call to a shared
    // check is the last statement of its slot.
    void cart() { checkResetClearsLoadedData<CartFamily>(); }
    void cartLateAnswer_data()
    {
        lateAnswerColumns();
        lateAnswerRow("loadCart");
        // The same refusal ends differently for the two operations: the loading does not pass it
        // on, while addItem lets its caller hear of it.
        lateAnswerRow("loadCart", true, false);
        lateAnswerRow("addItem");
        lateAnswerRow("addItem", true, true);
        lateAnswerRow("applyCoupon");
    }
    void cartLateAnswer() { checkLateAnswerIsDropped<CartFamily>(); }

    // The earlier user's answer leaves the flag of the next user's operation raised, and
    // that operation's answer is taken.
    void cartLateAnswerLeavesTheNewOperationRunning()
    {
        PerUserProviders perUser;
        CartFamily f(perUser);
        f.serve();
        f.backend.hold("*", "**");
        QCoro::Task<> earlier = f.provider.loadCart();
        QVERIFY(f.backend.waitForRequests(1));
        // The earlier loading is still held, so from here on an operation of each user is under
        // way in the same provider.
        perUser.resetAll();
        QCoro::Task<> next = f.provider.applyCoupon(QStringLiteral("EID"));
        // The total since the start: the earlier loading and the new coupon request.
        QVERIFY(f.backend.waitForRequests(2));

        // Releases the earlier answer and keeps the coupon's held, which fixes the order in which
        // the two arrive.
        QCOMPARE(f.backend.release("GET", "cart/"), 1);
        runSync(std::move(earlier));
        // The empty list shows that the old cart was dropped, and "busy" that the flag still
        // belongs to the coupon request. A late answer that lowered the flag would give "|-".
        QCOMPARE(f.snapshot(), QStringLiteral("|busy"));

        f.backend.stopHolding("*", "**");
        runSync(std::move(next));
        // Both operations are served the same cart, so "old" here comes from the coupon's answer,
        // the only one left to arrive.
        QCOMPARE(f.snapshot(), QStringLiteral("old|-"));
    }

    void orders() { checkResetClearsLoadedData<OrdersFamily>(); }
    void ordersLateAnswer_data()
    {
        lateAnswerColumns();
        lateAnswerRow("loadOrders");
        lateAnswerRow("refreshOrder");
        lateAnswerRow("buildCheckoutSummary");
        // The caller learns of the refusal even though the user has changed, but the provider
        // keeps no trace of it.
        lateAnswerRow("buildCheckoutSummary", true, true);
    }
    void ordersLateAnswer() { checkLateAnswerIsDropped<OrdersFamily>(); }

    void orderRequests() { checkResetClearsLoadedData<OrderRequestsFamily>(); }
    void orderRequestsLateAnswer_data()
    {
        lateAnswerColumns();
        lateAnswerRow("loadMyRequests");
        lateAnswerRow("submitOrderRequest");
        // Someone awaits the result of a submission, so its failure has to come through after the
        // reset too.
        lateAnswerRow("submitOrderRequest", true, true);
    }
    void orderRequestsLateAnswer() { checkLateAnswerIsDropped<OrderRequestsFamily>(); }

    void support() { checkResetClearsLoadedData<SupportFamily>(); }
    void supportLateAnswer_data()
    {
        lateAnswerColumns();
        lateAnswerRow("loadTickets");
        lateAnswerRow("loadTicket");
        lateAnswerRow("createTicket");
        lateAnswerRow("createTicket", true, true);
    }
    void supportLateAnswer() { checkLateAnswerIsDropped<SupportFamily>(); }

    void chat() { checkResetClearsLoadedData<ChatFamily>(); }
    void chatLateAnswer_data()
    {
        lateAnswerColumns();
        lateAnswerRow("loadRooms");
        // The refusal text "Old failure" would appear in the last part of the snapshot if the
        // provider still stored it.
        lateAnswerRow("loadRooms", true, false);
        // Would go on to mark the room read and read it again.
        lateAnswerRow("loadRoom");
        // Would read the room again to show the message.
        lateAnswerRow("sendMessage");
        lateAnswerRow("sendMessage", true, true);
    }
    void chatLateAnswer() { checkLateAnswerIsDropped<ChatFamily>(); }

    void notifications() { checkResetClearsLoadedData<NotificationsFamily>(); }
    void notificationsLateAnswer_data()
    {
        lateAnswerColumns();
        lateAnswerRow("load");
        lateAnswerRow("loadUnreadCount");
        // Reading the count fails quietly, unlike the refused markRead below.
        lateAnswerRow("loadUnreadCount", true, false);
        lateAnswerRow("markRead");
        // A refusal puts nothing back into the next user's list or count.
        lateAnswerRow("markRead", true, true);
    }
    void notificationsLateAnswer() { checkLateAnswerIsDropped<NotificationsFamily>(); }

    void logistics() { checkResetClearsLoadedData<LogisticsFamily>(); }
    void logisticsLateAnswer_data()
    {
        lateAnswerColumns();
        lateAnswerRow("loadShipments");
        // The loading of the overview keeps its failure to itself, while the refused company
        // workspace below passes it on.
        lateAnswerRow("loadOverview", true, false);
        // Would reload the overview.
        lateAnswerRow("acceptShipment");
        // Would ask for the drivers next.
        lateAnswerRow("loadOrderCompanyWorkspace");
        lateAnswerRow("loadOrderCompanyWorkspace", true, true);
    }
    void logisticsLateAnswer() { checkLateAnswerIsDropped<LogisticsFamily>(); }

    void merchant() { checkResetClearsLoadedData<MerchantFamily>(); }
    void merchantLateAnswer_data()
    {
        lateAnswerColumns();
        // Would ask for orders, refunds, wallet and payouts next.
        lateAnswerRow("loadDashboard");
        // Neither an error text nor an exception may remain: the snapshot has to end in "-" and
        // the caller hears nothing.
        lateAnswerRow("loadDashboard", true, false);
        // Would reload the wallet.
        lateAnswerRow("requestPayout");
        // Unlike the dashboard, this loading passes its failure on, so the third value is true.
        lateAnswerRow("loadMerchantCategories", true, true);
    }
    void merchantLateAnswer() { checkLateAnswerIsDropped<MerchantFamily>(); }

    void admin() { checkResetClearsLoadedData<AdminFamily>(); }
    void adminLateAnswer_data()
    {
        lateAnswerColumns();
        // Asks all sixteen at once: none more after the reset.
        lateAnswerRow("refreshAll", false, false, 16);
        lateAnswerRow("refreshAll", true, false, 16);
        // Would reload the dashboard.
        lateAnswerRow("updateMerchant");
        lateAnswerRow("updateMerchant", true, true);
        // The refusal does not reach the caller here, so the operation ends as if it had
        // succeeded.
        lateAnswerRow("getCustomerActivity", true, false);
    }
    void adminLateAnswer() { checkLateAnswerIsDropped<AdminFamily>(); }

    void catalog() { checkResetClearsLoadedData<CatalogFamily>(); }
    void catalogKeepsThePublicCatalogue()
    {
        PerUserProviders perUser;
        CatalogFamily f(perUser);
        f.serve();
        runSync(f.loadAll());
        perUser.resetAll();
        // Both values come from loadHome: the served category "c1", and the product with slug
        // "p1", which gets the id "id-p1".
        QCOMPARE(idsOf(f.provider.categories()), QStringLiteral("c1"));
        QCOMPARE(idsOf(f.provider.popularProducts()), QStringLiteral("id-p1"));
    }
    void catalogLateAnswer_data()
    {
        lateAnswerColumns();
        lateAnswerRow("search");
        // Search query, page and error text are parts of the snapshot, so none of them may come
        // back with the late refusal.
        lateAnswerRow("search", true, false);
        // Asks both products together; nothing more after the reset.
        lateAnswerRow("loadWishlistProducts", false, false, 2);
        // The caller gets the exception, while the error text in the snapshot stays "-".
        lateAnswerRow("loadProductDetail", true, true);
    }
    void catalogLateAnswer() { checkLateAnswerIsDropped<CatalogFamily>(); }
};

// The Q_OBJECT class is defined in a source file and not in a header, so the moc output is
// included at the end, where the class is complete.
KESTOVA_TEST(ProviderResetTest)
#include "provider_reset_test.moc"
