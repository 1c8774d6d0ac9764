// What a page needs of every holder whose list (or record) it shows, besides the data:
// whether the load was asked for, and the last load's failure, kept until the load
// starts again and cleared by its success; the data the failure found stays. A new user
// starts with neither.

#include "apis/admin_api.h"
#include "apis/cart_api.h"
#include "apis/catalog_api.h"
#include "apis/chat_api.h"
#include "apis/logistics_api.h"
#include "apis/merchant_api.h"
#include "apis/notifications_api.h"
#include "apis/order_request_api.h"
#include "apis/orders_api.h"
#include "apis/reviews_api.h"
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
#include "providers/reviews_provider.h"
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
#include "repositories/reviews_repository.h"
#include "repositories/support_repository.h"
#include "services/notifications/push_notification_service.h"
#include "support/test_registry.h"

#include <functional>
#include <memory>

using namespace testsupport;

namespace {

// One record of any kind, in the envelope every reader takes: its fields, and each list
// a record may hold with one entry; a list answer finds it in "results".
QJsonObject loadErrorsAnswer()
{
    // The id r1 is also the one the tests ask for by name: the support ticket, the wishlist
    // product and the reviewed product.
    QJsonObject record { { "id", "r1" },
                         { "slug", "r1" },
                         { "name", "Record" },
                         { "status", "pending" },
                         { "merchant_exists", true },
                         { "merchant_status", "approved" },
                         { "quantity", 1 } };
    // The entry is a copy taken before "items" is added, so the nesting ends after one level.
    record.insert("items", QJsonArray { QJsonObject(record) });
    // The same "data" object serves both kinds of reader: one that wants a single record finds its
    // fields at the top, and one that wants a list finds the record in "results".
    QJsonObject data = record;
    data.insert("results", QJsonArray { record });
    return QJsonObject { { "data", data } };
}

// The parts of one holder the pages follow, and a way to ask for its load.
struct FollowedHolder
{
    // These functions capture the fixture's address, so a FollowedHolder must not be used after
    // its LoadErrorsFixture is gone.
    std::function<QCoro::Task<>()> load;
    // Tells a list that is empty because nobody asked for it yet from one whose load was asked
    // for, whatever came of it.
    std::function<bool()> started;
    std::function<std::optional<QString>()> error;
    std::function<bool()> hasData;
    // Does nothing for the reviews, which are not tied to a user.
    std::function<void()> reset;
};

// The holders, each with its endpoint and repository, on one signed-in client.
struct LoadErrorsFixture : ServiceBackend
{
    // Declared ahead of the providers because all but the reviews provider are constructed with
    // it; it also outlives them when the fixture is destroyed.
    PerUserProviders perUser;
    PushNotificationService push;
    // Looked up at each request, not when the rule is set, so a test can turn the whole backend
    // from refusing to answering between two loads.
    bool failing = true;

    CartApi cartApi { client };
    CartRepository cartRepository { cartApi };
    CartProvider cart { cartRepository, perUser };
    NotificationsApi notificationsApi { client };
    NotificationsRepository notificationsRepository { notificationsApi };
    NotificationsProvider notifications { push, notificationsRepository, perUser };
    SupportApi supportApi { client };
    SupportRepository supportRepository { supportApi };
    SupportProvider support { supportRepository, perUser };
    OrdersApi ordersApi { client };
    OrdersRepository ordersRepository { ordersApi };
    OrdersProvider orders { ordersRepository, perUser };
    OrderRequestApi requestsApi { client };
    OrderRequestRepository requestsRepository { requestsApi };
    OrderRequestProvider requests { requestsRepository, perUser };
    ChatApi chatApi { client };
    ChatRepository chatRepository { chatApi };
    ChatProvider chat { chatRepository, perUser };
    LogisticsApi logisticsApi { client };
    LogisticsRepository logisticsRepository { logisticsApi };
    LogisticsProvider logistics { logisticsRepository, perUser };
    CatalogApi catalogApi { client };
    CatalogRepository catalogRepository { catalogApi };
    CatalogProvider catalog { catalogRepository, perUser };
    MerchantApi merchantApi { client };
    MerchantRepository merchantRepository { merchantApi };
    MerchantProvider merchant { merchantRepository, perUser };
    AdminApi adminApi { client };
    AdminRepository adminRepository { adminApi };
    AdminProvider admin { adminRepository, perUser };
    ReviewsApi reviewsApi { client };
    ReviewsRepository reviewsRepository { reviewsApi };
    // The one provider here built without perUser, so resetAll() is not expected to clear it.
    ReviewsProvider reviews { reviewsRepository };

    LoadErrorsFixture()
    {
        // One rule answers every method and path, so the tests do not depend on which endpoint a
        // holder uses or how many requests its load makes.
        backend.on("*", "**", [this](const RecordedRequest &) {
            return failing ? Reply::error(500, "Down.") : Reply::json(loadErrorsAnswer());
        });
    }

    // What a page follows of the named holder; `reset` starts a new user.
    FollowedHolder followed(const QString &name)
    {
        // Resetting goes through the shared object, as for a change of user, and not through the
        // named provider, so it also shows that the provider takes part in that reset.
        const auto resetAll = [this] { perUser.resetAll(); };
        using Loaded = MerchantProvider::Loaded;
        using Held = AdminProvider::Held;
        // The values follow the order of FollowedHolder's fields: load, started, error, hasData,
        // reset. `started` and `hasData` have the same type, so swapping them would still compile.
        // A name that matches no branch falls through to the reviews at the end, so a new holder
        // needs its own branch before that.
        if (name == u"cart")
            return { [this] { return cart.loadCart(); }, [this] { return cart.hasStarted(); },
                     [this] { return cart.loadError(); }, [this] { return !cart.cart().items.isEmpty(); },
                     resetAll };
        if (name == u"notifications")
            return { [this] { return notifications.load(); }, [this] { return notifications.hasStarted(); },
                     [this] { return notifications.loadError(); },
                     [this] { return !notifications.notifications().isEmpty(); }, resetAll };
        if (name == u"support tickets")
            return { [this] { return support.loadTickets(); }, [this] { return support.hasStartedTickets(); },
                     [this] { return support.ticketsError(); },
                     [this] { return !support.tickets().isEmpty(); }, resetAll };
        // No started state is followed for a single ticket, so this always answers true, and the
        // test leaves it out of the check after a reset.
        if (name == u"support ticket")
            return { [this] { return support.loadTicket("r1"); }, [] { return true; },
                     [this] { return support.ticketError(); },
                     [this] { return support.currentTicket().has_value(); }, resetAll };
        if (name == u"orders")
            return { [this] { return orders.loadOrders(); }, [this] { return orders.hasStarted(); },
                     [this] { return orders.ordersError(); }, [this] { return !orders.orders().isEmpty(); },
                     resetAll };
        if (name == u"order requests")
            return { [this] { return requests.loadMyRequests(); }, [this] { return requests.hasStarted(); },
                     [this] { return requests.requestsError(); },
                     [this] { return !requests.requests().isEmpty(); }, resetAll };
        if (name == u"chat rooms")
            return { [this] { return chat.loadRooms(false); }, [this] { return chat.hasStartedRooms(); },
                     [this] { return chat.roomsError(); }, [this] { return !chat.rooms().isEmpty(); },
                     resetAll };
        if (name == u"driver shipments")
            return { [this] { return logistics.loadShipments(); },
                     [this] { return logistics.hasStartedShipments(); },
                     [this] { return logistics.shipmentsError(); },
                     [this] { return !logistics.shipments().isEmpty(); }, resetAll };
        // This load also raises its failure to the caller, so it is wrapped in ended(); unwrapped,
        // the first refused load would throw out of the test before its checks.
        if (name == u"order company shipments")
            return { [this] { return ended(logistics.loadOrderCompanyShipments()); },
                     [this] { return logistics.hasStartedCompany(); },
                     [this] { return logistics.companyShipmentsError(); },
                     [this] { return !logistics.companyShipments().isEmpty(); }, resetAll };
        // Shares hasStartedCompany() with the company's shipments, but has an error of its own and
        // is judged by the drivers it loads.
        if (name == u"order company workspace")
            return { [this] { return ended(logistics.loadOrderCompanyWorkspace()); },
                     [this] { return logistics.hasStartedCompany(); },
                     [this] { return logistics.companyDriversError(); },
                     [this] { return !logistics.companyDrivers().isEmpty(); }, resetAll };
        // Asks for the id that the scripted record carries, so that the answer yields a product to
        // show.
        if (name == u"wishlist")
            return { [this] { return ended(catalog.loadWishlistProducts({ "r1" })); },
                     [this] { return catalog.hasStartedWishlist(); },
                     [this] { return catalog.wishlistError(); },
                     [this] { return !catalog.wishlistProducts().isEmpty(); }, resetAll };
        // The merchant provider keeps a started state and an error for each kind of list, chosen
        // by the Loaded value. The value has to match the list that is loaded and the one that
        // hasData looks at.
        if (name == u"merchant products")
            return { [this] { return merchant.loadProducts(); },
                     [this] { return merchant.hasStarted(Loaded::products); },
                     [this] { return merchant.loadError(Loaded::products); },
                     [this] { return !merchant.products().isEmpty(); }, resetAll };
        if (name == u"merchant ads")
            return { [this] { return ended(merchant.loadAdCampaigns()); },
                     [this] { return merchant.hasStarted(Loaded::adCampaigns); },
                     [this] { return merchant.loadError(Loaded::adCampaigns); },
                     [this] { return !merchant.adCampaigns().isEmpty(); }, resetAll };
        // Works like the merchant branches, with Held choosing the list.
        if (name == u"admin customers")
            return { [this] { return admin.loadCustomers(); },
                     [this] { return admin.hasStarted(Held::customers); },
                     [this] { return admin.loadError(Held::customers); },
                     [this] { return !admin.customers().isEmpty(); }, resetAll };
        // The reviews are the product's, for the whole run.
        return { [this] { return reviews.loadReviews("r1"); }, [this] { return reviews.hasStarted("r1"); },
                 [this] { return reviews.loadError("r1"); },
                 [this] { return !reviews.reviewsFor("r1").isEmpty(); }, [] {} };
    }

    // A load whose failure also reaches its caller, run to its end either way.
    static QCoro::Task<> ended(QCoro::Task<> load)
    {
        // The task is taken by value, so it lives in this coroutine until it has finished.
        // Everything thrown is caught, which lets runSync treat these loads like the ones that do
        // not raise.
        try {
            co_await std::move(load);
        } catch (...) {
            // The holder keeps the failure; that is what is checked.
        }
    }
};

} // namespace

class LoadErrorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aHolderKeepsItsLoadsFailure_data()
    {
        QTest::addColumn<QString>("holder");
        // The names have to match those compared in followed() letter for letter; "reviews" is the
        // one that reaches its final return.
        for (const char *holder :
             { "cart", "notifications", "support tickets", "support ticket", "orders", "order requests",
               "chat rooms", "driver shipments", "order company shipments", "order company workspace",
               "wishlist", "merchant products", "merchant ads", "admin customers", "reviews" })
            QTest::newRow(holder) << QString::fromLatin1(holder);
    }

    void aHolderKeepsItsLoadsFailure()
    {
        QFETCH(QString, holder);
        LoadErrorsFixture f;
        const FollowedHolder followed = f.followed(holder);
        // Nothing has been asked for yet, so there is no failure to show.
        QVERIFY(!followed.error());

        // The first load refused: asked for, its failure kept, nothing to show.
        runSync(followed.load());
        // A refused load still counts as started, so a page can show the error and not the state
        // before any load.
        QVERIFY(followed.started());
        QCOMPARE(followed.error(), std::optional<QString>("Down."));
        QVERIFY(!followed.hasData());

        // The next starts clean and, answered, clears the failure.
        f.failing = false;
        // A QCoro task runs at once up to its first suspension, so load() has already cleared the
        // old failure when it returns, while the answer is still to come. Holding the task here
        // lets the next line look at that moment; runSync then finishes it.
        auto load = followed.load();
        QVERIFY(!followed.error());
        runSync(std::move(load));
        QVERIFY(!followed.error());
        // The same holder that had nothing after the refusal has its record now, so the refused
        // load left nothing behind that blocks a later one.
        QVERIFY(followed.hasData());

        // A refused refresh keeps what was shown (the wishlist's products, once read, come
        // from the run's cache without a request).
        f.failing = true;
        // Runs with data already held, unlike the first refused load, which had nothing to lose.
        runSync(followed.load());
        if (holder != u"wishlist")
            QCOMPARE(followed.error(), std::optional<QString>("Down."));
        // Checked for the wishlist too: its products must still be there even though this load had
        // no failure to record.
        QVERIFY(followed.hasData());

        followed.reset();
        // The reviews' reset is empty, so their error and started state rightly stay and are not
        // checked.
        if (holder != u"reviews") {
            // Every holder that gets here, except the wishlist, still held "Down." from the
            // refused refresh, so an empty error shows that the reset cleared it.
            QVERIFY(!followed.error());
            // The support ticket is excused because its `started` is fixed at true in followed().
            QVERIFY(holder == u"support ticket" || !followed.started());
        }
    }
};

KESTOVA_TEST(LoadErrorsTest)
#include "load_errors_test.moc"
