/*
 * Keeps one copy of the cart in step with the repository. loadCart() hands its request to _load(),
 * while the operations that change the cart on the server pass a request and a failure rule to
 * _change(), which stores the cart that comes back. Both paths identify the cart by its address,
 * &_cart, so that answers arriving out of order can be told apart.
 */
#include "providers/cart_provider.h"

#include "repositories/cart_repository.h"

CartProvider::CartProvider(CartRepository &repository, PerUserProviders &perUser, QObject *parent)
    : ProviderBase(perUser, parent)
    , _repository(repository)
{ }

qint64 CartProvider::itemCount() const
{
    qint64 count = 0;
    // Two lines with quantities 2 and 3 count as 5.
    for (const CartItemModel &item : _cart.items)
        count += item.quantity;
    return count;
}

QCoro::Task<> CartProvider::loadCart()
{
    _started = true;
    return _load(Flags(_busy, _loadError), &_cart, OnFailure::record,
                 [this] { return _repository.getCart(); });
}

// The request is taken by value, so its captured ids live in the coroutine frame until the answer
// arrives; a reference would dangle once addItem() has returned its task.
template<class Request> QCoro::Task<> CartProvider::_change(OnFailure rule, Request request)
{
    Operation operation(*this, _busy);
    bool overtaken = false;
    try {
        // Must be taken before the request goes out. If changes A and B are asked in that order
        // and B answers first, A finds itself overtaken and its cart is not stored.
        const quint64 asked = _asking();
        CartModel answer = co_await request();
        if (operation.stale())
            co_return;
        // Another change answered first with a newer cart: this answer may lack it, so the
        // cart is read again instead.
        overtaken = !_current(&_cart, asked);
        if (!overtaken)
            _cart = std::move(answer);
        // Runs for an overtaken answer too, because the server's cart has changed either way.
        _changed(&_cart);
        operation.markChanged();
    } catch (...) {
        operation.fail(rule);
    }
    if (overtaken)
        co_await operation.reloadAfterChange(
            &_cart, [this] { return _repository.getCart(); }, OnFailure::drop);
}

QCoro::Task<> CartProvider::addItem(QString productId, int quantity, std::optional<QString> variantId)
{
    // A refusal passes on, also the server's refusal of a second store's product, with
    // its message.
    return _change(OnFailure::pass,
                   [this, productId = std::move(productId), quantity, variantId = std::move(variantId)] {
                       return _repository.addItem(productId, quantity, variantId);
                   });
}

QCoro::Task<> CartProvider::updateQuantity(QString lineId, int quantity)
{
    // The task completes normally even after a refusal, so the caller cannot tell from it that the
    // quantity stayed as it was.
    return _change(OnFailure::drop, [this, lineId = std::move(lineId), quantity] {
        return _repository.updateItem(lineId, quantity);
    });
}

QCoro::Task<> CartProvider::removeItem(QString lineId)
{
    return _change(OnFailure::drop,
                   [this, lineId = std::move(lineId)] { return _repository.removeItem(lineId); });
}

QCoro::Task<> CartProvider::applyCoupon(QString couponCode)
{
    return _change(OnFailure::pass, [this, couponCode = std::move(couponCode)] {
        return _repository.applyCoupon(couponCode);
    });
}

QCoro::Task<> CartProvider::removeCoupon()
{
    return _change(OnFailure::pass, [this] { return _repository.removeCoupon(); });
}

void CartProvider::clearLocally()
{
    _cart = CartModel::empty();
    notifyListeners();
}

void CartProvider::_clearUserState()
{
    _cart = CartModel();
    _busy.set(false);
    _started = false;
    _loadError.reset();
}
