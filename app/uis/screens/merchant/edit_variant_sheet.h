#pragma once

#include "classes/models/catalog/product_variant_model.h"
#include "toolkit/screen.h"
#include "uis/widgets/merchant/variant_form.h"

#include <QCoroTask>

class AppTextField;
class GuardedAction;
class PrimaryButton;
class QLabel;
class SwitchRow;

// Corrects one variant of a product, as the content of a full-height bottom sheet:
// barcode, option summary, price, sale price, wholesale price, wholesale minimum
// quantity and unit count side by side, stock on hand and whether the variant is
// active, each prefilled from the variant (amounts as plain whole numbers). Barcode and
// summary are always sent (trimmed); a number field left empty is left out of the
// change; a number that does not read, or is out of range (price above 0, unit count
// 1 or more, the others 0 or more), shows its error on its field and nothing is sent.
// A save the server took closes the sheet with true (the provider has replaced the
// variant); a refused one shows the server's message and keeps everything typed. The
// button is disabled while its request runs.
// Parts: "editVariantTitle", "editVariantBarcode", "editVariantSummary", "editVariantPrice",
// "editVariantSalePrice", "editVariantWholesalePrice", "editVariantMinQuantity",
// "editVariantUnitCount", "editVariantStock", "editVariantActive", "editVariantSave".
class EditVariantSheet : public Screen
{
    Q_OBJECT

public:
    EditVariantSheet(QString productId, ProductVariantModel variant, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    QString _productId;
    ProductVariantModel _variant;
    bool _active = false;
    QLabel *_title = nullptr;
    AppTextField *_barcode = nullptr;
    AppTextField *_summary = nullptr;
    variantform::Amounts _amounts;
    AppTextField *_stock = nullptr;
    SwitchRow *_activeRow = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
