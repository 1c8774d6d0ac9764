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
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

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
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppSpacing::xl, 0, AppSpacing::xl, AppSpacing::xl);
    layout->setSpacing(AppSpacing::lg);

    _title = ThemedLabel::create(TextRole::titleLarge, u"editVariantTitle"_s, this, Tone::text);
    QFont bold = _title->font();
    bold.setBold(true);
    _title->setFont(bold);
    layout->addWidget(_title);

    const auto field = [this](const QString &name, bool numeric, const QString &text) {
        AppTextField::Options options;
        options.inputAction = AppTextField::InputAction::next;
        if (numeric)
            options.keyboardType = AppTextField::KeyboardType::number;
        auto *made = new AppTextField(std::move(options), this);
        made->setObjectName(name);
        made->setText(text);
        return made;
    };
    _barcode = field(u"editVariantBarcode"_s, false, _variant.barcode);
    layout->addWidget(_barcode);
    _summary = field(u"editVariantSummary"_s, false, _variant.optionSummary);
    layout->addWidget(_summary);
    _price = field(u"editVariantPrice"_s, true, QString::number(_variant.priceMinor));
    layout->addWidget(_price);
    _salePrice = field(u"editVariantSalePrice"_s, true, QString::number(_variant.salePriceMinor));
    layout->addWidget(_salePrice);
    _wholesalePrice
        = field(u"editVariantWholesalePrice"_s, true, QString::number(_variant.wholesalePriceMinor));
    layout->addWidget(_wholesalePrice);
    _minQuantity = field(u"editVariantMinQuantity"_s, true, QString::number(_variant.wholesaleMinQuantity));
    _unitCount = field(u"editVariantUnitCount"_s, true, QString::number(_variant.unitCount));
    auto *row = new QHBoxLayout;
    row->setSpacing(AppSpacing::md);
    row->addWidget(_minQuantity, 1);
    row->addWidget(_unitCount, 1);
    layout->addLayout(row);
    _stock = field(u"editVariantStock"_s, true, QString::number(_variant.stockOnHand));
    layout->addWidget(_stock);

    _activeRow = new SwitchRow(this);
    _activeRow->setObjectName(u"editVariantActive"_s);
    connect(_activeRow, &SwitchRow::clicked, this, [this](bool checked) {
        _active = checked;
        markNeedsRebuild();
    });
    layout->addWidget(_activeRow);

    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"editVariantSave"_s);
    layout->addWidget(_saveButton);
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
    _price->setLabel(texts.t(u"base_price_iqd"_s));
    _salePrice->setLabel(texts.t(u"sale_price_optional"_s));
    _wholesalePrice->setLabel(texts.t(u"wholesale_price_optional"_s));
    _minQuantity->setLabel(texts.t(u"wholesale_min_quantity"_s));
    _unitCount->setLabel(texts.t(u"unit_count"_s));
    _stock->setLabel(texts.t(u"stock_on_hand"_s));
    _activeRow->setTitle(texts.t(u"variant_is_active"_s));
    _activeRow->setChecked(_active);
    _saveButton->setLabel(texts.t(u"save_variant_changes"_s));
}

QCoro::Task<> EditVariantSheet::_save()
{
    QPointer self(this);
    if (_saving->isRunning())
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    const WholeNumberInput price = readWholeNumber(_price, { .min = 1 }, false, texts);
    const WholeNumberInput salePrice = readWholeNumber(_salePrice, { .min = 0 }, false, texts);
    const WholeNumberInput wholesalePrice = readWholeNumber(_wholesalePrice, { .min = 0 }, false, texts);
    const WholeNumberInput minQuantity = readWholeNumber(_minQuantity, { .min = 0 }, false, texts);
    const WholeNumberInput unitCount = readWholeNumber(_unitCount, { .min = 1 }, false, texts);
    const WholeNumberInput stock = readWholeNumber(_stock, { .min = 0 }, false, texts);
    if (!price.valid || !salePrice.valid || !wholesalePrice.valid || !minQuantity.valid || !unitCount.valid
        || !stock.valid)
        co_return;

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
    const auto change
        = [this, update] { return read<MerchantProvider>().updateVariant(_productId, _variant.id, update); };
    const bool saved = co_await _saving->run(change);
    if (!self || !saved)
        co_return;
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}
