#pragma once

#include "classes/models/cart/cart_item_model.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AppCard;
class FabricColorSwatch;
class NetworkImage;
class QLabel;
class QToolButton;
class QVBoxLayout;

// One row of the cart's list: a store's heading or one of its lines.
struct CartEntry
{
    QString storeName; // a heading: the store's name ("" for the key "store")
    QString storeLogo;
    std::optional<CartItemModel> line; // a line; none for a heading
    bool operator==(const CartEntry &) const = default;
};

// A row of the cart: a store's heading (its logo or a stand-in, its name), or a line card
// with its picture, title, total, quantity and the buttons that change or remove it. The
// buttons ask through `onQuantity` / `onRemove` with the line bound last, so a row the list
// binds again asks for its new line. While the cart is busy the buttons are disabled, and a
// line of one cannot go lower.
// Parts: "cartStoreHeader" ("cartStoreName"), "cartLine" ("cartLineTitle", "cartLineTotal",
// "cartLineMinus", "cartLineQuantity", "cartLinePlus", "cartLineRemove").
class CartEntryRow : public QWidget
{
public:
    // What the row shows beyond the entry itself.
    struct Context
    {
        QString language;
        bool busy = false;
        bool dark = false;
        QString storeFallback;
        // A fabric line's quantity, "@count" for the number of meters.
        QString metersPattern;
        bool operator==(const Context &) const = default;
    };

    std::function<void(QString, qint64)> onQuantity;
    std::function<void(QString)> onRemove;

    explicit CartEntryRow(QWidget *parent = nullptr);

    void bind(const CartEntry &entry, const Context &context);

private:
    void _buildHeader(QVBoxLayout *column);
    QWidget *_buildLine();
    void _bindHeader(const CartEntry &entry, const Context &context);
    void _bindLine(const CartItemModel &line, const Context &context);

    QWidget *_header = nullptr;
    NetworkImage *_logo = nullptr;
    QWidget *_logoTile = nullptr;
    QLabel *_storeName = nullptr;
    AppCard *_card = nullptr;
    NetworkImage *_picture = nullptr;
    QWidget *_pictureTile = nullptr;
    FabricColorSwatch *_swatch = nullptr;
    QLabel *_title = nullptr;
    QLabel *_lineTotal = nullptr;
    QToolButton *_minus = nullptr;
    QLabel *_quantity = nullptr;
    QToolButton *_plus = nullptr;
    QToolButton *_remove = nullptr;
    QString _lineId;
    qint64 _shownQuantity = 0;
    std::optional<bool> _iconsDark;
};
