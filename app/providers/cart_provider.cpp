#include "providers/cart_provider.h"

#include "repositories/cart_repository.h"
#include "providers/base/provider_frame.h"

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
    return _takeCart([this] { return _repository.getCart(); }, OnFailure::drop);
}

QCoro::Task<> CartProvider::addItem(QString productId, int quantity, std::optional<QString> variantId)
{
    // A refusal passes on, also the server's refusal of a second store's product, with
    // its message.
    return _takeCart(
        [this, productId = std::move(productId), quantity, variantId = std::move(variantId)] {
            return _repository.addItem(productId, quantity, variantId);
        },
        OnFailure::pass);
}

QCoro::Task<> CartProvider::updateQuantity(QString lineId, int quantity)
{
    return _takeCart(
        [this, lineId = std::move(lineId), quantity] { return _repository.updateItem(lineId, quantity); },
        OnFailure::drop);
}

QCoro::Task<> CartProvider::removeItem(QString lineId)
{
    return _takeCart([this, lineId = std::move(lineId)] { return _repository.removeItem(lineId); },
                     OnFailure::drop);
}

QCoro::Task<> CartProvider::applyCoupon(QString couponCode)
{
    return _takeCart(
        [this, couponCode = std::move(couponCode)] { return _repository.applyCoupon(couponCode); },
        OnFailure::pass);
}

QCoro::Task<> CartProvider::removeCoupon()
{
    return _takeCart([this] { return _repository.removeCoupon(); }, OnFailure::pass);
}

QCoro::Task<> CartProvider::_takeCart(std::function<QCoro::Task<CartModel>()> request, OnFailure onFailure)
{
    const quint64 session = _session;
    ProviderFrame frame(_busy);
    try {
        CartModel cart = co_await request();
        if (frame.handOverIfStale(session, _session))
            co_return;
        _cart = std::move(cart);
    } catch (...) {
        frame.handOverIfStale(session, _session);
        frame.fail(onFailure);
    }
}

void CartProvider::clearLocally()
{
    _cart = CartModel::empty();
    notifyListeners();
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
