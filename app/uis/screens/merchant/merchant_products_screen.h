#pragma once

#include "classes/models/catalog/product_variant_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <optional>

class AppCard;
class AppLocalizations;
class LoadMoreFooter;
class MerchantProductCard;
class PageStates;
class QLabel;
class QPushButton;
class RecordList;
struct MerchantProductRow;

// The merchant's catalogue, the products tab of the merchant shell: one card per product
// in the provider's order (MerchantProductCard), with its four actions. Loads after its
// first frame; F5 loads again. While the list is empty: the loading view during the
// load, the error with a retry when it failed, else the empty state with its create
// button. A store that may not add products sees a red notice above the list, and the
// floating "Add product" button and the empty state's button do nothing. The products
// come page by page: the list asks for the next page as its end comes into sight, and
// its footer ("merchantProductsMore") shows the page on its way, or a failed one with a
// retry.
//
// Images: at 9 images (uploads running or failed count too) the action is refused with
// "maximum_product_images"; else a sheet offers the camera or the device, the picker
// gives a picture (re-encoded at quality 85), a second sheet asks for its alternative
// text, and the upload runs on a tile of the card's strip, which on failure shows a
// retry (sending the same file and text again) and a remove button. Video: the picker
// gives a video and the upload runs while the card's video action is disabled.
// Parts: "merchantProductsList", "merchantProductsNotice", "merchantProductsAdd",
// "merchantProductsLoading", "merchantProductsError", "merchantProductsEmpty", and the
// sheets "merchantImageSourceSheet" (rows "merchantImageSourceCamera",
// "merchantImageSourceGallery") and "merchantImageAltSheet" ("merchantImageAltText",
// "merchantImageAltUpload").
class MerchantProductsScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantProductsScreen(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Upload
    {
        int id = 0;
        QString path;
        QString altText;
        bool failed = false;
    };

    QCoro::Task<> _load();
    // Gives a card its product and its actions, which reach the screen while it stays.
    static void _fillCard(QPointer<MerchantProductsScreen> self, MerchantProductCard &card,
                          const MerchantProductRow &row, const AppLocalizations &texts);
    bool _canAddProduct();
    void _openProductForm(std::optional<QString> productId);
    QCoro::Task<> _showAddVariantSheet(QString productId);
    QCoro::Task<> _showEditVariantSheet(QString productId, ProductVariantModel variant);
    QCoro::Task<> _pickAndUploadImage(QString productId);
    QCoro::Task<> _pickAndUploadVideo(QString productId);
    QCoro::Task<> _runUpload(QString productId, int uploadId);
    // Images of the product, loaded and on their way (failed ones too).
    int _imageCount(const QString &productId);
    void _placeAddButton();

    PageStates *_states = nullptr;
    RecordList *_list = nullptr;
    LoadMoreFooter *_more = nullptr;
    AppCard *_notice = nullptr;
    QLabel *_noticeText = nullptr;
    QPushButton *_add = nullptr;
    QHash<QString, QList<Upload>> _uploads;
    QSet<QString> _videoUploads;
    int _nextUploadId = 1;
};
