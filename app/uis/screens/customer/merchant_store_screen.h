#pragma once

#include "classes/models/catalog/product_summary.h"
#include "classes/models/merchant/merchant_summary.h"
#include "toolkit/paged_list.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class CollapsingHeader;
class EmptyState;
class LoadMoreFooter;
class LoadRetry;
class NetworkImage;
class Pill;
class ProgressSpinner;
class QLabel;
class QPushButton;
class RecordGrid;
class ToneIcon;
class QVBoxLayout;

// One store as customers and guests see it: a collapsing header with the banner, the
// logo, name, description and policies, chat and call buttons for customers and guests,
// and the store's products page by page. Everything about the store comes from the
// summary it is opened with; the products are the page's own list, loaded at once.
// Parts: "storeGrid", "storeBack", "storeLogo", "storeName", "storeDescription",
// "storeDebt", "storeDelivery", "storePickup", "storeChat", "storeCall",
// "storeProductsLoading", "storeProductsError", "storeProductsRetry",
// "storeProductsRetrying", "storeNoProducts", "loadMoreButton" and "loadMoreSpinner".
// A first page of products that got no answer is tried again by itself (LoadRetry).
class MerchantStoreScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantStoreScreen(MerchantSummary merchant, QWidget *parent = nullptr);

    const MerchantSummary &merchant() const { return _merchant; }
    CollapsingHeader *header() const { return _header; }

    // The description in `language`: Kurdish for "ku"/"ckb", English for "en", each when
    // given; else the first of Arabic, English and Kurdish that is.
    static QString description(const MerchantSummary &merchant, const QString &language);

protected:
    void build() override;
    void rebuild() override;

private:
    void _buildHeader();
    void _buildStoreBlock(QWidget *block, QVBoxLayout *column);
    QWidget *_buildButtons(QWidget *block);
    void _buildProductStates(QWidget *block, QVBoxLayout *column);
    void _loadProducts();
    QCoro::Task<> _chat();
    QCoro::Task<> _call();

    MerchantSummary _merchant;
    PagedList<ProductSummary> *_products = nullptr;

    RecordGrid *_grid = nullptr;
    CollapsingHeader *_header = nullptr;
    NetworkImage *_logo = nullptr;
    ToneIcon *_logoIcon = nullptr;
    Pill *_debt = nullptr;
    QLabel *_name = nullptr;
    QLabel *_description = nullptr;
    QWidget *_delivery = nullptr;
    QLabel *_deliveryText = nullptr;
    QWidget *_pickup = nullptr;
    QLabel *_pickupText = nullptr;
    QWidget *_buttons = nullptr;
    QPushButton *_chatButton = nullptr;
    ProgressSpinner *_chatSpinner = nullptr;
    QPushButton *_callButton = nullptr;
    QLabel *_productsHeading = nullptr;
    QWidget *_productsLoading = nullptr;
    QWidget *_productsError = nullptr;
    QLabel *_productsErrorText = nullptr;
    QPushButton *_retry = nullptr;
    QLabel *_productsRetrying = nullptr;
    LoadRetry *_productsRetry = nullptr;
    QLabel *_noProducts = nullptr;
    LoadMoreFooter *_footer = nullptr;
};
