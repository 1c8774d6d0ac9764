#pragma once

#include "apis/admin_api.h"
#include "providers/base/busy_flag.h"
#include "providers/base/freshness.h"
#include "providers/base/joined_load.h"
#include "providers/base/provider_base.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

class AdminRepository;

// The administration console's state: the dashboard, fifteen lists, one busy flag and
// the last failure's text (whichever operation failed last), beside each list's own load
// failure (loadError()). Every operation runs in one frame that raises the flag and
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

    const AdminDashboardModel &dashboard() const { return _dashboard; }
    const QList<AdminCustomerModel> &customers() const { return _customers; }
    const QList<AdminMerchantModel> &merchants() const { return _merchants; }
    const QList<AdminOrderModel> &orders() const { return _orders; }
    const QList<AdminRefundModel> &refunds() const { return _refunds; }
    const QList<AdminPayoutModel> &payouts() const { return _payouts; }
    const QList<AdminSupportTicketModel> &supportTickets() const { return _supportTickets; }
    const QList<AdminCategoryModel> &categories() const { return _categories; }
    const QList<AdminBrandModel> &brands() const { return _brands; }
    const QList<AdminCouponModel> &coupons() const { return _coupons; }
    const QList<AdminShipmentModel> &shipments() const { return _shipments; }
    const QList<AdminDriverModel> &drivers() const { return _drivers; }
    const QList<AdminOrderCompanyModel> &orderCompanies() const { return _orderCompanies; }
    const QList<DriverApplicationSummary> &driverApplications() const { return _driverApplications; }
    const QList<AdminDeliveryZoneModel> &deliveryZones() const { return _deliveryZones; }
    const QList<AdminAdCampaignModel> &adCampaigns() const { return _adCampaigns; }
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
    };
    // The text of the failure of the latest load of `held`, until a load of it starts
    // again or answers. The dashboard has no load of its own: a failed refreshAll() is
    // its failure.
    std::optional<QString> loadError(Held held) const;
    // Whether a load of `held` was asked for since the user signed in.
    bool hasStarted(Held held) const { return _started[size_t(held)]; }
    // Whether a load of `held` has answered since the user signed in: before that, an
    // empty list or a zero figure says nothing about the server.
    bool hasAnswered(Held held) const { return _answered[size_t(held)]; }

    // Loads: a failure is recorded, the list keeps its value.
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

    template<class T> using ListOf = QList<T> AdminProvider::*;
    template<class T> using Request = std::function<QCoro::Task<T>()>;

    void _clearUserState() override;
    QString _failureText(const std::exception_ptr &failure) const override;
    // What every operation raises and records into.
    Flags _flags();
    template<class T>
    QCoro::Task<> _change(ListOf<T> list, Request<T> request, Patch patch, QString id, Reload reload,
                          std::function<void(QList<T> &)> sort = {});
    // `request`'s answer or failure noted as the latest load of `held`, then passed on.
    template<class T> QCoro::Task<T> _tracked(Held held, QCoro::Task<T> request);
    void _settle(Held held, const std::exception_ptr &failure);
    template<class T>
    QCoro::Task<> _delete(ListOf<T> list, QString id, std::function<QCoro::Task<>()> request);

    AdminRepository &_repository;
    AdminDashboardModel _dashboard;
    QList<AdminCustomerModel> _customers;
    QList<AdminMerchantModel> _merchants;
    QList<AdminOrderModel> _orders;
    QList<AdminRefundModel> _refunds;
    QList<AdminPayoutModel> _payouts;
    QList<AdminSupportTicketModel> _supportTickets;
    QList<AdminCategoryModel> _categories;
    QList<AdminBrandModel> _brands;
    QList<AdminCouponModel> _coupons;
    QList<AdminShipmentModel> _shipments;
    QList<AdminDriverModel> _drivers;
    QList<AdminOrderCompanyModel> _orderCompanies;
    QList<DriverApplicationSummary> _driverApplications;
    QList<AdminDeliveryZoneModel> _deliveryZones;
    QList<AdminAdCampaignModel> _adCampaigns;
    BusyFlag _loading { *this, BusyFlag::Notify::everyCall };
    quint64 _audienceGeneration = 0; // the latest loadBroadcastAudience()
    std::optional<QString> _errorMessage;
    static constexpr size_t heldCount = size_t(Held::adCampaigns) + 1;
    std::array<std::optional<QString>, heldCount> _loadErrors;
    std::array<bool, heldCount> _started {};
    std::array<bool, heldCount> _answered {};
    quint64 _heldSession = 0; // advanced by a change of user: older answers note nothing
    // Set whenever a failure's text is recorded (the frame asks for the text then).
    mutable std::optional<FailureKind> _lastFailure;
    JoinedLoad _refreshing;
    Freshness _refreshedFresh;
    JoinedLoad _catalogueLoad;
};
