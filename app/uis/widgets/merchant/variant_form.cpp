/*
 * Lays out what the variant sheets share. A sheet calls column first, passes the returned layout
 * to amounts and then gives the fields their texts with setAmountLabels. amounts makes its fields
 * through field and sets the last two side by side through pair.
 */
#include "uis/widgets/merchant/variant_form.h"

#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace variantform {

// Installs the layout on the sheet, and a widget can hold only one, so call it once per sheet.
// `title` must not be null, as it is written without a test.
QVBoxLayout *column(QWidget *sheet, const QString &titleName, QLabel **title)
{
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(AppSpacing::xl, 0, AppSpacing::xl, AppSpacing::xl);
    layout->setSpacing(AppSpacing::lg);
    QLabel *made = ThemedLabel::create(TextRole::titleLarge, titleName, sheet, Tone::text);
    QFont bold = made->font();
    bold.setBold(true);
    made->setFont(bold);
    layout->addWidget(made);
    *title = made;
    return layout;
}

AppTextField *field(QWidget *sheet, const QString &name, bool numeric)
{
    AppTextField::Options options;
    options.inputAction = AppTextField::InputAction::next;
    // Other fields keep the keyboard type that Options starts with.
    if (numeric)
        options.keyboardType = AppTextField::KeyboardType::number;
    auto *made = new AppTextField(std::move(options), sheet);
    made->setObjectName(name);
    return made;
}

void pair(QVBoxLayout *column, AppTextField *first, AppTextField *second)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(AppSpacing::md);
    // Equal stretch factors share the row's width evenly between the two.
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    column->addLayout(row);
}

Amounts amounts(QWidget *sheet, QVBoxLayout *column, const QString &prefix)
{
    Amounts fields;
    // The object names are built from the prefix: "edit" would give "editPrice" here. Qt's default
    // tab order follows creation, so the fields are made in the order they stand.
    fields.price = field(sheet, prefix + u"Price"_s, true);
    column->addWidget(fields.price);
    fields.salePrice = field(sheet, prefix + u"SalePrice"_s, true);
    column->addWidget(fields.salePrice);
    fields.wholesalePrice = field(sheet, prefix + u"WholesalePrice"_s, true);
    column->addWidget(fields.wholesalePrice);
    fields.minQuantity = field(sheet, prefix + u"MinQuantity"_s, true);
    fields.unitCount = field(sheet, prefix + u"UnitCount"_s, true);
    pair(column, fields.minQuantity, fields.unitCount);
    return fields;
}

// Kept apart from building, so the labels can be set again with other texts. All five pointers
// must be set, as amounts returns them.
void setAmountLabels(const Amounts &fields, const AppLocalizations &texts)
{
    fields.price->setLabel(texts.t(u"base_price_iqd"_s));
    fields.salePrice->setLabel(texts.t(u"sale_price_optional"_s));
    fields.wholesalePrice->setLabel(texts.t(u"wholesale_price_optional"_s));
    fields.minQuantity->setLabel(texts.t(u"wholesale_min_quantity"_s));
    fields.unitCount->setLabel(texts.t(u"unit_count"_s));
}

} // namespace variantform
