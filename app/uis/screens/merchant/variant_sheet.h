#pragma once

#include "classes/models/catalog/product_variant_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppTextField;
class GuardedAction;
class PrimaryButton;
class QLabel;
class SwitchRow;

// One variant of a merchant's product, as the content of a full-height bottom sheet, in
// one of two modes.
//
// Adding (made with the product's id alone): barcode, price, sale price, wholesale price,
// wholesale minimum quantity and unit count side by side, initial stock, size and colour
// side by side. The price must be a whole number above 0; the optional prices, when
// typed, too; the minimum quantity and the stock 0 or more (0 when empty), the unit count
// 1 or more (1 when empty). The size and the colour make the option summary ("size: M /
// color: Red").
//
// Editing (made with the variant): barcode, option summary, the same amounts, stock on
// hand and whether the variant is active, each prefilled from the variant (amounts as
// plain whole numbers). Barcode and summary are always sent (trimmed); a number field
// left empty is left out of the change; the price must be above 0, the unit count 1 or
// more, the others 0 or more.
//
// In both, a number that does not read shows its error on its field and nothing is sent;
// a save the server took closes the sheet with true (the provider has appended or
// replaced the variant); a refused one shows the server's message and keeps everything
// typed. The button is disabled while its request runs.
// Parts, after the prefix "addVariant" or "editVariant": "Title", "Barcode", "Summary"
// (editing), "Price", "SalePrice", "WholesalePrice", "MinQuantity", "UnitCount", "Stock",
// "Size" and "Color" (adding), "Active" (editing), "Save"; the sheet itself is prefix +
// "Sheet".
class VariantSheet : public Screen
{
    Q_OBJECT

public:
    enum class Mode { add, edit };

    // Adds a variant to the product.
    explicit VariantSheet(QString productId, QWidget *parent = nullptr);
    // Corrects `variant` of the product.
    VariantSheet(QString productId, ProductVariantModel variant, QWidget *parent = nullptr);

    Mode mode() const { return _variant ? Mode::edit : Mode::add; }

protected:
    void build() override;
    void rebuild() override;

private:
    QString _prefix() const;
    QCoro::Task<> _save();

    QString _productId;
    std::optional<ProductVariantModel> _variant; // none: a new variant
    bool _active = true;

    QLabel *_title = nullptr;
    AppTextField *_barcode = nullptr;
    AppTextField *_summary = nullptr;
    AppTextField *_price = nullptr;
    AppTextField *_salePrice = nullptr;
    AppTextField *_wholesalePrice = nullptr;
    AppTextField *_minQuantity = nullptr;
    AppTextField *_unitCount = nullptr;
    AppTextField *_stock = nullptr;
    AppTextField *_size = nullptr;
    AppTextField *_color = nullptr;
    SwitchRow *_activeRow = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
