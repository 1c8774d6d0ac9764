#pragma once

#include "classes/models/cart/cart_model.h"
#include "providers/base/busy_flag.h"
#include "providers/base/provider_base.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class CartRepository;

// The last copy of the customer's cart that the server sent, for the product page, the
// cart, the checkout and the shell's badge. Every operation notifies twice (busy on,
// busy off with the new cart). A failed load keeps the previous cart and its text in
// loadError() (cleared when a load starts or succeeds); changing a quantity and removing
// a line drop a failure (the previous cart stays); adding and the coupon operations
// raise it, after the flag is down. Arguments go to the server unchecked: the server decides. A change's
// answer is the cart the server holds after it; a load asked before that answer came is
// asked again, so its older copy never takes the change back (a coupon just applied).
// reset() (when the signed-in user changes) gives the empty cart, not busy, no load
// asked for, no error.
class CartProvider : public ProviderBase
{
    Q_OBJECT

public:
    CartProvider(CartRepository &repository, PerUserProviders &perUser, QObject *parent = nullptr);

    // Never absent: the empty cart in "IQD" until the server sends one.
    const CartModel &cart() const { return _cart; }
    bool isBusy() const { return _busy.value(); }
    // Whether a load was asked for since the user signed in.
    bool hasStarted() const { return _started; }
    const std::optional<QString> &loadError() const { return _loadError; }
    // Units in the cart, not lines.
    qint64 itemCount() const;

    QCoro::Task<> loadCart();
    QCoro::Task<> addItem(QString productId, int quantity, std::optional<QString> variantId);
    QCoro::Task<> updateQuantity(QString lineId, int quantity);
    QCoro::Task<> removeItem(QString lineId);
    QCoro::Task<> applyCoupon(QString couponCode);
    QCoro::Task<> removeCoupon();
    // After an order has been placed: the empty cart, one notification, no request.
    void clearLocally();

private:
    void _clearUserState() override;
    // A change made on the server: its answer, the new cart, is written and marked as a
    // change; one that another change overtook reads the cart again. Never sent twice.
    template<class Request> QCoro::Task<> _change(OnFailure rule, Request request);

    CartRepository &_repository;
    CartModel _cart;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
    bool _started = false;
    std::optional<QString> _loadError;
};
