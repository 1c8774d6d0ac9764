#pragma once

#include "apis/admin_api.h"
#include "providers/base/busy_flag.h"
#include "providers/base/freshness.h"
#include "providers/base/held_list.h"
#include "providers/base/joined_load.h"
#include "providers/base/provider_base.h"
#include "repositories/admin_repository.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

// The administration console's state: the dashboard, fifteen lists, one busy flag and
// the last failure's text (whichever operation failed last), beside each list's own load
// failure (loadError()). Each list is one HeldList member with its request, named once
// more in the table of the `Held` keys; the loads, the refresh of everything and the reset
// go through that table. Every operation runs in one frame that raises the flag and
// clears the text at its start, records a failure's text, and lowers the flag at its
// end (two notifications per operation). Loads keep the old state and do not pass
// their failure on; changes pass it on. A change patches its list with the record the
// server returned; some then reload the dashboard or the drivers, and a failed reload
// is recorded without turning the change into a failure.
// reset() (when the signed-in user changes) gives the empty dashboard and lists, not
// loading, no error text.
class AdminProvider : public ProviderBase
{
    Q_OBJECT

public:
    AdminProvider(AdminRepository &repository, PerUserProviders &perUser, QObject *parent = nullptr);

    const AdminDashboardModel &dashboard() const { return _dashboard.value(); }
    const QList<AdminCustomerModel> &customers() const { return _customers.records(); }
    const QList<AdminMerchantModel> &merchants() const { return _merchants.records(); }
    const QList<AdminOrderModel> &orders() const { return _orders.records(); }
    const QList<AdminRefundModel> &refunds() const { return _refunds.records(); }
    const QList<AdminPayoutModel> &payouts() const { return _payouts.records(); }
    const QList<AdminSupportTicketModel> &supportTickets() const { return _supportTickets.records(); }
    const QList<AdminCategoryModel> &categories() const { return _categories.records(); }
    const QList<AdminBrandModel> &brands() const { return _brands.records(); }
    const QList<AdminCouponModel> &coupons() const { return _coupons.records(); }
    const QList<AdminShipmentModel> &shipments() const { return _shipments.records(); }
    const QList<AdminDriverModel> &drivers() const { return _drivers.records(); }
    const QList<AdminOrderCompanyModel> &orderCompanies() const { return _orderCompanies.records(); }
    const QList<DriverApplicationSummary> &driverApplications() const
    {
        return _driverApplications.records();
    }
    const QList<AdminDeliveryZoneModel> &deliveryZones() const { return _deliveryZones.records(); }
    const QList<AdminAdCampaignModel> &adCampaigns() const { return _adCampaigns.records(); }
    bool isLoading() const { return _loading.value(); }
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
    // What the last recorded failure was, beside its text: the HTTP status (none when no
    // answer came) and whether the connection failed. A page picks its message by these,
    // never by the words of the text.
    struct FailureKind
    {
        std::optional<int> statusCode;
        bool networkError = false;
    };
    const std::optional<FailureKind> &lastFailure() const { return _lastFailure; }

    // What each load fills, one by one. A page that shows one of them asks about its own
    // load only, never about whatever failed last.
    enum class Held {
        dashboard,
        customers,
        merchants,
        orders,
        refunds,
        payouts,
        supportTickets,
        categories,
        brands,
        coupons,
        shipments,
        drivers,
        orderCompanies,
        driverApplications,
        deliveryZones,
        adCampaigns,
        count
    };
    // The text of the failure of the latest load of `held`, until a load of it starts
    // again or answers. The dashboard has no load of its own: a failed refreshAll() is
    // its failure.
    const std::optional<QString> &loadError(Held held) const { return _held[size_t(held)]->loadError(); }
    // What is held under `held` with its load's state.
    const HeldState &held(Held held) const { return *_held[size_t(held)]; }
    // Whether a load of `held` was asked for since the user signed in.
    bool hasStarted(Held held) const { return _held[size_t(held)]->hasStarted(); }
    // Whether a load of `held` has answered since the user signed in: before that, an
    // empty list or a zero figure says nothing about the server.
    bool hasAnswered(Held held) const { return _held[size_t(held)]->hasAnswered(); }

    // Loads: a failure is recorded, the list keeps its value. load(held) loads any one of
    // them alone; the named ones are its shorthands.
    QCoro::Task<> load(Held held);
    QCoro::Task<> loadCustomers();
    QCoro::Task<> loadMerchants();
    QCoro::Task<> loadOrders();
    QCoro::Task<> loadRefunds();
    QCoro::Task<> loadPayouts();
    QCoro::Task<> loadSupportTickets();
    QCoro::Task<> loadCategories();
    QCoro::Task<> loadBrands();
    QCoro::Task<> loadCoupons();
    QCoro::Task<> loadShipments();
    QCoro::Task<> loadDrivers();
    QCoro::Task<> loadOrderCompanies();
    QCoro::Task<> loadDriverApplications();
    QCoro::Task<> loadDeliveryZones();
    QCoro::Task<> loadAdCampaigns();
    // The catalogue page's lists (categories, merchants for the brand form, brands) asked
    // together; each list that answered is taken, in that order, the first failure in it
    // is recorded. A call while one runs waits for it instead of asking again.
    QCoro::Task<> loadCatalogue();
    // The dashboard and every list, asked together; assigned together only when all
    // answered. A backend without driver applications counts as having none. With
    // LoadPolicy::unlessFresh, what a whole refresh stored within the freshness window is
    // kept: no request.
    QCoro::Task<> refreshAll(LoadPolicy policy = LoadPolicy::always);
    // How long a whole refresh stays fresh (Freshness::kDefaultWindow; zero: never).
    void setFreshnessWindow(std::chrono::milliseconds window) { _refreshedFresh.setWindow(window); }
    // Customers, merchants, drivers and order companies at once; all four or none. An
    // answer that a later call overtook is dropped.
    QCoro::Task<> loadBroadcastAudience();

    // Lookups. getCustomerDetail records a failure and then raises it (there is no
    // record to give); getCustomerActivity records it and gives an empty list.
    QCoro::Task<AdminCustomerDetailModel> getCustomerDetail(QString customerId);
    QCoro::Task<QList<ActivityLogModel>> getCustomerActivity(QString customerId);
    QCoro::Task<OrderModel> loadOrderDetail(QString orderId);
    QCoro::Task<AdminBroadcastNotificationResult>
    sendBroadcastNotification(QString title, QString body, std::optional<QString> targetRole,
                              std::optional<QString> userId, std::optional<QVariantMap> payload);

    // Changes: a failure of the change itself is recorded and raised.
    QCoro::Task<> updateMerchant(QString merchantId, QString status, QString kycReviewStatus,
                                 std::optional<bool> canAddProduct = std::nullopt,
                                 std::optional<bool> canChatWithCustomer = std::nullopt,
                                 std::optional<bool> canSellOnDebt = std::nullopt,
                                 std::optional<QString> kycReviewNotes = std::nullopt,
                                 std::optional<bool> payoutVerified = std::nullopt);
    QCoro::Task<> banMerchant(QString merchantId);
    QCoro::Task<> unbanMerchant(QString merchantId);
    QCoro::Task<> deleteMerchant(QString merchantId);
    QCoro::Task<> updateSupportTicket(QString ticketId, QString status, QString priority);
    QCoro::Task<> updateRefund(QString refundId, QString status);
    QCoro::Task<> updatePayout(QString payoutId, QString status, QString bankReference, QString notes);
    QCoro::Task<> updateShipment(QString shipmentId, QString note,
                                 std::optional<QString> assignedDriverId = std::nullopt,
                                 std::optional<QString> codAction = std::nullopt,
                                 std::optional<QString> currentStatus = std::nullopt,
                                 std::optional<QString> exceptionCode = std::nullopt,
                                 std::optional<QString> failedReason = std::nullopt,
                                 std::optional<QString> recoveryAction = std::nullopt);
    QCoro::Task<> reviewAdCampaign(QString campaignId, QString approvalStatus, QString reviewNotes,
                                   bool isActive, std::optional<qint64> feeMinor = std::nullopt);
    QCoro::Task<> reviewDriverApplication(QString applicationId, QString decision, QString notes);
    QCoro::Task<> createBrand(QString merchantId, QString name, QString status);
    QCoro::Task<> updateBrand(QString brandId, QString merchantId, QString name, QString status);
    QCoro::Task<> createCategory(QString nameAr, QString nameKu, QString nameEn, QString slug,
                                 qint64 sortOrder, bool isActive,
                                 std::optional<QString> parentId = std::nullopt);
    QCoro::Task<> updateCategory(QString categoryId, QString nameAr, QString nameKu, QString nameEn,
                                 QString slug, qint64 sortOrder, bool isActive,
                                 std::optional<QString> parentId = std::nullopt);
    QCoro::Task<> createCoupon(QString code, QString discountType, qint64 minOrderMinor, bool isActive,
                               std::optional<qint64> amountMinor = std::nullopt,
                               std::optional<qint64> percentageBps = std::nullopt);
    QCoro::Task<> updateCoupon(QString couponId, QString code, QString discountType, qint64 minOrderMinor,
                               bool isActive, std::optional<qint64> amountMinor = std::nullopt,
                               std::optional<qint64> percentageBps = std::nullopt);
    QCoro::Task<> createDeliveryZone(QString city, QString district, qint64 baseFeeMinor,
                                     qint64 estimatedDays, bool isActive,
                                     std::optional<qint64> feePerDistanceMinor = std::nullopt);
    QCoro::Task<> updateDeliveryZone(QString zoneId, QString city, QString district, qint64 baseFeeMinor,
                                     qint64 estimatedDays, bool isActive,
                                     std::optional<qint64> feePerDistanceMinor = std::nullopt);
    QCoro::Task<> createOrderCompany(QString phoneNumber, QString password, QString fullName, QString name,
                                     QString phone, QString serviceArea, bool isActive);
    QCoro::Task<> updateOrderCompany(QString companyId, QString password, QString fullName, QString name,
                                     QString phone, QString serviceArea, bool isActive);
    QCoro::Task<> deleteOrderCompany(QString companyId);
    QCoro::Task<> createDriver(QString phoneNumber, QString password, QString fullName, QString vehicleType,
                               QString phone, QString status, QString serviceArea);
    QCoro::Task<> updateDriver(QString driverId, QString fullName, QString vehicleType, QString status,
                               QString phone, QString serviceArea);
    QCoro::Task<> banDriver(QString driverId);
    QCoro::Task<> unbanDriver(QString driverId);
    QCoro::Task<> deleteDriver(QString driverId);

private:
    // How a change's returned record enters its list.
    enum class Patch { replace, putFirst };
    // What a change reloads after patching.
    enum class Reload { nothing, dashboard, drivers };

    template<class T> using ListOf = HeldList<T> AdminProvider::*;
    template<class T> using Request = std::function<QCoro::Task<T>()>;

    void _clearUserState() override;
    QString _failureText(const std::exception_ptr &failure) const override;
    // What every operation raises and records into.
    Flags _flags();
    template<class T>
    QCoro::Task<> _change(ListOf<T> list, Request<T> request, Patch patch, QString id, Reload reload,
                          std::function<void(QList<T> &)> sort = {});
    template<class T>
    QCoro::Task<> _delete(ListOf<T> list, QString id, std::function<QCoro::Task<>()> request);

    AdminRepository &_repository;
    HeldValue<AdminDashboardModel> _dashboard { [this] { return _repository.getDashboard(); } };
    HeldList<AdminCustomerModel> _customers { [this] { return _repository.listCustomers(); } };
    HeldList<AdminMerchantModel> _merchants { [this] { return _repository.listMerchants(); } };
    HeldList<AdminOrderModel> _orders { [this] { return _repository.listOrders(); } };
    HeldList<AdminRefundModel> _refunds { [this] { return _repository.listRefunds(); } };
    HeldList<AdminPayoutModel> _payouts { [this] { return _repository.listPayouts(); } };
    HeldList<AdminSupportTicketModel> _supportTickets { [this] { return _repository.listSupportTickets(); } };
    HeldList<AdminCategoryModel> _categories { [this] { return _repository.listCategories(); } };
    HeldList<AdminBrandModel> _brands { [this] { return _repository.listBrands(); } };
    HeldList<AdminCouponModel> _coupons { [this] { return _repository.listCoupons(); } };
    HeldList<AdminShipmentModel> _shipments { [this] { return _repository.listShipments(); } };
    HeldList<AdminDriverModel> _drivers { [this] { return _repository.listDrivers(); } };
    HeldList<AdminOrderCompanyModel> _orderCompanies { [this] { return _repository.listOrderCompanies(); } };
    HeldList<DriverApplicationSummary> _driverApplications { [this] {
        return _repository.listDriverApplications();
    } };
    HeldList<AdminDeliveryZoneModel> _deliveryZones { [this] { return _repository.listDeliveryZones(); } };
    HeldList<AdminAdCampaignModel> _adCampaigns { [this] { return _repository.listAdCampaigns(); } };
    // Every value above by its key, in the key's order.
    const std::array<HeldLoad *, size_t(Held::count)> _held
        = heldTable<Held, HeldLoad>(_dashboard, _customers, _merchants, _orders, _refunds, _payouts,
                                    _supportTickets, _categories, _brands, _coupons, _shipments, _drivers,
                                    _orderCompanies, _driverApplications, _deliveryZones, _adCampaigns);
    BusyFlag _loading { *this, BusyFlag::Notify::everyCall };
    quint64 _audienceGeneration = 0; // the latest loadBroadcastAudience()
    std::optional<QString> _errorMessage;
    // Set whenever a failure's text is recorded (the frame asks for the text then).
    mutable std::optional<FailureKind> _lastFailure;
    JoinedLoad _refreshing;
    Freshness _refreshedFresh;
    JoinedLoad _catalogueLoad;
};
