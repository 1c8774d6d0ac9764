#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class AppLocalizations;
class FlowLayout;
class QLabel;
struct ProductDetail;

// The variants of a product as chips, the chosen one checked, and the chosen variant's
// stock under them; a tap on a chip asks for that variant (the page decides and shows
// it again). The chips are made again only for another product or language.
// Parts: "productVariants" (this widget), "productVariantsHeading", chips
// "productVariant" (property "variantId"), "productStock".
class ProductVariantPicker : public QWidget
{
    Q_OBJECT

public:
    explicit ProductVariantPicker(QWidget *parent = nullptr);

    void setProduct(const ProductDetail &product, const std::optional<QString> &chosenId,
                    const AppLocalizations &texts);

Q_SIGNALS:
    void variantChosen(const QString &variantId);

private:
    void _makeChips(const ProductDetail &product, const AppLocalizations &texts);

    QLabel *_heading = nullptr;
    QWidget *_chips = nullptr;
    FlowLayout *_flow = nullptr;
    QLabel *_stock = nullptr;
    QString _chipsFor;
};
