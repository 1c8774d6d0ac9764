/*
 * Shows one order to its customer and reports taps by order id. The constructor builds the parts
 * once, as head, facts and foot added to one column from top to bottom, and wraps them in a card.
 * setOrder then fills the parts and stores the id that the handlers send, so a card can be given
 * another order later. onOpen and onConfirm are read at the time of the tap, and an unset one
 * makes the tap do nothing.
 */
#include "uis/widgets/order/customer_order_card.h"

#include "classes/models/order/merchant_order_rules.h"
#include "toolkit/boxes.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/elided_text_label.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QJsonValue>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

// An icon and one line of text in one colour on a rounded tile of its tint.
class CustomerOrderCard::InfoPill : public AppCard
{
public:
    // The base gets no content at first, because the row is only built in the body; setContent
    // hands it over once it is complete.
    InfoPill(const QString &name, const QString &icon, QWidget *parent)
        : AppCard(nullptr, { .padding = QMargins(12, 10, 12, 10), .radius = 14, .borderOpacity = 0.0 },
                  parent)
    {
        setObjectName(name);
        auto *content = new QWidget;
        QHBoxLayout *row = boxes::row(content, appspacing::sm);
        _icon = new ToneIcon(icon, Tone::accent, 18, content);
        _text = new ElidedTextLabel(content);
        _text->setObjectName(name + u"Text"_s);
        // A single line keeps a long label from making one pill taller by wrapping.
        _text->setMaximumLines(1);
        _text->setFont(themedlabel::weighted(AppTheme::textStyle(TextRole::labelMedium).font, QFont::Bold));
        row->addWidget(_icon);
        row->addWidget(_text, 1);
        setContent(content);
    }

    // `tone` colours the icon and the text, `tint` the tile behind them; pass a matching pair so
    // the text stays readable.
    void setLook(Tone tone, Tone tint)
    {
        _icon->setTone(tone);
        _text->setTone(tone);
        setFill(tint);
    }
    void setText(const QString &text) { _text->setText(text); }

private:
    ToneIcon *_icon = nullptr;
    ElidedTextLabel *_text = nullptr;
};

// Joins the city and the district of the delivery address, leaving out what is missing. City
// "Basra" with district 12 gives "Basra • 12", the city alone gives "Basra", and with neither the
// result is empty, which setOrder takes as the sign to hide the row.
QString CustomerOrderCard::placeLine(const OrderModel &order)
{
    QStringList parts;
    for (const char *key : { "city", "district" }) {
        const QJsonValue value = order.deliveryAddressSnapshot.value(QLatin1String(key));
        // A JSON number is turned into text; null, any other type or a missing key becomes an
        // empty string and is dropped below.
        const QString text = value.isString()
            ? value.toString()
            : (value.isDouble() ? QString::number(value.toDouble()) : QString());
        // Trimming serves only this test, to skip blank values; the text is added as it came.
        if (!text.trimmed().isEmpty())
            parts.append(text);
    }
    return parts.join(u" • "_s);
}

CustomerOrderCard::CustomerOrderCard()
{
    setObjectName(u"ordersCard"_s);
    auto *content = new QWidget;
    QVBoxLayout *column = boxes::column(content);
    // The order of these three calls is the order on the card, as each adds to the end of the
    // column. They must also run before the connections below, which use the button pointers they
    // set.
    _buildHead(column, content);
    _buildFacts(column, content);
    _buildFoot(column, content);

    _card = new AppCard(content, { .padding = QMargins(20, 20, 20, 20), .radius = 24 }, this);
    boxes::column(this)->addWidget(_card);

    QObject::connect(_details, &QPushButton::clicked, this, [this] {
        if (onOpen)
            onOpen(_orderId);
    });
    // A tap on the card opens the same order as the details button.
    _card->setOnTap([this] {
        if (onOpen)
            onOpen(_orderId);
    });
    _confirm->setOnPressed([this] {
        if (onConfirm)
            onConfirm(_orderId);
    });
}

void CustomerOrderCard::_buildHead(QBoxLayout *column, QWidget *content)
{
    QHBoxLayout *top = boxes::row(appspacing::md);
    QVBoxLayout *heading = boxes::column(appspacing::xs);
    _number
        = themedlabel::create(TextRole::titleLarge, u"ordersCardNumber"_s, content, Tone::text, QFont::Bold);
    _summary = themedlabel::create(TextRole::bodySmall, u"ordersCardSummary"_s, content, Tone::muted);
    heading->addWidget(_number);
    heading->addWidget(_summary);
    top->addLayout(heading, 1);
    _status = new OrderStatusChip({}, content);
    _status->setObjectName(u"ordersCardStatus"_s);
    top->addWidget(_status, 0, Qt::AlignTop);
    column->addLayout(top);
}

void CustomerOrderCard::_buildFacts(QBoxLayout *column, QWidget *content)
{
    column->addSpacing(appspacing::xl);
    QHBoxLayout *pills = boxes::row(appspacing::md);
    _payment = new InfoPill(u"ordersCardPayment"_s, u"payments"_s, content);
    _delivery = new InfoPill(u"ordersCardDelivery"_s, u"local_shipping"_s, content);
    // The delivery look is the same for each order, so it is set once here; the payment look
    // depends on the order and is left to setOrder.
    _delivery->setLook(Tone::accent, Tone::warmTint);
    pills->addWidget(_payment, 1);
    pills->addWidget(_delivery, 1);
    column->addLayout(pills);

    // The pin and the text sit in a widget of their own, with the gap above them as its top
    // margin, so hiding that widget removes all three.
    _placeRow = new QWidget(content);
    QHBoxLayout *place = boxes::row(_placeRow, appspacing::sm);
    place->setContentsMargins(0, appspacing::lg, 0, 0);
    place->addWidget(new ToneIcon(u"location_on"_s, Tone::muted, 18, _placeRow));
    _place = themedlabel::create(TextRole::bodyMedium, u"ordersCardPlace"_s, _placeRow, Tone::muted);
    place->addWidget(_place, 1);
    column->addWidget(_placeRow);
}

void CustomerOrderCard::_buildFoot(QBoxLayout *column, QWidget *content)
{
    column->addSpacing(appspacing::xl);
    auto *bottom = new QHBoxLayout;
    _total = themedlabel::create(TextRole::titleLarge, u"ordersCardTotal"_s, content, Tone::accent,
                                 QFont::ExtraBold);
    _details = new QPushButton(content);
    _details->setObjectName(u"ordersCardDetails"_s);
    _details->setProperty("buttonStyle", u"text"_s);
    _details->setCursor(Qt::PointingHandCursor);
    _details->setLayoutDirection(Qt::LeftToRight);
    bottom->addWidget(_total, 1);
    bottom->addWidget(_details);
    column->addLayout(bottom);

    _confirm = new PrimaryButton({}, {}, content);
    _confirm->setObjectName(u"ordersCardConfirm"_s);
    // The gap is a widget rather than layout spacing so that it can be hidden with the button;
    // spacing would leave an empty strip at the foot of the card.
    _confirmGap = new QWidget(content);
    _confirmGap->setFixedHeight(appspacing::lg);
    column->addWidget(_confirmGap);
    column->addWidget(_confirm);
}

void CustomerOrderCard::setOrder(const OrderModel &order, const Context &context,
                                 const AppLocalizations &texts)
{
    // Stored first for the handlers, which read it when tapped and so act on the order shown last.
    _orderId = order.id;
    _number->setText(themedlabel::isolatedLtr(merchantorderrules::orderNumber(order.id)));
    // Counts the entries of the order, not their quantities. Only the payment method is put in
    // capitals.
    _summary->setText(countText(texts, u"items_count"_s, order.items.size()) + u" • "_s
                      + texts.paymentMethodLabel(order.paymentMethod).toUpper());
    _status->setStatus(order.status);

    const bool paid = order.isPaid();
    // Tone and tint hang on the same flag so they always match, while the wording comes from the
    // payment status itself.
    _payment->setLook(paid ? Tone::success : Tone::warning, paid ? Tone::successTint : Tone::warningTint);
    _payment->setText(texts.paymentStatusLabel(order.paymentStatus).toUpper());
    _delivery->setText(texts.deliveryMethodLabel(order.deliveryMethod));

    const QString place = placeLine(order);
    _placeRow->setVisible(!place.isEmpty());
    _place->setText(place);

    _total->setText(MoneyFormatter::formatIqd(order.grandTotalMinor, context.language));
    const bool rtl = isRightToLeft();
    _details->setText(texts.t(u"details"_s));
    _details->setIcon(appicons::icon(u"arrow_forward"_s, Tone::accent));
    // A push button draws its icon on the leading side, so the button runs against the card's
    // direction to put the arrow after the text: on the right in a left-to-right layout, on the
    // left in a right-to-left one. The direction is set explicitly, so a change of the card's
    // direction shows only after another setOrder.
    _details->setLayoutDirection(rtl ? Qt::LeftToRight : Qt::RightToLeft);

    const bool confirmable = order.canConfirmReceipt();
    _confirmGap->setVisible(confirmable);
    _confirm->setVisible(confirmable);
    _confirm->setLabel(texts.t(u"delivered_and_paid"_s));
    // Loading shows either when the whole context is busy or when this order's id is among those
    // being confirmed, so one confirmation need not mark the other cards.
    _confirm->setLoading(context.busy || context.confirming.contains(order.id));
}
