#pragma once

#include "classes/models/catalog/category_model.h"
#include "classes/models/catalog/product_collection.h"
#include "classes/models/catalog/product_detail.h"
#include "classes/models/catalog/product_image_model.h"
#include "classes/models/catalog/product_variant_model.h"
#include "classes/models/delivery/driver_application_summary.h"
#include "classes/models/merchant/merchant_ad_campaign_summary.h"
#include "classes/models/merchant/merchant_assignable_driver_summary.h"
#include "classes/models/merchant/merchant_onboarding_status.h"
#include "classes/models/merchant/merchant_order_company_summary.h"
#include "classes/models/merchant/merchant_orders_page.h"
#include "classes/models/merchant/merchant_product_input.h"
#include "classes/models/merchant/merchant_summary.h"
#include "classes/models/merchant/merchant_wallet_summary.h"
#include "classes/models/merchant/payout_item_model.h"
#include "classes/models/order/order_model.h"
#include "classes/models/order/order_request_model.h"
#include "classes/models/order/refund_request_model.h"
#include "services/network/http_response.h"
#include "utils/helpers/list_page.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ApiClient;
class ApiException;
class MultipartForm;

// The merchant workspace's endpoints: onboarding, store profile, wallet and payouts,
// catalogue, campaigns, orders, drivers, order companies, driver applications, price
// quotes and refunds.
//
// Every product answer is rewritten into the public product's shape before it is read
// (normalizeMerchantProductJson). The six uploads go on ApiClient::httpClient() as
// multipart forms; a refusal with a JSON message fails with that message as an
// ApiException, every other transport failure with the HttpError. An upload or change
// whose answer lacks its record ("data" or "order" absent or null) gives none, so a
// provider never swaps a held record for an empty one.
class MerchantApi
{
public:
    explicit MerchantApi(ApiClient &client);

    // Reads.
    QCoro::Task<MerchantOnboardingStatus> getOnboardingStatus();
    QCoro::Task<MerchantWalletSummary> getWalletSummary();
    QCoro::Task<QList<PayoutItemModel>> listPayouts();
    QCoro::Task<QList<CategoryModel>> listMerchantCategories();
    QCoro::Task<QList<ProductCollection>> listFabricCollections();
    QCoro::Task<QList<ProductCollection>> listBalloonPressCollections();
    QCoro::Task<QList<ProductDetail>> listMerchantProducts();
    QCoro::Task<QList<MerchantAdCampaignSummary>> listMerchantAds();
    QCoro::Task<QList<OrderModel>> listMerchantOrders();
    // The store's orders and products page by page (pageSize a page; `page` from 1): a
    // store that grows for years is read as far as its pages are looked at, never whole.
    // `statuses` narrows the orders to those statuses (none: every order).
    static constexpr int pageSize = 50;
    QCoro::Task<MerchantOrdersPage> listMerchantOrdersPage(int page, QStringList statuses);
    QCoro::Task<ListPage<ProductDetail>> listMerchantProductsPage(int page);
    QCoro::Task<OrderModel> getMerchantOrder(QString orderId);
    // The drivers the merchant may assign.
    QCoro::Task<QList<MerchantAssignableDriverSummary>> listAssignableDrivers();
    // The merchant's own drivers.
    QCoro::Task<QList<MerchantAssignableDriverSummary>> listManagedDrivers();
    QCoro::Task<QList<MerchantOrderCompanySummary>> listOrderCompanies();
    // A backend without driver approvals fails with driverApprovalsUnavailable().
    QCoro::Task<QList<DriverApplicationSummary>> listDriverApplications();
    QCoro::Task<QList<OrderRequestModel>> listMerchantOrderRequests();
    QCoro::Task<QList<RefundRequestModel>> listMerchantRefunds();

    // JSON changes.
    QCoro::Task<> submitPayoutSettings(QString payoutMethod, QString accountHolderName, QString bankName,
                                       QString accountNumber, QString iban, QString notes);
    QCoro::Task<PayoutItemModel> requestPayout(qint64 amountMinor, QString currency = QStringLiteral("IQD"));
    QCoro::Task<ProductDetail> createMerchantProduct(MerchantProductInput input);
    QCoro::Task<ProductDetail> updateMerchantProduct(QString productId, MerchantProductInput input);
    QCoro::Task<ProductVariantModel>
    createMerchantProductVariant(QString productId, MerchantVariantOptions options, QString barcode,
                                 qint64 openingStock, qint64 priceMinor, std::optional<qint64> salePriceMinor,
                                 std::optional<qint64> wholesalePriceMinor, qint64 wholesaleMinQuantity,
                                 qint64 unitCount);
    QCoro::Task<ProductVariantModel> updateMerchantProductVariant(QString productId, QString variantId,
                                                                  MerchantVariantUpdate update);
    QCoro::Task<OrderModel> updateOrderStatus(QString orderId, QString status, QString note);
    // Exactly one of the driver and the order company (after trimming); otherwise fails
    // with an argument error before any request.
    QCoro::Task<OrderModel> assignOrderDriver(QString orderId, std::optional<QString> driverId,
                                              std::optional<QString> orderCompanyId, qint64 driverFeeMinor);
    // The order in the answer's "order"; none when the answer has none.
    QCoro::Task<std::optional<OrderModel>> confirmCashCollected(QString orderId, QString note);
    QCoro::Task<MerchantAssignableDriverSummary>
    createManagedDriver(QString fullName, QString phoneNumber, QString vehicleType, QString serviceArea);
    // A backend without driver approvals fails with driverApprovalsUnavailable().
    QCoro::Task<DriverApplicationSummary> reviewDriverApplication(QString applicationId, QString decision,
                                                                  QString notes);
    QCoro::Task<OrderRequestModel> respondToOrderRequest(QString requestId, QString status,
                                                         QString responseNotes);
    QCoro::Task<RefundRequestModel> updateMerchantRefundStatus(QString refundId, QString status);

    // Uploads. A file path that is none or empty sends no file.
    QCoro::Task<MerchantSummary>
    registerMerchant(QString storeNameAr, QString storeNameKu, QString storeNameEn, QString supportPhone,
                     QString descriptionAr, QString descriptionKu, QString descriptionEn,
                     bool deliveryEnabled, bool pickupEnabled, std::optional<QString> documentFrontPath,
                     std::optional<QString> documentBackPath, std::optional<QString> businessLicensePath);
    QCoro::Task<> submitKyc(QString legalName, QString nationalIdOrBusinessId,
                            std::optional<QString> documentFrontPath, std::optional<QString> documentBackPath,
                            std::optional<QString> businessLicensePath);
    QCoro::Task<MerchantSummary> updateMerchantProfile(std::optional<QString> logoPath,
                                                       std::optional<QString> bannerPath);
    // Identity documents picked again after the registration sent its own, as a PATCH of
    // "merchant/profile/" (each only when given); the store's review waits for them again.
    QCoro::Task<MerchantSummary> updateIdentityDocuments(std::optional<QString> documentFrontPath,
                                                         std::optional<QString> documentBackPath,
                                                         std::optional<QString> businessLicensePath);
    // The store's registered details that changed (JSON keys of the registration, such as
    // "store_name_ar" or "delivery_enabled"), as a PATCH of "merchant/profile/".
    QCoro::Task<MerchantSummary> updateMerchantDetails(QJsonObject changes);
    // None when the answer carries no image.
    QCoro::Task<std::optional<ProductImageModel>>
    uploadMerchantProductImage(QString productId, QString altText, QString imagePath);
    // None when the answer carries no product.
    QCoro::Task<std::optional<ProductDetail>> uploadMerchantProductVideo(QString productId,
                                                                         QString videoPath);
    // None when the answer carries no campaign.
    QCoro::Task<std::optional<MerchantAdCampaignSummary>>
    createMerchantAd(QString title, QString body, QString ctaLabel, QString duration, QString imagePath);

    // The object ProductDetail::fromJson reads from a merchant product answer: the
    // public product's keys only, the current price equal to the base price, no
    // category, no merchant, in stock when any variant has stock on hand. A "variants"
    // that is not a list, a variant that is not an object or a "stock_on_hand" that is
    // neither a number nor null throws JsonReadError.
    static QJsonObject normalizeMerchantProductJson(const QJsonObject &answer);
    // "name: value" for every option whose trimmed value is not empty, in the given
    // order, joined by " / ".
    static QString buildOptionSummary(const MerchantVariantOptions &options);
    // The failure of the driver-approval calls on a backend that lacks them (status 501).
    static ApiException driverApprovalsUnavailable();

private:
    template<class T> QCoro::Task<QList<T>> _readList(QString path);
    QCoro::Task<HttpResponse> _sendForm(QString path, MultipartForm form, bool patch = false);

    ApiClient &_client;
};
