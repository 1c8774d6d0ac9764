/*
 * Lets the merchant change an existing variant, starting from the values it was opened with.
 * build() fills the fields from _variant, and _save() turns them into an update that the provider
 * applies to that product and variant id. The active switch is the one input kept outside its
 * widget: a click writes _active, rebuild() shows it and _save() sends it. The overlay is
 * completed after a successful request.
 */
#include "uis/screens/merchant/edit_variant_sheet.h"

#include "classes/models/merchant/merchant_product_input.h"
#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/whole_number_input.h"
#include "uis/widgets/merchant/variant_form.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// _active reads the member _variant, not the parameter, which has already been moved from. This
// relies on _variant being declared before _active in the class.
EditVariantSheet::EditVariantSheet(QString productId, ProductVariantModel variant, QWidget *parent)
    : Screen(parent)
    , _productId(std::move(productId))
    , _variant(std::move(variant))
    , _active(_variant.isActive)
{
    setObjectName(u"editVariantSheet"_s);
}

void EditVariantSheet::build()
{
    QVBoxLayout *layout = variantform::column(this, u"editVariantTitle"_s, &_title);

    // Makes a field and prefills it in one step. The texts are set here in build() and not in
    // rebuild(), so a change of language or a flip of the switch does not overwrite what was
    // typed.
    const auto field = [this](const QString &name, bool numeric, const QString &text) {
        AppTextField *made = variantform::field(this, name, numeric);
        made->setText(text);
        return made;
    };
    _barcode = field(u"editVariantBarcode"_s, false, _variant.barcode);
    layout->addWidget(_barcode);
    _summary = field(u"editVariantSummary"_s, false, _variant.optionSummary);
    layout->addWidget(_summary);
    _amounts = variantform::amounts(this, layout, u"editVariant"_s);
    // Amounts are written as bare digits without grouping, 15000 as "15000", so an untouched field
    // can be read back as a whole number on saving.
    _amounts.price->setText(QString::number(_variant.priceMinor));
    _amounts.salePrice->setText(QString::number(_variant.salePriceMinor));
    _amounts.wholesalePrice->setText(QString::number(_variant.wholesalePriceMinor));
    _amounts.minQuantity->setText(QString::number(_variant.wholesaleMinQuantity));
    _amounts.unitCount->setText(QString::number(_variant.unitCount));
    _stock = field(u"editVariantStock"_s, true, QString::number(_variant.stockOnHand));
    layout->addWidget(_stock);

    _activeRow = new SwitchRow(this);
    _activeRow->setObjectName(u"editVariantActive"_s);
    // The click is stored first and the rebuild then sets the switch from _active, so both stay in
    // step.
    connect(_activeRow, &SwitchRow::clicked, this, [this](bool checked) {
        _active = checked;
        markNeedsRebuild();
    });
    layout->addWidget(_activeRow);

    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"editVariantSave"_s);
    layout->addWidget(_saveButton);
    // The guarded action takes the button, so the button has to be made before it.
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this,
            [this](bool running) { _saveButton->setLoading(running); });
}

void EditVariantSheet::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(u"edit_variant_inventory"_s));
    _barcode->setLabel(texts.t(u"barcode"_s));
    _summary->setLabel(texts.t(u"option_summary"_s));
    variantform::setAmountLabels(_amounts, texts);
    _stock->setLabel(texts.t(u"stock_on_hand"_s));
    _activeRow->setTitle(texts.t(u"variant_is_active"_s));
    _activeRow->setChecked(_active);
    _saveButton->setLabel(texts.t(u"save_variant_changes"_s));
}

QCoro::Task<> EditVariantSheet::_save()
{
    QPointer self(this);
    // A tap during a running request ends here, before the fields are read again.
    if (_saving->isRunning())
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    // No number is required here, not even the price: an emptied field is valid without a value.
    // The sale and wholesale prices accept 0, so a variant prefilled with 0 there can be saved
    // without touching those fields.
    const WholeNumberInput price = readWholeNumber(_amounts.price, { .min = 1 }, false, texts);
    const WholeNumberInput salePrice = readWholeNumber(_amounts.salePrice, { .min = 0 }, false, texts);
    const WholeNumberInput wholesalePrice
        = readWholeNumber(_amounts.wholesalePrice, { .min = 0 }, false, texts);
    const WholeNumberInput minQuantity = readWholeNumber(_amounts.minQuantity, { .min = 0 }, false, texts);
    const WholeNumberInput unitCount = readWholeNumber(_amounts.unitCount, { .min = 1 }, false, texts);
    const WholeNumberInput stock = readWholeNumber(_stock, { .min = 0 }, false, texts);
    if (!price.valid || !salePrice.valid || !wholesalePrice.valid || !minQuantity.valid || !unitCount.valid
        || !stock.valid)
        co_return;

    // The numbers are handed over as optionals. With the price at 15000 and the stock field
    // emptied, priceMinor holds 15000 and stockOnHand holds nothing.
    MerchantVariantUpdate update;
    update.barcode = _barcode->text().trimmed();
    update.optionSummary = _summary->text().trimmed();
    update.isActive = _active;
    update.priceMinor = price.value;
    update.salePriceMinor = salePrice.value;
    update.wholesalePriceMinor = wholesalePrice.value;
    update.wholesaleMinQuantity = minQuantity.value;
    update.unitCount = unitCount.value;
    update.stockOnHand = stock.value;
    // The update is copied into the callback, so typing while the request runs does not alter what
    // is sent.
    const auto change
        = [this, update] { return read<MerchantProvider>().updateVariant(_productId, _variant.id, update); };
    const bool saved = co_await _saving->run(change);
    if (!self || !saved)
        co_return;
    // Without an overlay around the sheet there is nothing to complete, and the saved change
    // stands all the same.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}
