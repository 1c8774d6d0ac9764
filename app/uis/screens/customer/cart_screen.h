#pragma once

#include "classes/models/cart/cart_item_model.h"
#include "toolkit/screen.h"
#include "uis/widgets/cart/cart_entry_row.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class AppBar;
class AppCard;
class GuardedAction;
class PageStates;
class PrimaryButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RecordList;
class AppTextField;
struct CartModel;

// The signed-in customer's server cart: its lines grouped by store (a heading per store,
// in the order of each store's first line), the coupon, the totals (one block per
// currency when the cart holds several) and the way to the checkout. Every change goes
// to the server through the cart holder, whose answer replaces the whole cart; the page
// computes no amount itself. While a change of the cart runs, the lines' buttons are
// disabled, so a quick second press never asks twice for the same step.
// Parts: "cartList" (rows: "cartStoreHeader" / "cartLine" with "cartLineMinus",
// "cartLineQuantity", "cartLinePlus", "cartLineRemove", "cartLineTotal"),
// "cartCouponField", "cartCouponButton", "cartAppliedCoupon", "cartDiscount",
// "cartSubtotal", "cartDeliveryFee", "cartTotal", "cartCurrencyBlocks",
// "cartCurrencyNote", "cartCheckout"; states "cartLoading", "cartEmpty".
class CartScreen : public Screen
{
    Q_OBJECT

public:
    // One row of the list: a store's heading or one of its lines.
    using Entry = CartEntry;

    // The rows for `items`: per store (by id; lines without one form one group), a
    // heading named after its first line, then the store's lines in cart order.
    static QList<Entry> groupByMerchant(const QList<CartItemModel> &items);

    explicit CartScreen(QWidget *parent = nullptr);

    RecordList *list() const { return _list; }

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QWidget *_buildCoupon();
    QWidget *_buildTotals();
    void _showCoupon(const CartModel &cart);
    void _showTotals(const CartModel &cart);
    void _fillCurrencyBlocks(const CartModel &cart);
    void _changeQuantity(const QString &lineId, qint64 quantity);
    void _remove(const QString &lineId);
    QCoro::Task<> _couponPressed();

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    QLabel *_couponHeading = nullptr;
    AppTextField *_couponField = nullptr;
    QPushButton *_couponButton = nullptr;
    GuardedAction *_couponAction = nullptr;
    QLabel *_appliedCoupon = nullptr;
    QLabel *_discount = nullptr;
    QWidget *_plainTotals = nullptr;
    QLabel *_subtotal = nullptr;
    QLabel *_deliveryFee = nullptr;
    QLabel *_total = nullptr;
    QWidget *_currencyBlocks = nullptr;
    QVBoxLayout *_currencyBlocksLayout = nullptr;
    QLabel *_currencyNote = nullptr;
    PrimaryButton *_checkout = nullptr;
};
