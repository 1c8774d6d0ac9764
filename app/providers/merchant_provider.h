#pragma once

#include "classes/models/catalog/category_model.h"
#include "classes/models/catalog/product_collection.h"
#include "classes/models/catalog/product_detail.h"
#include "classes/models/delivery/driver_application_summary.h"
#include "classes/models/merchant/merchant_ad_campaign_summary.h"
#include "classes/models/merchant/merchant_assignable_driver_summary.h"
#include "classes/models/merchant/merchant_onboarding_status.h"
#include "classes/models/merchant/merchant_order_company_summary.h"
#include "classes/models/merchant/merchant_orders_page.h"
#include "classes/models/merchant/merchant_product_input.h"
#include "classes/models/merchant/merchant_wallet_summary.h"
#include "classes/models/merchant/payout_item_model.h"
#include "classes/models/order/order_model.h"
#include "classes/models/order/order_request_model.h"
#include "classes/models/order/refund_request_model.h"
#include "providers/base/busy_flag.h"
#include "providers/base/freshness.h"
#include "providers/base/held_list.h"
#include "providers/base/page_cursor.h"
#include "providers/base/provider_base.h"
#include "repositories/merchant_repository.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What the merchant's workspace shows: onboarding, orders, refunds, wallet and payouts,
// the catalogue with its categories and collections, campaigns, own drivers, driver
// applications and price quotes; one busy flag and the last failure's text.
//
// Every operation but the lookups and loadCollections raises the busy flag (notifying on
// every call) and clears errorMessage silently, keeps a failure's text in errorMessage
// and lowers the flag, also on failure. The dashboard, product and quote loads keep
// their failure; every other load and every change also passes it on. After a change
// the lists are patched with the answer (replace by the given id, put a new record
// first) instead of being reloaded. A change whose own request succeeded is a success
// even when its follow-up reload fails: the reload's failure stays in errorMessage.
//
// Each load also keeps its own failure's text (loadError(), cleared when that load starts
// again), so a page tells its failed load from a refused change. A list with a load of its
// own is a HeldList member with its request, named once more in the table of the `Loaded`
// keys.
//
// reset() (when the signed-in user changes) gives no status, empty lists and wallet, not
// busy, no error text, no load asked for.
class MerchantProvider : public ProviderBase
{
    Q_OBJECT
public:
    MerchantProvider(MerchantRepository &repository, PerUserProviders &perUser, QObject *parent = nullptr);

    const std::optional<MerchantOnboardingStatus> &onboardingStatus() const { return _onboardingStatus; }
    // The store's orders read so far, newest first, page by page (MerchantApi::pageSize a
    // page), narrowed to ordersStatuses(): a store of years of orders is read as far as
    // its list is looked at, never whole.
    const QList<OrderModel> &orders() const { return _orders; }
    // The statuses the orders are narrowed to (none: every order), as showOrders() set them.
    const QStringList &ordersStatuses() const { return _ordersStatuses; }
    const PageCursor &ordersPages() const { return _ordersCursor; }
    // How many of the store's orders are in each status code: all of them, also those not
    // read (the server counts them; a server that gives the whole list at once is counted
    // here). Kept with the orders' first page and moved with each order a change moves.
    const QHash<QString, qint64> &orderStatusCounts() const { return _orderStatusCounts; }
    const QList<RefundRequestModel> &refunds() const { return _refunds.records(); }
    const MerchantWalletSummary &wallet() const { return _wallet; }
    const QList<PayoutItemModel> &payouts() const { return _payouts; }
    bool isBusy() const { return _busy.value(); }
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
    // The loads a page follows.
    enum class Loaded {
        dashboard,
        products,
        categories,
        adCampaigns,
        managedDrivers,
        driverApplications,
        refunds,
        orderRequests,
        count
    };
    // Whether the load was asked for since the user signed in, and its last failure.
    bool hasStarted(Loaded load) const { return _loads[size_t(load)]->hasStarted(); }
    // Whether the store's orders, refunds, wallet and payouts were stored since the user
    // signed in (a store not approved stores them empty). Until then their emptiness and
    // zeroes say nothing: a failed load is no empty store.
    bool hasDashboard() const { return _dashboard.hasAnswered(); }
    const std::optional<QString> &loadError(Loaded load) const { return _loads[size_t(load)]->loadError(); }
    // The store's products read so far, page by page as the orders are.
    const QList<ProductDetail> &products() const { return _products.records(); }
    const PageCursor &productsPages() const { return _productsCursor; }
    const QList<CategoryModel> &categories() const { return _categories.records(); }
    const QList<MerchantAssignableDriverSummary> &managedDrivers() const { return _managedDrivers.records(); }
    const QList<DriverApplicationSummary> &driverApplications() const
    {
        return _driverApplications.records();
    }
    const QList<MerchantAdCampaignSummary> &adCampaigns() const { return _adCampaigns.records(); }
    const QList<ProductCollection> &fabricCollections() const { return _fabricCollections; }
    const QList<ProductCollection> &balloonPressCollections() const { return _balloonPressCollections; }
    const QList<OrderRequestModel> &orderRequests() const { return _orderRequests.records(); }

    // Lookups: the first entry with that id, or none. No request, no notification.
    std::optional<OrderModel> orderById(const QString &orderId) const;
    std::optional<ProductDetail> productById(const QString &productId) const;

    // The onboarding status, then for an approved store the first page of its orders (in
    // the statuses asked for last), its refunds, wallet and payouts at once: all four
    // stored, or none when any failed. Any other store has empty lists and the empty
    // wallet. Never fails. With LoadPolicy::unlessFresh, a dashboard loaded whole within
    // the freshness window is kept: no request.
    QCoro::Task<> loadDashboard(LoadPolicy policy = LoadPolicy::always);
    // The first page of the products, the categories and both collection lists, one after
    // another (and the onboarding status while none is loaded). A failed collection request
    // empties its list and is otherwise ignored. Never fails. The policy as for loadDashboard.
    QCoro::Task<> loadProducts(LoadPolicy policy = LoadPolicy::always);
    // Whether the products and categories were loaded whole within the freshness window.
    bool productsAreFresh() const { return _products.isFresh(); }
    // How long a whole load stays fresh (Freshness::kDefaultWindow; zero: never).
    void setFreshnessWindow(std::chrono::milliseconds window);
    // The product form's collections; a failed request keeps its list. No busy flag, one
    // notification, never fails.
    QCoro::Task<> loadCollections();
    QCoro::Task<> loadMerchantCategories();
    QCoro::Task<> loadAdCampaigns();
    QCoro::Task<> loadManagedDrivers();
    QCoro::Task<> loadDriverApplications();
    QCoro::Task<> loadMerchantRefunds();
    // The first page of the orders in `statuses` (none: every order) in place of those
    // held, and their counts; nothing when they are narrowed so already. Raises the busy
    // flag; a failure is the dashboard load's (the orders held stay). Never fails.
    QCoro::Task<> showOrders(QStringList statuses);
    // The page after the last one read, appended (an order read already is not repeated);
    // nothing while one is on its way or when none follows. No busy flag: the list stays
    // usable; a failure stays in ordersPages().moreError() and a retry asks for the same
    // page. Never fails. The same for the products.
    QCoro::Task<> loadMoreOrders();
    QCoro::Task<> loadMoreProducts();
    // Never fails.
    QCoro::Task<> loadOrderRequests();
    QCoro::Task<OrderModel> loadMerchantOrder(QString orderId);
    QCoro::Task<QList<MerchantAssignableDriverSummary>> listAssignableDrivers();
    QCoro::Task<QList<MerchantOrderCompanySummary>> listOrderCompanies();

    // Changes. Each fails with its request's failure (after keeping its text).
    QCoro::Task<> registerMerchant(QString storeNameAr, QString storeNameKu, QString storeNameEn,
                                   QString supportPhone, QString descriptionAr, QString descriptionKu,
                                   QString descriptionEn, bool deliveryEnabled, bool pickupEnabled,
                                   std::optional<QString> documentFrontPath,
                                   std::optional<QString> documentBackPath,
                                   std::optional<QString> businessLicensePath);
    QCoro::Task<> submitKyc(QString legalName, QString nationalIdOrBusinessId,
                            std::optional<QString> documentFrontPath, std::optional<QString> documentBackPath,
                            std::optional<QString> businessLicensePath);
    QCoro::Task<> submitPayoutSettings(QString payoutMethod, QString accountHolderName, QString bankName,
                                       QString accountNumber, QString iban, QString notes);
    QCoro::Task<> updateMerchantProfile(std::optional<QString> logoPath, std::optional<QString> bannerPath);
    // Identity documents picked again after the registration: sent, and the onboarding
    // status read again (its review waits for them).
    QCoro::Task<> updateIdentityDocuments(std::optional<QString> documentFrontPath,
                                          std::optional<QString> documentBackPath,
                                          std::optional<QString> businessLicensePath);
    // The registered store's changed details (registration JSON keys); the answer
    // replaces the merchant of the onboarding status.
    QCoro::Task<> updateMerchantDetails(QJsonObject changes);
    QCoro::Task<> createAdCampaign(QString title, QString body, QString ctaLabel, QString duration,
                                   QString imagePath);
    // Refused without a request when the loaded store may not add products.
    QCoro::Task<> createProduct(MerchantProductInput input);
    QCoro::Task<> updateProduct(QString productId, MerchantProductInput input);
    QCoro::Task<> createVariant(QString productId, MerchantVariantOptions options, QString barcode,
                                qint64 openingStock, qint64 priceMinor, std::optional<qint64> salePriceMinor,
                                std::optional<qint64> wholesalePriceMinor, qint64 wholesaleMinQuantity,
                                qint64 unitCount);
    QCoro::Task<> updateVariant(QString productId, QString variantId, MerchantVariantUpdate update);
    QCoro::Task<> uploadProductImage(QString productId, QString altText, QString imagePath);
    QCoro::Task<> uploadProductVideo(QString productId, QString videoPath);
    QCoro::Task<> updateMerchantOrderStatus(QString orderId, QString status, QString note);
    QCoro::Task<> assignOrderDriver(QString orderId, qint64 driverFeeMinor, std::optional<QString> driverId,
                                    std::optional<QString> orderCompanyId);
    QCoro::Task<> confirmCashCollected(QString orderId, QString note);
    QCoro::Task<> updateMerchantRefundStatus(QString refundId, QString status);
    QCoro::Task<> respondToOrderRequest(QString requestId, QString status, QString responseNotes);
    QCoro::Task<> createManagedDriver(QString fullName, QString phoneNumber, QString vehicleType,
                                      QString serviceArea);
    QCoro::Task<> reviewDriverApplication(QString applicationId, QString decision, QString notes);
    // A payout in dinars, or in the currency named (the store's money in it).
    QCoro::Task<> requestPayout(qint64 amountMinor, QString currency = QStringLiteral("IQD"));

private:
    void _clearUserState() override;
    QString _failureText(const std::exception_ptr &failure) const override;
    // What every operation but loadCollections raises and records into.
    Flags _flags();
    // The same for a load, which also marks it started and keeps its own failure.
    Flags _loadFlags(HeldState &held);
    // A list's own load: started, its failure's text kept, passed on by `rule`.
    QCoro::Task<> _loadList(HeldLoad &list, OnFailure rule = OnFailure::recordAndPass);
    // The orders' first page stored in place of those held, with their counts.
    void _takeOrders(MerchantOrdersPage page);
    // An order a change answered with in place of the held one (or first, when asked and
    // the list lacks it); the counts follow its move from one status to another.
    void _putOrder(const QString &orderId, const OrderModel &order, bool firstWhenMissing);

    MerchantRepository &_repository;
    // Counts the dashboard and product loads begun: an overtaken one stores nothing.
    quint64 _dashboardGeneration = 0;
    // Counts the first pages of the orders asked for (by a dashboard load or a narrowing):
    // only the latest is stored.
    quint64 _ordersGeneration = 0;
    quint64 _productsGeneration = 0;
    std::optional<MerchantOnboardingStatus> _onboardingStatus;
    QList<OrderModel> _orders;
    QStringList _ordersStatuses;
    PageCursor _ordersCursor;
    QHash<QString, qint64> _orderStatusCounts;
    PageCursor _productsCursor;
    HeldList<RefundRequestModel> _refunds { [this] { return _repository.listMerchantRefunds(); } };
    MerchantWalletSummary _wallet;
    QList<PayoutItemModel> _payouts;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
    std::optional<QString> _errorMessage;
    // The dashboard's load: the onboarding status, then the orders, refunds, wallet and payouts.
    HeldState _dashboard;
    // Loaded, page by page, with the categories and collections by loadProducts().
    HeldList<ProductDetail> _products;
    HeldList<CategoryModel> _categories { [this] { return _repository.listMerchantCategories(); } };
    HeldList<MerchantAssignableDriverSummary> _managedDrivers { [this] {
        return _repository.listManagedDrivers();
    } };
    HeldList<DriverApplicationSummary> _driverApplications { [this] {
        return _repository.listDriverApplications();
    } };
    HeldList<MerchantAdCampaignSummary> _adCampaigns { [this] { return _repository.listMerchantAds(); } };
    HeldList<OrderRequestModel> _orderRequests { [this] { return _repository.listMerchantOrderRequests(); } };
    // Every load a page follows by its key, in the key's order.
    const std::array<HeldState *, size_t(Loaded::count)> _loads
        = heldTable<Loaded, HeldState>(_dashboard, _products, _categories, _adCampaigns, _managedDrivers,
                                       _driverApplications, _refunds, _orderRequests);
    QList<ProductCollection> _fabricCollections;
    QList<ProductCollection> _balloonPressCollections;
};
