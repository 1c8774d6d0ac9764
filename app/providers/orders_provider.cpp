/*
 * Loads a list of orders and a checkout summary through the repository, and patches single orders
 * into the list. The methods that patch after a request share one shape: open an Operation on the
 * busy flag, await the answer, leave the list alone if a reset made the operation stale, else
 * patch _orders, report it with _changed and call markChanged. Those with a result return it even
 * when stale. applyLocalUpdate makes no request and has no Operation, so it notifies by itself.
 */
#include "providers/orders_provider.h"

#include "repositories/orders_repository.h"
#include "utils/helpers/list_patch.h"

OrdersProvider::OrdersProvider(OrdersRepository &repository, PerUserProviders &perUser, QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

QCoro::Task<> OrdersProvider::loadOrders()
{
    // Set on asking, not on success, so hasStarted() is already true while the first load runs and
    // stays true if it fails.
    _started = true;
    return _load(Flags(_busy, _ordersError), &_orders, OnFailure::record,
                 [this] { return _repository.listCustomerOrders(); });
}

QCoro::Task<std::optional<OrderModel>> OrdersProvider::refreshOrder(QString orderId)
{
    Operation operation(*this, _busy);
    std::optional<OrderModel> order;
    try {
        order = co_await _repository.trackOrder(orderId);
        if (operation.stale())
            co_return order;
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, *order);
        _changed(&_orders);
        // The busy flag does not fall here while another operation still holds it; this mark is
        // what gets the patched list announced at this operation's own end.
        operation.markChanged();
    } catch (...) {
        // The failure goes no further: `order` is still empty, and the caller gets that as the
        // sign of it.
        operation.fail(OnFailure::drop);
    }
    co_return order;
}

QCoro::Task<OrderModel> OrdersProvider::loadOrder(QString orderId)
{
    Operation operation(*this, _busy);
    std::optional<OrderModel> order;
    try {
        order = co_await _repository.trackOrder(orderId);
    } catch (...) {
        // Must raise the failure, since the code below dereferences `order`, which a failed
        // request leaves empty.
        operation.fail(OnFailure::pass);
    }
    if (!operation.stale()) {
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, *order);
        _changed(&_orders);
        operation.markChanged();
    }
    co_return *order;
}

QCoro::Task<> OrdersProvider::buildCheckoutSummary(QString addressId, QString couponCode,
                                                   QString deliveryMethod, QString paymentMethod)
{
    // This function is no coroutine and returns while the request may still be running, so the
    // strings are moved into the lambda; references to the parameters would dangle.
    return _load(_busy, &_checkoutSummary, OnFailure::pass,
                 [this, addressId = std::move(addressId), couponCode = std::move(couponCode),
                  deliveryMethod = std::move(deliveryMethod), paymentMethod = std::move(paymentMethod)] {
                     return _repository.buildCheckoutSummary(addressId, couponCode, deliveryMethod,
                                                             paymentMethod);
                 });
}

QCoro::Task<QList<OrderModel>> OrdersProvider::createOrder(QString addressId, QString couponCode,
                                                           QString deliveryMethod, QString notes,
                                                           QString paymentMethod)
{
    Operation operation(*this, _busy);
    QList<OrderModel> created;
    try {
        created
            = co_await _repository.createOrder(addressId, couponCode, deliveryMethod, notes, paymentMethod);
        // The orders are placed whether or not the user changed, so the caller still learns of
        // them; only the list, which now belongs to the next user, is spared.
        if (operation.stale())
            co_return created;
        _orders = listpatch::moveToFront(_orders, created);
        _changed(&_orders);
        operation.markChanged();
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
    co_return created;
}

QCoro::Task<> OrdersProvider::confirmReceipt(QString orderId)
{
    Operation operation(*this, _busy);
    try {
        const std::optional<OrderModel> order = co_await _repository.confirmReceipt(orderId);
        if (operation.stale())
            co_return;
        if (order) {
            // Only replaces: an order that is not listed is not added, whereas rateDriver puts
            // such an order first.
            _orders = listpatch::replaceById(_orders, orderId, *order);
            _changed(&_orders);
            operation.markChanged();
        }
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
}

QCoro::Task<OrderModel> OrdersProvider::rateDriver(QString orderId, QString comment, int rating)
{
    Operation operation(*this, _busy);
    std::optional<OrderModel> order;
    try {
        order = co_await _repository.rateDriver(orderId, comment, rating);
        if (operation.stale())
            co_return *order;
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, *order);
        _changed(&_orders);
        operation.markChanged();
    } catch (...) {
        // Raises the failure, so the return below is reached only with an order to dereference.
        operation.fail(OnFailure::pass);
    }
    co_return *order;
}

QCoro::Task<RefundRequestModel> OrdersProvider::requestRefund(QString details, QString orderId,
                                                              QString orderItemId, QString reason)
{
    Operation operation(*this, _busy);
    std::optional<RefundRequestModel> refund;
    try {
        refund = co_await _repository.requestRefund(details, orderId, orderItemId, reason);
        if (operation.stale())
            co_return *refund;
        // Copies the listed order with only its refund requests exchanged: one that holds r1 ends
        // up with the new r2 before r1. If the order is not listed the list gains nothing, yet the
        // caller still gets the refund request.
        _orders = listpatch::updateById(_orders, orderId, [&refund](const OrderModel &order) {
            return order.copyWith({ .refundRequests = listpatch::putFirst(order.refundRequests, *refund) });
        });
        _changed(&_orders);
        operation.markChanged();
    } catch (...) {
        operation.fail(OnFailure::pass);
    }
    co_return *refund;
}

std::optional<OrderModel> OrdersProvider::orderById(const QString &orderId) const
{
    return listpatch::findById(_orders, orderId);
}

void OrdersProvider::applyLocalUpdate(const OrderModel &order)
{
    if (!listpatch::containsId(_orders, order.id))
        return;
    _orders = listpatch::replaceById(_orders, order.id, order);
    // Reported like a change from a server answer, so the list counts as newer than one asked for
    // before this update.
    _changed(&_orders);
    notifyListeners();
}

void OrdersProvider::_clearUserState()
{
    _orders.clear();
    _checkoutSummary.reset();
    _ordersError.reset();
    _started = false;
    // Lowered last because a change of this flag notifies, and listeners should then find the
    // orders, summary and error already cleared.
    _busy.set(false);
}
