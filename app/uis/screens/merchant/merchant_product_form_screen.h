#pragma once

#include "classes/models/merchant/merchant_product_input.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

class AppBar;
class AppCard;
class AppTextField;
class Chip;
class DropDown;
class FabricColorSwatch;
class FieldErrors;
class GuardedAction;
class MerchantProvider;
class PageStates;
class PrimaryButton;
class QLabel;
class QVBoxLayout;
class SegmentedControl;
struct ProductDetail;

// The page on which the merchant creates a product (no id) or edits one (its id),
// pushed by the catalogue. Four types, each with its fields: fabric (colour code with a
// live colour dot, collection), balloon press (pattern code, collection), sponge (default
// length, grade) and standard; titles and descriptions in Arabic and Kurdish (the stored
// English ones are sent back unchanged); currency IQD or USD and the base price.
//
// Checks before anything is sent, each stopping the save: Arabic title and price typed
// ("title_base_price_required"); in create mode a category ("choose_category_before_product");
// a fabric's colour code of 3 or 6 hexadecimal digits ("#" dropped); a balloon press's
// pattern code; the price a whole number above 0 and a typed sponge length a whole
// number above 0 (errors on their fields). A change of type drops a chosen collection
// that the new type does not list. Edit mode shows the stored product; when it is not
// loaded yet the catalogue is loaded first, and the save stays disabled until it is
// there (a product that is not in the catalogue shows the failed page with a retry).
// A save closes the page (the provider has put the product first or replaced it); a
// refused one shows the server's message, puts its field errors on their fields and
// keeps everything typed. The save button is disabled and shows progress while it runs.
// Parts: "merchantProductFormNotice", "merchantProductFormCategory",
// "merchantProductFormType_<type>", "merchantProductFormColorCode", "merchantProductFormSwatch",
// "merchantProductFormPatternCode", "merchantProductFormCollection",
// "merchantProductFormCollectionName", "merchantProductFormLength",
// "merchantProductFormGrade_<grade>", "merchantProductFormTitleAr", "merchantProductFormTitleKu",
// "merchantProductFormCurrency", "merchantProductFormPrice", "merchantProductFormDescriptionAr",
// "merchantProductFormDescriptionKu", "merchantProductFormSubmit"; states "merchantProductFormLoading",
// "merchantProductFormError".
class MerchantProductFormScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantProductFormScreen(std::optional<QString> productId = std::nullopt,
                                       QWidget *parent = nullptr);

    bool isEditMode() const { return _productId.has_value(); }
    const QString &productType() const { return _type; }
    const std::optional<QString> &selectedCollectionId() const { return _collectionId; }

    // A colour code as the form sends it: trimmed, every "#" dropped.
    static QString cleanColorCode(const QString &typed);
    // Whether a cleaned colour code is 3 or 6 hexadecimal digits.
    static bool isValidColorCode(const QString &code);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _loadRecord();
    void _prefill(const ProductDetail &product);
    void _setType(const QString &type);
    bool _canAddProduct();
    QCoro::Task<> _submit();
    void _showFieldErrors(const FieldErrors &errors);
    AppCard *_buildNotice(QWidget *form);
    void _buildCategoryAndType(QWidget *form, QVBoxLayout *lines);
    QWidget *_buildFabric(QWidget *form);
    QWidget *_buildBalloon(QWidget *form);
    QWidget *_buildCollection(QWidget *form);
    QWidget *_buildSponge(QWidget *form);
    void _buildTextsAndPrice(QWidget *form, QVBoxLayout *lines);
    void _buildSubmit(QWidget *form, QVBoxLayout *lines);
    static QCoro::Task<> _send(QPointer<MerchantProductFormScreen> self, MerchantProvider *provider,
                               std::optional<QString> productId, MerchantProductInput input);

    std::optional<QString> _productId;
    // Edit mode: the stored record is in the form (create mode: always).
    bool _prefilled = false;
    bool _recordMissing = false;
    QString _type = QStringLiteral("standard");
    QString _currency = QStringLiteral("IQD");
    QString _grade;
    std::optional<QString> _categoryId;
    std::optional<QString> _collectionId;
    QString _titleEn;
    QString _descriptionEn;

    AppBar *_appBar = nullptr;
    PageStates *_states = nullptr;
    AppCard *_notice = nullptr;
    QLabel *_noticeText = nullptr;
    DropDown *_category = nullptr;
    QWidget *_typeBox = nullptr;
    QLabel *_typeCaption = nullptr;
    QList<Chip *> _typeChips;
    QWidget *_fabricBox = nullptr;
    AppTextField *_colorCode = nullptr;
    FabricColorSwatch *_swatch = nullptr;
    QLabel *_colorHelp = nullptr;
    QWidget *_balloonBox = nullptr;
    AppTextField *_patternCode = nullptr;
    QWidget *_collectionBox = nullptr;
    QLabel *_collectionCaption = nullptr;
    DropDown *_collection = nullptr;
    AppTextField *_collectionName = nullptr;
    QWidget *_spongeBox = nullptr;
    AppTextField *_length = nullptr;
    QLabel *_gradeCaption = nullptr;
    QList<Chip *> _gradeChips;
    AppTextField *_titleAr = nullptr;
    AppTextField *_titleKu = nullptr;
    QLabel *_currencyCaption = nullptr;
    SegmentedControl *_currencyControl = nullptr;
    AppTextField *_price = nullptr;
    AppTextField *_descriptionAr = nullptr;
    AppTextField *_descriptionKu = nullptr;
    PrimaryButton *_submitButton = nullptr;
    GuardedAction *_saving = nullptr;
};
