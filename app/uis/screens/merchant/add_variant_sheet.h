#pragma once

#include "toolkit/screen.h"
#include "uis/widgets/merchant/variant_form.h"

#include <QCoroTask>

class AppTextField;
class GuardedAction;
class PrimaryButton;
class QLabel;

// The merchant's new variant of one product, as the content of a full-height bottom
// sheet: barcode, price, sale price, wholesale price, wholesale minimum quantity and
// unit count side by side, initial stock, size and colour side by side. The price must
// be a whole number above 0; the optional prices, when typed, too; the minimum quantity
// and the stock 0 or more (0 when empty), the unit count 1 or more (1 when empty). A
// number that does not read shows its error on its field and nothing is sent. The size
// and the colour make the option summary ("size: M / color: Red"). A variant the server
// took closes the sheet with true (the provider has appended it to the product); a
// refused one shows the server's message and keeps everything typed. The button is
// disabled while its request runs.
// Parts: "addVariantTitle", "addVariantBarcode", "addVariantPrice", "addVariantSalePrice",
// "addVariantWholesalePrice", "addVariantMinQuantity", "addVariantUnitCount",
// "addVariantStock", "addVariantSize", "addVariantColor", "addVariantSave".
class AddVariantSheet : public Screen
{
    Q_OBJECT

public:
    explicit AddVariantSheet(QString productId, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    QString _productId;
    QLabel *_title = nullptr;
    AppTextField *_barcode = nullptr;
    variantform::Amounts _amounts;
    AppTextField *_stock = nullptr;
    AppTextField *_size = nullptr;
    AppTextField *_color = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
