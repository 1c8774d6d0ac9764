#include "providers/cart_provider.h"

#include "repositories/cart_repository.h"
#include "utils/helpers/holder_frame.h"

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
    HolderFrame frame(_busy);
    try {
        _cart = co_await _repository.getCart();
    } catch (...) {
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> CartProvider::addItem(QString productId, int quantity, std::optional<QString> variantId)
{
    HolderFrame frame(_busy);
    try {
        _cart = co_await _repository.addItem(productId, quantity, variantId);
    } catch (...) {
        // Also the server's refusal of a second store's product, with its message.
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> CartProvider::updateQuantity(QString lineId, int quantity)
{
    HolderFrame frame(_busy);
    try {
        _cart = co_await _repository.updateItem(lineId, quantity);
    } catch (...) {
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> CartProvider::removeItem(QString lineId)
{
    HolderFrame frame(_busy);
    try {
        _cart = co_await _repository.removeItem(lineId);
    } catch (...) {
        frame.fail(OnFailure::drop);
    }
}

QCoro::Task<> CartProvider::applyCoupon(QString couponCode)
{
    HolderFrame frame(_busy);
    try {
        _cart = co_await _repository.applyCoupon(couponCode);
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}

QCoro::Task<> CartProvider::removeCoupon()
{
    HolderFrame frame(_busy);
    try {
        _cart = co_await _repository.removeCoupon();
    } catch (...) {
        frame.fail(OnFailure::pass);
    }
}

void CartProvider::clearLocally()
{
    _cart = CartModel::empty();
    notifyListeners();
}
