#include "providers/cart_provider.h"

#include "repositories/cart_repository.h"
#include "utils/helpers/holder_frame.h"

#include <QSignalBlocker>

CartProvider::CartProvider(CartRepository &repository, QObject *parent)
    : ChangeNotifier(parent)
    , _repository(repository)
{ }

qint64 CartProvider::itemCount() const
{
    qint64 count = 0;
    for (const CartItemModel &item : _cart.items)
        count += item.quantity;
    return count;
}

QCoro::Task<> CartProvider::loadCart()
{
    const quint64 session = _session;
    HolderFrame frame(_busy);
    try {
        CartModel cart = co_await _repository.getCart();
        if (_outdated(session, frame))
            co_return;
        _cart = std::move(cart);
    } catch (...) {
        _outdated(session, frame);
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> CartProvider::addItem(QString productId, int quantity, std::optional<QString> variantId)
{
    const quint64 session = _session;
    HolderFrame frame(_busy);
    try {
        CartModel cart = co_await _repository.addItem(productId, quantity, variantId);
        if (_outdated(session, frame))
            co_return;
        _cart = std::move(cart);
    } catch (...) {
        _outdated(session, frame);
        // Also the server's refusal of a second store's product, with its message.
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> CartProvider::updateQuantity(QString lineId, int quantity)
{
    const quint64 session = _session;
    HolderFrame frame(_busy);
    try {
        CartModel cart = co_await _repository.updateItem(lineId, quantity);
        if (_outdated(session, frame))
            co_return;
        _cart = std::move(cart);
    } catch (...) {
        _outdated(session, frame);
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> CartProvider::removeItem(QString lineId)
{
    const quint64 session = _session;
    HolderFrame frame(_busy);
    try {
        CartModel cart = co_await _repository.removeItem(lineId);
        if (_outdated(session, frame))
            co_return;
        _cart = std::move(cart);
    } catch (...) {
        _outdated(session, frame);
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> CartProvider::applyCoupon(QString couponCode)
{
    const quint64 session = _session;
    HolderFrame frame(_busy);
    try {
        CartModel cart = co_await _repository.applyCoupon(couponCode);
        if (_outdated(session, frame))
            co_return;
        _cart = std::move(cart);
    } catch (...) {
        _outdated(session, frame);
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> CartProvider::removeCoupon()
{
    const quint64 session = _session;
    HolderFrame frame(_busy);
    try {
        CartModel cart = co_await _repository.removeCoupon();
        if (_outdated(session, frame))
            co_return;
        _cart = std::move(cart);
    } catch (...) {
        _outdated(session, frame);
        frame.fail(OnFailure::pass);
    }
}

void CartProvider::clearLocally()
{
    _cart = CartModel::empty();
    notifyListeners();
}

bool CartProvider::_outdated(quint64 session, HolderFrame &frame)
{
    if (session == _session)
        return false;
    // Started for an earlier user: the holder and its flag belong to the new session.
    frame.handOver();
    return true;
}

void CartProvider::reset()
{
    ++_session;
    {
        const QSignalBlocker quiet(this);
        _cart = CartModel();
        _busy.set(false);
    }
    notifyListeners();
}
