/*
 * Collects the fields of a new variant, checks them and has the provider create it. build() makes
 * the widgets once, rebuild() fills in their texts, and _save() reads the fields, stops if a
 * number is refused and otherwise runs the request through the guarded action. The overlay is
 * completed after a successful request, so a refusal leaves the form open as typed.
 */
#include "uis/screens/merchant/add_variant_sheet.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/whole_number_input.h"
#include "uis/widgets/merchant/variant_form.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AddVariantSheet::AddVariantSheet(QString productId, QWidget *parent)
    : Screen(parent)
    , _productId(std::move(productId))
{
    setObjectName(u"addVariantSheet"_s);
}

void AddVariantSheet::build()
{
    QVBoxLayout *layout = variantform::column(this, u"addVariantTitle"_s, &_title);

    _barcode = variantform::field(this, u"addVariantBarcode"_s, false);
    layout->addWidget(_barcode);
    _amounts = variantform::amounts(this, layout, u"addVariant"_s);
    // These starting texts equal the values _save() falls back to when the fields are emptied: 0
    // for the minimum quantity and 1 for the unit count.
    _amounts.minQuantity->setText(u"0"_s);
    _amounts.unitCount->setText(u"1"_s);
    _stock = variantform::field(this, u"addVariantStock"_s, true);
    layout->addWidget(_stock);
    _size = variantform::field(this, u"addVariantSize"_s, false);
    _color = variantform::field(this, u"addVariantColor"_s, false);
    variantform::pair(layout, _size, _color);

    // The label stays empty here because rebuild() sets it, again after a language change.
    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"addVariantSave"_s);
    layout->addWidget(_saveButton);
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this,
            [this](bool running) { _saveButton->setLoading(running); });
}

void AddVariantSheet::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(u"add_product_variant"_s));
    _barcode->setLabel(texts.t(u"barcode"_s));
    variantform::setAmountLabels(_amounts, texts);
    _stock->setLabel(texts.t(u"initial_stock"_s));
    _size->setLabel(texts.t(u"size"_s));
    _color->setLabel(texts.t(u"color"_s));
    _saveButton->setLabel(texts.t(u"save_variant"_s));
}

QCoro::Task<> AddVariantSheet::_save()
{
    // The sheet can be destroyed while the request is awaited, so its life is tracked from the
    // start and checked afterwards.
    QPointer self(this);
    if (_saving->isRunning())
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    // Every field is checked, so each shows its own error at once.
    const WholeNumberInput price = readWholeNumber(_amounts.price, { .min = 1 }, true, texts);
    // The flag after the range is false for optional fields: left empty they are valid but carry
    // no value. The price passes true, so an empty price is refused.
    const WholeNumberInput salePrice = readWholeNumber(_amounts.salePrice, { .min = 1 }, false, texts);
    const WholeNumberInput wholesalePrice
        = readWholeNumber(_amounts.wholesalePrice, { .min = 1 }, false, texts);
    const WholeNumberInput minQuantity = readWholeNumber(_amounts.minQuantity, { .min = 0 }, false, texts);
    const WholeNumberInput unitCount = readWholeNumber(_amounts.unitCount, { .min = 1 }, false, texts);
    const WholeNumberInput stock = readWholeNumber(_stock, { .min = 0 }, false, texts);
    // Passing this check is also what allows *price.value below, since a valid required number has
    // a value.
    if (!price.valid || !salePrice.valid || !wholesalePrice.valid || !minQuantity.valid || !unitCount.valid
        || !stock.valid)
        co_return;

    // A blank size or colour adds no option. With the size blank and the colour " Red ", the list
    // holds just color with "Red".
    MerchantVariantOptions options;
    const QString size = _size->text().trimmed();
    const QString color = _color->text().trimmed();
    if (!size.isEmpty())
        options.append({ u"size"_s, size });
    if (!color.isEmpty())
        options.append({ u"color"_s, color });
    // The form is copied here, before the request starts. With all optional numbers empty, stock
    // becomes 0, minimum 0 and units 1, while sale and wholesale stay without a value, which keeps
    // "not given" distinct from a number.
    const auto create = [this, options, barcode = _barcode->text().trimmed(), stock = stock.value.value_or(0),
                         price = *price.value, sale = salePrice.value, wholesale = wholesalePrice.value,
                         minimum = minQuantity.value.value_or(0), units = unitCount.value.value_or(1)] {
        return read<MerchantProvider>().createVariant(_productId, options, barcode, stock, price, sale,
                                                      wholesale, minimum, units);
    };
    const bool saved = co_await _saving->run(create);
    // self is tested first, because no member may be touched once the sheet is gone.
    if (!self || !saved)
        co_return;
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}
