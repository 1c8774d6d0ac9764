/*
 * Builds an order's card once and refills the same widgets on each setOrder call. The constructor
 * lays out head, facts and actions inside one content widget and wraps that in an AppCard.
 * setOrder writes the texts and hands over to _showActions, which lets the rules in
 * merchantorderrules decide between the next step, the lock notice and the cash button. Parts that
 * don't apply are hidden rather than removed, so a later order can bring them back.
 */
#include "uis/widgets/merchant/merchant_order_card.h"

#include "classes/models/order/merchant_order_rules.h"
#include "toolkit/bidi.h"
#include "toolkit/boxes.h"
#include "toolkit/contrast.h"
#include "toolkit/pill.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/status_edge.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/plural_forms.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The tint of the card that says the driver's app has the order's steps.
constexpr qreal lockTint = 0.1;

} // namespace

// The three build methods fill `column` from top to bottom, so the order of these calls is the
// order on the card. The edge stands outside the column, in the row, and so runs beside all of it.
// No text is set here: the card shows nothing useful until setOrder.
MerchantOrderCard::MerchantOrderCard()
{
    setObjectName(u"merchantOrderCard"_s);
    auto *content = new QWidget;
    QHBoxLayout *row = boxes::row(content, appspacing::md);
    _edge = new StatusEdge(content);
    row->addWidget(_edge);
    auto *column = new QVBoxLayout;
    column->setSpacing(appspacing::sm);
    row->addLayout(column, 1);
    _buildHead(column, content);
    _buildFacts(column, content);
    _buildActions(column, content);

    _card = new AppCard(content, this);
    boxes::column(this)->addWidget(_card);
    // Connected once for the life of the button. The handler reads _onCash at the time of the
    // click, so setOrder can replace the callback without connecting again, and an empty one makes
    // the click do nothing.
    QObject::connect(_cash, &QPushButton::clicked, _cash, [this] {
        if (_onCash)
            _onCash();
    });
}

void MerchantOrderCard::_buildHead(QBoxLayout *column, QWidget *content)
{
    auto *top = new QHBoxLayout;
    _number = themedlabel::create(TextRole::titleMedium, u"merchantOrderCardNumber"_s, content, Tone::text);
    _number->setFont(themedlabel::weighted(themedlabel::monospaced(TextRole::titleMedium), QFont::Bold));
    _status = new OrderStatusChip({}, content);
    _status->setObjectName(u"merchantOrderCardStatus"_s);
    // The stretch of 1 gives the number the spare width and leaves the chip at its own size on the
    // trailing side; the total and the item count below share their row the same way.
    top->addWidget(_number, 1);
    top->addWidget(_status);
    column->addLayout(top);

    auto *second = new QHBoxLayout;
    _total = themedlabel::create(TextRole::titleLarge, u"merchantOrderCardTotal"_s, content, Tone::accent);
    // Only the weight is changed on a copy of the label's font, so the size and family of the
    // titleLarge role stay.
    QFont heavy = _total->font();
    heavy.setWeight(QFont::ExtraBold);
    _total->setFont(heavy);
    _items = themedlabel::create(TextRole::bodyMedium, u"merchantOrderCardItems"_s, content, Tone::muted);
    second->addWidget(_total, 1);
    second->addWidget(_items);
    column->addLayout(second);

    auto *divider = new QWidget(content);
    divider->setFixedHeight(1);
    // A plain child widget doesn't paint its background role unless auto fill is on; without this
    // the one-pixel line would be invisible.
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);
    column->addWidget(divider);
}

void MerchantOrderCard::_buildFacts(QBoxLayout *column, QWidget *content)
{
    _customer
        = themedlabel::create(TextRole::bodyMedium, u"merchantOrderCardCustomer"_s, content, Tone::text);
    _payment = themedlabel::create(TextRole::bodySmall, u"merchantOrderCardPayment"_s, content, Tone::muted);
    _place = themedlabel::create(TextRole::bodySmall, u"merchantOrderCardPlace"_s, content, Tone::muted);
    _created = themedlabel::create(TextRole::bodySmall, u"merchantOrderCardCreated"_s, content, Tone::muted);
    column->addWidget(_customer);
    column->addWidget(_payment);
    column->addWidget(_place);
    column->addWidget(_created);

    _returns = new Pill({}, content);
    _returns->setObjectName(u"merchantOrderCardReturns"_s);
    _returns->setTone(Tone::danger);
    column->addWidget(_returns, 0, Qt::AlignLeading);
}

void MerchantOrderCard::_buildActions(QBoxLayout *column, QWidget *content)
{
    _step = new PrimaryButton({}, {}, content);
    _step->setObjectName(u"merchantOrderCardStep"_s);
    column->addWidget(_step);

    // Made without a parent because it becomes the content of the lock card below. _lockText keeps
    // hold of it so that _showActions can set its text and colour.
    auto *lockText
        = themedlabel::create(TextRole::bodyMedium, u"merchantOrderCardLockText"_s, nullptr, Tone::info);
    lockText->setAlignment(Qt::AlignCenter);
    _lockText = lockText;
    _lock = new AppCard(lockText,
                        { .padding = QMargins(12, 12, 12, 12),
                          .radius = 12,
                          .fill = Tone::info,
                          .fillOpacity = lockTint,
                          .border = Tone::info,
                          .borderOpacity = 0.4 },
                        content);
    _lock->setObjectName(u"merchantOrderCardLock"_s);
    column->addWidget(_lock);

    _cash = new QPushButton(content);
    _cash->setObjectName(u"merchantOrderCardCash"_s);
    _cash->setProperty("buttonStyle", u"outlined"_s);
    column->addWidget(_cash);
}

// Sets every part from `order` and `context`, including the visibility of the optional ones, so
// nothing of an order shown before remains in view. The context is used only during the call; the
// callbacks needed later are copied.
void MerchantOrderCard::setOrder(const OrderModel &order, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    _card->setOnTap(context.onOpen);
    _onCash = context.onCash;
    _edge->setTone(statusCodeTone(StatusKind::order, order.status));
    _number->setText(themedlabel::isolatedLtr(merchantorderrules::orderNumber(order.id)));
    _status->setStatus(order.status);
    _total->setText(MoneyFormatter::format(order.grandTotalMinor, order.currency, context.language));
    _items->setText(countText(texts, u"items_count"_s, order.items.size()));
    // The line reads in the page's direction, name first, whatever the script of the name.
    const QChar pageDirection = Bidi::isRtl(this) ? QChar(0x200F) : QChar(0x200E);
    // The phone number is isolated, so its plus sign and digits keep their order on a
    // right-to-left page and don't disturb the name before it.
    _customer->setText(pageDirection + order.customerName + u" • "_s
                       + themedlabel::isolatedLtr(order.customerPhoneNumber));
    _payment->setText(texts.paymentMethodLabel(order.paymentMethod));
    const QString city = order.deliveryAddressSnapshot.value(u"city"_s).toString();
    const QString district = order.deliveryAddressSnapshot.value(u"district"_s).toString();
    // Either part is enough to show the line; it is hidden only when the snapshot gives neither
    // city nor district, also when the keys are absent.
    _place->setVisible(!city.isEmpty() || !district.isEmpty());
    _place->setText(city + u", "_s + district);
    _created->setVisible(order.createdAt.has_value());
    if (order.createdAt)
        _created->setText(DateFormat::format(*order.createdAt, DateFormat::Pattern::dateTime12));
    _returns->setVisible(context.refundCount > 0);
    _returns->setText(u"%1: %2"_s.arg(texts.t(u"return_requests"_s)).arg(context.refundCount));
    _showActions(order, context);
}

void MerchantOrderCard::_showActions(const OrderModel &order, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    const bool locked = merchantorderrules::driverFlowLocked(order);
    const std::optional<QString> next = merchantorderrules::nextStatus(order);
    // The lock wins over the next step: an order that has a next status but is locked to the
    // driver shows the notice and no step button.
    _step->setVisible(next.has_value() && !locked);
    if (next) {
        _step->setLabel(texts.orderStatusLabel(*next));
        // The status and the callback are captured by value, since `next` and `context` are gone
        // by the time of the press. The button therefore asks for the step it was labelled with.
        _step->setOnPressed([onStep = context.onStep, step = *next] { onStep(step); });
    }
    // `busy` concerns the step button alone, while `running` also disables the cash button below.
    // With busy true and running false, the step shows its loading state and cash can still be
    // confirmed.
    _step->setLoading(context.busy || context.running);
    _lock->setVisible(locked);
    _lockText->setText(texts.t(u"merchant_driver_controls_moved_to_driver_app"_s));
    // The blue of the light look is too pale for text on its own tint: darkened until it reads.
    const QColor lockGround
        = contrast::over(withOpacity(toneColor(Tone::info), lockTint), toneColor(Tone::surface));
    // Contrast is measured against the tint laid over the surface, not against the tint alone.
    // That ground uses the same lockTint as the card's fill, so both follow when the constant
    // changes.
    themedlabel::setColor(_lockText,
                          contrast::readable(toneColor(Tone::info), lockGround, contrast::forText));
    _cash->setVisible(merchantorderrules::cashConfirmationDue(order));
    _cash->setText(texts.t(u"confirm_cash_collection"_s));
    _cash->setEnabled(!context.running);
}
