/*
 * Maps cart actions to requests and reads each answer into a CartModel. No cart is held here, so
 * callers replace their copy with the returned one. Removing a line is the one change that takes
 * two requests, since its cart comes from a separate read.
 */
#include "apis/cart_api.h"

#include "apis/support/json_body.h"
#include "services/network/api_client.h"
#include "utils/helpers/path_segment.h"

using namespace Qt::StringLiterals;

namespace {

// Used for both changing and removing a line; line "7" gives "cart/items/7/".
QString linePath(const QString &lineId)
{
    return u"cart/items/"_s + pathSegment(lineId) + u'/';
}

} // namespace

CartApi::CartApi(ApiClient &client)
    : _client(client)
{ }

QCoro::Task<CartModel> CartApi::getCart()
{
    co_return CartModel::fromJson(co_await _client.getMap(u"cart/"_s));
}

QCoro::Task<CartModel> CartApi::addItem(QString productId, int quantity, std::optional<QString> variantId)
{
    // An empty variant id is treated like an absent one: the key stays in the body with null.
    const QJsonObject body = JsonBody()
                                 .always("product_id", productId)
                                 .nullWhenEmpty("variant_id", variantId)
                                 .always("quantity", quantity)
                                 .object();
    co_return CartModel::fromJson(co_await _client.postMap(u"cart/items/"_s, body));
}

QCoro::Task<CartModel> CartApi::updateItem(QString lineId, int quantity)
{
    const QJsonObject body = JsonBody().always("quantity", quantity).object();
    co_return CartModel::fromJson(co_await _client.patchMap(linePath(lineId), body));
}

QCoro::Task<CartModel> CartApi::removeItem(QString lineId)
{
    // The order matters: the cart is read only after the delete has succeeded. If that read fails,
    // the caller gets a failure although the line is already gone.
    co_await _client.deleteRequest(linePath(lineId));
    co_return co_await getCart();
}

QCoro::Task<CartModel> CartApi::applyCoupon(QString couponCode)
{
    const QJsonObject body = JsonBody().always("coupon_code", couponCode).object();
    co_return CartModel::fromJson(co_await _client.postMap(u"cart/apply-coupon/"_s, body));
}

QCoro::Task<CartModel> CartApi::removeCoupon()
{
    co_return CartModel::fromJson(co_await _client.postMap(u"cart/remove-coupon/"_s));
}
