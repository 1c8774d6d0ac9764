#pragma once

#include "classes/models/catalog/product_detail.h"

#include <QList>
#include <QWidget>
#include <functional>

class AppLocalizations;
class FabricColorSwatch;
class FlowLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class NetworkImage;

// An image of a product on its way to the server, or one whose upload failed (then
// shown with a retry and a remove button until it is sent or removed).
struct PendingProductImage
{
    int id = 0;
    QString fileName;
    bool failed = false;

    bool operator==(const PendingProductImage &) const = default;
};

// What one card of the merchant's catalogue shows: the product as the provider holds
// it and the screen's uploads for it.
struct MerchantProductRow
{
    ProductDetail product;
    QList<PendingProductImage> uploads;
    bool videoUploading = false;

    bool operator==(const MerchantProductRow &) const = default;
};

// One product of the merchant's catalogue: cover (or a plain tile), name (after a colour
// dot for a fabric), base price in the product's currency, pills (type, in or out of
// stock, variants, stock, images of 9, video ready), four actions (upload image, upload video, edit, add
// variant: one row from 720 px of width, else two rows of two), then, when the product
// has images, uploads or variants, a strip of 72 px thumbnails and one row per variant
// with a button that edits it. The image action is disabled at 9 images, counting the
// uploads that are running or failed; the video action while a video is uploading.
// Parts: "merchantProductCover", "merchantProductCoverTile", "merchantProductSwatch",
// "merchantProductName", "merchantProductPrice", "merchantProductPills" (pills
// "merchantProductTypePill", "merchantProductStockPill", "merchantProductVariantsPill",
// "merchantProductStockTotalPill", "merchantProductImagesPill", "merchantProductVideoPill"),
// "merchantProductUploadImage", "merchantProductUploadVideo", "merchantProductEdit",
// "merchantProductAddVariant", "merchantProductStrip" (tiles "merchantProductThumbnail",
// "merchantProductPendingImage" with "merchantProductRetryUpload" and
// "merchantProductRemoveUpload"), "merchantProductVariant" rows ("merchantVariantTitle",
// "merchantVariantStockLine", "merchantVariantWholesaleLine", "merchantVariantUnitLine",
// "merchantVariantEdit").
class MerchantProductCard : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> uploadImage;
        std::function<void()> uploadVideo;
        std::function<void()> edit;
        std::function<void()> addVariant;
        std::function<void(const ProductVariantModel &)> editVariant;
        std::function<void(int uploadId)> retryUpload;
        std::function<void(int uploadId)> removeUpload;
    };

    static constexpr int maxImages = 9;
    static constexpr int wideActionsWidth = 720;

    explicit MerchantProductCard(QWidget *parent = nullptr);

    void setProduct(const MerchantProductRow &row, const AppLocalizations &texts, Actions actions);

    // The actions stand in one row (true) or two rows of two.
    bool actionsInOneRow() const { return _oneRow; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _arrangeActions(int width);
    void _fillPills(const MerchantProductRow &row, const AppLocalizations &texts);
    void _fillStrip(const MerchantProductRow &row, const AppLocalizations &texts);
    void _fillVariants(const ProductDetail &product, const AppLocalizations &texts);

    Actions _actions;
    NetworkImage *_cover = nullptr;
    QWidget *_coverTile = nullptr;
    FabricColorSwatch *_swatch = nullptr;
    QLabel *_name = nullptr;
    QLabel *_price = nullptr;
    QWidget *_pills = nullptr;
    FlowLayout *_pillsLayout = nullptr;
    QWidget *_actionsBox = nullptr;
    QGridLayout *_actionsGrid = nullptr;
    QList<QPushButton *> _buttons;
    QScrollArea *_strip = nullptr;
    QHBoxLayout *_stripLayout = nullptr;
    QWidget *_variants = nullptr;
    QVBoxLayout *_variantsLayout = nullptr;
    bool _oneRow = false;
    bool _arranged = false;
};
