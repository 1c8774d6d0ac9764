#pragma once

#include "classes/models/catalog/product_detail.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class AppBar;
class AppCard;
class CardStrip;
class FabricColorSwatch;
class NetworkImage;
class PageStates;
class PrimaryButton;
class ProgressSpinner;
class QLabel;
class QPushButton;
class QToolButton;
class StarRow;
class ToneIcon;
class Pill;
class FlowLayout;

// The page of one product and the start of the purchase road: its pictures, type
// details, price (of the chosen variant), rating, store, description, promotional video,
// variants, and the shopping block (wishlist, quantity and "add to cart", or a price
// quote for products sold by request), then the store's other products and related
// ones. It keeps its own copy of the product it loaded, so another product page that
// loads meanwhile changes nothing here; a failed load shows the error with a retry.
// "Add to cart" is disabled while its request runs, so one press adds one line.
// Parts: "productImage", "productImagePlaceholder", "productThumbnails", "productTitle",
// "productSwatch", "productCollection", "productPattern", "productSponge", "productPrice",
// "productDebt", "productStars", "productRating", "productSeeReviews", "productStore"
// (with "productStoreName"), "productDescription", "productVideo", "productVariants"
// (chips "productVariant"), "productStock", "productChat", "productRestricted",
// "productSave", "productQuote", "productQuantityRow" with "productMinus",
// "productQuantity", "productPlus", "productAddToCart", "productStoreStrip",
// "productRelated", the app bar's "productHeart"; states "productLoading",
// "productError".
class ProductDetailScreen : public Screen
{
    Q_OBJECT

public:
    explicit ProductDetailScreen(QString slug, QWidget *parent = nullptr);

    const QString &slug() const { return _slug; }
    const std::optional<QString> &selectedVariantId() const { return _selectedVariantId; }
    int quantity() const { return _quantity; }
    int selectedImageIndex() const { return _selectedImageIndex; }

    // The unit price shown: the chosen variant's sale price when above 0, else its
    // price; without a variant, the product's current price.
    static qint64 shownPrice(const ProductDetail &product, const std::optional<QString> &variantId);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _addToCart();
    QCoro::Task<> _chat();
    QCoro::Task<> _openVideo();
    QCoro::Task<> _saveForLater(bool needsAccount);
    QCoro::Task<> _requestQuote();
    void _openProduct(const QString &slug);
    void _bindVariants(const ProductDetail &product);

    QString _slug;
    std::optional<ProductDetail> _product;
    std::optional<QString> _loadError;
    bool _loading = false;
    bool _adding = false;
    std::optional<QString> _selectedVariantId;
    bool _variantChosen = false;
    int _selectedImageIndex = 0;
    int _quantity = 1;

    AppBar *_appBar = nullptr;
    QToolButton *_heart = nullptr;
    PageStates *_states = nullptr;
    NetworkImage *_image = nullptr;
    QWidget *_imagePlaceholder = nullptr;
    CardStrip *_thumbnails = nullptr;
    QLabel *_title = nullptr;
    FabricColorSwatch *_swatch = nullptr;
    QLabel *_collection = nullptr;
    QLabel *_pattern = nullptr;
    QLabel *_sponge = nullptr;
    QLabel *_price = nullptr;
    Pill *_debt = nullptr;
    StarRow *_stars = nullptr;
    QLabel *_rating = nullptr;
    QPushButton *_seeReviews = nullptr;
    NetworkImage *_storeLogo = nullptr;
    ToneIcon *_storeIcon = nullptr;
    QLabel *_storeName = nullptr;
    QLabel *_storeProfile = nullptr;
    QLabel *_visitStore = nullptr;
    ToneIcon *_storeChevron = nullptr;
    AppCard *_storeCard = nullptr;
    QLabel *_description = nullptr;
    QPushButton *_video = nullptr;
    QWidget *_variantsSection = nullptr;
    QLabel *_variantsHeading = nullptr;
    QWidget *_variantChips = nullptr;
    FlowLayout *_variantFlow = nullptr;
    QString _boundVariantsFor;
    QLabel *_stock = nullptr;
    QPushButton *_chatButton = nullptr;
    ProgressSpinner *_chatSpinner = nullptr;
    QWidget *_restricted = nullptr;
    QLabel *_restrictedText = nullptr;
    QWidget *_shopping = nullptr;
    QPushButton *_save = nullptr;
    PrimaryButton *_quote = nullptr;
    QWidget *_quantityRow = nullptr;
    QLabel *_quantityLabel = nullptr;
    QToolButton *_minus = nullptr;
    QLabel *_quantityValue = nullptr;
    QToolButton *_plus = nullptr;
    PrimaryButton *_addToCartButton = nullptr;
    QWidget *_storeSection = nullptr;
    QLabel *_storeHeading = nullptr;
    CardStrip *_storeStrip = nullptr;
    QWidget *_relatedSection = nullptr;
    QLabel *_relatedHeading = nullptr;
    CardStrip *_related = nullptr;
};
