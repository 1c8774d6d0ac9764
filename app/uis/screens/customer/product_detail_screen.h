#pragma once

#include "classes/models/catalog/product_detail.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class AppBar;
class CartProvider;
class ChatProvider;
class GuardedAction;
class PageStates;
class ProductGallery;
class ProductHeadline;
class ProductPurchasePanel;
class ProductStoreCard;
class ProductStripSection;
class ProductVariantPicker;
class ProgressSpinner;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class UrlLauncher;

// The page of one product and the start of the purchase road: its pictures, type
// details, price (of the chosen variant), rating, store, description, promotional video,
// variants, and the shopping block (wishlist, quantity and "add to cart", or a price
// quote for products sold by request), then the store's other products and related
// ones. It keeps its own copy of the product it loaded, so another product page that
// loads meanwhile changes nothing here; a failed load shows the error with a retry.
// "Add to cart" is disabled while its request runs, so one press adds one line.
// Sections: ProductGallery, ProductHeadline, ProductStoreCard, ProductVariantPicker,
// ProductPurchasePanel and two ProductStripSections, each with its parts named in its
// header; on the page itself "productDescription", "productVideo", "productChat",
// "productStoreStrip" (with "productStoreHeading"), "productRelated" (with
// "productRelatedHeading"), the app bar's "productHeart"; states "productLoading",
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
    void _buildAppBar(QVBoxLayout *layout);
    void _buildSections(QWidget *page, QVBoxLayout *column);
    QPushButton *_buildChatButton(QWidget *page);
    void _connectSections();
    void _showPictures(const ProductDetail &product);
    void _showStore(const ProductDetail &product, const QString &language);
    void _showChat(const ProductDetail &product, bool isCustomer, const ChatProvider &chat);
    void _showStrips(const ProductDetail &product, const QString &language);

    QCoro::Task<> _load();
    QCoro::Task<> _addToCart();
    static QCoro::Task<> _addLine(CartProvider *cart, QString productId, int quantity,
                                  std::optional<QString> variantId, QString otherStoreText);
    QCoro::Task<> _chat();
    QCoro::Task<> _openVideo();
    QCoro::Task<> _saveForLater(bool needsAccount);
    QCoro::Task<> _requestQuote();
    void _openProduct(const QString &slug);
    void _openReviews();

    QString _slug;
    std::optional<ProductDetail> _product;
    std::optional<QString> _loadError;
    bool _loading = false;
    std::optional<QString> _selectedVariantId;
    bool _variantChosen = false;
    int _selectedImageIndex = 0;
    int _quantity = 1;

    AppBar *_appBar = nullptr;
    QToolButton *_heart = nullptr;
    PageStates *_states = nullptr;
    ProductGallery *_gallery = nullptr;
    ProductHeadline *_headline = nullptr;
    ProductStoreCard *_storeCard = nullptr;
    QLabel *_description = nullptr;
    QPushButton *_video = nullptr;
    ProductVariantPicker *_variants = nullptr;
    QPushButton *_chatButton = nullptr;
    ProgressSpinner *_chatSpinner = nullptr;
    ProductPurchasePanel *_purchase = nullptr;
    GuardedAction *_adding = nullptr;
    ProductStripSection *_storeSection = nullptr;
    ProductStripSection *_relatedSection = nullptr;
};
