#include "providers/merchant_provider.h"

#include "apis/support/merchant_error.h"
#include "repositories/merchant_repository.h"
#include "services/network/error_text.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/when_all_settled.h"

#include <QSignalBlocker>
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

// The product record rebuilt by the provider after a variant or image change; the store's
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

ProviderFrame MerchantProvider::_frame()
{
    return ProviderFrame(_busy, _errorMessage, ProviderFrame::ErrorClearing::afterStart);
}

void MerchantProvider::_fail(ProviderFrame &frame, OnFailure rule, quint64 session)
{
    if (frame.handOverIfStale(session, _session)) {
        // An earlier user's failure: its caller still hears of it, the provider does not.
        if (rule == OnFailure::pass || rule == OnFailure::recordAndPass)
            throw;
        return;
    }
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
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        QList<T> list = co_await (_repository.*request)();
        if (frame.handOverIfStale(session, _session))
            co_return;
        this->*field = std::move(list);
    } catch (...) {
        _fail(frame, rule, session);
    }
}

QCoro::Task<> MerchantProvider::loadDashboard()
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const MerchantOnboardingStatus status = co_await _repository.getOnboardingStatus();
        if (frame.handOverIfStale(session, _session))
            co_return;
        _onboardingStatus = status;
        if (status.merchantExists && status.merchantStatus == QLatin1String("approved")) {
            // All four at once; stored together or not at all.
            auto [orders, refunds, wallet, payouts]
                = co_await whenAllSettled(_repository.listMerchantOrders(), _repository.listMerchantRefunds(),
                                          _repository.getWalletSummary(), _repository.listPayouts());
            if (frame.handOverIfStale(session, _session))
                co_return;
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
        _fail(frame, OnFailure::record, session);
    }
}

QCoro::Task<> MerchantProvider::loadProducts()
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        // The product form's permission check reads the status; a loaded one stays.
        if (!_onboardingStatus) {
            MerchantOnboardingStatus status = co_await _repository.getOnboardingStatus();
            if (frame.handOverIfStale(session, _session))
                co_return;
            _onboardingStatus = std::move(status);
        }
        QList<ProductDetail> products = co_await _repository.listMerchantProducts();
        if (frame.handOverIfStale(session, _session))
            co_return;
        _products = std::move(products);
        QList<CategoryModel> categories = co_await _repository.listMerchantCategories();
        if (frame.handOverIfStale(session, _session))
            co_return;
        _categories = std::move(categories);
    } catch (...) {
        _fail(frame, OnFailure::record, session);
        co_return;
    }
    QList<ProductCollection> fabric;
    try {
        fabric = co_await _repository.listFabricCollections();
    } catch (...) { }
    if (frame.handOverIfStale(session, _session))
        co_return;
    _fabricCollections = std::move(fabric);
    QList<ProductCollection> balloonPress;
    try {
        balloonPress = co_await _repository.listBalloonPressCollections();
    } catch (...) { }
    if (frame.handOverIfStale(session, _session))
        co_return;
    _balloonPressCollections = std::move(balloonPress);
}

QCoro::Task<> MerchantProvider::loadCollections()
{
    // A failed request keeps the list on screen.
    const quint64 session = _session;
    try {
        QList<ProductCollection> fabric = co_await _repository.listFabricCollections();
        if (session != _session)
            co_return;
        _fabricCollections = std::move(fabric);
    } catch (...) { }
    if (session != _session)
        co_return;
    try {
        QList<ProductCollection> balloonPress = co_await _repository.listBalloonPressCollections();
        if (session != _session)
            co_return;
        _balloonPressCollections = std::move(balloonPress);
    } catch (...) { }
    if (session != _session)
        co_return;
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
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    OrderModel order;
    try {
        order = co_await _repository.getMerchantOrder(orderId);
        if (frame.handOverIfStale(session, _session))
            co_return order;
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, order);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (!frame.handOverIfStale(session, _session))
        frame.finish();
    co_return order;
}

QCoro::Task<QList<MerchantAssignableDriverSummary>> MerchantProvider::listAssignableDrivers()
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    QList<MerchantAssignableDriverSummary> drivers;
    try {
        drivers = co_await _repository.listAssignableDrivers();
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (!frame.handOverIfStale(session, _session))
        frame.finish();
    co_return drivers;
}

QCoro::Task<QList<MerchantOrderCompanySummary>> MerchantProvider::listOrderCompanies()
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    QList<MerchantOrderCompanySummary> companies;
    try {
        companies = co_await _repository.listOrderCompanies();
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (!frame.handOverIfStale(session, _session))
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
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        co_await _repository.registerMerchant(
            storeNameAr, storeNameKu, storeNameEn, supportPhone, descriptionAr, descriptionKu, descriptionEn,
            deliveryEnabled, pickupEnabled, documentFrontPath, documentBackPath, businessLicensePath);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (frame.handOverIfStale(session, _session))
        co_return;
    // The reload keeps its own failure and never raises it.
    co_await loadDashboard();
    frame.handOverIfStale(session, _session);
}

QCoro::Task<> MerchantProvider::submitKyc(QString legalName, QString nationalIdOrBusinessId,
                                          std::optional<QString> documentFrontPath,
                                          std::optional<QString> documentBackPath,
                                          std::optional<QString> businessLicensePath)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        co_await _repository.submitKyc(legalName, nationalIdOrBusinessId, documentFrontPath, documentBackPath,
                                       businessLicensePath);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (frame.handOverIfStale(session, _session))
        co_return;
    co_await loadDashboard();
    frame.handOverIfStale(session, _session);
}

QCoro::Task<> MerchantProvider::submitPayoutSettings(QString payoutMethod, QString accountHolderName,
                                                     QString bankName, QString accountNumber, QString iban,
                                                     QString notes)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        co_await _repository.submitPayoutSettings(payoutMethod, accountHolderName, bankName, accountNumber,
                                                  iban, notes);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (frame.handOverIfStale(session, _session))
        co_return;
    co_await loadDashboard();
    frame.handOverIfStale(session, _session);
}

QCoro::Task<> MerchantProvider::createAdCampaign(QString title, QString body, QString ctaLabel,
                                                 QString duration, QString imagePath)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const std::optional<MerchantAdCampaignSummary> campaign
            = co_await _repository.createMerchantAd(title, body, ctaLabel, duration, imagePath);
        if (frame.handOverIfStale(session, _session))
            co_return;
        // An answer without the campaign adds no empty one; the dashboard reload follows.
        if (campaign)
            _adCampaigns = listpatch::putFirst(_adCampaigns, *campaign);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (frame.handOverIfStale(session, _session))
        co_return;
    co_await loadDashboard();
    frame.handOverIfStale(session, _session);
}

QCoro::Task<> MerchantProvider::updateMerchantProfile(std::optional<QString> logoPath,
                                                      std::optional<QString> bannerPath)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const MerchantSummary store = co_await _repository.updateMerchantProfile(logoPath, bannerPath);
        if (frame.handOverIfStale(session, _session))
            co_return;
        if (_onboardingStatus) {
            MerchantOnboardingStatus status = *_onboardingStatus;
            status.merchant = store;
            _onboardingStatus = status;
        }
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

// ---- catalogue

QCoro::Task<> MerchantProvider::createProduct(MerchantProductInput input)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        if (_onboardingStatus && _onboardingStatus->merchant && !_onboardingStatus->merchant->canAddProduct)
            throw MerchantError(MerchantError::Kind::state,
                                QStringLiteral("Product creation is disabled for this merchant."));
        const ProductDetail product = co_await _repository.createMerchantProduct(input);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _products = listpatch::putFirst(_products, product);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::updateProduct(QString productId, MerchantProductInput input)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const ProductDetail product = co_await _repository.updateMerchantProduct(productId, input);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _products = listpatch::replaceById(_products, productId, product);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::createVariant(QString productId, MerchantVariantOptions options,
                                              QString barcode, qint64 openingStock, qint64 priceMinor,
                                              std::optional<qint64> salePriceMinor,
                                              std::optional<qint64> wholesalePriceMinor,
                                              qint64 wholesaleMinQuantity, qint64 unitCount)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const ProductVariantModel variant = co_await _repository.createMerchantProductVariant(
            productId, options, barcode, openingStock, priceMinor, salePriceMinor, wholesalePriceMinor,
            wholesaleMinQuantity, unitCount);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _products = rebuildProduct(_products, productId, [&](ProductDetail &product) {
            product.variants.append(variant);
            product.inStock = product.inStock || openingStock > 0;
        });
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::updateVariant(QString productId, QString variantId,
                                              MerchantVariantUpdate update)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const ProductVariantModel variant
            = co_await _repository.updateMerchantProductVariant(productId, variantId, update);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _products = rebuildProduct(_products, productId, [&](ProductDetail &product) {
            product.variants = listpatch::replaceById(product.variants, variantId, variant);
            product.inStock = anyVariantInStock(product.variants);
        });
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::uploadProductImage(QString productId, QString altText, QString imagePath)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const std::optional<ProductImageModel> image
            = co_await _repository.uploadMerchantProductImage(productId, altText, imagePath);
        if (frame.handOverIfStale(session, _session))
            co_return;
        // An answer without the image leaves the product as it is.
        if (image) {
            _products = rebuildProduct(_products, productId, [&](ProductDetail &product) {
                product.images.append(*image);
                if (product.coverImage.isEmpty())
                    product.coverImage = image->image;
            });
        }
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::uploadProductVideo(QString productId, QString videoPath)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const std::optional<ProductDetail> product
            = co_await _repository.uploadMerchantProductVideo(productId, videoPath);
        if (frame.handOverIfStale(session, _session))
            co_return;
        // An answer without the product keeps the held one rather than an empty record.
        if (product)
            _products = listpatch::replaceById(_products, productId, *product);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

// ---- orders, refunds, quotes, drivers, payouts

QCoro::Task<> MerchantProvider::updateMerchantOrderStatus(QString orderId, QString status, QString note)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const OrderModel order = co_await _repository.updateOrderStatus(orderId, status, note);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _orders = listpatch::replaceById(_orders, orderId, order);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::assignOrderDriver(QString orderId, qint64 driverFeeMinor,
                                                  std::optional<QString> driverId,
                                                  std::optional<QString> orderCompanyId)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const OrderModel order
            = co_await _repository.assignOrderDriver(orderId, driverId, orderCompanyId, driverFeeMinor);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, order);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::_reloadWallet(quint64 session)
{
    try {
        MerchantWalletSummary wallet = co_await _repository.getWalletSummary();
        if (session == _session)
            _wallet = wallet;
    } catch (...) {
        if (session != _session)
            co_return;
        // The change itself is done on the server: repeating it would pay out or
        // confirm twice, so the stale wallet is only reported.
        _errorMessage = failureText(std::current_exception());
    }
}

QCoro::Task<> MerchantProvider::confirmCashCollected(QString orderId, QString note)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const std::optional<OrderModel> order = co_await _repository.confirmCashCollected(orderId, note);
        if (frame.handOverIfStale(session, _session))
            co_return;
        // An answer without the order keeps the held one.
        if (order)
            _orders = listpatch::replaceById(_orders, orderId, *order);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (frame.handOverIfStale(session, _session))
        co_return;
    co_await _reloadWallet(session);
    frame.handOverIfStale(session, _session);
}

QCoro::Task<> MerchantProvider::requestPayout(qint64 amountMinor)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const PayoutItemModel payout = co_await _repository.requestPayout(amountMinor);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _payouts = listpatch::putFirst(_payouts, payout);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (frame.handOverIfStale(session, _session))
        co_return;
    co_await _reloadWallet(session);
    frame.handOverIfStale(session, _session);
}

QCoro::Task<> MerchantProvider::updateMerchantRefundStatus(QString refundId, QString status)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const RefundRequestModel refund = co_await _repository.updateMerchantRefundStatus(refundId, status);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _refunds = listpatch::replaceById(_refunds, refundId, refund);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::respondToOrderRequest(QString requestId, QString status,
                                                      QString responseNotes)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const OrderRequestModel request
            = co_await _repository.respondToOrderRequest(requestId, status, responseNotes);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _orderRequests = listpatch::replaceById(_orderRequests, requestId, request);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::createManagedDriver(QString fullName, QString phoneNumber,
                                                    QString vehicleType, QString serviceArea)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const MerchantAssignableDriverSummary driver
            = co_await _repository.createManagedDriver(fullName, phoneNumber, vehicleType, serviceArea);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _managedDrivers = listpatch::putFirst(_managedDrivers, driver);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
}

QCoro::Task<> MerchantProvider::reviewDriverApplication(QString applicationId, QString decision,
                                                        QString notes)
{
    const quint64 session = _session;
    ProviderFrame frame = _frame();
    try {
        const DriverApplicationSummary application
            = co_await _repository.reviewDriverApplication(applicationId, decision, notes);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _driverApplications = listpatch::replaceById(_driverApplications, applicationId, application);
    } catch (...) {
        _fail(frame, OnFailure::recordAndPass, session);
    }
    if (frame.handOverIfStale(session, _session))
        co_return;
    try {
        co_await loadManagedDrivers();
    } catch (...) {
        // The decision is stored on the server; the drivers' reload kept its failure's text.
    }
    frame.handOverIfStale(session, _session);
}

void MerchantProvider::reset()
{
    ++_session;
    {
        const QSignalBlocker quiet(this);
        _onboardingStatus.reset();
        _orders.clear();
        _refunds.clear();
        _wallet = MerchantWalletSummary();
        _payouts.clear();
        _busy.set(false);
        _errorMessage.reset();
        _products.clear();
        _categories.clear();
        _managedDrivers.clear();
        _driverApplications.clear();
        _adCampaigns.clear();
        _fabricCollections.clear();
        _balloonPressCollections.clear();
        _orderRequests.clear();
    }
    notifyListeners();
}
