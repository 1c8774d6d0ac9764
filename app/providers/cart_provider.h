#pragma once

#include "classes/models/cart/cart_model.h"
#include "providers/base/busy_flag.h"
#include "utils/helpers/change_notifier.h"
#include "providers/base/provider_frame.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class CartRepository;

// The last copy of the customer's cart that the server sent, for the product page, the
// cart, the checkout and the shell's badge. Every operation notifies twice (busy on,
// busy off with the new cart). Loading, changing a quantity and removing a line drop a
// failure (the previous cart stays); adding and the coupon operations raise it, after
// the flag is down. Arguments go to the server unchecked: the server decides.
// Cleared by reset() when the signed-in user changes.
class CartProvider : public ChangeNotifier
{
    Q_OBJECT

public:
    explicit CartProvider(CartRepository &repository, QObject *parent = nullptr);

    // Never absent: the empty cart in "IQD" until the server sends one.
    const CartModel &cart() const { return _cart; }
    bool isBusy() const { return _busy.value(); }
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
    // The freshly made state (empty cart, not busy), one notification. An operation
    // started before it keeps its answer from the provider and leaves the flag alone; a
    // failure still reaches its caller by the operation's rule.
    void reset();

private:
    // The session moved on since the operation started: hands the flag over.
    // Raises the busy flag, sends `request` and takes the cart it answers; a failure is
    // treated by `onFailure`. An answer for an earlier user is dropped.
    QCoro::Task<> _takeCart(std::function<QCoro::Task<CartModel>()> request, OnFailure onFailure);

    CartRepository &_repository;
    CartModel _cart;
    BusyFlag _busy { *this, BusyFlag::Notify::everyCall };
    // Advanced by reset(): an operation writes its answer only while its session lasts.
    quint64 _session = 0;
};
