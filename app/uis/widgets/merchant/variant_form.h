#pragma once

#include <QString>

class AppLocalizations;
class AppTextField;
class QLabel;
class QVBoxLayout;
class QWidget;

// What the merchant's add-variant and edit-variant sheets lay out alike.
namespace variantform {

// The sheet's column with its bold title on top; the title is named `titleName`.
QVBoxLayout *column(QWidget *sheet, const QString &titleName, QLabel **title);

// One field of the form, named `name`: Enter moves on to the next; `numeric` asks for
// the number keyboard.
AppTextField *field(QWidget *sheet, const QString &name, bool numeric);

// Two fields side by side, each half of the row.
void pair(QVBoxLayout *column, AppTextField *first, AppTextField *second);

// The amounts of a variant: price, sale price and wholesale price one under another,
// then the wholesale minimum quantity and the unit count side by side. Parts: prefix +
// "Price", "SalePrice", "WholesalePrice", "MinQuantity", "UnitCount".
struct Amounts
{
    AppTextField *price = nullptr;
    AppTextField *salePrice = nullptr;
    AppTextField *wholesalePrice = nullptr;
    AppTextField *minQuantity = nullptr;
    AppTextField *unitCount = nullptr;
};
Amounts amounts(QWidget *sheet, QVBoxLayout *column, const QString &prefix);
void setAmountLabels(const Amounts &fields, const AppLocalizations &texts);

} // namespace variantform
