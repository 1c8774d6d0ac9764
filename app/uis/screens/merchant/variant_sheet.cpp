/*
 * Builds the form for one product variant and sends what was entered, as a new variant or as a
 * correction depending on which constructor was used. build() makes and prefills the fields, while
 * rebuild() writes labels and the switch state but no field text, so a language change keeps what
 * was typed. The save button starts _save(), which reads the number fields, calls MerchantProvider
 * through the GuardedAction and completes the surrounding overlay with true. Fields that belong to
 * one mode stay null in the other, so code shared by both modes has to test them first.
 */
#include "uis/screens/merchant/variant_sheet.h"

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

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
namespace variantsheet {

// One field of the form: Enter moves on to the next; `numeric` asks for the number
// keyboard.
AppTextField *field(QWidget *sheet, const QString &name, bool numeric)
{
    AppTextField::Options options;
    options.inputAction = AppTextField::InputAction::next;
    if (numeric)
        options.keyboardType = AppTextField::KeyboardType::number;
    auto *made = new AppTextField(std::move(options), sheet);
    made->setObjectName(name);
    return made;
}

// Two fields side by side, each half of the row.
void pair(QVBoxLayout *column, AppTextField *first, AppTextField *second)
{
    // The row is made without a parent; addLayout() below hands it to the column, which owns it
    // from then on.
    auto *row = new QHBoxLayout;
    row->setSpacing(appspacing::md);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    column->addLayout(row);
}

} // namespace variantsheet
} // namespace

VariantSheet::VariantSheet(QString productId, QWidget *parent)
    : Screen(parent)
    , _productId(std::move(productId))
{
    // The prefix follows mode(), which looks at _variant. It is empty here, so the name becomes
    // "addVariantSheet".
    setObjectName(_prefix() + u"Sheet"_s);
}

// _active is read from the stored _variant, not from the parameter, which has been moved from by
// then. This relies on _variant being declared before _active in the class, because members are
// initialised in declaration order.
VariantSheet::VariantSheet(QString productId, ProductVariantModel variant, QWidget *parent)
    : Screen(parent)
    , _productId(std::move(productId))
    , _variant(std::move(variant))
    , _active(_variant->isActive)
{
    setObjectName(_prefix() + u"Sheet"_s);
}

QString VariantSheet::_prefix() const
{
    return mode() == Mode::edit ? u"editVariant"_s : u"addVariant"_s;
}

void VariantSheet::build()
{
    const QString prefix = _prefix();
    const bool editing = mode() == Mode::edit;
    // Hides the helper of the same name, hence the qualified call inside. It holds prefix by
    // reference, so it may be used only while build() runs.
    const auto field = [this, &prefix](const QString &name, bool numeric, const QString &text) {
        AppTextField *made = variantsheet::field(this, prefix + name, numeric);
        made->setText(text);
        return made;
    };
    // Start text for the amounts that have a default: a new variant shows the fresh value, an
    // edited one its own. A unit count of 12 shows "12" when editing, while a new variant starts
    // at "1".
    const auto number
        = [editing](qint64 value, qint64 fresh) { return QString::number(editing ? value : fresh); };
    // When adding, a default-made model stands in, so the lines below can read variant without
    // testing _variant each time.
    const ProductVariantModel variant = _variant.value_or(ProductVariantModel());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(appspacing::xl, 0, appspacing::xl, appspacing::xl);
    layout->setSpacing(appspacing::lg);
    _title = themedlabel::create(TextRole::titleLarge, prefix + u"Title"_s, this, Tone::text, QFont::Bold);
    layout->addWidget(_title);

    _barcode = field(u"Barcode"_s, false, variant.barcode);
    layout->addWidget(_barcode);
    if (editing) {
        _summary = field(u"Summary"_s, false, variant.optionSummary);
        layout->addWidget(_summary);
    }
    // The prices start empty when adding, not at "0": _save() asks for at least 1 there, so a
    // prefilled 0 would be refused. When editing, a stored sale price of 0 shows as "0" and
    // passes, because the minimum is then 0.
    _price = field(u"Price"_s, true, editing ? QString::number(variant.priceMinor) : QString());
    layout->addWidget(_price);
    _salePrice = field(u"SalePrice"_s, true, editing ? QString::number(variant.salePriceMinor) : QString());
    layout->addWidget(_salePrice);
    _wholesalePrice = field(u"WholesalePrice"_s, true,
                            editing ? QString::number(variant.wholesalePriceMinor) : QString());
    layout->addWidget(_wholesalePrice);
    _minQuantity = field(u"MinQuantity"_s, true, number(variant.wholesaleMinQuantity, 0));
    _unitCount = field(u"UnitCount"_s, true, number(variant.unitCount, 1));
    variantsheet::pair(layout, _minQuantity, _unitCount);
    _stock = field(u"Stock"_s, true, editing ? QString::number(variant.stockOnHand) : QString());
    layout->addWidget(_stock);

    if (editing) {
        _activeRow = new SwitchRow(this);
        _activeRow->setObjectName(prefix + u"Active"_s);
        // _active holds the state that is saved; the switch only reports to it. The rebuild asked
        // for here writes _active back to the row, so the two stay equal.
        connect(_activeRow, &SwitchRow::clicked, this, [this](bool checked) {
            _active = checked;
            markNeedsRebuild();
        });
        layout->addWidget(_activeRow);
    } else {
        _size = field(u"Size"_s, false, {});
        _color = field(u"Color"_s, false, {});
        variantsheet::pair(layout, _size, _color);
    }

    // The label is empty until rebuild() sets it. A click handler cannot await, so detach() lets
    // the coroutine run on its own; _saving, made just below, exists by the time of a click.
    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(prefix + u"Save"_s);
    layout->addWidget(_saveButton);
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this,
            [this](bool running) { _saveButton->setLoading(running); });
}

void VariantSheet::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool editing = mode() == Mode::edit;
    _title->setText(texts.t(editing ? u"edit_variant_inventory"_s : u"add_product_variant"_s));
    _barcode->setLabel(texts.t(u"barcode"_s));
    if (_summary)
        _summary->setLabel(texts.t(u"option_summary"_s));
    // Priced in the product's currency: a dollar product's variant is priced in dollars.
    const std::optional<ProductDetail> product = read<MerchantProvider>().productById(_productId);
    // The currency is compared without regard to case, so "usd" counts as dollars too. When the
    // provider does not find the product, the label falls back to the dinar one.
    const bool dollars = product && product->currency.compare(u"USD"_s, Qt::CaseInsensitive) == 0;
    _price->setLabel(texts.t(dollars ? u"base_price_usd"_s : u"base_price_iqd"_s));
    _salePrice->setLabel(texts.t(u"sale_price_optional"_s));
    _wholesalePrice->setLabel(texts.t(u"wholesale_price_optional"_s));
    _minQuantity->setLabel(texts.t(u"wholesale_min_quantity"_s));
    _unitCount->setLabel(texts.t(u"unit_count"_s));
    _stock->setLabel(texts.t(editing ? u"stock_on_hand"_s : u"initial_stock"_s));
    if (_activeRow) {
        _activeRow->setTitle(texts.t(u"variant_is_active"_s));
        _activeRow->setChecked(_active);
    }
    // _size and _color are made together in build(), so one test covers both.
    if (_size) {
        _size->setLabel(texts.t(u"size"_s));
        _color->setLabel(texts.t(u"color"_s));
    }
    _saveButton->setLabel(texts.t(editing ? u"save_variant_changes"_s : u"save_variant"_s));
}

QCoro::Task<> VariantSheet::_save()
{
    // The sheet can be destroyed while the request is awaited. This pointer then turns null, which
    // is checked before any member is touched again.
    QPointer self(this);
    // A second call during a running request ends here, before it reads the fields or changes
    // their errors.
    if (_saving->isRunning())
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool editing = mode() == Mode::edit;
    // Every field is checked, so each shows its own error at once. A new variant needs
    // its price; a correction may leave the optional prices at 0.
    const qint64 optionalPriceMin = editing ? 0 : 1;
    const WholeNumberInput price = readWholeNumber(_price, { .min = 1 }, !editing, texts);
    const WholeNumberInput salePrice = readWholeNumber(_salePrice, { .min = optionalPriceMin }, false, texts);
    const WholeNumberInput wholesalePrice
        = readWholeNumber(_wholesalePrice, { .min = optionalPriceMin }, false, texts);
    const WholeNumberInput minQuantity = readWholeNumber(_minQuantity, { .min = 0 }, false, texts);
    const WholeNumberInput unitCount = readWholeNumber(_unitCount, { .min = 1 }, false, texts);
    const WholeNumberInput stock = readWholeNumber(_stock, { .min = 0 }, false, texts);
    if (!price.valid || !salePrice.valid || !wholesalePrice.valid || !minQuantity.valid || !unitCount.valid
        || !stock.valid)
        co_return;

    bool saved = false;
    if (editing) {
        // The amounts go over as optionals, so a cleared field stays without a value instead of
        // becoming 0 or 1 as it does for a new variant.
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
        // The lambda is a named local, so it and the values it captured stay alive in the
        // coroutine's frame until the await is over.
        const auto change = [this, update, id = _variant->id] {
            return read<MerchantProvider>().updateVariant(_productId, id, update);
        };
        saved = co_await _saving->run(change);
    } else {
        MerchantVariantOptions options;
        const QString size = _size->text().trimmed();
        const QString color = _color->text().trimmed();
        // Named in the merchant's language, size first: "المقاس: 1 م / اللون: أزرق ليلي",
        // never the form's own keys.
        const AppLocalizations texts = AppLocalizations::of(this);
        // A blank size or colour adds no pair: size " M " with no colour gives one pair with the
        // value "M", and two blanks leave the list empty.
        if (!size.isEmpty())
            options.append({ texts.t(u"size"_s), size });
        if (!color.isEmpty())
            options.append({ texts.t(u"color"_s), color });
        // The price was read as required in this mode, so it has a value once the validity check
        // has passed. With a price of 5000 and the other number fields cleared, this sends stock
        // 0, minimum 0 and 1 unit, while the sale and wholesale prices stay without a value.
        const auto create
            = [this, options, barcode = _barcode->text().trimmed(), stock = stock.value.value_or(0),
               price = *price.value, sale = salePrice.value, wholesale = wholesalePrice.value,
               minimum = minQuantity.value.value_or(0), units = unitCount.value.value_or(1)] {
                  return read<MerchantProvider>().createVariant(_productId, options, barcode, stock, price,
                                                                sale, wholesale, minimum, units);
              };
        saved = co_await _saving->run(create);
    }
    // self is tested first; saved lives in the coroutine's frame and can be read even when the
    // sheet is gone. After a refused save the sheet stays open for another try.
    if (!self || !saved)
        co_return;
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}
