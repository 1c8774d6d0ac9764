#include "providers/admin_provider.h"

#include "repositories/admin_repository.h"
#include "services/network/api_exception.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/when_all_settled.h"

#include <algorithm>

namespace {

void sortBrandsByName(QList<AdminBrandModel> &brands)
{
    std::stable_sort(brands.begin(), brands.end(),
                     [](const AdminBrandModel &left, const AdminBrandModel &right) {
                         return left.name.toLower() < right.name.toLower();
                     });
}

void sortCategoriesBySortOrder(QList<AdminCategoryModel> &categories)
{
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

template<class T>
QCoro::Task<> AdminProvider::_change(ListOf<T> list, Request<T> request, Patch patch, QString id,
                                     Reload reload, std::function<void(QList<T> &)> sort)
{
    Operation operation(*this, _flags());
    try {
        const T record = co_await request();
        if (operation.stale())
            co_return;
        QList<T> patched = patch == Patch::putFirst ? listpatch::putFirst(this->*list, record)
                                                    : listpatch::replaceById(this->*list, id, record);
        if (sort)
            sort(patched);
        this->*list = std::move(patched);
        _changed(&(this->*list));
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
    // The change is made; a reload that fails is recorded without undoing that.
    switch (reload) {
    case Reload::nothing:
        break;
    case Reload::dashboard:
        co_await operation.reloadAfterChange(
            &_dashboard, [this] { return _tracked(Held::dashboard, _repository.getDashboard()); },
            OnFailure::record);
        break;
    case Reload::drivers:
        co_await operation.reloadAfterChange(
            &_drivers, [this] { return _tracked(Held::drivers, _repository.listDrivers()); },
            OnFailure::record);
        break;
    }
}

template<class T> QCoro::Task<T> AdminProvider::_tracked(Held held, QCoro::Task<T> request)
{
    const quint64 session = _heldSession;
    _started[size_t(held)] = true;
    _loadErrors[size_t(held)].reset();
    try {
        T answer = co_await std::move(request);
        if (session == _heldSession)
            _settle(held, nullptr);
        co_return answer;
    } catch (...) {
        if (session == _heldSession)
            _settle(held, std::current_exception());
        throw;
    }
}

void AdminProvider::_settle(Held held, const std::exception_ptr &failure)
{
    if (failure) {
        _loadErrors[size_t(held)] = ProviderBase::_failureText(failure);
        return;
    }
    _loadErrors[size_t(held)].reset();
    _answered[size_t(held)] = true;
}

std::optional<QString> AdminProvider::loadError(Held held) const
{
    return _loadErrors[size_t(held)];
}

template<class T>
QCoro::Task<> AdminProvider::_delete(ListOf<T> list, QString id, std::function<QCoro::Task<>()> request)
{
    Operation operation(*this, _flags());
    try {
        co_await request();
        if (operation.stale())
            co_return;
        this->*list = listpatch::removeById(this->*list, id);
        _changed(&(this->*list));
    } catch (...) {
        operation.fail(OnFailure::recordAndPass);
    }
}

// Loads.

QCoro::Task<> AdminProvider::loadCustomers()
{
    return _load(_flags(), &_customers, OnFailure::record,
                 [this] { return _tracked(Held::customers, _repository.listCustomers()); });
}

QCoro::Task<> AdminProvider::loadMerchants()
{
    return _load(_flags(), &_merchants, OnFailure::record,
                 [this] { return _tracked(Held::merchants, _repository.listMerchants()); });
}

QCoro::Task<> AdminProvider::loadOrders()
{
    return _load(_flags(), &_orders, OnFailure::record,
                 [this] { return _tracked(Held::orders, _repository.listOrders()); });
}

QCoro::Task<> AdminProvider::loadRefunds()
{
    return _load(_flags(), &_refunds, OnFailure::record,
                 [this] { return _tracked(Held::refunds, _repository.listRefunds()); });
}

QCoro::Task<> AdminProvider::loadPayouts()
{
    return _load(_flags(), &_payouts, OnFailure::record,
                 [this] { return _tracked(Held::payouts, _repository.listPayouts()); });
}

QCoro::Task<> AdminProvider::loadSupportTickets()
{
    return _load(_flags(), &_supportTickets, OnFailure::record,
                 [this] { return _tracked(Held::supportTickets, _repository.listSupportTickets()); });
}

QCoro::Task<> AdminProvider::loadCategories()
{
    return _load(_flags(), &_categories, OnFailure::record,
                 [this] { return _tracked(Held::categories, _repository.listCategories()); });
}

QCoro::Task<> AdminProvider::loadBrands()
{
    return _load(_flags(), &_brands, OnFailure::record,
                 [this] { return _tracked(Held::brands, _repository.listBrands()); });
}

QCoro::Task<> AdminProvider::loadCoupons()
{
    return _load(_flags(), &_coupons, OnFailure::record,
                 [this] { return _tracked(Held::coupons, _repository.listCoupons()); });
}

QCoro::Task<> AdminProvider::loadShipments()
{
    return _load(_flags(), &_shipments, OnFailure::record,
                 [this] { return _tracked(Held::shipments, _repository.listShipments()); });
}

QCoro::Task<> AdminProvider::loadDrivers()
{
    return _load(_flags(), &_drivers, OnFailure::record,
                 [this] { return _tracked(Held::drivers, _repository.listDrivers()); });
}

QCoro::Task<> AdminProvider::loadOrderCompanies()
{
    return _load(_flags(), &_orderCompanies, OnFailure::record,
                 [this] { return _tracked(Held::orderCompanies, _repository.listOrderCompanies()); });
}

QCoro::Task<> AdminProvider::loadDriverApplications()
{
    return _load(_flags(), &_driverApplications, OnFailure::record,
                 [this] { return _tracked(Held::driverApplications, _repository.listDriverApplications()); });
}

QCoro::Task<> AdminProvider::loadDeliveryZones()
{
    return _load(_flags(), &_deliveryZones, OnFailure::record,
                 [this] { return _tracked(Held::deliveryZones, _repository.listDeliveryZones()); });
}

QCoro::Task<> AdminProvider::loadAdCampaigns()
{
    return _load(_flags(), &_adCampaigns, OnFailure::record,
                 [this] { return _tracked(Held::adCampaigns, _repository.listAdCampaigns()); });
}

QCoro::Task<> AdminProvider::loadCatalogue()
{
    if (_catalogueLoad.running()) {
        co_await _catalogueLoad.join();
        co_return;
    }
    const JoinedLoad::Run run = _catalogueLoad.start();
    Operation operation(*this, _flags());
    const quint64 asked = _asking();
    auto [categories, merchants, brands]
        = co_await whenEachSettled(_tracked(Held::categories, _repository.listCategories()),
                                   _tracked(Held::merchants, _repository.listMerchants()),
                                   _tracked(Held::brands, _repository.listBrands()));
    if (operation.stale())
        co_return;
    // Each list is its own load: one that failed keeps its value, the others are taken.
    std::exception_ptr firstFailure;
    const auto take = [&firstFailure, asked, this](auto &settled, auto &list) {
        if (settled.failed()) {
            if (!firstFailure)
                firstFailure = settled.failure();
            return;
        }
        auto answer = settled.take();
        if (_current(&list, asked))
            list = std::move(answer);
    };
    take(categories, _categories);
    take(merchants, _merchants);
    take(brands, _brands);
    operation.markChanged();
    if (firstFailure)
        operation.fail(OnFailure::record, firstFailure);
}

QCoro::Task<> AdminProvider::refreshAll(LoadPolicy policy)
{
    if (_refreshedFresh.spares(policy))
        co_return;
    if (_refreshing.running()) {
        co_await _refreshing.join();
        co_return;
    }
    const JoinedLoad::Run run = _refreshing.start();
    for (int held = int(Held::dashboard); held <= int(Held::adCampaigns); ++held) {
        _started[size_t(held)] = true;
        _loadErrors[size_t(held)].reset();
    }
    Operation operation(*this, _flags());
    const quint64 asked = _asking();
    // Fresh again only once this refresh has stored everything.
    _refreshedFresh.forget();
    QList<std::pair<Held, std::exception_ptr>> failures;
    try {
        // Asked together; the answers are taken in this order, so the failure reported
        // is the first in it, and nothing is assigned unless all of them arrived.
        auto [dashboard, customers, merchants, orders, refunds, payouts, supportTickets, categories, brands,
              coupons, shipments, drivers, orderCompanies, driverApplications, deliveryZones, adCampaigns]
            = co_await whenEachSettled(
                _repository.getDashboard(), _repository.listCustomers(), _repository.listMerchants(),
                _repository.listOrders(), _repository.listRefunds(), _repository.listPayouts(),
                _repository.listSupportTickets(), _repository.listCategories(), _repository.listBrands(),
                _repository.listCoupons(), _repository.listShipments(), _repository.listDrivers(),
                _repository.listOrderCompanies(), _repository.listDriverApplications(),
                _repository.listDeliveryZones(), _repository.listAdCampaigns());
        if (operation.stale())
            co_return;
        const auto note = [&failures](Held held, const auto &settled) {
            if (settled.failed())
                failures.append({ held, settled.failure() });
        };
        note(Held::customers, customers);
        note(Held::merchants, merchants);
        note(Held::orders, orders);
        note(Held::refunds, refunds);
        note(Held::payouts, payouts);
        note(Held::supportTickets, supportTickets);
        note(Held::categories, categories);
        note(Held::brands, brands);
        note(Held::coupons, coupons);
        note(Held::shipments, shipments);
        note(Held::drivers, drivers);
        note(Held::orderCompanies, orderCompanies);
        note(Held::driverApplications, driverApplications);
        note(Held::deliveryZones, deliveryZones);
        note(Held::adCampaigns, adCampaigns);
        AdminDashboardModel newDashboard = dashboard.take();
        QList<AdminCustomerModel> newCustomers = customers.take();
        QList<AdminMerchantModel> newMerchants = merchants.take();
        QList<AdminOrderModel> newOrders = orders.take();
        QList<AdminRefundModel> newRefunds = refunds.take();
        QList<AdminPayoutModel> newPayouts = payouts.take();
        QList<AdminSupportTicketModel> newSupportTickets = supportTickets.take();
        QList<AdminCategoryModel> newCategories = categories.take();
        QList<AdminBrandModel> newBrands = brands.take();
        QList<AdminCouponModel> newCoupons = coupons.take();
        QList<AdminShipmentModel> newShipments = shipments.take();
        QList<AdminDriverModel> newDrivers = drivers.take();
        QList<AdminOrderCompanyModel> newOrderCompanies = orderCompanies.take();
        QList<DriverApplicationSummary> newDriverApplications;
        try {
            newDriverApplications = driverApplications.take();
        } catch (const ApiException &error) {
            // A backend without the driver application workflow has no applications;
            // the console must still load everything else.
            if (error.statusCode() != 501)
                throw;
        }
        QList<AdminDeliveryZoneModel> newDeliveryZones = deliveryZones.take();
        QList<AdminAdCampaignModel> newAdCampaigns = adCampaigns.take();

        // A list changed since these were asked keeps its newer records.
        const auto put = [asked, this](auto &member, auto &&answer) {
            if (_current(&member, asked))
                member = std::move(answer);
        };
        put(_dashboard, newDashboard);
        put(_customers, newCustomers);
        put(_merchants, newMerchants);
        put(_orders, newOrders);
        put(_refunds, newRefunds);
        put(_payouts, newPayouts);
        put(_supportTickets, newSupportTickets);
        put(_categories, newCategories);
        put(_brands, newBrands);
        put(_coupons, newCoupons);
        put(_shipments, newShipments);
        put(_drivers, newDrivers);
        put(_orderCompanies, newOrderCompanies);
        put(_driverApplications, newDriverApplications);
        put(_deliveryZones, newDeliveryZones);
        put(_adCampaigns, newAdCampaigns);
        for (int held = int(Held::dashboard); held <= int(Held::adCampaigns); ++held)
            _settle(Held(held), nullptr);
        _refreshedFresh.markLoaded();
    } catch (...) {
        // Each list that failed has its own failure; the figures, which only this loads,
        // were not taken either way.
        if (!operation.stale()) {
            for (const auto &[held, failure] : failures)
                _settle(held, failure);
            _settle(Held::dashboard, std::current_exception());
        }
        operation.fail(OnFailure::record);
    }
}

QCoro::Task<> AdminProvider::loadBroadcastAudience()
{
    Operation operation(*this, _flags());
    // Only the latest load's answer counts: an older one arriving later would bring back
    // lists the newer one already replaced.
    const quint64 generation = ++_audienceGeneration;
    const quint64 asked = _asking();
    try {
        auto [customers, merchants, drivers, orderCompanies]
            = co_await whenAllSettled(_tracked(Held::customers, _repository.listCustomers()),
                                      _tracked(Held::merchants, _repository.listMerchants()),
                                      _tracked(Held::drivers, _repository.listDrivers()),
                                      _tracked(Held::orderCompanies, _repository.listOrderCompanies()));
        if (operation.stale() || generation != _audienceGeneration)
            co_return;
        if (_current(&_customers, asked))
            _customers = std::move(customers);
        if (_current(&_merchants, asked))
            _merchants = std::move(merchants);
        if (_current(&_drivers, asked))
            _drivers = std::move(drivers);
        if (_current(&_orderCompanies, asked))
            _orderCompanies = std::move(orderCompanies);
    } catch (...) {
        // An overtaken load's failure says nothing about the lists now held.
        if (generation == _audienceGeneration)
            operation.fail(OnFailure::record);
    }
}

// Lookups.

QCoro::Task<AdminCustomerDetailModel> AdminProvider::getCustomerDetail(QString customerId)
{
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
    return _change<AdminMerchantModel>(
        &AdminProvider::_merchants,
        [=, this] {
            return _repository.updateMerchant(merchantId, status, kycReviewStatus, kycReviewNotes,
                                              payoutVerified, canAddProduct, canChatWithCustomer,
                                              canSellOnDebt);
        },
        Patch::replace, merchantId, Reload::dashboard);
}

QCoro::Task<> AdminProvider::banMerchant(QString merchantId)
{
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
    return _change<DriverApplicationSummary>(
        &AdminProvider::_driverApplications,
        [=, this] { return _repository.reviewDriverApplication(applicationId, decision, notes); },
        Patch::replace, applicationId, Reload::drivers);
}

QCoro::Task<> AdminProvider::createBrand(QString merchantId, QString name, QString status)
{
    return _change<AdminBrandModel>(
        &AdminProvider::_brands, [=, this] { return _repository.createBrand(merchantId, name, status); },
        Patch::putFirst, QString(), Reload::nothing, sortBrandsByName);
}

QCoro::Task<> AdminProvider::updateBrand(QString brandId, QString merchantId, QString name, QString status)
{
    return _change<AdminBrandModel>(
        &AdminProvider::_brands,
        [=, this] { return _repository.updateBrand(brandId, merchantId, name, status); }, Patch::replace,
        brandId, Reload::nothing, sortBrandsByName);
}

QCoro::Task<> AdminProvider::createCategory(QString nameAr, QString nameKu, QString nameEn, QString slug,
                                            qint64 sortOrder, bool isActive, std::optional<QString> parentId)
{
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
    return _change<AdminCouponModel>(
        &AdminProvider::_coupons,
        [=, this] {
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
    _refreshedFresh.forget();
    _dashboard = AdminDashboardModel();
    _customers.clear();
    _merchants.clear();
    _orders.clear();
    _refunds.clear();
    _payouts.clear();
    _supportTickets.clear();
    _categories.clear();
    _brands.clear();
    _coupons.clear();
    _shipments.clear();
    _drivers.clear();
    _orderCompanies.clear();
    _driverApplications.clear();
    _deliveryZones.clear();
    _adCampaigns.clear();
    _refreshing.forget();
    _catalogueLoad.forget();
    _loading.set(false);
    _errorMessage.reset();
    _lastFailure.reset();
    _loadErrors.fill(std::nullopt);
    _answered.fill(false);
    _started.fill(false);
    ++_heldSession;
}

QString AdminProvider::_failureText(const std::exception_ptr &failure) const
{
    FailureKind kind;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        kind = { error.statusCode(), error.isNetworkError() };
    } catch (...) { }
    _lastFailure = kind;
    return ProviderBase::_failureText(failure);
}
