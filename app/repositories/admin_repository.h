/*
 * The methods are plain functions rather than coroutines: each calls its counterpart in AdminApi
 * and hands the resulting task straight to the caller. The result or the exception therefore
 * reaches whoever awaits that task, and no code here runs afterwards. Strings and optionals arrive
 * by value and are moved on, while plain numbers and flags are copied. No state passes from one
 * call to the next, so no order of calls is needed here.
 */
#pragma once

#include "apis/admin_api.h"

// Forwards every administration call to AdminApi unchanged: no caching, defaults or
// error handling of its own.
class AdminRepository
{
public:
    // Only a reference is kept, so the AdminApi must outlive this repository.
    explicit AdminRepository(AdminApi &api)
        : _api(api)
    { }

    QCoro::Task<AdminDashboardModel> getDashboard() { return _api.getDashboard(); }
    QCoro::Task<QList<AdminMerchantModel>> listMerchants() { return _api.listMerchants(); }
    // An optional flag has three states: std::nullopt, false and true each reach AdminApi as
    // given, so absent must not be flattened to false. Position decides which one is set:
    // std::nullopt, true, std::nullopt, std::nullopt, std::nullopt after kycReviewStatus fills
    // payoutVerified alone.
    QCoro::Task<AdminMerchantModel>
    updateMerchant(QString merchantId, QString status, QString kycReviewStatus,
                   std::optional<QString> kycReviewNotes, std::optional<bool> payoutVerified,
                   std::optional<bool> canAddProduct, std::optional<bool> canChatWithCustomer,
                   std::optional<bool> canSellOnDebt)
    {
        return _api.updateMerchant(std::move(merchantId), std::move(status), std::move(kycReviewStatus),
                                   std::move(kycReviewNotes), std::move(payoutVerified),
                                   std::move(canAddProduct), std::move(canChatWithCustomer),
                                   std::move(canSellOnDebt));
    }
    QCoro::Task<AdminMerchantModel> banMerchant(QString merchantId)
    {
        return _api.banMerchant(std::move(merchantId));
    }
    QCoro::Task<AdminMerchantModel> unbanMerchant(QString merchantId)
    {
        return _api.unbanMerchant(std::move(merchantId));
    }
    // The task carries no value, so its completing without an exception is the caller's only sign
    // of success.
    QCoro::Task<> deleteMerchant(QString merchantId) { return _api.deleteMerchant(std::move(merchantId)); }
    QCoro::Task<QList<AdminCustomerModel>> listCustomers() { return _api.listCustomers(); }
    QCoro::Task<AdminCustomerDetailModel> getCustomer(QString customerId)
    {
        return _api.getCustomer(std::move(customerId));
    }
    // The compiler cannot tell this userId from the customerId of getCustomer(), as both are plain
    // strings; whichever id the caller gives is passed on.
    QCoro::Task<QList<ActivityLogModel>> getCustomerActivity(QString userId)
    {
        return _api.getCustomerActivity(std::move(userId));
    }
    QCoro::Task<QList<AdminOrderModel>> listOrders() { return _api.listOrders(); }
    QCoro::Task<OrderModel> getOrderDetail(QString orderId)
    {
        return _api.getOrderDetail(std::move(orderId));
    }
    QCoro::Task<QList<AdminBrandModel>> listBrands() { return _api.listBrands(); }
    QCoro::Task<AdminBrandModel> createBrand(QString merchantId, QString name, QString status)
    {
        return _api.createBrand(std::move(merchantId), std::move(name), std::move(status));
    }
    // brandId comes in front and the other three keep the order of createBrand(). With no default
    // values, the caller supplies each of them even to change only the name.
    QCoro::Task<AdminBrandModel> updateBrand(QString brandId, QString merchantId, QString name,
                                             QString status)
    {
        return _api.updateBrand(std::move(brandId), std::move(merchantId), std::move(name),
                                std::move(status));
    }
    QCoro::Task<QList<AdminCategoryModel>> listCategories() { return _api.listCategories(); }
    // The names go in the order nameAr, nameKu, nameEn, and swapping them would still compile. An
    // empty string for parentId is a present value; only std::nullopt makes it absent.
    QCoro::Task<AdminCategoryModel> createCategory(QString nameAr, QString nameKu, QString nameEn,
                                                   QString slug, qint64 sortOrder, bool isActive,
                                                   std::optional<QString> parentId)
    {
        return _api.createCategory(std::move(nameAr), std::move(nameKu), std::move(nameEn), std::move(slug),
                                   sortOrder, isActive, std::move(parentId));
    }
    // parentId is the only optional, so a caller that wants to change just sortOrder also has to
    // give the names, the slug and isActive.
    QCoro::Task<AdminCategoryModel> updateCategory(QString categoryId, QString nameAr, QString nameKu,
                                                   QString nameEn, QString slug, qint64 sortOrder,
                                                   bool isActive, std::optional<QString> parentId)
    {
        return _api.updateCategory(std::move(categoryId), std::move(nameAr), std::move(nameKu),
                                   std::move(nameEn), std::move(slug), sortOrder, isActive,
                                   std::move(parentId));
    }
    QCoro::Task<QList<AdminCouponModel>> listCoupons() { return _api.listCoupons(); }
    // Numbers and flags convert to each other silently: with minOrderMinor and isActive swapped,
    // the pair true, 5000 would arrive as a minimum of 1 and a flag of true.
    QCoro::Task<AdminCouponModel> createCoupon(QString code, QString discountType, qint64 minOrderMinor,
                                               bool isActive, std::optional<qint64> amountMinor,
                                               std::optional<qint64> percentageBps)
    {
        // No rule ties the two optionals to discountType here: both, one or neither may be
        // present, and they are forwarded that way.
        return _api.createCoupon(std::move(code), std::move(discountType), minOrderMinor, isActive,
                                 std::move(amountMinor), std::move(percentageBps));
    }
    QCoro::Task<AdminCouponModel> updateCoupon(QString couponId, QString code, QString discountType,
                                               qint64 minOrderMinor, bool isActive,
                                               std::optional<qint64> amountMinor,
                                               std::optional<qint64> percentageBps)
    {
        return _api.updateCoupon(std::move(couponId), std::move(code), std::move(discountType), minOrderMinor,
                                 isActive, std::move(amountMinor), std::move(percentageBps));
    }
    QCoro::Task<QList<AdminDeliveryZoneModel>> listDeliveryZones() { return _api.listDeliveryZones(); }
    // baseFeeMinor and estimatedDays share a type, so 3, 5000 in place of 5000, 3 would compile
    // and mean a fee of 3 and 5000 days. For feePerDistanceMinor, 0 is a present value and differs
    // from std::nullopt.
    QCoro::Task<AdminDeliveryZoneModel> createDeliveryZone(QString city, QString district,
                                                           qint64 baseFeeMinor, qint64 estimatedDays,
                                                           bool isActive,
                                                           std::optional<qint64> feePerDistanceMinor)
    {
        return _api.createDeliveryZone(std::move(city), std::move(district), baseFeeMinor, estimatedDays,
                                       isActive, std::move(feePerDistanceMinor));
    }
    QCoro::Task<AdminDeliveryZoneModel> updateDeliveryZone(QString zoneId, QString city, QString district,
                                                           qint64 baseFeeMinor, qint64 estimatedDays,
                                                           bool isActive,
                                                           std::optional<qint64> feePerDistanceMinor)
    {
        return _api.updateDeliveryZone(std::move(zoneId), std::move(city), std::move(district), baseFeeMinor,
                                       estimatedDays, isActive, std::move(feePerDistanceMinor));
    }
    QCoro::Task<QList<AdminDriverModel>> listDrivers() { return _api.listDrivers(); }
    // phoneNumber comes first and phone fifth, as two separate values that are neither compared
    // nor merged here. All seven arguments are strings, so only their order keeps them apart.
    QCoro::Task<AdminDriverModel> createDriver(QString phoneNumber, QString password, QString fullName,
                                               QString vehicleType, QString phone, QString status,
                                               QString serviceArea)
    {
        return _api.createDriver(std::move(phoneNumber), std::move(password), std::move(fullName),
                                 std::move(vehicleType), std::move(phone), std::move(status),
                                 std::move(serviceArea));
    }
    // status stands before phone here but after it in createDriver(), so arguments put in that
    // method's order would compile with the two exchanged. This call has no place for a
    // phoneNumber or a password.
    QCoro::Task<AdminDriverModel> updateDriver(QString driverId, QString fullName, QString vehicleType,
                                               QString status, QString phone, QString serviceArea)
    {
        return _api.updateDriver(std::move(driverId), std::move(fullName), std::move(vehicleType),
                                 std::move(status), std::move(phone), std::move(serviceArea));
    }
    QCoro::Task<AdminDriverModel> banDriver(QString driverId) { return _api.banDriver(std::move(driverId)); }
    QCoro::Task<AdminDriverModel> unbanDriver(QString driverId)
    {
        return _api.unbanDriver(std::move(driverId));
    }
    // No model comes back, and a list the caller already holds keeps the deleted driver until the
    // caller changes or reloads it.
    QCoro::Task<> deleteDriver(QString driverId) { return _api.deleteDriver(std::move(driverId)); }
    QCoro::Task<QList<AdminOrderCompanyModel>> listOrderCompanies() { return _api.listOrderCompanies(); }
    QCoro::Task<AdminOrderCompanyModel> createOrderCompany(QString phoneNumber, QString password,
                                                           QString fullName, QString name, QString phone,
                                                           QString serviceArea, bool isActive)
    {
        return _api.createOrderCompany(std::move(phoneNumber), std::move(password), std::move(fullName),
                                       std::move(name), std::move(phone), std::move(serviceArea), isActive);
    }
    // companyId takes the place phoneNumber has in createOrderCompany(), so both calls have the
    // same parameter types and mixing up the two would compile. password is a plain string: one is
    // passed on with each update, and an empty one arrives as an empty string, not as absent.
    QCoro::Task<AdminOrderCompanyModel> updateOrderCompany(QString companyId, QString password,
                                                           QString fullName, QString name, QString phone,
                                                           QString serviceArea, bool isActive)
    {
        return _api.updateOrderCompany(std::move(companyId), std::move(password), std::move(fullName),
                                       std::move(name), std::move(phone), std::move(serviceArea), isActive);
    }
    QCoro::Task<> deleteOrderCompany(QString companyId)
    {
        return _api.deleteOrderCompany(std::move(companyId));
    }
    QCoro::Task<QList<AdminShipmentModel>> listShipments() { return _api.listShipments(); }
    // note is required, while the six values after it may be absent. They share one type, so
    // position decides: to give a status alone, std::nullopt goes to assignedDriverId and
    // codAction, the value to currentStatus, and std::nullopt to the last three.
    QCoro::Task<AdminShipmentModel>
    updateShipment(QString shipmentId, QString note, std::optional<QString> assignedDriverId,
                   std::optional<QString> codAction, std::optional<QString> currentStatus,
                   std::optional<QString> exceptionCode, std::optional<QString> failedReason,
                   std::optional<QString> recoveryAction)
    {
        return _api.updateShipment(std::move(shipmentId), std::move(note), std::move(assignedDriverId),
                                   std::move(codAction), std::move(currentStatus), std::move(exceptionCode),
                                   std::move(failedReason), std::move(recoveryAction));
    }
    QCoro::Task<QList<DriverApplicationSummary>> listDriverApplications()
    {
        return _api.listDriverApplications();
    }
    QCoro::Task<DriverApplicationSummary> reviewDriverApplication(QString applicationId, QString decision,
                                                                  QString notes)
    {
        return _api.reviewDriverApplication(std::move(applicationId), std::move(decision), std::move(notes));
    }
    QCoro::Task<QList<AdminPayoutModel>> listPayouts() { return _api.listPayouts(); }
    // bankReference and notes are not optional, so a caller without one still has to pass some
    // string, such as an empty one.
    QCoro::Task<AdminPayoutModel> updatePayout(QString payoutId, QString status, QString bankReference,
                                               QString notes)
    {
        return _api.updatePayout(std::move(payoutId), std::move(status), std::move(bankReference),
                                 std::move(notes));
    }
    QCoro::Task<QList<AdminRefundModel>> listRefunds() { return _api.listRefunds(); }
    QCoro::Task<AdminRefundModel> updateRefund(QString refundId, QString status)
    {
        return _api.updateRefund(std::move(refundId), std::move(status));
    }
    QCoro::Task<QList<AdminSupportTicketModel>> listSupportTickets() { return _api.listSupportTickets(); }
    QCoro::Task<AdminSupportTicketModel> updateSupportTicket(QString ticketId, QString status,
                                                             QString priority)
    {
        return _api.updateSupportTicket(std::move(ticketId), std::move(status), std::move(priority));
    }
    QCoro::Task<QList<AdminAdCampaignModel>> listAdCampaigns() { return _api.listAdCampaigns(); }
    // A feeMinor of 0 is a fee that is present, while std::nullopt means none was given; isActive
    // before it has no such third state.
    QCoro::Task<AdminAdCampaignModel> reviewAdCampaign(QString campaignId, QString approvalStatus,
                                                       QString reviewNotes, bool isActive,
                                                       std::optional<qint64> feeMinor)
    {
        return _api.reviewAdCampaign(std::move(campaignId), std::move(approvalStatus), std::move(reviewNotes),
                                     isActive, std::move(feeMinor));
    }
    // targetRole and userId are independent optionals: both, one or neither may be set, and no
    // combination is refused here. An empty payload map likewise differs from an absent payload.
    QCoro::Task<AdminBroadcastNotificationResult>
    sendBroadcastNotification(QString title, QString body, std::optional<QString> targetRole,
                              std::optional<QString> userId, std::optional<QVariantMap> payload)
    {
        return _api.sendBroadcastNotification(std::move(title), std::move(body), std::move(targetRole),
                                              std::move(userId), std::move(payload));
    }

private:
    // A reference cannot be rebound, so the repository keeps one AdminApi for life and copies of
    // it share that object; it also rules out assigning one repository to another.
    AdminApi &_api;
};
