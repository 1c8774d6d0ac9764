/*
 * Passes cart requests through and hands back the API's own task, with no coroutine frame, cache
 * or error handling in between, so a failure surfaces where the caller awaits the result.
 */
#pragma once

#include "apis/cart_api.h"

// Forwards every cart call to CartApi unchanged.
class CartRepository
{
public:
    explicit CartRepository(CartApi &api)
        : _api(api)
    { }

    QCoro::Task<CartModel> getCart() { return _api.getCart(); }
    QCoro::Task<CartModel> addItem(QString productId, int quantity, std::optional<QString> variantId)
    {
        return _api.addItem(std::move(productId), quantity, std::move(variantId));
    }
    QCoro::Task<CartModel> updateItem(QString lineId, int quantity)
    {
        return _api.updateItem(std::move(lineId), quantity);
    }
    QCoro::Task<CartModel> removeItem(QString lineId) { return _api.removeItem(std::move(lineId)); }
    QCoro::Task<CartModel> applyCoupon(QString couponCode) { return _api.applyCoupon(std::move(couponCode)); }
    QCoro::Task<CartModel> removeCoupon() { return _api.removeCoupon(); }

private:
    // Held by reference, so the CartApi must outlive this object.
    CartApi &_api;
};
