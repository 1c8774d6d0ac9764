#pragma once

#include <QWidget>

class AppLocalizations;
class FabricColorSwatch;
class Pill;
class QLabel;
class QPushButton;
class StarRow;
struct ProductDetail;

// The head of a product page: the title, what its type tells (a fabric's colour, a
// balloon press's pattern, a sponge's length and grade, the collection), the unit price,
// the pay-later pill and the rating with the way to its reviews.
// Parts: "productTitle", "productSwatch", "productPattern", "productSponge",
// "productCollection", "productPrice", "productDebt", "productStars", "productRating",
// "productSeeReviews".
class ProductHeadline : public QWidget
{
    Q_OBJECT

public:
    explicit ProductHeadline(QWidget *parent = nullptr);

    // `price`: the unit price shown, in minor units of the product's currency; the
    // pay-later pill shows when `payLater`.
    void setProduct(const ProductDetail &product, qint64 price, bool payLater, const AppLocalizations &texts);

Q_SIGNALS:
    void reviewsRequested();

private:
    void _showTypeDetails(const ProductDetail &product, const AppLocalizations &texts);

    QLabel *_title = nullptr;
    FabricColorSwatch *_swatch = nullptr;
    QLabel *_collection = nullptr;
    QLabel *_pattern = nullptr;
    QLabel *_sponge = nullptr;
    QLabel *_price = nullptr;
    Pill *_debt = nullptr;
    StarRow *_stars = nullptr;
    QLabel *_rating = nullptr;
    QPushButton *_seeReviews = nullptr;
};
