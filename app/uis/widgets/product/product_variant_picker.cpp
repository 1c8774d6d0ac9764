/*
 * Shows a product's variants as chips and the stock of the chosen one. setProduct first makes the
 * chips if needed, then checks the chosen one and writes its stock; a click only emits
 * variantChosen, and the owner has to call setProduct again with the new id for the stock line to
 * follow.
 */
#include "uis/widgets/product/product_variant_picker.h"

#include "classes/models/catalog/product_detail.h"
#include "toolkit/chip.h"
#include "toolkit/flow_layout.h"
#include "toolkit/focus_order.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ProductVariantPicker::ProductVariantPicker(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"productVariants"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(12);
    _heading = themedlabel::create(TextRole::titleMedium, u"productVariantsHeading"_s, this, Tone::text);
    _heading->setFont(themedlabel::weighted(_heading->font(), QFont::Bold));
    column->addWidget(_heading);
    _chips = new QWidget(this);
    _flow = new FlowLayout(_chips, 12, 12);
    _flow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_chips);
    _stock = themedlabel::create(TextRole::bodyMedium, u"productStock"_s, this, Tone::success);
    _stock->setFont(themedlabel::weighted(_stock->font(), QFont::Bold));
    column->addWidget(_stock);
}

void ProductVariantPicker::setProduct(const ProductDetail &product, const std::optional<QString> &chosenId,
                                      const AppLocalizations &texts)
{
    setVisible(!product.variants.isEmpty());
    _heading->setText(texts.t(u"variants"_s));
    _makeChips(product, texts);
    // Kept chips still hold the previous choice, so each is set on or off again; without a chosen
    // id they all end up off.
    for (int i = 0; i < _flow->count(); ++i)
        if (auto *chip = qobject_cast<Chip *>(_flow->itemAt(i)->widget()))
            chip->setChecked(chosenId && chip->property("variantId").toString() == *chosenId);

    // Points into the given product and is used only during this call. It stays null when nothing
    // is chosen or the id matches no variant, and the stock line is hidden then.
    const ProductVariantModel *chosen = nullptr;
    if (chosenId)
        for (const ProductVariantModel &variant : product.variants)
            if (variant.id == *chosenId) {
                chosen = &variant;
                break;
            }
    _stock->setVisible(chosen != nullptr);
    if (!chosen)
        return;
    // The flag isInStock picks both colour and wording; the count is only printed, so 7 in stock
    // reads as the translated label followed by ": 7".
    themedlabel::setTone(_stock, chosen->isInStock ? Tone::success : Tone::danger);
    _stock->setText(chosen->isInStock
                        ? texts.t(u"in_stock"_s) + u": "_s + QString::number(chosen->stockOnHand)
                        : texts.t(u"out_of_stock"_s));
}

void ProductVariantPicker::_makeChips(const ProductDetail &product, const AppLocalizations &texts)
{
    // Slug and language together, such as "scarf|en". The bar is always there, so the first key
    // differs from the initially empty _chipsFor and the chips get made.
    const QString key = product.slug + u'|' + texts.locale();
    if (_chipsFor == key)
        return;
    _chipsFor = key;
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here,
    // the widget first because it is reached through the item.
    while (QLayoutItem *item = _flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ProductVariantModel &variant : product.variants) {
        auto *chip = new Chip(
            variant.optionSummary.isEmpty() ? texts.t(u"default_variant"_s) : variant.optionSummary, _chips);
        chip->setObjectName(u"productVariant"_s);
        chip->setCheckable(true);
        chip->setProperty("variantId", variant.id);
        // Captures a copy of the id, since the product passed in need not outlive this call.
        connect(chip, &Chip::clicked, this, [this, id = variant.id] { Q_EMIT variantChosen(id); });
        _flow->addWidget(chip);
    }
    // Made after the page was built: Tab meets them where the picker stands.
    focusorder::placeWhereItStands(_chips);
}
