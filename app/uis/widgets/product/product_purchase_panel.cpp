/*
 * Builds the shopping controls and the note for accounts that may not shop, and shows one of the
 * two at a time. The constructor leaves the texts to setState, so that has to be called before the
 * panel says anything useful. Clicks only emit signals: a press on plus emits quantityRequested
 * with the next number, and the shown quantity moves when the owner answers with another setState.
 * The last state is kept so that the step buttons can count from it.
 */
#include "uis/widgets/product/product_purchase_panel.h"

#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The information box of the accounts that do not shop.
class PurchaseInfoBox : public QWidget
{
public:
    explicit PurchaseInfoBox(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(toneColor(Tone::accent), 0.15), 1));
        painter.setBrush(withOpacity(toneColor(Tone::accent), 0.08));
        // The 1 px pen is centred on its path, hence the half pixel inwards: in a box 100 wide the
        // path runs from 0.5 to 99.5 and the stroke covers 0 to 100, so the edge is not cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// The bordered box around the quantity's buttons.
class PurchaseQuantityBox : public QWidget
{
public:
    explicit PurchaseQuantityBox(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(toneColor(Tone::line), 1));
        painter.setBrush(toneColor(Tone::surface));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// Gives both step buttons the same fixed size; their icons and tool tips are left to setState.
QToolButton *purchaseStepButton(const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(36, 36);
    return button;
}

} // namespace

ProductPurchasePanel::ProductPurchasePanel(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildRestricted());

    _shopping = new QWidget(this);
    auto *shopping = new QVBoxLayout(_shopping);
    shopping->setContentsMargins(0, 0, 0, 0);
    shopping->setSpacing(16);
    _save = new QPushButton(_shopping);
    _save->setObjectName(u"productSave"_s);
    _save->setProperty("buttonStyle", u"outlined"_s);
    _save->setCursor(Qt::PointingHandCursor);
    _save->setMinimumHeight(48);
    connect(_save, &QPushButton::clicked, this, &ProductPurchasePanel::saveRequested);
    shopping->addWidget(_save);
    _quote = new PrimaryButton(
        QString(), [this] { Q_EMIT quoteRequested(); }, _shopping);
    _quote->setObjectName(u"productQuote"_s);
    shopping->addWidget(_quote);
    shopping->addWidget(_buildQuantityRow(_shopping));
    // Made without label or action, as both depend on the stock; setState sets them.
    _addToCart = new PrimaryButton({}, {}, _shopping);
    _addToCart->setObjectName(u"productAddToCart"_s);
    shopping->addWidget(_addToCart);
    column->addWidget(_shopping);
}

QWidget *ProductPurchasePanel::_buildRestricted()
{
    _restricted = new PurchaseInfoBox(this);
    _restricted->setObjectName(u"productRestricted"_s);
    auto *restricted = new QHBoxLayout(_restricted);
    restricted->setContentsMargins(16, 16, 16, 16);
    restricted->setSpacing(appspacing::md);
    restricted->addWidget(new ToneIcon(u"info_outline"_s, Tone::accent, 22, _restricted), 0, Qt::AlignTop);
    _restrictedText
        = themedlabel::create(TextRole::bodyMedium, u"productRestrictedText"_s, _restricted, Tone::accent);
    _restrictedText->setFont(themedlabel::weighted(_restrictedText->font(), QFont::DemiBold));
    restricted->addWidget(_restrictedText, 1);
    return _restricted;
}

QWidget *ProductPurchasePanel::_buildQuantityRow(QWidget *parent)
{
    _quantityRow = new QWidget(parent);
    _quantityRow->setObjectName(u"productQuantityRow"_s);
    auto *quantityRow = new QHBoxLayout(_quantityRow);
    quantityRow->setContentsMargins(0, 0, 0, 0);
    _quantityLabel
        = themedlabel::create(TextRole::bodyLarge, u"productQuantityLabel"_s, _quantityRow, Tone::text);
    _quantityLabel->setFont(themedlabel::weighted(_quantityLabel->font(), QFont::ExtraBold));
    quantityRow->addWidget(_quantityLabel, 1);
    auto *box = new PurchaseQuantityBox(_quantityRow);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(4, 2, 4, 2);
    boxRow->setSpacing(4);
    _minus = purchaseStepButton(u"productMinus"_s, box);
    // The quantity is read from _state at the click, so this one connection counts from the latest
    // setState. At 2 it asks for 1; at 1 it asks for nothing, the same limit at which setState
    // disables the button.
    connect(_minus, &QToolButton::clicked, this, [this] {
        if (_state.quantity > 1)
            Q_EMIT quantityRequested(_state.quantity - 1);
    });
    boxRow->addWidget(_minus);
    _quantityValue = themedlabel::create(TextRole::titleSmall, u"productQuantity"_s, box, Tone::text);
    _quantityValue->setWordWrap(false);
    _quantityValue->setAlignment(Qt::AlignCenter);
    _quantityValue->setMinimumWidth(32);
    boxRow->addWidget(_quantityValue);
    _plus = purchaseStepButton(u"productPlus"_s, box);
    connect(_plus, &QToolButton::clicked, this, [this] {
        // One more than the largest int would overflow, which is undefined for signed numbers, so
        // at that value nothing is asked for.
        if (_state.quantity < std::numeric_limits<int>::max())
            Q_EMIT quantityRequested(_state.quantity + 1);
    });
    boxRow->addWidget(_plus);
    quantityRow->addWidget(box);
    return _quantityRow;
}

// Sets the hidden parts as well as the visible ones, so any state can follow any other with
// nothing left over from the one before.
void ProductPurchasePanel::setState(const State &state, const AppLocalizations &texts)
{
    _state = state;
    _restricted->setVisible(!state.canShop);
    _restrictedText->setText(texts.t(u"shopping_restricted_to_customers"_s));
    // Hiding this container hides the controls inside it; the setVisible calls below only choose
    // among them.
    _shopping->setVisible(state.canShop);
    _save->setText(texts.t(state.saved ? u"saved_to_wishlist"_s : u"save_for_later"_s));
    _save->setIcon(
        appicons::icon(state.saved ? u"favorite"_s : u"favorite_border"_s, toneColor(Tone::accent)));
    _quote->setVisible(state.byRequest);
    _quote->setLabel(texts.t(u"request_quote"_s));
    // A product by request has neither quantity nor cart button. One that is out of stock loses
    // the quantity but keeps the cart button, which then carries the out of stock label.
    _quantityRow->setVisible(!state.byRequest && state.available);
    _addToCart->setVisible(!state.byRequest);
    _quantityLabel->setText(texts.t(state.inMetres ? u"meter_count"_s : u"quantity"_s));
    // In metres the number replaces @count inside the translated text, so each language can place
    // the unit itself; a quantity of 3 puts "3" there. Other products show the bare number.
    _quantityValue->setText(
        state.inMetres ? texts.t(u"meters_value"_s).replace(u"@count"_s, QString::number(state.quantity))
                       : QString::number(state.quantity));
    _minus->setEnabled(state.quantity > 1);
    _minus->setIcon(appicons::icon(u"remove_circle"_s, toneColor(Tone::accent)));
    _plus->setIcon(appicons::icon(u"add_circle"_s, toneColor(Tone::accent)));
    _minus->setToolTip(texts.t(u"decrease_quantity"_s));
    _plus->setToolTip(texts.t(u"increase_quantity"_s));
    // Label and action follow the same flag: without stock the action set by an earlier call is
    // replaced by an empty one, so the button no longer emits addRequested.
    _addToCart->setLabel(texts.t(state.available ? u"add_to_cart"_s : u"out_of_stock"_s));
    _addToCart->setLoading(state.adding);
    if (state.available)
        _addToCart->setOnPressed([this] { Q_EMIT addRequested(); });
    else
        _addToCart->setOnPressed({});
}
