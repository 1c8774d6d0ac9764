#include "providers/orders_provider.h"

#include "repositories/orders_repository.h"
#include "providers/base/provider_frame.h"
#include "utils/helpers/list_patch.h"

#include <QSignalBlocker>

OrdersProvider::OrdersProvider(OrdersRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
{ }

QCoro::Task<> OrdersProvider::loadOrders()
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    try {
        QList<OrderModel> orders = co_await _repository.listCustomerOrders();
        if (frame.handOverIfStale(session, _session))
            co_return;
        _orders = std::move(orders);
        frame.markChanged();
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<std::optional<OrderModel>> OrdersProvider::refreshOrder(QString orderId)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    std::optional<OrderModel> order;
    try {
        order = co_await _repository.trackOrder(orderId);
        if (frame.handOverIfStale(session, _session))
            co_return order;
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, *order);
        frame.markChanged();
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::drop);
    }
    co_return order;
}

QCoro::Task<> OrdersProvider::buildCheckoutSummary(QString addressId, QString couponCode,
                                                   QString deliveryMethod, QString paymentMethod)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    try {
        CheckoutSummaryModel summary
            = co_await _repository.buildCheckoutSummary(addressId, couponCode, deliveryMethod, paymentMethod);
        if (frame.handOverIfStale(session, _session))
            co_return;
        _checkoutSummary = std::move(summary);
        frame.markChanged();
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<QList<OrderModel>> OrdersProvider::createOrder(QString addressId, QString couponCode,
                                                           QString deliveryMethod, QString notes,
                                                           QString paymentMethod)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    QList<OrderModel> created;
    try {
        created
            = co_await _repository.createOrder(addressId, couponCode, deliveryMethod, notes, paymentMethod);
        if (frame.handOverIfStale(session, _session))
            co_return created;
        _orders = listpatch::moveToFront(_orders, created);
        frame.markChanged();
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::pass);
    }
    co_return created;
}

QCoro::Task<> OrdersProvider::confirmReceipt(QString orderId)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    try {
        const std::optional<OrderModel> order = co_await _repository.confirmReceipt(orderId);
        if (frame.handOverIfStale(session, _session))
            co_return;
        if (order) {
            _orders = listpatch::replaceById(_orders, orderId, *order);
            frame.markChanged();
        }
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<OrderModel> OrdersProvider::rateDriver(QString orderId, QString comment, int rating)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    std::optional<OrderModel> order;
    try {
        order = co_await _repository.rateDriver(orderId, comment, rating);
        if (frame.handOverIfStale(session, _session))
            co_return *order;
        _orders = listpatch::replaceOrPutFirst(_orders, orderId, *order);
        frame.markChanged();
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::pass);
    }
    co_return *order;
}

QCoro::Task<RefundRequestModel> OrdersProvider::requestRefund(QString details, QString orderId,
                                                              QString orderItemId, QString reason)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    std::optional<RefundRequestModel> refund;
    try {
        refund = co_await _repository.requestRefund(details, orderId, orderItemId, reason);
        if (frame.handOverIfStale(session, _session))
            co_return *refund;
        _orders = listpatch::updateById(_orders, orderId, [&refund](const OrderModel &order) {
            return order.copyWith({ .refundRequests = listpatch::putFirst(order.refundRequests, *refund) });
        });
        frame.markChanged();
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(OnFailure::pass);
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
    notifyListeners();
}

void OrdersProvider::reset()
{
    ++_session;
    {
        const QSignalBlocker quiet(this);
        _orders.clear();
        _checkoutSummary.reset();
        _busy.set(false);
    }
    notifyListeners();
}
