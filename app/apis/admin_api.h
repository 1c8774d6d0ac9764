#pragma once

#include "classes/models/admin/activity_log_model.h"
#include "classes/models/admin/admin_ad_campaign_model.h"
#include "classes/models/admin/admin_brand_model.h"
#include "classes/models/admin/admin_broadcast_notification_result.h"
#include "classes/models/admin/admin_category_model.h"
#include "classes/models/admin/admin_coupon_model.h"
#include "classes/models/admin/admin_customer_detail_model.h"
#include "classes/models/admin/admin_customer_model.h"
#include "classes/models/admin/admin_dashboard_model.h"
#include "classes/models/admin/admin_delivery_zone_model.h"
#include "classes/models/admin/admin_driver_model.h"
#include "classes/models/admin/admin_merchant_model.h"
#include "classes/models/admin/admin_order_company_model.h"
#include "classes/models/admin/admin_order_model.h"
#include "classes/models/admin/admin_payout_model.h"
#include "classes/models/admin/admin_refund_model.h"
#include "classes/models/admin/admin_shipment_model.h"
#include "classes/models/admin/admin_support_ticket_model.h"
#include "classes/models/delivery/driver_application_summary.h"
#include "classes/models/order/order_model.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class ApiClient;
class ApiException;

// The administration console's requests, one each, under "admin/". Failures are the
// client's ApiException, passed on unchanged, with two exceptions: the driver
// application workflow raises driverApprovalsUnavailable() where the backend lacks it,
// and the ad campaign list is empty where the backend lacks campaigns (404, 405).
//
// Optional arguments decide whether a key is sent: "when given" keys follow a present
// value (an empty text included); "not empty" keys need a text with a length; a few
// links are sent as JSON null when given empty, so that the server clears them.
class AdminApi
{
public:
    explicit AdminApi(ApiClient &client);

    // The one failure raised for a backend without the driver application workflow
    // (status 501).
    static const ApiException &driverApprovalsUnavailable();

    // Dashboard, merchants, customers, orders.
    QCoro::Task<AdminDashboardModel> getDashboard();
    QCoro::Task<QList<AdminMerchantModel>> listMerchants();
    QCoro::Task<AdminMerchantModel>
    updateMerchant(QString merchantId, QString status, QString kycReviewStatus,
                   std::optional<QString> kycReviewNotes, std::optional<bool> payoutVerified,
                   std::optional<bool> canAddProduct, std::optional<bool> canChatWithCustomer,
                   std::optional<bool> canSellOnDebt);
    QCoro::Task<AdminMerchantModel> banMerchant(QString merchantId);
    QCoro::Task<AdminMerchantModel> unbanMerchant(QString merchantId);
    QCoro::Task<> deleteMerchant(QString merchantId);
    QCoro::Task<QList<AdminCustomerModel>> listCustomers();
    QCoro::Task<AdminCustomerDetailModel> getCustomer(QString customerId);
    // Under "admin/users/<id>/activity/".
    QCoro::Task<QList<ActivityLogModel>> getCustomerActivity(QString userId);
    QCoro::Task<QList<AdminOrderModel>> listOrders();
    QCoro::Task<OrderModel> getOrderDetail(QString orderId);

    // Catalogue.
    QCoro::Task<QList<AdminBrandModel>> listBrands();
    // "merchant_id" only when not empty.
    QCoro::Task<AdminBrandModel> createBrand(QString merchantId, QString name, QString status);
    // "merchant_id" always; null when empty (a platform brand).
    QCoro::Task<AdminBrandModel> updateBrand(QString brandId, QString merchantId, QString name,
                                             QString status);
    QCoro::Task<QList<AdminCategoryModel>> listCategories();
    // "parent_id" only when given and not empty.
    QCoro::Task<AdminCategoryModel> createCategory(QString nameAr, QString nameKu, QString nameEn,
                                                   QString slug, qint64 sortOrder, bool isActive,
                                                   std::optional<QString> parentId);
    // "parent_id" when given; null when given empty (the category becomes top-level).
    QCoro::Task<AdminCategoryModel> updateCategory(QString categoryId, QString nameAr, QString nameKu,
                                                   QString nameEn, QString slug, qint64 sortOrder,
                                                   bool isActive, std::optional<QString> parentId);
    QCoro::Task<QList<AdminCouponModel>> listCoupons();
    QCoro::Task<AdminCouponModel> createCoupon(QString code, QString discountType, qint64 minOrderMinor,
                                               bool isActive, std::optional<qint64> amountMinor,
                                               std::optional<qint64> percentageBps);
    QCoro::Task<AdminCouponModel> updateCoupon(QString couponId, QString code, QString discountType,
                                               qint64 minOrderMinor, bool isActive,
                                               std::optional<qint64> amountMinor,
                                               std::optional<qint64> percentageBps);

    // Logistics.
    QCoro::Task<QList<AdminDeliveryZoneModel>> listDeliveryZones();
    QCoro::Task<AdminDeliveryZoneModel> createDeliveryZone(QString city, QString district,
                                                           qint64 baseFeeMinor, qint64 estimatedDays,
                                                           bool isActive,
                                                           std::optional<qint64> feePerDistanceMinor);
    QCoro::Task<AdminDeliveryZoneModel> updateDeliveryZone(QString zoneId, QString city, QString district,
                                                           qint64 baseFeeMinor, qint64 estimatedDays,
                                                           bool isActive,
                                                           std::optional<qint64> feePerDistanceMinor);
    QCoro::Task<QList<AdminDriverModel>> listDrivers();
    // `phoneNumber` signs in; `phone` is the contact phone.
    QCoro::Task<AdminDriverModel> createDriver(QString phoneNumber, QString password, QString fullName,
                                               QString vehicleType, QString phone, QString status,
                                               QString serviceArea);
    QCoro::Task<AdminDriverModel> updateDriver(QString driverId, QString fullName, QString vehicleType,
                                               QString status, QString phone, QString serviceArea);
    QCoro::Task<AdminDriverModel> banDriver(QString driverId);
    QCoro::Task<AdminDriverModel> unbanDriver(QString driverId);
    QCoro::Task<> deleteDriver(QString driverId);
    QCoro::Task<QList<AdminOrderCompanyModel>> listOrderCompanies();
    QCoro::Task<AdminOrderCompanyModel> createOrderCompany(QString phoneNumber, QString password,
                                                           QString fullName, QString name, QString phone,
                                                           QString serviceArea, bool isActive);
    // An empty password keeps the old one (no "password" is sent).
    QCoro::Task<AdminOrderCompanyModel> updateOrderCompany(QString companyId, QString password,
                                                           QString fullName, QString name, QString phone,
                                                           QString serviceArea, bool isActive);
    QCoro::Task<> deleteOrderCompany(QString companyId);
    QCoro::Task<QList<AdminShipmentModel>> listShipments();
    // "assigned_driver_id" when given, null when given empty; the others when given.
    QCoro::Task<AdminShipmentModel>
    updateShipment(QString shipmentId, QString note, std::optional<QString> assignedDriverId,
                   std::optional<QString> codAction, std::optional<QString> currentStatus,
                   std::optional<QString> exceptionCode, std::optional<QString> failedReason,
                   std::optional<QString> recoveryAction);
    QCoro::Task<QList<DriverApplicationSummary>> listDriverApplications();
    QCoro::Task<DriverApplicationSummary> reviewDriverApplication(QString applicationId, QString decision,
                                                                  QString notes);

    // Money, support and communication.
    QCoro::Task<QList<AdminPayoutModel>> listPayouts();
    QCoro::Task<AdminPayoutModel> updatePayout(QString payoutId, QString status, QString bankReference,
                                               QString notes);
    QCoro::Task<QList<AdminRefundModel>> listRefunds();
    QCoro::Task<AdminRefundModel> updateRefund(QString refundId, QString status);
    QCoro::Task<QList<AdminSupportTicketModel>> listSupportTickets();
    QCoro::Task<AdminSupportTicketModel> updateSupportTicket(QString ticketId, QString status,
                                                             QString priority);
    QCoro::Task<QList<AdminAdCampaignModel>> listAdCampaigns();
    QCoro::Task<AdminAdCampaignModel> reviewAdCampaign(QString campaignId, QString approvalStatus,
                                                       QString reviewNotes, bool isActive,
                                                       std::optional<qint64> feeMinor);
    // "target_role", "user_id" and "payload" only when given and not empty.
    QCoro::Task<AdminBroadcastNotificationResult>
    sendBroadcastNotification(QString title, QString body, std::optional<QString> targetRole,
                              std::optional<QString> userId, std::optional<QVariantMap> payload);

private:
    template<class T> QCoro::Task<QList<T>> _list(QString path);
    template<class T> QCoro::Task<T> _get(QString path);
    template<class T> QCoro::Task<T> _post(QString path, QJsonObject body);
    template<class T> QCoro::Task<T> _patch(QString path, QJsonObject body);

    ApiClient &_client;
};
