/*
 * Keeps a merchant's store status, catalogue, orders, refunds, wallet and drivers in memory and
 * patches them with the server's answers. A method typically opens an Operation, waits for the
 * repository, gives up if the signed-in user changed meanwhile, and then stores the result.
 * Dashboard loads, product loads and first pages of orders can overlap, so each takes a number
 * from a counter and stores only while that number is the latest; page cursors guard the later
 * pages in a similar way. Changes that may move the wallet forget the dashboard's freshness before
 * they ask the server.
 */
#include "providers/merchant_provider.h"

#include "apis/support/merchant_error.h"
#include "repositories/merchant_repository.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/when_all_settled.h"
#include "utils/localization/current_language.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// False for a product without variants. updateVariant() uses it to work out the product's stock
// mark again.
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
        // Cleared after the change has run, so nothing the change leaves there survives.
        rebuilt.merchantProducts.clear();
        return rebuilt;
    });
}

} // namespace

MerchantProvider::MerchantProvider(MerchantRepository &repository, PerUserProviders &perUser, QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

// The flags for changes, for single reads and for the lists of _loadList(), which hands its list
// to _loadHeld() separately. Work that fills the dashboard or the products takes _loadFlags()
// instead.
ProviderBase::Flags MerchantProvider::_flags()
{
    return { _busy, _errorMessage, ProviderFrame::ErrorClearing::afterStart };
}

// As _flags(), with the held state that the load fills, so the operation can keep that state's own
// loading record beside the shared busy flag and error text.
ProviderBase::Flags MerchantProvider::_loadFlags(HeldState &held)
{
    return { _busy, _errorMessage, ProviderFrame::ErrorClearing::afterStart, held };
}

QCoro::Task<> MerchantProvider::_loadList(HeldLoad &list, OnFailure rule)
{
    return _loadHeld(list, _flags(), rule);
}

// Rethrows the failure to find its type, since an exception_ptr cannot be inspected directly. The
// result is plain text in the language current at that moment; a later language switch does not
// translate a text already kept.
QString MerchantProvider::_failureText(const std::exception_ptr &failure) const
{
    // The service's own failures by their text form, the server's and the transport's by
    // errorText().
    try {
        std::rethrow_exception(failure);
    } catch (const MerchantError &error) {
        // A key wins over the message: the failure thrown by createProduct() carries
        // "add_product_disabled", so the user reads the translation of that key and not the
        // English sentence beside it.
        if (!error.textKey().isEmpty())
            return currentLocalizations().t(error.textKey());
        return error.toString();
    } catch (...) {
        return ProviderBase::_failureText(failure);
    }
}

// Searches only the orders held now. One on a page not read yet gives an empty result until
// loadMoreOrders() or loadMerchantOrder() brings it in.
std::optional<OrderModel> MerchantProvider::orderById(const QString &orderId) const
{
    return listpatch::findById(_orders, orderId);
}

std::optional<ProductDetail> MerchantProvider::productById(const QString &productId) const
{
    return listpatch::findById(_products.records(), productId);
}

// ---- loads

void MerchantProvider::setFreshnessWindow(std::chrono::milliseconds window)
{
    // One length for the two loads that take a LoadPolicy, loadDashboard() and loadProducts().
    _dashboard.freshness().setWindow(window);
    _products.freshness().setWindow(window);
}

// Asks for the onboarding status first, because it decides the rest: an approved merchant's
// orders, refunds, wallet and payouts are read, while for anyone else they are emptied without a
// request. A failure is kept as text and not raised, which the methods that reload the dashboard
// after a change rely on.
QCoro::Task<> MerchantProvider::loadDashboard(LoadPolicy policy)
{
    // Checked before the Operation is opened, so a spared load neither raises the busy flag nor
    // touches the error text.
    if (_dashboard.freshness().spares(policy))
        co_return;
    Operation operation(*this, _loadFlags(_dashboard));
    // Only the latest load stores: an older one whose answers come later (a long list
    // takes a while to read) would bring back what the newer one replaced.
    const quint64 generation = ++_dashboardGeneration;
    // To be asked after every wait, before anything is stored. If load 4 is still waiting when
    // load 5 starts, the counter stands at 5 and load 4 stores nothing more. Staleness comes
    // first, because handing the busy flag over makes sense only between two loads of the same
    // user.
    const auto overtaken = [this, generation, &operation] {
        if (operation.stale())
            return true;
        if (generation == _dashboardGeneration)
            return false;
        // The newer load holds the busy flag until it ends.
        operation.handOver();
        return true;
    };
    // Fresh again only once this load has stored everything.
    _dashboard.freshness().forget();
    try {
        const MerchantOnboardingStatus status = co_await _repository.getOnboardingStatus();
        if (overtaken())
            co_return;
        // Stored before the four requests below, so when one of them fails the new status stays
        // beside the earlier orders, refunds, wallet and payouts.
        _onboardingStatus = status;
        if (status.merchantExists && status.merchantStatus == QLatin1String("approved")) {
            // All four at once; stored together or not at all.
            // The orders' first page belongs to the latest narrowing asked for: one asked
            // meanwhile (showOrders) keeps its own.
            const quint64 ordersAsked = ++_ordersGeneration;
            auto [orders, refunds, wallet, payouts] = co_await whenAllSettled(
                _repository.listMerchantOrdersPage(1, _ordersStatuses), _repository.listMerchantRefunds(),
                _repository.getWalletSummary(), _repository.listPayouts());
            if (overtaken())
                co_return;
            // The orders have a number of their own. If showOrders() ran during the wait, this
            // page has the earlier narrowing and is left out, while the refunds, wallet and
            // payouts of the same answer are still stored.
            if (ordersAsked == _ordersGeneration)
                _takeOrders(std::move(orders));
            _refunds.records() = std::move(refunds);
            _wallet = wallet;
            _payouts = std::move(payouts);
        } else {
            // Moves the number on although nothing was asked for: a page of orders still on its
            // way to showOrders() then finds itself outdated and cannot refill the emptied list.
            ++_ordersGeneration;
            _takeOrders({});
            _refunds.records().clear();
            _wallet = MerchantWalletSummary::empty();
            _payouts.clear();
        }
        _dashboard.answer();
        _dashboard.freshness().markLoaded();
    } catch (...) {
        // The failure of an overtaken load is dropped, since its text would appear while the newer
        // load is running or after it has succeeded. Calling overtaken() here also hands over the
        // busy flag.
        operation.fail(overtaken() ? OnFailure::drop : OnFailure::record);
    }
}

// Works in two parts. The status, first page and categories are required: a failure there is
// recorded and ends the load. The two collection lists are extras, read afterwards, whose failure
// does not count against the load.
QCoro::Task<> MerchantProvider::loadProducts(LoadPolicy policy)
{
    if (_products.freshness().spares(policy))
        co_return;
    Operation operation(*this, _loadFlags(_products));
    // Only the latest load stores, as for the dashboard.
    const quint64 generation = ++_productsGeneration;
    const auto overtaken = [this, generation, &operation] {
        if (operation.stale())
            return true;
        if (generation == _productsGeneration)
            return false;
        // The newer load holds the busy flag until it ends.
        operation.handOver();
        return true;
    };
    // Stays forgotten if the load fails or is overtaken before its end, so the next call is not
    // spared on the strength of an earlier success.
    _products.freshness().forget();
    try {
        // The product form's permission check reads the status; a loaded one stays.
        if (!_onboardingStatus) {
            MerchantOnboardingStatus status = co_await _repository.getOnboardingStatus();
            if (overtaken())
                co_return;
            _onboardingStatus = std::move(status);
        }
        ListPage<ProductDetail> products = co_await _repository.listMerchantProductsPage(1);
        if (overtaken())
            co_return;
        // Replaces every page read so far with the first one, so the cursor has to restart with
        // it. Otherwise loadMoreProducts() would go on from the old page count: after three pages
        // it would ask for page 4 and leave out pages 2 and 3.
        _products.records() = std::move(products.items);
        _productsCursor.restart(products.hasMore);
        QList<CategoryModel> categories = co_await _repository.listMerchantCategories();
        if (overtaken())
            co_return;
        _categories.records() = std::move(categories);
        // Marked before the collections are read, so a failure there does not cause the products
        // to be loaded again.
        _products.freshness().markLoaded();
    } catch (...) {
        operation.fail(overtaken() ? OnFailure::drop : OnFailure::record);
        co_return;
    }
    // A failed collection request empties its list and is otherwise ignored.
    QList<ProductCollection> fabric;
    try {
        fabric = co_await _repository.listFabricCollections();
    } catch (...) {
        operation.fail(OnFailure::drop);
    }
    if (overtaken())
        co_return;
    // Stored before the second request, so the fabric list does not wait for the balloon press
    // list or depend on its success.
    _fabricCollections = std::move(fabric);
    QList<ProductCollection> balloonPress;
    try {
        balloonPress = co_await _repository.listBalloonPressCollections();
    } catch (...) {
        operation.fail(OnFailure::drop);
    }
    if (overtaken())
        co_return;
    _balloonPressCollections = std::move(balloonPress);
}

// Sets the orders, their cursor and the counts per status together, so that the three describe the
// same first page. Counts sent by the server are preferred, because a single page cannot show how
// many orders the later pages hold. loadDashboard() passes an empty page to clear all three.
void MerchantProvider::_takeOrders(MerchantOrdersPage page)
{
    _orders = std::move(page.orders);
    _ordersCursor.restart(page.hasMore);
    if (page.statusCounts) {
        _orderStatusCounts = std::move(*page.statusCounts);
        return;
    }
    // A server without pages gave every order (narrowed to the statuses asked for): counted
    // here.
    _orderStatusCounts.clear();
    // Held orders with statuses A, A and B give A 2 and B 1. A status without an order gets no
    // entry.
    for (const OrderModel &order : std::as_const(_orders))
        ++_orderStatusCounts[order.status];
}

// Puts one answered order into the held list and keeps the counts in step. With 3 orders in status
// A and 1 in B, an order that goes from A to B leaves 2 and 2. An order that was not held goes
// first if the caller wants it, and the counts stay as they are: the server's figures may already
// include it from a page not read yet.
void MerchantProvider::_putOrder(const QString &orderId, const OrderModel &order, bool firstWhenMissing)
{
    if (const std::optional<OrderModel> held = listpatch::findById(_orders, orderId)) {
        if (held->status != order.status) {
            // value() reads without adding an entry, and the test keeps a count from falling below
            // zero when the counts held do not know the old status.
            if (_orderStatusCounts.value(held->status) > 0)
                --_orderStatusCounts[held->status];
            ++_orderStatusCounts[order.status];
        }
        _orders = listpatch::replaceById(_orders, orderId, order);
    } else if (firstWhenMissing) {
        _orders = listpatch::putFirst(_orders, order);
    }
    _changed(&_orders);
}

// Changes which statuses the orders are narrowed to and reads their first page again. The
// comparison respects order: the same statuses in another sequence count as a new narrowing and
// are asked for again.
QCoro::Task<> MerchantProvider::showOrders(QStringList statuses)
{
    if (statuses == _ordersStatuses)
        co_return;
    // Set before the request, so a dashboard load or a further page that starts meanwhile already
    // uses the new narrowing.
    _ordersStatuses = statuses;
    Operation operation(*this, _loadFlags(_dashboard));
    // Only the latest first page of the orders stores (a narrowing or a dashboard load).
    const quint64 asked = ++_ordersGeneration;
    try {
        MerchantOrdersPage page = co_await _repository.listMerchantOrdersPage(1, statuses);
        // A later narrowing or dashboard load has taken a higher number, and its page is the one
        // to show; this one is left out.
        if (operation.stale() || asked != _ordersGeneration)
            co_return;
        _takeOrders(std::move(page));
        operation.markChanged();
    } catch (...) {
        // If a newer request for the orders is under way, the failure of this one no longer
        // concerns what is shown.
        operation.fail(asked == _ordersGeneration ? OnFailure::record : OnFailure::drop);
    }
}

namespace {

// The records of `page` whose ids `held` lacks, appended to it: a record that moved to a
// later page while the pages were read (newer ones came first) is not shown twice.
template<class T> QList<T> appendedNew(QList<T> held, const QList<T> &page)
{
    // Held records 7, 6 and 5 with a page of 5 and 4 give 7, 6, 5 and 4. The held version of 5
    // stays in its place, and the page's copy is left out.
    QSet<QString> ids;
    ids.reserve(held.size());
    for (const T &record : std::as_const(held))
        ids.insert(record.id);
    for (const T &record : page)
        if (!ids.contains(record.id))
            held.append(record);
    return held;
}

} // namespace

// Reads the page after the last one held and appends it. The cursor decides whether there is more
// to read, and the number from beginMore() ties the answer to this reading.
QCoro::Task<> MerchantProvider::loadMoreOrders()
{
    if (!_ordersCursor.canLoadMore())
        co_return;
    // No busy flag: the orders held stay usable while the next page comes.
    Operation operation(*this);
    const quint64 reading = _ordersCursor.beginMore();
    notifyListeners();
    try {
        MerchantOrdersPage page
            = co_await _repository.listMerchantOrdersPage(_ordersCursor.pages() + 1, _ordersStatuses);
        // The order of the two tests matters: a stale operation must not reach the cursor, which
        // by then belongs to the next user. If tookMore() refuses the reading, the page is not
        // appended, so the list and the page count stay in step.
        if (operation.stale() || !_ordersCursor.tookMore(reading, page.hasMore))
            co_return;
        _orders = appendedNew(std::move(_orders), page.orders);
        // The counts that come with this page are newer than those held. An answer without counts
        // leaves the held ones.
        if (page.statusCounts)
            _orderStatusCounts = std::move(*page.statusCounts);
    } catch (...) {
        // The text goes to the cursor and not to _errorMessage, so the failure of a further page
        // stays apart from that of a load or change. The orders already held are untouched.
        if (operation.stale() || !_ordersCursor.failedMore(reading, _failureText(std::current_exception())))
            co_return;
    }
    // Reached after a stored page and after a recorded failure alike; a reading that no longer
    // counts has already left without notifying.
    notifyListeners();
}

// Follows the same steps as loadMoreOrders(), with the products' own cursor, so both lists can
// read further pages at the same time.
QCoro::Task<> MerchantProvider::loadMoreProducts()
{
    if (!_productsCursor.canLoadMore())
        co_return;
    Operation operation(*this);
    const quint64 reading = _productsCursor.beginMore();
    notifyListeners();
    try {
        ListPage<ProductDetail> page
            = co_await _repository.listMerchantProductsPage(_productsCursor.pages() + 1);
        if (operation.stale() || !_productsCursor.tookMore(reading, page.hasMore))
            co_return;
        // Moved out and assigned back, so the records already held need not be copied for each
        // further page.
        _products.records() = appendedNew(std::move(_products.records()), page.items);
    } catch (...) {
        if (operation.stale() || !_productsCursor.failedMore(reading, _failureText(std::current_exception())))
            co_return;
    }
    notifyListeners();
}

QCoro::Task<> MerchantProvider::loadCollections()
{
    // No busy flag; a failed request keeps the list on screen.
    Operation operation(*this);
    try {
        QList<ProductCollection> fabric = co_await _repository.listFabricCollections();
        if (operation.stale())
            co_return;
        _fabricCollections = std::move(fabric);
    } catch (...) {
        operation.fail(OnFailure::drop);
    }
    // Also reached when the first request failed: the two lists are independent, and the second is
    // still asked for.
    if (operation.stale())
        co_return;
    try {
        QList<ProductCollection> balloonPress = co_await _repository.listBalloonPressCollections();
        if (operation.stale())
            co_return;
        _balloonPressCollections = std::move(balloonPress);
    } catch (...) {
        operation.fail(OnFailure::drop);
    }
    if (operation.stale())
        co_return;
    // One notification for both lists, sent even when neither request succeeded.
    notifyListeners();
}

QCoro::Task<> MerchantProvider::loadMerchantCategories()
{
    return _loadList(_categories);
}

QCoro::Task<> MerchantProvider::loadAdCampaigns()
{
    return _loadList(_adCampaigns);
}

QCoro::Task<> MerchantProvider::loadManagedDrivers()
{
    return _loadList(_managedDrivers);
}

QCoro::Task<> MerchantProvider::loadDriverApplications()
{
    return _loadList(_driverApplications);
}

// Fills the same records as loadDashboard(), which lets the refunds be read again without the
// orders, wallet and payouts.
QCoro::Task<> MerchantProvider::loadMerchantRefunds()
{
    return _loadList(_refunds);
}

// States its rule itself, unlike the other list loads here: a failure is kept as text and not
// raised to the caller.
QCoro::Task<> MerchantProvider::loadOrderRequests()
{
    return _loadList(_orderRequests, OnFailure::record);
}

QCoro::Task<OrderModel> MerchantProvider::loadMerchantOrder(QString orderId)
{
    Operation operation(*this, _flags());
    OrderModel order;
    try {
        order = co_await _repository.getMerchantOrder(orderId);
        // The caller still gets its answer, but the order is not stored in the list of another
        // user.
        if (operation.stale())
            co_return order;
        // Put first when it is not held, so that orderById() finds an order whose page has not
        // been read.
        _putOrder(orderId, order, true);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    co_return order;
}

// Hands the drivers straight to the caller and keeps none of them. As nothing is stored, the
// answer needs no check for a changed user.
QCoro::Task<QList<MerchantAssignableDriverSummary>> MerchantProvider::listAssignableDrivers()
{
    Operation operation(*this, _flags());
    QList<MerchantAssignableDriverSummary> drivers;
    try {
        drivers = co_await _repository.listAssignableDrivers();
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    co_return drivers;
}

QCoro::Task<QList<MerchantOrderCompanySummary>> MerchantProvider::listOrderCompanies()
{
    Operation operation(*this, _flags());
    QList<MerchantOrderCompanySummary> companies;
    try {
        companies = co_await _repository.listOrderCompanies();
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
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
    // Nothing from the answer is stored here; the held state changes only through the dashboard
    // load at the end, which starts with the onboarding status.
    Operation operation(*this, _flags());
    try {
        co_await _repository.registerMerchant(
            storeNameAr, storeNameKu, storeNameEn, supportPhone, descriptionAr, descriptionKu, descriptionEn,
            deliveryEnabled, pickupEnabled, documentFrontPath, documentBackPath, businessLicensePath);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // The dashboard reload keeps its own failure and never raises it.
    co_await operation.reloadAfterChange([this] { return loadDashboard(); });
}

QCoro::Task<> MerchantProvider::submitKyc(QString legalName, QString nationalIdOrBusinessId,
                                          std::optional<QString> documentFrontPath,
                                          std::optional<QString> documentBackPath,
                                          std::optional<QString> businessLicensePath)
{
    Operation operation(*this, _flags());
    try {
        co_await _repository.submitKyc(legalName, nationalIdOrBusinessId, documentFrontPath, documentBackPath,
                                       businessLicensePath);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // The dashboard reload keeps its own failure and never raises it.
    co_await operation.reloadAfterChange([this] { return loadDashboard(); });
}

QCoro::Task<> MerchantProvider::submitPayoutSettings(QString payoutMethod, QString accountHolderName,
                                                     QString bankName, QString accountNumber, QString iban,
                                                     QString notes)
{
    Operation operation(*this, _flags());
    try {
        co_await _repository.submitPayoutSettings(payoutMethod, accountHolderName, bankName, accountNumber,
                                                  iban, notes);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // The dashboard reload keeps its own failure and never raises it.
    co_await operation.reloadAfterChange([this] { return loadDashboard(); });
}

QCoro::Task<> MerchantProvider::createAdCampaign(QString title, QString body, QString ctaLabel,
                                                 QString duration, QString imagePath)
{
    Operation operation(*this, _flags());
    try {
        const std::optional<MerchantAdCampaignSummary> campaign
            = co_await _repository.createMerchantAd(title, body, ctaLabel, duration, imagePath);
        if (operation.stale())
            co_return;
        // An answer without the campaign adds no empty one; the dashboard reload follows.
        if (campaign) {
            _adCampaigns.records() = listpatch::putFirst(_adCampaigns.records(), *campaign);
            _changed(&_adCampaigns.records());
        }
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // The dashboard reload keeps its own failure and never raises it.
    co_await operation.reloadAfterChange([this] { return loadDashboard(); });
}

QCoro::Task<> MerchantProvider::updateIdentityDocuments(std::optional<QString> documentFrontPath,
                                                        std::optional<QString> documentBackPath,
                                                        std::optional<QString> businessLicensePath)
{
    Operation operation(*this, _flags());
    try {
        co_await _repository.updateIdentityDocuments(documentFrontPath, documentBackPath,
                                                     businessLicensePath);
        if (operation.stale())
            co_return;
        _onboardingStatus = co_await _repository.getOnboardingStatus();
        if (operation.stale())
            co_return;
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::updateMerchantProfile(std::optional<QString> logoPath,
                                                      std::optional<QString> bannerPath)
{
    Operation operation(*this, _flags());
    try {
        const MerchantSummary store = co_await _repository.updateMerchantProfile(logoPath, bannerPath);
        if (operation.stale())
            co_return;
        // Only the store record inside the status is exchanged; the other onboarding fields stay
        // as loaded. Without a loaded status there is nothing to patch, and the answer is not
        // kept.
        if (_onboardingStatus) {
            MerchantOnboardingStatus status = *_onboardingStatus;
            status.merchant = store;
            _onboardingStatus = status;
        }
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::updateMerchantDetails(QJsonObject changes)
{
    Operation operation(*this, _flags());
    try {
        const MerchantSummary store = co_await _repository.updateMerchantDetails(changes);
        if (operation.stale())
            co_return;
        // createProduct() reads canAddProduct from this record, so the answered store has to
        // replace the held one for that check to follow the change.
        if (_onboardingStatus) {
            MerchantOnboardingStatus status = *_onboardingStatus;
            status.merchant = store;
            _onboardingStatus = status;
        }
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

// ---- catalogue

QCoro::Task<> MerchantProvider::createProduct(MerchantProductInput input)
{
    Operation operation(*this, _flags());
    try {
        // Refused here only when a loaded store record says so; with no status or no store the
        // request goes out and the server decides. The throw is inside the try so that it takes
        // the same path as a refusal by the server: recorded as text and raised.
        if (_onboardingStatus && _onboardingStatus->merchant && !_onboardingStatus->merchant->canAddProduct)
            throw MerchantError(MerchantError::Kind::state,
                                u"Product creation is disabled for this merchant."_s,
                                u"add_product_disabled"_s);
        const ProductDetail product = co_await _repository.createMerchantProduct(input);
        if (operation.stale())
            co_return;
        _products.records() = listpatch::putFirst(_products.records(), product);
        _changed(&_products.records());
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::updateProduct(QString productId, MerchantProductInput input)
{
    Operation operation(*this, _flags());
    try {
        const ProductDetail product = co_await _repository.updateMerchantProduct(productId, input);
        if (operation.stale())
            co_return;
        // The answer is a complete product and replaces the held one as it is, whereas the variant
        // and image changes below rebuild the held record from a partial answer.
        _products.records() = listpatch::replaceById(_products.records(), productId, product);
        _changed(&_products.records());
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::createVariant(QString productId, MerchantVariantOptions options,
                                              QString barcode, qint64 openingStock, qint64 priceMinor,
                                              std::optional<qint64> salePriceMinor,
                                              std::optional<qint64> wholesalePriceMinor,
                                              qint64 wholesaleMinQuantity, qint64 unitCount)
{
    Operation operation(*this, _flags());
    try {
        const ProductVariantModel variant = co_await _repository.createMerchantProductVariant(
            productId, options, barcode, openingStock, priceMinor, salePriceMinor, wholesalePriceMinor,
            wholesaleMinQuantity, unitCount);
        if (operation.stale())
            co_return;
        // A further variant can only add stock: a product in stock stays so when the new variant
        // opens with 0, and one that was out of stock comes in as soon as the opening stock is
        // above 0.
        _products.records() = rebuildProduct(_products.records(), productId, [&](ProductDetail &product) {
            product.variants.append(variant);
            product.inStock = product.inStock || openingStock > 0;
        });
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::updateVariant(QString productId, QString variantId,
                                              MerchantVariantUpdate update)
{
    Operation operation(*this, _flags());
    try {
        const ProductVariantModel variant
            = co_await _repository.updateMerchantProductVariant(productId, variantId, update);
        if (operation.stale())
            co_return;
        // Here the stock can also fall, so the mark is worked out again from all variants after
        // the replacement. With stocks of 0 and 5, an update of the second to 0 takes the product
        // out of stock; testing before the replacement would still see the 5.
        _products.records() = rebuildProduct(_products.records(), productId, [&](ProductDetail &product) {
            product.variants = listpatch::replaceById(product.variants, variantId, variant);
            product.inStock = anyVariantInStock(product.variants);
        });
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::uploadProductImage(QString productId, QString altText, QString imagePath)
{
    Operation operation(*this, _flags());
    try {
        const std::optional<ProductImageModel> image
            = co_await _repository.uploadMerchantProductImage(productId, altText, imagePath);
        if (operation.stale())
            co_return;
        // An answer without the image leaves the product as it is.
        if (image) {
            _products.records() = rebuildProduct(_products.records(), productId, [&](ProductDetail &product) {
                product.images.append(*image);
                // The first image of a product without a cover becomes its cover; later uploads
                // only join the list.
                if (product.coverImage.isEmpty())
                    product.coverImage = image->image;
            });
        }
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::uploadProductVideo(QString productId, QString videoPath)
{
    Operation operation(*this, _flags());
    try {
        const std::optional<ProductDetail> product
            = co_await _repository.uploadMerchantProductVideo(productId, videoPath);
        if (operation.stale())
            co_return;
        // An answer without the product keeps the held one rather than an empty record.
        if (product) {
            _products.records() = listpatch::replaceById(_products.records(), productId, *product);
            _changed(&_products.records());
        }
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

// ---- orders, refunds, quotes, drivers, payouts

QCoro::Task<> MerchantProvider::updateMerchantOrderStatus(QString orderId, QString status, QString note)
{
    Operation operation(*this, _flags());
    // An order, refund, quote or payout that changes may move the wallet's balances: the
    // next tab shown asks for the dashboard again.
    _dashboard.freshness().forget();
    try {
        const OrderModel order = co_await _repository.updateOrderStatus(orderId, status, note);
        if (operation.stale())
            co_return;
        // An order that is not held is not added: the status change updates what the list shows
        // and does not extend it.
        _putOrder(orderId, order, false);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::assignOrderDriver(QString orderId, qint64 driverFeeMinor,
                                                  std::optional<QString> driverId,
                                                  std::optional<QString> orderCompanyId)
{
    Operation operation(*this, _flags());
    // Done before the request, so it also holds when the request fails: an answer lost on the way
    // back does not prove that the server changed nothing.
    _dashboard.freshness().forget(); // the wallet may move with it
    try {
        const OrderModel order
            = co_await _repository.assignOrderDriver(orderId, driverId, orderCompanyId, driverFeeMinor);
        if (operation.stale())
            co_return;
        // Unlike a status change, an assignment puts the order first when it is not held yet.
        _putOrder(orderId, order, true);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

// Two steps with different failure rules: a failed confirmation is recorded and raised, while a
// failed reading of the wallet afterwards is only recorded. The reload covers the wallet alone, so
// the dashboard stays forgotten and is read in full at a later load.
QCoro::Task<> MerchantProvider::confirmCashCollected(QString orderId, QString note)
{
    Operation operation(*this, _flags());
    _dashboard.freshness().forget(); // the wallet may move with it
    try {
        const std::optional<OrderModel> order = co_await _repository.confirmCashCollected(orderId, note);
        if (operation.stale())
            co_return;
        // An answer without the order keeps the held one.
        if (order)
            _putOrder(orderId, *order, false);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // The change itself is done on the server: repeating it would pay out or confirm
    // twice, so a wallet that cannot be read again only leaves its failure's text.
    co_await operation.reloadAfterChange(
        &_wallet, [this] { return _repository.getWalletSummary(); }, OnFailure::record);
}

QCoro::Task<> MerchantProvider::requestPayout(qint64 amountMinor, QString currency)
{
    Operation operation(*this, _flags());
    _dashboard.freshness().forget(); // the wallet may move with it
    try {
        const PayoutItemModel payout = co_await _repository.requestPayout(amountMinor, currency);
        if (operation.stale())
            co_return;
        // The new payout is put into the list before the wallet is asked for, so it is kept even
        // if the balances cannot be read.
        _payouts = listpatch::putFirst(_payouts, payout);
        _changed(&_payouts);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // The change itself is done on the server: repeating it would pay out or confirm
    // twice, so a wallet that cannot be read again only leaves its failure's text.
    co_await operation.reloadAfterChange(
        &_wallet, [this] { return _repository.getWalletSummary(); }, OnFailure::record);
}

QCoro::Task<> MerchantProvider::updateMerchantRefundStatus(QString refundId, QString status)
{
    Operation operation(*this, _flags());
    _dashboard.freshness().forget(); // the wallet may move with it
    try {
        const RefundRequestModel refund = co_await _repository.updateMerchantRefundStatus(refundId, status);
        if (operation.stale())
            co_return;
        // The refund is held twice, in the refunds' own list and inside its order, and both copies
        // have to change.
        _refunds.records() = listpatch::replaceById(_refunds.records(), refundId, refund);
        // The order that holds the return shows the decision too, also when no reload
        // of it follows or the reload fails.
        const auto holdsRefund = [&refundId](const OrderModel &order) {
            return listpatch::containsId(order.refundRequests, refundId);
        };
        // Only orders that contain this refund are copied, each with that one entry replaced. The
        // order's status stays the same, so the counts per status need no change.
        _orders = listpatch::updateWhere(_orders, holdsRefund, [&](const OrderModel &order) {
            return order.copyWith(
                { .refundRequests = listpatch::replaceById(order.refundRequests, refundId, refund) });
        });
        _changed(&_refunds.records());
        _changed(&_orders);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::respondToOrderRequest(QString requestId, QString status,
                                                      QString responseNotes)
{
    Operation operation(*this, _flags());
    _dashboard.freshness().forget(); // the wallet may move with it
    try {
        const OrderRequestModel request
            = co_await _repository.respondToOrderRequest(requestId, status, responseNotes);
        if (operation.stale())
            co_return;
        _orderRequests.records() = listpatch::replaceById(_orderRequests.records(), requestId, request);
        _changed(&_orderRequests.records());
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::createManagedDriver(QString fullName, QString phoneNumber,
                                                    QString vehicleType, QString serviceArea)
{
    Operation operation(*this, _flags());
    try {
        const MerchantAssignableDriverSummary driver
            = co_await _repository.createManagedDriver(fullName, phoneNumber, vehicleType, serviceArea);
        if (operation.stale())
            co_return;
        // Only the managed drivers are patched; listAssignableDrivers() keeps no list and asks the
        // server again at its next call.
        _managedDrivers.records() = listpatch::putFirst(_managedDrivers.records(), driver);
        _changed(&_managedDrivers.records());
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

QCoro::Task<> MerchantProvider::reviewDriverApplication(QString applicationId, QString decision,
                                                        QString notes)
{
    Operation operation(*this, _flags());
    try {
        const DriverApplicationSummary application
            = co_await _repository.reviewDriverApplication(applicationId, decision, notes);
        if (operation.stale())
            co_return;
        // A decided application stays in the list with its answered state and is not removed.
        _driverApplications.records()
            = listpatch::replaceById(_driverApplications.records(), applicationId, application);
        _changed(&_driverApplications.records());
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // The decision is stored on the server; the drivers' reload keeps its failure's text.
    co_await operation.reloadAfterChange([this] { return loadManagedDrivers(); });
}

// Empties everything that belongs to the user, including the narrowing of the orders, so the next
// user starts with all statuses. The generation counters are not reset: because they only grow, a
// load begun before the clearing cannot share its number with one begun afterwards.
void MerchantProvider::_clearUserState()
{
    _onboardingStatus.reset();
    _orders.clear();
    _ordersStatuses.clear();
    _ordersCursor.clear();
    _orderStatusCounts.clear();
    _productsCursor.clear();
    _wallet = MerchantWalletSummary();
    _payouts.clear();
    _busy.set(false);
    _errorMessage.reset();
    // The held lists, such as the products, refunds and categories, are cleared only through
    // _loads. A held state added to the class must be entered there too, or its records would
    // remain for the next user.
    for (HeldState *held : _loads)
        held->clear();
    _fabricCollections.clear();
    _balloonPressCollections.clear();
}
