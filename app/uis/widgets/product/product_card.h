#pragma once

#include "classes/models/catalog/product_summary.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class AppCard;
class ElidedTextLabel;
class FabricColorSwatch;
class NetworkImage;
class ProductTypeBadge;
class QLabel;
class TapWidget;
class ToneIcon;
class WishlistProvider;

// The product tile of the customer's product lists: the cover picture with the wishlist
// heart over it, the store's badge (a link to its page) and the rating, the title, the
// product kind's badge and the price in the product's own currency. A tap anywhere but
// the heart and the store runs the tile's action. The heart follows WishlistProvider by
// itself; it works for guests too. Tiles are made once and bound again by the lists.
// Parts: "productCard" (the whole tile, tappable), "productCardImage",
// "productCardPlaceholder", "productCardHeart", "productCardStore",
// "productCardStoreName", "productCardRating", "productCardTitle", "productCardPrice",
// with a "fabricColorSwatch" or a "productTypeBadge" when the kind has one.
class ProductCard : public QWidget
{
    Q_OBJECT

public:
    // What a tile shows under the title for the product's kind.
    struct TypeBadge
    {
        enum class Kind { none, swatch, badge };
        Kind kind = Kind::none;
        QString icon; // a badge's icon
        QString text; // a badge's label, or the swatch's colour code
        bool operator==(const TypeBadge &) const = default;
    };
    static TypeBadge typeBadgeOf(const ProductSummary &product);

    explicit ProductCard(QWidget *parent = nullptr);
    ~ProductCard() override;

    // Shows `product` in `languageCode`; `onTap` runs on a tap of the tile (none: the
    // tile is shown without a link).
    void setProduct(const ProductSummary &product, const QString &languageCode, std::function<void()> onTap);
    const ProductSummary &product() const { return _product; }
    bool isSaved() const { return _saved; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _followWishlist();
    void _updateHeart();
    void _openStore();

    ProductSummary _product;
    QString _language;
    std::function<void()> _onTap;
    bool _saved = false;
    QPointer<WishlistProvider> _wishlist;
    QMetaObject::Connection _wishlistConnection;

    AppCard *_card = nullptr;
    QWidget *_imageArea = nullptr;
    NetworkImage *_image = nullptr;
    QWidget *_placeholder = nullptr;
    TapWidget *_heart = nullptr;
    TapWidget *_store = nullptr;
    NetworkImage *_logo = nullptr;
    ToneIcon *_storeIcon = nullptr;
    ElidedTextLabel *_storeName = nullptr;
    QWidget *_rating = nullptr;
    QLabel *_ratingText = nullptr;
    ElidedTextLabel *_title = nullptr;
    FabricColorSwatch *_swatch = nullptr;
    ProductTypeBadge *_badge = nullptr;
    QLabel *_price = nullptr;
};
