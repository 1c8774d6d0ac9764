#include "providers/merchant_provider.h"

#include "apis/merchant_error.h"
#include "repositories/merchant_repository.h"
#include "services/network/error_text.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/when_all_settled.h"

#include <algorithm>

namespace {

// The text a screen shows: the service's own failures by their text form, the
// server's and the transport's by errorText().
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const MerchantError &error) {
        return error.toString();
    } catch (...) {
        return errorText(failure);
    }
}

bool anyVariantInStock(const QList<ProductVariantModel> &variants)
{
    return std::any_of(variants.cbegin(), variants.cend(),
                       [](const ProductVariantModel &variant) { return variant.stockOnHand > 0; });
}

// The product record rebuilt by the holder after a variant or image change; the store's
// other products are never carried over.
template<class Change>
QList<ProductDetail> rebuildProduct(const QList<ProductDetail> &products, const QString &productId,
                                    Change change)
{
    return listpatch::updateById(products, productId, [&change](const ProductDetail &old) {
        ProductDetail rebuilt = old;
        change(rebuilt);
        rebuilt.merchantProducts.clear();
        return rebuilt;
    });
}

} // namespace

MerchantProvider::MerchantProvider(MerchantRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
{ }

HolderFrame MerchantProvider::_frame()
{
    return HolderFrame(_busy, _errorMessage, HolderFrame::ErrorClearing::afterStart);
}

void MerchantProvider::_fail(HolderFrame &frame, OnFailure rule)
{
    frame.fail(rule, failureText(std::current_exception()));
}

std::optional<OrderModel> MerchantProvider::orderById(const QString &orderId) const
{
    return listpatch::findById(_orders, orderId);
}

std::optional<ProductDetail> MerchantProvider::productById(const QString &productId) const
{
    return listpatch::findById(_products, productId);
}

// ---- loads

template<class T>
QCoro::Task<> MerchantProvider::_loadList(QCoro::Task<QList<T>> (MerchantRepository::*request)(),
                                          QList<T> MerchantProvider::*field, OnFailure rule)
{
    HolderFrame frame = _frame();
    try {
        this->*field = co_await (_repository.*request)();
    } catch (...) {
        _fail(frame, rule);
    }
}

QCoro::Task<> MerchantProvider::loadDashboard()
{
    HolderFrame frame = _frame();
    try {
        const MerchantOnboardingStatus status = co_await _repository.getOnboardingStatus();
        _onboardingStatus = status;
        if (status.merchantExists && status.merchantStatus == QLatin1String("approved")) {
            // All four at once; stored together or not at all.
            auto [orders, refunds, wallet, payouts]
                = co_await whenAllSettled(_repository.listMerchantOrders(), _repository.listMerchantRefunds(),
                                          _repository.getWalletSummary(), _repository.listPayouts());
            _orders = std::move(orders);
            _refunds = std::move(refunds);
            _wallet = wallet;
            _payouts = std::move(payouts);
        } else {
            _orders.clear();
            _refunds.clear();
            _wallet = MerchantWalletSummary::empty();
            _payouts.clear();
        }
    } catch (...) {
        _fail(frame, OnFailure::record);
    }
}

QCoro::Task<> MerchantProvider::loadProducts()
{
    HolderFrame frame = _frame();
    try {
        // The product form's permission check reads the status; a loaded one stays.
        if (!_onboardingStatus)
            _onboardingStatus = co_await _repository.getOnboardingStatus();
        _products = co_await _repository.listMerchantProducts();
        _categories = co_await _repository.listMerchantCategories();
    } catch (...) {
        _fail(frame, OnFailure::record);
        co_return;
    }
    try {
        _fabricCollections = co_await _repository.listFabricCollections();
    } catch (...) {
        _fabricCollections.clear();
    }
    try {
        _balloonPressCollections = co_await _repository.listBalloonPressCollections();
    } catch (...) {
        _balloonPressCollections.clear();
    }
}

QCoro::Task<> MerchantProvider::loadCollections()
{
    // A failed request keeps the list on screen.
    try {
        _fabricCollections = co_await _repository.listFabricCollections();
    } catch (...) { }
    try {
        _balloonPressCollections = co_await _repository.listBalloonPressCollections();
    } catch (...) { }
    notifyListeners();
}

QCoro::Task<> MerchantProvider::loadMerchantCategories()
{
    return _loadList(&MerchantRepository::listMerchantCategories, &MerchantProvider::_categories,
                     OnFailure::recordAndPass);
}

QCoro::Task<> MerchantProvider::loadAdCampaigns()
{
    return _loadList(&MerchantRepository::listMerchantAds, &MerchantProvider::_adCampaigns,
                     OnFailure::recordAndPass);
}

QCoro::Task<> MerchantProvider::loadManagedDrivers()
{
    return _loadList(&MerchantRepository::listManagedDrivers, &MerchantProvider::_managedDrivers,
                     OnFailure::recordAndPass);
}

QCoro::Task<> MerchantProvider::loadDriverApplications()
{
    return _loadList(&MerchantRepository::listDriverApplications, &MerchantProvider::_driverApplications,
                     OnFailure::recordAndPass);
}

QCoro::Task<> MerchantProvider::loadMerchantRefunds()
{
    return _loadList(&MerchantRepository::listMerchantRefunds, &MerchantProvider::_refunds,
                     OnFailure::recordAndPass);
}

QCoro::Task<> MerchantProvider::loadOrderRequests()
{
    return _loadList(&MerchantRepository::listMerchantOrderRequests, &MerchantProvider::_orderRequests,
                     OnFailure::record);
}

QCoro::Task<OrderModel> MerchantProvider::loadMerchantOrder(QString orderId)
{
    HolderFrame frame = _frame();
    OrderModel order;
    try {
        order = co_await _repository.getMerchantOrder(orderId);
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, order);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    frame.finish();
    co_return order;
}

QCoro::Task<QList<MerchantAssignableDriverSummary>> MerchantProvider::listAssignableDrivers()
{
    HolderFrame frame = _frame();
    QList<MerchantAssignableDriverSummary> drivers;
    try {
        drivers = co_await _repository.listAssignableDrivers();
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    frame.finish();
    co_return drivers;
}

QCoro::Task<QList<MerchantOrderCompanySummary>> MerchantProvider::listOrderCompanies()
{
    HolderFrame frame = _frame();
    QList<MerchantOrderCompanySummary> companies;
    try {
        companies = co_await _repository.listOrderCompanies();
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    frame.finish();
    co_return companies;
}

// ---- changes with a dashboard reload

QCoro::Task<> MerchantProvider::registerMerchant(QString storeNameAr, QString storeNameKu,
                                                 QString storeNameEn, QString supportPhone,
                                                 QString descriptionAr, QString descriptionKu,
                                                 QString descriptionEn, bool deliveryEnabled,
                                                 bool pickupEnabled, std::optional<QString> documentFrontPath,
                                                 std::optional<QString> documentBackPath,
                                                 std::optional<QString> businessLicensePath)
{
    HolderFrame frame = _frame();
    try {
        co_await _repository.registerMerchant(
            storeNameAr, storeNameKu, storeNameEn, supportPhone, descriptionAr, descriptionKu, descriptionEn,
            deliveryEnabled, pickupEnabled, documentFrontPath, documentBackPath, businessLicensePath);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    // The reload keeps its own failure and never raises it.
    co_await loadDashboard();
}

QCoro::Task<> MerchantProvider::submitKyc(QString legalName, QString nationalIdOrBusinessId,
                                          std::optional<QString> documentFrontPath,
                                          std::optional<QString> documentBackPath,
                                          std::optional<QString> businessLicensePath)
{
    HolderFrame frame = _frame();
    try {
        co_await _repository.submitKyc(legalName, nationalIdOrBusinessId, documentFrontPath, documentBackPath,
                                       businessLicensePath);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    co_await loadDashboard();
}

QCoro::Task<> MerchantProvider::submitPayoutSettings(QString payoutMethod, QString accountHolderName,
                                                     QString bankName, QString accountNumber, QString iban,
                                                     QString notes)
{
    HolderFrame frame = _frame();
    try {
        co_await _repository.submitPayoutSettings(payoutMethod, accountHolderName, bankName, accountNumber,
                                                  iban, notes);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    co_await loadDashboard();
}

QCoro::Task<> MerchantProvider::createAdCampaign(QString title, QString body, QString ctaLabel,
                                                 QString duration, QString imagePath)
{
    HolderFrame frame = _frame();
    try {
        const std::optional<MerchantAdCampaignSummary> campaign
            = co_await _repository.createMerchantAd(title, body, ctaLabel, duration, imagePath);
        // An answer without the campaign adds no empty one; the dashboard reload follows.
        if (campaign)
            _adCampaigns = listpatch::putFirst(_adCampaigns, *campaign);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    co_await loadDashboard();
}

QCoro::Task<> MerchantProvider::updateMerchantProfile(std::optional<QString> logoPath,
                                                      std::optional<QString> bannerPath)
{
    HolderFrame frame = _frame();
    try {
        const MerchantSummary store = co_await _repository.updateMerchantProfile(logoPath, bannerPath);
        if (_onboardingStatus) {
            MerchantOnboardingStatus status = *_onboardingStatus;
            status.merchant = store;
            _onboardingStatus = status;
        }
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

// ---- catalogue

QCoro::Task<> MerchantProvider::createProduct(MerchantProductInput input)
{
    HolderFrame frame = _frame();
    try {
        if (_onboardingStatus && _onboardingStatus->merchant && !_onboardingStatus->merchant->canAddProduct)
            throw MerchantError(MerchantError::Kind::state,
                                QStringLiteral("Product creation is disabled for this merchant."));
        const ProductDetail product = co_await _repository.createMerchantProduct(input);
        _products = listpatch::putFirst(_products, product);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::updateProduct(QString productId, MerchantProductInput input)
{
    HolderFrame frame = _frame();
    try {
        const ProductDetail product = co_await _repository.updateMerchantProduct(productId, input);
        _products = listpatch::replaceById(_products, productId, product);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::createVariant(QString productId, MerchantVariantOptions options,
                                              QString barcode, qint64 openingStock, qint64 priceMinor,
                                              std::optional<qint64> salePriceMinor,
                                              std::optional<qint64> wholesalePriceMinor,
                                              qint64 wholesaleMinQuantity, qint64 unitCount)
{
    HolderFrame frame = _frame();
    try {
        const ProductVariantModel variant = co_await _repository.createMerchantProductVariant(
            productId, options, barcode, openingStock, priceMinor, salePriceMinor, wholesalePriceMinor,
            wholesaleMinQuantity, unitCount);
        _products = rebuildProduct(_products, productId, [&](ProductDetail &product) {
            product.variants.append(variant);
            product.inStock = product.inStock || openingStock > 0;
        });
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::updateVariant(QString productId, QString variantId,
                                              MerchantVariantUpdate update)
{
    HolderFrame frame = _frame();
    try {
        const ProductVariantModel variant
            = co_await _repository.updateMerchantProductVariant(productId, variantId, update);
        _products = rebuildProduct(_products, productId, [&](ProductDetail &product) {
            product.variants = listpatch::replaceById(product.variants, variantId, variant);
            product.inStock = anyVariantInStock(product.variants);
        });
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::uploadProductImage(QString productId, QString altText, QString imagePath)
{
    HolderFrame frame = _frame();
    try {
        const std::optional<ProductImageModel> image
            = co_await _repository.uploadMerchantProductImage(productId, altText, imagePath);
        // An answer without the image leaves the product as it is.
        if (image) {
            _products = rebuildProduct(_products, productId, [&](ProductDetail &product) {
                product.images.append(*image);
                if (product.coverImage.isEmpty())
                    product.coverImage = image->image;
            });
        }
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::uploadProductVideo(QString productId, QString videoPath)
{
    HolderFrame frame = _frame();
    try {
        const std::optional<ProductDetail> product
            = co_await _repository.uploadMerchantProductVideo(productId, videoPath);
        // An answer without the product keeps the held one rather than an empty record.
        if (product)
            _products = listpatch::replaceById(_products, productId, *product);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

// ---- orders, refunds, quotes, drivers, payouts

QCoro::Task<> MerchantProvider::updateMerchantOrderStatus(QString orderId, QString status, QString note)
{
    HolderFrame frame = _frame();
    try {
        const OrderModel order = co_await _repository.updateOrderStatus(orderId, status, note);
        _orders = listpatch::replaceById(_orders, orderId, order);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::assignOrderDriver(QString orderId, qint64 driverFeeMinor,
                                                  std::optional<QString> driverId,
                                                  std::optional<QString> orderCompanyId)
{
    HolderFrame frame = _frame();
    try {
        const OrderModel order
            = co_await _repository.assignOrderDriver(orderId, driverId, orderCompanyId, driverFeeMinor);
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, order);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::_reloadWallet()
{
    try {
        _wallet = co_await _repository.getWalletSummary();
    } catch (...) {
        // The change itself is done on the server: repeating it would pay out or
        // confirm twice, so the stale wallet is only reported.
        _errorMessage = failureText(std::current_exception());
    }
}

QCoro::Task<> MerchantProvider::confirmCashCollected(QString orderId, QString note)
{
    HolderFrame frame = _frame();
    try {
        const std::optional<OrderModel> order = co_await _repository.confirmCashCollected(orderId, note);
        // An answer without the order keeps the held one.
        if (order)
            _orders = listpatch::replaceById(_orders, orderId, *order);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    co_await _reloadWallet();
}

QCoro::Task<> MerchantProvider::requestPayout(qint64 amountMinor)
{
    HolderFrame frame = _frame();
    try {
        const PayoutItemModel payout = co_await _repository.requestPayout(amountMinor);
        _payouts = listpatch::putFirst(_payouts, payout);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    co_await _reloadWallet();
}

QCoro::Task<> MerchantProvider::updateMerchantRefundStatus(QString refundId, QString status)
{
    HolderFrame frame = _frame();
    try {
        const RefundRequestModel refund = co_await _repository.updateMerchantRefundStatus(refundId, status);
        _refunds = listpatch::replaceById(_refunds, refundId, refund);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::respondToOrderRequest(QString requestId, QString status,
                                                      QString responseNotes)
{
    HolderFrame frame = _frame();
    try {
        const OrderRequestModel request
            = co_await _repository.respondToOrderRequest(requestId, status, responseNotes);
        _orderRequests = listpatch::replaceById(_orderRequests, requestId, request);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::createManagedDriver(QString fullName, QString phoneNumber,
                                                    QString vehicleType, QString serviceArea)
{
    HolderFrame frame = _frame();
    try {
        const MerchantAssignableDriverSummary driver
            = co_await _repository.createManagedDriver(fullName, phoneNumber, vehicleType, serviceArea);
        _managedDrivers = listpatch::putFirst(_managedDrivers, driver);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::reviewDriverApplication(QString applicationId, QString decision,
                                                        QString notes)
{
    HolderFrame frame = _frame();
    try {
        const DriverApplicationSummary application
            = co_await _repository.reviewDriverApplication(applicationId, decision, notes);
        _driverApplications = listpatch::replaceById(_driverApplications, applicationId, application);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass);
    }
    try {
        co_await loadManagedDrivers();
    } catch (...) {
        // The decision is stored on the server; the drivers' reload kept its failure's text.
    }
}
