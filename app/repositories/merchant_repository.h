/*
 * Gathers the merchant side's calls on products, orders, drivers, payouts, ads and registration
 * behind one object that keeps only a reference to the API. A call returns the API's own task, so
 * this layer adds no coroutine frame, and a failure in that task appears when the caller awaits
 * it. Parameters are taken by value and moved on; they are gone once the forwarding call is over,
 * so whatever runs behind the task must own its arguments rather than refer to them.
 */
#pragma once

#include "apis/merchant_api.h"

// Forwards every merchant call to MerchantApi unchanged.
class MerchantRepository
{
public:
    explicit MerchantRepository(MerchantApi &api)
        : _api(api)
    { }

    QCoro::Task<MerchantOnboardingStatus> getOnboardingStatus() { return _api.getOnboardingStatus(); }
    QCoro::Task<MerchantWalletSummary> getWalletSummary() { return _api.getWalletSummary(); }
    QCoro::Task<QList<PayoutItemModel>> listPayouts() { return _api.listPayouts(); }
    QCoro::Task<QList<CategoryModel>> listMerchantCategories() { return _api.listMerchantCategories(); }
    QCoro::Task<QList<ProductCollection>> listFabricCollections() { return _api.listFabricCollections(); }
    QCoro::Task<QList<ProductCollection>> listBalloonPressCollections()
    {
        return _api.listBalloonPressCollections();
    }
    QCoro::Task<QList<ProductDetail>> listMerchantProducts() { return _api.listMerchantProducts(); }
    QCoro::Task<QList<MerchantAdCampaignSummary>> listMerchantAds() { return _api.listMerchantAds(); }
    QCoro::Task<QList<OrderModel>> listMerchantOrders() { return _api.listMerchantOrders(); }
    // An empty statuses list is forwarded like any other; nothing here replaces it with a default.
    // Unlike listMerchantOrders, which gives a plain list, this takes a page number and gives a
    // MerchantOrdersPage.
    QCoro::Task<MerchantOrdersPage> listMerchantOrdersPage(int page, QStringList statuses)
    {
        return _api.listMerchantOrdersPage(page, std::move(statuses));
    }
    QCoro::Task<ListPage<ProductDetail>> listMerchantProductsPage(int page)
    {
        return _api.listMerchantProductsPage(page);
    }
    QCoro::Task<OrderModel> getMerchantOrder(QString orderId)
    {
        return _api.getMerchantOrder(std::move(orderId));
    }
    QCoro::Task<QList<MerchantAssignableDriverSummary>> listAssignableDrivers()
    {
        return _api.listAssignableDrivers();
    }
    QCoro::Task<QList<MerchantAssignableDriverSummary>> listManagedDrivers()
    {
        return _api.listManagedDrivers();
    }
    QCoro::Task<QList<MerchantOrderCompanySummary>> listOrderCompanies() { return _api.listOrderCompanies(); }
    QCoro::Task<QList<DriverApplicationSummary>> listDriverApplications()
    {
        return _api.listDriverApplications();
    }
    QCoro::Task<QList<OrderRequestModel>> listMerchantOrderRequests()
    {
        return _api.listMerchantOrderRequests();
    }
    QCoro::Task<QList<RefundRequestModel>> listMerchantRefunds() { return _api.listMerchantRefunds(); }
    // Six strings of one type: accountHolderName precedes bankName, and accountNumber precedes
    // iban, so a swapped pair still compiles. The task carries no value; success shows only in
    // awaiting it without an exception.
    QCoro::Task<> submitPayoutSettings(QString payoutMethod, QString accountHolderName, QString bankName,
                                       QString accountNumber, QString iban, QString notes)
    {
        return _api.submitPayoutSettings(std::move(payoutMethod), std::move(accountHolderName),
                                         std::move(bankName), std::move(accountNumber), std::move(iban),
                                         std::move(notes));
    }
    // Without a currency, requestPayout(5000) calls the API with 5000 and "IQD". The amount is
    // passed on as it is, so the caller does any conversion to that integer first.
    QCoro::Task<PayoutItemModel> requestPayout(qint64 amountMinor, QString currency = QStringLiteral("IQD"))
    {
        return _api.requestPayout(amountMinor, currency);
    }
    QCoro::Task<ProductDetail> createMerchantProduct(MerchantProductInput input)
    {
        return _api.createMerchantProduct(std::move(input));
    }
    // Takes the same MerchantProductInput as createMerchantProduct; the id, passed separately,
    // selects the product.
    QCoro::Task<ProductDetail> updateMerchantProduct(QString productId, MerchantProductInput input)
    {
        return _api.updateMerchantProduct(std::move(productId), std::move(input));
    }
    // The numbers sit side by side and a swap can compile, so check their order at the call.
    // Arguments ending in 10, 5000, std::nullopt, 4500, 12, 1 mean opening stock 10, price 5000,
    // no sale price, wholesale price 4500, wholesale minimum quantity 12 and unit count 1. For the
    // two optional prices, 0 is a set value and differs from std::nullopt.
    QCoro::Task<ProductVariantModel>
    createMerchantProductVariant(QString productId, MerchantVariantOptions options, QString barcode,
                                 qint64 openingStock, qint64 priceMinor, std::optional<qint64> salePriceMinor,
                                 std::optional<qint64> wholesalePriceMinor, qint64 wholesaleMinQuantity,
                                 qint64 unitCount)
    {
        return _api.createMerchantProductVariant(
            std::move(productId), std::move(options), std::move(barcode), openingStock, priceMinor,
            std::move(salePriceMinor), std::move(wholesalePriceMinor), wholesaleMinQuantity, unitCount);
    }
    QCoro::Task<ProductVariantModel> updateMerchantProductVariant(QString productId, QString variantId,
                                                                  MerchantVariantUpdate update)
    {
        return _api.updateMerchantProductVariant(std::move(productId), std::move(variantId),
                                                 std::move(update));
    }
    QCoro::Task<OrderModel> updateOrderStatus(QString orderId, QString status, QString note)
    {
        return _api.updateOrderStatus(std::move(orderId), std::move(status), std::move(note));
    }
    // Both the driver and the company are optional and go on as given, in whatever combination. To
    // name only a company, pass std::nullopt for driverId and the company's id third.
    QCoro::Task<OrderModel> assignOrderDriver(QString orderId, std::optional<QString> driverId,
                                              std::optional<QString> orderCompanyId, qint64 driverFeeMinor)
    {
        return _api.assignOrderDriver(std::move(orderId), std::move(driverId), std::move(orderCompanyId),
                                      driverFeeMinor);
    }
    // An empty optional is a possible result distinct from an exception, so callers must handle
    // both.
    QCoro::Task<std::optional<OrderModel>> confirmCashCollected(QString orderId, QString note)
    {
        return _api.confirmCashCollected(std::move(orderId), std::move(note));
    }
    // Here vehicleType comes before serviceArea, the reverse of
    // LogisticsRepository::createOrderCompanyDriver, and no password is taken, so an argument list
    // cannot be carried over from one to the other.
    QCoro::Task<MerchantAssignableDriverSummary> createManagedDriver(QString fullName, QString phoneNumber,
                                                                     QString vehicleType, QString serviceArea)
    {
        return _api.createManagedDriver(std::move(fullName), std::move(phoneNumber), std::move(vehicleType),
                                        std::move(serviceArea));
    }
    // The decision is a plain string, not an enum, so a misspelt value is not caught at compile
    // time.
    QCoro::Task<DriverApplicationSummary> reviewDriverApplication(QString applicationId, QString decision,
                                                                  QString notes)
    {
        return _api.reviewDriverApplication(std::move(applicationId), std::move(decision), std::move(notes));
    }
    QCoro::Task<OrderRequestModel> respondToOrderRequest(QString requestId, QString status,
                                                         QString responseNotes)
    {
        return _api.respondToOrderRequest(std::move(requestId), std::move(status), std::move(responseNotes));
    }
    QCoro::Task<RefundRequestModel> updateMerchantRefundStatus(QString refundId, QString status)
    {
        return _api.updateMerchantRefundStatus(std::move(refundId), std::move(status));
    }
    // Names and descriptions each run Ar, Ku, En, with supportPhone between the two groups;
    // deliveryEnabled comes before pickupEnabled. For the document paths std::nullopt says there
    // is none, while an empty string would be forwarded as a set value.
    QCoro::Task<MerchantSummary>
    registerMerchant(QString storeNameAr, QString storeNameKu, QString storeNameEn, QString supportPhone,
                     QString descriptionAr, QString descriptionKu, QString descriptionEn,
                     bool deliveryEnabled, bool pickupEnabled, std::optional<QString> documentFrontPath,
                     std::optional<QString> documentBackPath, std::optional<QString> businessLicensePath)
    {
        return _api.registerMerchant(std::move(storeNameAr), std::move(storeNameKu), std::move(storeNameEn),
                                     std::move(supportPhone), std::move(descriptionAr),
                                     std::move(descriptionKu), std::move(descriptionEn), deliveryEnabled,
                                     pickupEnabled, std::move(documentFrontPath), std::move(documentBackPath),
                                     std::move(businessLicensePath));
    }
    // The three paths keep the front, back, licence order of registerMerchant and
    // updateIdentityDocuments.
    QCoro::Task<> submitKyc(QString legalName, QString nationalIdOrBusinessId,
                            std::optional<QString> documentFrontPath, std::optional<QString> documentBackPath,
                            std::optional<QString> businessLicensePath)
    {
        return _api.submitKyc(std::move(legalName), std::move(nationalIdOrBusinessId),
                              std::move(documentFrontPath), std::move(documentBackPath),
                              std::move(businessLicensePath));
    }
    // Either image can be left out: to give only a banner, pass std::nullopt first and the path
    // second.
    QCoro::Task<MerchantSummary> updateMerchantProfile(std::optional<QString> logoPath,
                                                       std::optional<QString> bannerPath)
    {
        return _api.updateMerchantProfile(std::move(logoPath), std::move(bannerPath));
    }
    QCoro::Task<MerchantSummary> updateIdentityDocuments(std::optional<QString> documentFrontPath,
                                                         std::optional<QString> documentBackPath,
                                                         std::optional<QString> businessLicensePath)
    {
        return _api.updateIdentityDocuments(std::move(documentFrontPath), std::move(documentBackPath),
                                            std::move(businessLicensePath));
    }
    // The object goes on whole, so its keys must already be the ones the API expects.
    QCoro::Task<MerchantSummary> updateMerchantDetails(QJsonObject changes)
    {
        return _api.updateMerchantDetails(std::move(changes));
    }
    // altText comes before imagePath, and the returned optional may be empty, as with
    // uploadMerchantProductVideo.
    QCoro::Task<std::optional<ProductImageModel>>
    uploadMerchantProductImage(QString productId, QString altText, QString imagePath)
    {
        return _api.uploadMerchantProductImage(std::move(productId), std::move(altText),
                                               std::move(imagePath));
    }
    QCoro::Task<std::optional<ProductDetail>> uploadMerchantProductVideo(QString productId, QString videoPath)
    {
        return _api.uploadMerchantProductVideo(std::move(productId), std::move(videoPath));
    }
    // All five arguments are strings, duration included: it is text here and is not parsed on the
    // way.
    QCoro::Task<std::optional<MerchantAdCampaignSummary>>
    createMerchantAd(QString title, QString body, QString ctaLabel, QString duration, QString imagePath)
    {
        return _api.createMerchantAd(std::move(title), std::move(body), std::move(ctaLabel),
                                     std::move(duration), std::move(imagePath));
    }

private:
    // A reference cannot be rebound, so the repository is not assignable, and the MerchantApi must
    // outlive it.
    MerchantApi &_api;
};
