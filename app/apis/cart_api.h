#pragma once

#include "classes/models/cart/cart_model.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class ApiClient;

// The customer's cart on the server. Every change answers with the whole cart.
class CartApi
{
public:
    explicit CartApi(ApiClient &client);

    // GET "cart/".
    QCoro::Task<CartModel> getCart();
    // POST "cart/items/" with "product_id", "variant_id" (JSON null without a variant)
    // and "quantity".
    QCoro::Task<CartModel> addItem(QString productId, int quantity, std::optional<QString> variantId);
    // PATCH "cart/items/<line id>/" with "quantity".
    QCoro::Task<CartModel> updateItem(QString lineId, int quantity);
    // DELETE "cart/items/<line id>/", then the cart read again.
    QCoro::Task<CartModel> removeItem(QString lineId);
    // POST "cart/apply-coupon/" with "coupon_code".
    QCoro::Task<CartModel> applyCoupon(QString couponCode);
    // POST "cart/remove-coupon/" without a body.
    QCoro::Task<CartModel> removeCoupon();

private:
    ApiClient &_client;
};
