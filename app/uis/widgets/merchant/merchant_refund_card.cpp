/*
 * Builds the widgets of a return request once, in the constructor, and fills them from a refund
 * and its context on each setRefund call. The buttons report through two stored callbacks that
 * setRefund replaces, so a click reaches the handlers of the latest call. The card does not change
 * the refund: a decision leaves as the text "approved" or "rejected", and the status shown here
 * stays until setRefund runs again.
 */
#include "uis/widgets/merchant/merchant_refund_card.h"

#include "classes/models/order/merchant_order_rules.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Word wrap lets long text, such as the customer's own details, run on to further lines instead of
// asking for a wider card.
QLabel *refundLine(TextRole role, const QString &name, QWidget *parent, Tone tone)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    return label;
}

} // namespace

MerchantRefundCard::MerchantRefundCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"merchantReturnCard"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);

    auto *top = new QHBoxLayout;
    _number = refundLine(TextRole::titleMedium, u"merchantReturnCardNumber"_s, content, Tone::text);
    // This copy of the number's font, made bold, is also set on the item and the amount, so a
    // change here reaches all three.
    QFont bold = _number->font();
    bold.setWeight(QFont::Bold);
    _number->setFont(bold);
    _item = refundLine(TextRole::titleMedium, u"merchantReturnCardItem"_s, content, Tone::text);
    _item->setFont(bold);
    _status = new RefundStatusChip({}, content);
    _status->setObjectName(u"merchantReturnCardStatus"_s);
    top->addWidget(_number, 1);
    top->addWidget(_status, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(_item);

    _customer = refundLine(TextRole::bodyMedium, u"merchantReturnCardCustomer"_s, content, Tone::text);
    _phone = refundLine(TextRole::bodyMedium, u"merchantReturnCardPhone"_s, content, Tone::text);
    _reason = refundLine(TextRole::bodyMedium, u"merchantReturnCardReason"_s, content, Tone::text);
    _details = refundLine(TextRole::bodySmall, u"merchantReturnCardDetails"_s, content, Tone::muted);
    _amount = refundLine(TextRole::bodyMedium, u"merchantReturnCardAmount"_s, content, Tone::accent);
    _amount->setFont(bold);
    _created = refundLine(TextRole::bodySmall, u"merchantReturnCardCreated"_s, content, Tone::muted);
    // The order of this list is the order of the lines down the card.
    for (QLabel *label : { _customer, _phone, _reason, _details, _amount, _created })
        column->addWidget(label);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(appspacing::sm);
    _view = new QPushButton(content);
    _view->setObjectName(u"merchantReturnCardView"_s);
    _view->setProperty("buttonStyle", u"text"_s);
    _reject = new QPushButton(content);
    _reject->setObjectName(u"merchantReturnCardReject"_s);
    _reject->setProperty("buttonStyle", u"outlined"_s);
    _approve = new PrimaryButton({}, {}, content);
    _approve->setObjectName(u"merchantReturnCardApprove"_s);
    // The view button keeps its own width, while the other two share the rest equally through
    // their stretch of 1.
    buttons->addWidget(_view);
    buttons->addWidget(_reject, 1);
    buttons->addWidget(_approve, 1);
    column->addLayout(buttons);

    _card = new AppCard(content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);

    // The lambdas read the stored callback at the moment of the click, so these connections are
    // made once and still serve each later setRefund. The test is needed because calling an empty
    // std::function throws std::bad_function_call.
    connect(_view, &QPushButton::clicked, this, [this] {
        if (_onViewOrder)
            _onViewOrder();
    });
    connect(_reject, &QPushButton::clicked, this, [this] {
        if (_onDecide)
            _onDecide(u"rejected"_s);
    });
}

// Overwrites texts, visibility and button states without creating widgets, so it can be called
// again for the same refund or another one. The context is used only during the call: a change of
// language, currency or busy state needs a new call to show.
void MerchantRefundCard::setRefund(const RefundRequestModel &refund, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    // Copied because the context may be gone by the time of a click. An empty callback also
    // replaces an earlier one.
    _onViewOrder = context.onViewOrder;
    _onDecide = context.onDecide;

    _number->setVisible(context.showOrderNumber);
    _number->setText(themedlabel::isolatedLtr(merchantorderrules::orderNumber(refund.orderId)));
    _status->setStatus(refund.status);
    // An empty item title stands for a return of the whole order.
    _item->setText(refund.itemTitle.isEmpty() ? texts.t(u"entire_order"_s) : refund.itemTitle);
    _customer->setVisible(context.showCustomer);
    _customer->setText(bidicontrols::labelled(texts.t(u"customer"_s), refund.customerName));
    // Needs both the flag and a number; otherwise the line would show its caption with nothing
    // after it.
    _phone->setVisible(context.showCustomer && !refund.customerPhoneNumber.isEmpty());
    _phone->setText(texts.t(u"customer_phone"_s) + u": "_s
                    + themedlabel::isolatedLtr(refund.customerPhoneNumber));
    _reason->setText(texts.t(u"return_reason"_s) + u": "_s + texts.refundReasonLabel(refund.reason));
    _details->setVisible(!refund.details.isEmpty());
    _details->setText(refund.details);
    _amount->setText(bidicontrols::labelled(
        texts.t(u"refund_amount"_s),
        MoneyFormatter::format(refund.refundAmountMinor, context.currency, context.language)));
    // Follows the same flag as the order number, so the two appear and disappear together.
    _created->setVisible(context.showOrderNumber);
    _created->setText(DateFormat::format(refund.createdAt, DateFormat::Pattern::dateTime24));

    // An empty std::function converts to false, which hides the button rather than leaving one
    // that does nothing.
    _view->setVisible(bool(context.onViewOrder));
    _view->setText(texts.t(u"view_order"_s));
    // Both decision buttons hang on this one value, whatever `busy` says. While waiting and busy,
    // reject stays visible but disabled and approve shows its loading state; when not waiting,
    // neither is shown.
    const bool waiting = refund.isAwaitingDecision();
    _reject->setVisible(waiting);
    _approve->setVisible(waiting);
    _reject->setText(texts.t(u"reject_return"_s));
    _reject->setEnabled(!context.busy);
    _approve->setLabel(texts.t(u"approve_return"_s));
    _approve->setLoading(context.busy);
    // Captures only `this`, not the context, which is a reference and may not live until the
    // press.
    _approve->setOnPressed([this] {
        if (_onDecide)
            _onDecide(u"approved"_s);
    });
}
