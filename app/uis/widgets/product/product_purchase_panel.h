#pragma once

#include <QWidget>

class AppLocalizations;
class PrimaryButton;
class QLabel;
class QPushButton;
class QToolButton;

// The buying end of a product page. For those who may shop: "save for later", then
// either "request a quote" (a product sold by request) or the quantity (metres for a
// fabric) and "add to cart" ("out of stock" and no quantity when it cannot be had).
// For the accounts that do not shop: a note saying so instead.
// The panel asks; the page decides: the quantity it shows is the page's.
// Parts: "productRestricted" with "productRestrictedText", "productSave",
// "productQuote", "productQuantityRow" with "productQuantityLabel", "productMinus",
// "productQuantity", "productPlus", and "productAddToCart".
class ProductPurchasePanel : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        bool canShop = true;
        bool saved = false; // on the wishlist
        bool byRequest = false; // sold by request: a quote instead of the cart
        bool available = true; // in stock (the chosen variant's, when there is one)
        bool inMetres = false; // a fabric: the quantity is metres
        int quantity = 1;
        bool adding = false; // the line is on its way to the cart
    };

    explicit ProductPurchasePanel(QWidget *parent = nullptr);

    void setState(const State &state, const AppLocalizations &texts);
    PrimaryButton *addToCartButton() const { return _addToCart; }

Q_SIGNALS:
    void saveRequested();
    void quoteRequested();
    void quantityRequested(int quantity);
    void addRequested();

private:
    QWidget *_buildRestricted();
    QWidget *_buildQuantityRow(QWidget *parent);

    State _state;
    QWidget *_restricted = nullptr;
    QLabel *_restrictedText = nullptr;
    QWidget *_shopping = nullptr;
    QPushButton *_save = nullptr;
    PrimaryButton *_quote = nullptr;
    QWidget *_quantityRow = nullptr;
    QLabel *_quantityLabel = nullptr;
    QToolButton *_minus = nullptr;
    QLabel *_quantityValue = nullptr;
    QToolButton *_plus = nullptr;
    PrimaryButton *_addToCart = nullptr;
};
