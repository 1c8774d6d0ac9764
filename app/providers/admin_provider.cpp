/*
 * Runs the admin console's requests through AdminRepository and keeps the answers in the
 * provider's held lists and dashboard. An operation opens an Operation frame over the shared busy
 * flag and error text and awaits its request; those that store something check stale() before they
 * touch the state. Single loads go through the _held table, and edits go through _change or
 * _delete, which patch the list in place of loading it again. Bulk loads note _asking() before
 * they send requests and test _current() before they store, so a change made during the wait is
 * not overwritten by an older answer. Clearing the user state empties all of it and forgets
 * running loads.
 */
#include "providers/admin_provider.h"

#include "repositories/admin_repository.h"
#include "services/network/api_exception.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/when_all_settled.h"

#include <algorithm>

namespace {

// Orders by the lower-cased name, so "apple" comes before "Banana" although a plain comparison
// would put the capital first. Names that differ only in case count as equal.
void sortBrandsByName(QList<AdminBrandModel> &brands)
{
    // The sort is stable, so brands with equal names keep their relative order and do not swap
    // places each time a change sorts the list again.
    std::stable_sort(brands.begin(), brands.end(),
                     [](const AdminBrandModel &left, const AdminBrandModel &right) {
                         return left.name.toLower() < right.name.toLower();
                     });
}

void sortCategoriesBySortOrder(QList<AdminCategoryModel> &categories)
{
    // Several categories may share a sortOrder; a stable sort leaves such ties in the order they
    // already had.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const AdminCategoryModel &left, const AdminCategoryModel &right) {
                         return left.sortOrder < right.sortOrder;
                     });
}

} // namespace

AdminProvider::AdminProvider(AdminRepository &repository, PerUserProviders &perUser, QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

ProviderBase::Flags AdminProvider::_flags()
{
    return { _loading, _errorMessage };
}

// Shared path of every create, update, ban and review. The parameters are taken by value because
// the coroutine still reads them after it has suspended, when the caller's own copies may be gone.
// The list comes as a member pointer and is looked up on this object only after the answer is in.
template<class T>
QCoro::Task<> AdminProvider::_change(ListOf<T> list, Request<T> request, Patch patch, QString id,
                                     Reload reload, std::function<void(QList<T> &)> sort)
{
    // Opened outside the try block so that the handler can still reach it, and so that it also
    // spans the reload at the end.
    Operation operation(*this, _flags());
    try {
        const T record = co_await request();
        // An operation that went stale during the wait leaves here, before patching, sorting or
        // reloading anything.
        if (operation.stale())
            co_return;
        // Fetched after the await, so the patch applies to the list as it stands now, including
        // whatever another operation stored in the meantime.
        QList<T> &records = (this->*list).records();
        // Only the replace case reads id, which is why the create methods pass an empty QString.
        // The result is a separate list, so the held one stays whole until the patched and sorted
        // version is ready.
        QList<T> patched = patch == Patch::putFirst ? listpatch::putFirst(records, record)
                                                    : listpatch::replaceById(records, id, record);
        if (sort)
            sort(patched);
        records = std::move(patched);
        // The address of the list is the key that _current() is later asked about. If refreshAll()
        // asked for merchants before a ban completed, its older merchant answer is then skipped
        // and the banned record stays. Without this call that answer would undo the patch.
        _changed(&records);
    } catch (...) {
        // This raises again, so a failed change never goes on to the reload below.
        operation.fail(OnFailure::recordAndPass);
    }
    // The change is made; a reload that fails is recorded without undoing that.
    switch (reload) {
    case Reload::nothing:
        break;
    case Reload::dashboard:
        // Awaited within the same operation, so the caller's task finishes only after the reload
        // has ended as well.
        co_await operation.reloadAfterChange(
            &_dashboard.value(), [this] { return _tracked(_dashboard, _dashboard.ask()); },
            OnFailure::record);
        break;
    case Reload::drivers:
        co_await operation.reloadAfterChange(
            &_drivers.records(), [this] { return _tracked(_drivers, _drivers.ask()); }, OnFailure::record);
        break;
    }
}

// The server returns no record for a deletion, so the list is filtered by id instead. The removal
// comes after the await: a failed request leaves the list untouched and raises to the caller.
template<class T>
QCoro::Task<> AdminProvider::_delete(ListOf<T> list, QString id, std::function<QCoro::Task<>()> request)
{
    Operation operation(*this, _flags());
    try {
        co_await request();
        if (operation.stale())
            co_return;
        // Taken after the wait for the same reason as in _change(): the removal must start from
        // the current records.
        QList<T> &records = (this->*list).records();
        records = listpatch::removeById(records, id);
        _changed(&records);
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

// Loads.

QCoro::Task<> AdminProvider::load(Held held)
{
    // The key is used directly as an index: Held::customers is 1 and picks the second entry,
    // _customers. Held::count must not be passed, since it equals the array's size and operator[]
    // does not check the range.
    return _loadHeld(*_held[size_t(held)], _flags(), OnFailure::record);
}

QCoro::Task<> AdminProvider::loadCustomers()
{
    return load(Held::customers);
}

QCoro::Task<> AdminProvider::loadMerchants()
{
    return load(Held::merchants);
}

QCoro::Task<> AdminProvider::loadOrders()
{
    return load(Held::orders);
}

QCoro::Task<> AdminProvider::loadRefunds()
{
    return load(Held::refunds);
}

QCoro::Task<> AdminProvider::loadPayouts()
{
    return load(Held::payouts);
}

QCoro::Task<> AdminProvider::loadSupportTickets()
{
    return load(Held::supportTickets);
}

QCoro::Task<> AdminProvider::loadCategories()
{
    return load(Held::categories);
}

QCoro::Task<> AdminProvider::loadBrands()
{
    return load(Held::brands);
}

QCoro::Task<> AdminProvider::loadCoupons()
{
    return load(Held::coupons);
}

QCoro::Task<> AdminProvider::loadShipments()
{
    return load(Held::shipments);
}

QCoro::Task<> AdminProvider::loadDrivers()
{
    return load(Held::drivers);
}

QCoro::Task<> AdminProvider::loadOrderCompanies()
{
    return load(Held::orderCompanies);
}

QCoro::Task<> AdminProvider::loadDriverApplications()
{
    return load(Held::driverApplications);
}

QCoro::Task<> AdminProvider::loadDeliveryZones()
{
    return load(Held::deliveryZones);
}

QCoro::Task<> AdminProvider::loadAdCampaigns()
{
    return load(Held::adCampaigns);
}

QCoro::Task<> AdminProvider::loadCatalogue()
{
    // A call that joins opens no Operation of its own; the running load does the storing and the
    // recording of failures for both.
    if (_catalogueLoad.running()) {
        co_await _catalogueLoad.join();
        co_return;
    }
    // Nothing reads this value, but it needs a name so that it lasts until the coroutine's frame
    // ends rather than just this statement.
    const JoinedLoad::Run run = _catalogueLoad.start();
    Operation operation(*this, _flags());
    // Noted before the requests go out, so that a change landing while they are under way counts
    // as newer than their answers.
    const quint64 asked = _asking();
    // Gives each outcome separately, where whenAllSettled() in loadBroadcastAudience() turns one
    // failure into a failure of the whole.
    auto [categories, merchants, brands]
        = co_await whenEachSettled(_tracked(_categories, _categories.ask()),
                                   _tracked(_merchants, _merchants.ask()), _tracked(_brands, _brands.ask()));
    if (operation.stale())
        co_return;
    // Each list is its own load: one that failed keeps its value, the others are taken.
    std::exception_ptr firstFailure;
    // Generic parameters let one lambda serve three record types. If merchants and brands both
    // fail, the categories are stored and the merchants' failure is the one kept, because it is
    // taken first.
    const auto take = [&firstFailure, asked, this](auto &settled, auto &list) {
        if (settled.failed()) {
            if (!firstFailure)
                firstFailure = settled.failure();
            return;
        }
        auto answer = settled.take();
        // An answer for a list that was patched since the request is dropped, and the patched
        // records stay.
        if (_current(&list, asked))
            list = std::move(answer);
    };
    // The order of these three calls decides which failure is reported when there are several.
    take(categories, _categories.records());
    take(merchants, _merchants.records());
    take(brands, _brands.records());
    // Reached also when one list failed, since the others may have been replaced by then.
    operation.markChanged();
    // The failure is handed over explicitly because no exception is being handled at this point,
    // unlike in the catch blocks that call fail() without one.
    if (firstFailure)
        operation.fail(OnFailure::record, firstFailure);
}

namespace {

// A backend without the driver application workflow has no applications: the console
// still loads everything else.
bool isWithoutWorkflow(const std::exception_ptr &failure)
{
    // An exception_ptr reveals its type only when it is rethrown and caught. It must not be null,
    // as rethrowing a null one is undefined; refreshAll() calls this only for an answer whose
    // failure is set.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        // 501 is HTTP's "Not Implemented". Other statuses, such as 404 or 500, remain real
        // failures and stop the refresh.
        return error.statusCode() == 501;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<> AdminProvider::refreshAll(LoadPolicy policy)
{
    // A running refresh has already forgotten its freshness, so a second call made during it is
    // not spared here and goes on to join it below.
    if (_refreshedFresh.spares(policy))
        co_return;
    // This applies to LoadPolicy::always too: a call during a running refresh waits for that one
    // and sends no requests of its own.
    if (_refreshing.running()) {
        co_await _refreshing.join();
        co_return;
    }
    const JoinedLoad::Run run = _refreshing.start();
    for (HeldLoad *held : _held)
        held->begin();
    Operation operation(*this, _flags());
    const quint64 asked = _asking();
    // Fresh again only once this refresh has stored everything.
    _refreshedFresh.forget();
    // Asked together; nothing is stored unless all of them answered, and the failure
    // reported is the first in the console's order (not the first to arrive).
    QList<HeldAnswer> answers = co_await fetchTogether({ _held.begin(), _held.end() });
    // Leaving here stores nothing and does not mark the data fresh.
    if (operation.stale())
        co_return;
    std::exception_ptr firstFailure;
    // Answers and the _held table run in parallel: answer i belongs to _held[i]. Going through
    // them by index is what makes the reported failure the first in table order.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        HeldAnswer &answer = answers[i];
        if (!answer.failure)
            continue;
        // The exception holds for this one list only; a 501 from any other request still fails the
        // whole refresh.
        if (_held[size_t(i)] == &_driverApplications && isWithoutWorkflow(answer.failure)) {
            // The clearing is put off rather than done here. It runs in the storing loop below, so
            // the list is emptied only if nothing else failed and the list has not changed since
            // it was asked for.
            answer.put = [this] { _driverApplications.records().clear(); };
            continue;
        }
        if (!firstFailure)
            firstFailure = answer.failure;
    }
    // One real failure is enough to stop here: if fifteen of the sixteen requests answered, none
    // of the fifteen is stored. The texts come from the base class's version on purpose of scope:
    // the override in this class would also set _lastFailure for each list.
    if (firstFailure) {
        // Each list that failed has its own failure; the figures, which only this loads,
        // were not taken either way.
        for (qsizetype i = 0; i < answers.size(); ++i)
            if (answers.at(i).failure)
                _held[size_t(i)]->fail(ProviderBase::_failureText(answers.at(i).failure));
        // The dashboard is marked failed even if its own request answered. When it did fail
        // itself, the text is its own, because its key is 0 and its failure is therefore the first
        // found.
        _dashboard.fail(ProviderBase::_failureText(firstFailure));
        // Recorded after the lists' own failures, so the shared error text describes firstFailure
        // and not the last list that failed.
        operation.fail(OnFailure::record, firstFailure);
        // The freshness stays forgotten, so the next call asks again even with
        // LoadPolicy::unlessFresh.
        co_return;
    }
    // A list changed since these were asked keeps its newer records.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        HeldLoad &held = *_held[size_t(i)];
        if (_current(held.valueKey(), asked))
            answers.at(i).put();
        // Called even when the newer records were kept, since the request itself did get its
        // answer.
        held.answer();
    }
    // Must stay last: it is reached only when no failure stopped the refresh and the storing loop
    // has finished.
    _refreshedFresh.markLoaded();
}

// Overlapping calls are not joined as in loadCatalogue(). Each sends its own requests, and only
// the most recently started one may store.
QCoro::Task<> AdminProvider::loadBroadcastAudience()
{
    Operation operation(*this, _flags());
    // Only the latest load's answer counts: an older one arriving later would bring back
    // lists the newer one already replaced.
    const quint64 generation = ++_audienceGeneration;
    const quint64 asked = _asking();
    try {
        // One failure among the four raises here, before any of the assignments below, so no list
        // is replaced on its own.
        auto [customers, merchants, drivers, orderCompanies] = co_await whenAllSettled(
            _tracked(_customers, _customers.ask()), _tracked(_merchants, _merchants.ask()),
            _tracked(_drivers, _drivers.ask()), _tracked(_orderCompanies, _orderCompanies.ask()));
        // If a first call took generation 1 and a second took 2, the first finds 1 != 2 when it
        // resumes and leaves the lists alone, whichever answer came first.
        if (operation.stale() || generation != _audienceGeneration)
            co_return;
        if (_current(&_customers.records(), asked))
            _customers.records() = std::move(customers);
        if (_current(&_merchants.records(), asked))
            _merchants.records() = std::move(merchants);
        if (_current(&_drivers.records(), asked))
            _drivers.records() = std::move(drivers);
        if (_current(&_orderCompanies.records(), asked))
            _orderCompanies.records() = std::move(orderCompanies);
    } catch (...) {
        // An overtaken load's failure says nothing about the lists now held.
        if (generation == _audienceGeneration)
            operation.fail(OnFailure::record);
    }
}

// Lookups.

QCoro::Task<AdminCustomerDetailModel> AdminProvider::getCustomerDetail(QString customerId)
{
    // The record is only handed to the caller and nothing is stored, so there is no stale() check;
    // the frame serves the busy flag and the error text.
    Operation operation(*this, _flags());
    try {
        AdminCustomerDetailModel detail = co_await _repository.getCustomer(customerId);
        co_return detail;
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // Not reached: fail() raises.
    co_return AdminCustomerDetailModel();
}

QCoro::Task<QList<ActivityLogModel>> AdminProvider::getCustomerActivity(QString customerId)
{
    Operation operation(*this, _flags());
    try {
        QList<ActivityLogModel> activity = co_await _repository.getCustomerActivity(customerId);
        co_return activity;
    } catch (...) {
        // Does not raise, so control goes on to the empty list below. The result alone cannot tell
        // "no activity" from a failure; errorMessage() can.
        operation.fail(OnFailure::record);
    }
    co_return QList<ActivityLogModel>();
}

QCoro::Task<OrderModel> AdminProvider::loadOrderDetail(QString orderId)
{
    Operation operation(*this, _flags());
    try {
        OrderModel order = co_await _repository.getOrderDetail(orderId);
        co_return order;
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    co_return OrderModel();
}

QCoro::Task<AdminBroadcastNotificationResult>
AdminProvider::sendBroadcastNotification(QString title, QString body, std::optional<QString> targetRole,
                                         std::optional<QString> userId, std::optional<QVariantMap> payload)
{
    Operation operation(*this, _flags());
    try {
        AdminBroadcastNotificationResult result
            = co_await _repository.sendBroadcastNotification(title, body, targetRole, userId, payload);
        co_return result;
    } catch (...) {
        // Passed on, so that a caller never takes the default result below for the outcome of a
        // broadcast.
        operation.fail(OnFailure::recordAndPass);
    }
    co_return AdminBroadcastNotificationResult();
}

// Changes.

QCoro::Task<> AdminProvider::updateMerchant(QString merchantId, QString status, QString kycReviewStatus,
                                            std::optional<bool> canAddProduct,
                                            std::optional<bool> canChatWithCustomer,
                                            std::optional<bool> canSellOnDebt,
                                            std::optional<QString> kycReviewNotes,
                                            std::optional<bool> payoutVerified)
{
    // The record type is spelled out because it cannot be deduced from a lambda where a
    // std::function is expected. The lambda copies the arguments, so the request does not depend
    // on this function's parameters, which end when it returns the task.
    return _change<AdminMerchantModel>(
        &AdminProvider::_merchants,
        [=, this] {
            // The repository's order differs from this method's: the notes and payoutVerified come
            // before the three permissions. Four of these are std::optional<bool>, so a swapped
            // pair would still compile.
            return _repository.updateMerchant(merchantId, status, kycReviewStatus, kycReviewNotes,
                                              payoutVerified, canAddProduct, canChatWithCustomer,
                                              canSellOnDebt);
        },
        Patch::replace, merchantId, Reload::dashboard);
}

QCoro::Task<> AdminProvider::banMerchant(QString merchantId)
{
    // The merchant stays in the list, replaced by the record the server returned. The dashboard is
    // not reloaded, so its figures stay as they were.
    return _change<AdminMerchantModel>(
        &AdminProvider::_merchants, [=, this] { return _repository.banMerchant(merchantId); }, Patch::replace,
        merchantId, Reload::nothing);
}

QCoro::Task<> AdminProvider::unbanMerchant(QString merchantId)
{
    return _change<AdminMerchantModel>(
        &AdminProvider::_merchants, [=, this] { return _repository.unbanMerchant(merchantId); },
        Patch::replace, merchantId, Reload::nothing);
}

QCoro::Task<> AdminProvider::deleteMerchant(QString merchantId)
{
    return _delete<AdminMerchantModel>(&AdminProvider::_merchants, merchantId,
                                       [=, this] { return _repository.deleteMerchant(merchantId); });
}

QCoro::Task<> AdminProvider::updateSupportTicket(QString ticketId, QString status, QString priority)
{
    // The ticket is patched first and the dashboard is reloaded afterwards; if that reload fails,
    // the patched ticket remains.
    return _change<AdminSupportTicketModel>(
        &AdminProvider::_supportTickets,
        [=, this] { return _repository.updateSupportTicket(ticketId, status, priority); }, Patch::replace,
        ticketId, Reload::dashboard);
}

QCoro::Task<> AdminProvider::updateRefund(QString refundId, QString status)
{
    return _change<AdminRefundModel>(
        &AdminProvider::_refunds, [=, this] { return _repository.updateRefund(refundId, status); },
        Patch::replace, refundId, Reload::dashboard);
}

QCoro::Task<> AdminProvider::updatePayout(QString payoutId, QString status, QString bankReference,
                                          QString notes)
{
    return _change<AdminPayoutModel>(
        &AdminProvider::_payouts,
        [=, this] { return _repository.updatePayout(payoutId, status, bankReference, notes); },
        Patch::replace, payoutId, Reload::dashboard);
}

QCoro::Task<>
AdminProvider::updateShipment(QString shipmentId, QString note, std::optional<QString> assignedDriverId,
                              std::optional<QString> codAction, std::optional<QString> currentStatus,
                              std::optional<QString> exceptionCode, std::optional<QString> failedReason,
                              std::optional<QString> recoveryAction)
{
    return _change<AdminShipmentModel>(
        &AdminProvider::_shipments,
        [=, this] {
            return _repository.updateShipment(shipmentId, note, assignedDriverId, codAction, currentStatus,
                                              exceptionCode, failedReason, recoveryAction);
        },
        Patch::replace, shipmentId, Reload::dashboard);
}

QCoro::Task<> AdminProvider::reviewAdCampaign(QString campaignId, QString approvalStatus, QString reviewNotes,
                                              bool isActive, std::optional<qint64> feeMinor)
{
    return _change<AdminAdCampaignModel>(
        &AdminProvider::_adCampaigns,
        [=, this] {
            return _repository.reviewAdCampaign(campaignId, approvalStatus, reviewNotes, isActive, feeMinor);
        },
        Patch::replace, campaignId, Reload::nothing);
}

QCoro::Task<> AdminProvider::reviewDriverApplication(QString applicationId, QString decision, QString notes)
{
    // The only change that reloads the drivers. If that reload fails, the reviewed application
    // stays patched and the driver list keeps its old records.
    return _change<DriverApplicationSummary>(
        &AdminProvider::_driverApplications,
        [=, this] { return _repository.reviewDriverApplication(applicationId, decision, notes); },
        Patch::replace, applicationId, Reload::drivers);
}

QCoro::Task<> AdminProvider::createBrand(QString merchantId, QString name, QString status)
{
    // The new brand is put in front and then sorted into place: adding "bread" to "Apple" and
    // "Cola" gives "Apple", "bread", "Cola".
    return _change<AdminBrandModel>(
        &AdminProvider::_brands, [=, this] { return _repository.createBrand(merchantId, name, status); },
        Patch::putFirst, QString(), Reload::nothing, sortBrandsByName);
}

QCoro::Task<> AdminProvider::updateBrand(QString brandId, QString merchantId, QString name, QString status)
{
    // A new name can move the brand, so the whole list is sorted again after the replacement.
    return _change<AdminBrandModel>(
        &AdminProvider::_brands,
        [=, this] { return _repository.updateBrand(brandId, merchantId, name, status); }, Patch::replace,
        brandId, Reload::nothing, sortBrandsByName);
}

QCoro::Task<> AdminProvider::createCategory(QString nameAr, QString nameKu, QString nameEn, QString slug,
                                            qint64 sortOrder, bool isActive, std::optional<QString> parentId)
{
    // Sorting uses the sortOrder of the returned record. With categories at 1, 2 and 2, a new one
    // at 2 starts in front and, the sort being stable, ends up ahead of the two older ones at 2.
    return _change<AdminCategoryModel>(
        &AdminProvider::_categories,
        [=, this] {
            return _repository.createCategory(nameAr, nameKu, nameEn, slug, sortOrder, isActive, parentId);
        },
        Patch::putFirst, QString(), Reload::nothing, sortCategoriesBySortOrder);
}

QCoro::Task<> AdminProvider::updateCategory(QString categoryId, QString nameAr, QString nameKu,
                                            QString nameEn, QString slug, qint64 sortOrder, bool isActive,
                                            std::optional<QString> parentId)
{
    // The id serves twice: it goes into the request and it finds the record to replace. Moving a
    // category from 1 to 5 among 1, 2 and 3 puts it last.
    return _change<AdminCategoryModel>(
        &AdminProvider::_categories,
        [=, this] {
            return _repository.updateCategory(categoryId, nameAr, nameKu, nameEn, slug, sortOrder, isActive,
                                              parentId);
        },
        Patch::replace, categoryId, Reload::nothing, sortCategoriesBySortOrder);
}

QCoro::Task<> AdminProvider::createCoupon(QString code, QString discountType, qint64 minOrderMinor,
                                          bool isActive, std::optional<qint64> amountMinor,
                                          std::optional<qint64> percentageBps)
{
    // No sort is given, so a new coupon stays at the head of the list.
    return _change<AdminCouponModel>(
        &AdminProvider::_coupons,
        [=, this] {
            // amountMinor and percentageBps have the same type and stand side by side, so
            // exchanging them would not be caught when compiling.
            return _repository.createCoupon(code, discountType, minOrderMinor, isActive, amountMinor,
                                            percentageBps);
        },
        Patch::putFirst, QString(), Reload::nothing);
}

QCoro::Task<> AdminProvider::updateCoupon(QString couponId, QString code, QString discountType,
                                          qint64 minOrderMinor, bool isActive,
                                          std::optional<qint64> amountMinor,
                                          std::optional<qint64> percentageBps)
{
    return _change<AdminCouponModel>(
        &AdminProvider::_coupons,
        [=, this] {
            return _repository.updateCoupon(couponId, code, discountType, minOrderMinor, isActive,
                                            amountMinor, percentageBps);
        },
        Patch::replace, couponId, Reload::nothing);
}

QCoro::Task<> AdminProvider::createDeliveryZone(QString city, QString district, qint64 baseFeeMinor,
                                                qint64 estimatedDays, bool isActive,
                                                std::optional<qint64> feePerDistanceMinor)
{
    return _change<AdminDeliveryZoneModel>(
        &AdminProvider::_deliveryZones,
        [=, this] {
            return _repository.createDeliveryZone(city, district, baseFeeMinor, estimatedDays, isActive,
                                                  feePerDistanceMinor);
        },
        Patch::putFirst, QString(), Reload::nothing);
}

QCoro::Task<> AdminProvider::updateDeliveryZone(QString zoneId, QString city, QString district,
                                                qint64 baseFeeMinor, qint64 estimatedDays, bool isActive,
                                                std::optional<qint64> feePerDistanceMinor)
{
    return _change<AdminDeliveryZoneModel>(
        &AdminProvider::_deliveryZones,
        [=, this] {
            // baseFeeMinor and estimatedDays are both qint64 and adjacent; keep their order in
            // step with the repository's.
            return _repository.updateDeliveryZone(zoneId, city, district, baseFeeMinor, estimatedDays,
                                                  isActive, feePerDistanceMinor);
        },
        Patch::replace, zoneId, Reload::nothing);
}

QCoro::Task<> AdminProvider::createOrderCompany(QString phoneNumber, QString password, QString fullName,
                                                QString name, QString phone, QString serviceArea,
                                                bool isActive)
{
    return _change<AdminOrderCompanyModel>(
        &AdminProvider::_orderCompanies,
        [=, this] {
            // The first six arguments are all strings, and phoneNumber and phone are separate
            // values, so a mix-up in the order would compile unnoticed.
            return _repository.createOrderCompany(phoneNumber, password, fullName, name, phone, serviceArea,
                                                  isActive);
        },
        Patch::putFirst, QString(), Reload::nothing);
}

QCoro::Task<> AdminProvider::updateOrderCompany(QString companyId, QString password, QString fullName,
                                                QString name, QString phone, QString serviceArea,
                                                bool isActive)
{
    return _change<AdminOrderCompanyModel>(
        &AdminProvider::_orderCompanies,
        [=, this] {
            return _repository.updateOrderCompany(companyId, password, fullName, name, phone, serviceArea,
                                                  isActive);
        },
        Patch::replace, companyId, Reload::nothing);
}

QCoro::Task<> AdminProvider::deleteOrderCompany(QString companyId)
{
    return _delete<AdminOrderCompanyModel>(&AdminProvider::_orderCompanies, companyId,
                                           [=, this] { return _repository.deleteOrderCompany(companyId); });
}

QCoro::Task<> AdminProvider::createDriver(QString phoneNumber, QString password, QString fullName,
                                          QString vehicleType, QString phone, QString status,
                                          QString serviceArea)
{
    return _change<AdminDriverModel>(
        &AdminProvider::_drivers,
        [=, this] {
            return _repository.createDriver(phoneNumber, password, fullName, vehicleType, phone, status,
                                            serviceArea);
        },
        Patch::putFirst, QString(), Reload::nothing);
}

QCoro::Task<> AdminProvider::updateDriver(QString driverId, QString fullName, QString vehicleType,
                                          QString status, QString phone, QString serviceArea)
{
    return _change<AdminDriverModel>(
        &AdminProvider::_drivers,
        [=, this] {
            // Here status comes before phone, while createDriver() takes phone before status. Both
            // are strings, so a call copied from one to the other would compile with the two
            // exchanged.
            return _repository.updateDriver(driverId, fullName, vehicleType, status, phone, serviceArea);
        },
        Patch::replace, driverId, Reload::nothing);
}

QCoro::Task<> AdminProvider::banDriver(QString driverId)
{
    return _change<AdminDriverModel>(
        &AdminProvider::_drivers, [=, this] { return _repository.banDriver(driverId); }, Patch::replace,
        driverId, Reload::nothing);
}

QCoro::Task<> AdminProvider::unbanDriver(QString driverId)
{
    return _change<AdminDriverModel>(
        &AdminProvider::_drivers, [=, this] { return _repository.unbanDriver(driverId); }, Patch::replace,
        driverId, Reload::nothing);
}

QCoro::Task<> AdminProvider::deleteDriver(QString driverId)
{
    return _delete<AdminDriverModel>(&AdminProvider::_drivers, driverId,
                                     [=, this] { return _repository.deleteDriver(driverId); });
}

void AdminProvider::_clearUserState()
{
    // Otherwise the next user's refresh with LoadPolicy::unlessFresh could be spared because of
    // what the previous user had loaded.
    _refreshedFresh.forget();
    // Going through the table covers the dashboard and every list, so a value added to the table
    // is cleared without a change here.
    for (HeldLoad *held : _held)
        held->clear();
    // Forgotten so that a call made for the next user starts its own load and does not wait for
    // one begun for the previous user.
    _refreshing.forget();
    _catalogueLoad.forget();
    _loading.set(false);
    _errorMessage.reset();
    _lastFailure.reset();
}

// Besides giving the text, this notes what kind of failure it was. The method is const, which is
// why _lastFailure is mutable.
QString AdminProvider::_failureText(const std::exception_ptr &failure) const
{
    // Starts with no status and networkError false, and stays so for an exception that is not an
    // ApiException.
    FailureKind kind;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        kind = { error.statusCode(), error.isNetworkError() };
    } catch (...) { }
    _lastFailure = kind;
    return ProviderBase::_failureText(failure);
}
