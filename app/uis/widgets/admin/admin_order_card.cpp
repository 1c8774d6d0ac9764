/*
 * Arranges an order's summary beside a coloured edge and refills it through setOrder, keeping the
 * same widgets from one order to the next. A tap on the card and a click on the view button both
 * end in _open, which passes the full stored id to the stored callback. Before the first setOrder
 * there is no callback, and opening does nothing.
 */
#include "uis/widgets/admin/admin_order_card.h"

#include "toolkit/boxes.h"
#include "toolkit/pill.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/status_edge.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

AdminOrderCard::AdminOrderCard()
{
    setObjectName(u"adminOrderCard"_s);
    auto *content = new QWidget;
    QHBoxLayout *row = boxes::row(content, appspacing::md);
    _edge = new StatusEdge(content, 6);
    _edge->setObjectName(u"adminOrderCardEdge"_s);
    row->addWidget(_edge);
    QVBoxLayout *column = boxes::column(appspacing::sm);
    row->addLayout(column, 1);
    _buildHead(column, content);
    _buildFacts(column, content);

    _view = new QPushButton(content);
    _view->setObjectName(u"adminOrderCardView"_s);
    _view->setProperty("buttonStyle", u"text"_s);
    QObject::connect(_view, &QPushButton::clicked, _view, [this] { _open(); });
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(_view);
    column->addLayout(actions);

    // This handler is set once and captures only the card itself; _open looks up the current id
    // and callback, so setOrder never has to touch it.
    boxes::column(this)->addWidget(new AppCard(content, { .onTap = [this] { _open(); } }, this));
}

void AdminOrderCard::_buildHead(QBoxLayout *column, QWidget *content)
{
    auto *top = new QHBoxLayout;
    _merchant = themedlabel::create(TextRole::titleMedium, u"adminOrderCardMerchant"_s, content, Tone::text,
                                    QFont::Bold);
    _total = new Pill({}, content);
    _total->setObjectName(u"adminOrderCardTotal"_s);
    _total->setPadding(QMargins(10, 4, 10, 4));
    top->addWidget(_merchant, 1);
    top->addWidget(_total, 0, Qt::AlignTop);
    column->addLayout(top);

    QHBoxLayout *number = boxes::row(appspacing::sm);
    _number = themedlabel::create(TextRole::bodyMedium, u"adminOrderCardNumber"_s, content, Tone::muted);
    _number->setWordWrap(false);
    // Replaces the font chosen at creation. With characters of equal width, shortened ids of the
    // same length take the same room from card to card.
    _number->setFont(themedlabel::monospaced(TextRole::bodyMedium));
    _status = new Pill({}, content);
    _status->setObjectName(u"adminOrderCardStatus"_s);
    number->addWidget(_number);
    number->addWidget(_status);
    number->addStretch(1);
    column->addLayout(number);
}

void AdminOrderCard::_buildFacts(QBoxLayout *column, QWidget *content)
{
    auto *divider = new QWidget(content);
    divider->setFixedHeight(1);
    // A plain QWidget does not fill itself with its background role unless this is on; without it
    // the one pixel line would not be seen.
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);
    column->addWidget(divider);

    // Each call appends to the column at once, so the order of the four calls below is the order
    // on screen.
    const auto line = [content, column](const QString &name) {
        QLabel *label = themedlabel::create(TextRole::bodyMedium, name, content, Tone::muted);
        column->addWidget(label);
        return label;
    };
    _customer = line(u"adminOrderCardCustomer"_s);
    _payment = line(u"adminOrderCardPayment"_s);
    _delivery = line(u"adminOrderCardDelivery"_s);
    _created = line(u"adminOrderCardCreated"_s);
}

// Stores the id and callback first, then overwrites the visible parts, so the card can be reused
// for another order.
void AdminOrderCard::setOrder(const AdminOrderModel &order, const Context &context)
{
    const AppLocalizations &texts = context.texts;
    _id = order.id;
    _onOpen = context.onOpen;
    // One tone, looked up from the status code, colours both the edge and the status pill, which
    // keeps the two in agreement.
    const Tone tone = statusCodeTone(StatusKind::order, order.status);
    _edge->setTone(tone);
    _merchant->setText(order.merchantName);
    _total->setText(MoneyFormatter::formatIqd(order.grandTotalMinor, context.language));
    // Only the first eight characters are shown, in capitals: an id of "3f9a1c2e-77b0" reads
    // "#3F9A1C2E", and a shorter id appears whole. This is for display; _id keeps the untouched
    // value for opening.
    _number->setText(themedlabel::isolatedLtr(u"#"_s + order.id.left(8).toUpper()));
    _status->setText(texts.orderStatusLabel(order.status));
    _status->setTone(tone);
    // The number reads left to right inside an Arabic line too ("+964..." keeps its plus
    // in front).
    const QString phone = order.customerPhoneNumber.isEmpty()
        ? QString()
        : QChar(0x2066) + order.customerPhoneNumber + QChar(0x2069);
    _customer->setText(order.customerName + u" • "_s + phone);
    _payment->setText(texts.paymentMethodLabel(order.paymentMethod) + u" ("_s
                      + texts.paymentStatusLabel(order.paymentStatus) + u")"_s);
    _delivery->setText(texts.deliveryMethodLabel(order.deliveryMethod));
    // Without a time the line is hidden and its text left alone, so what an earlier order wrote
    // there is not seen. The value is read only after the check below.
    _created->setVisible(order.createdAt.has_value());
    if (order.createdAt)
        _created->setText(DateFormat::format(*order.createdAt, DateFormat::Pattern::dateTime12));
    _view->setText(texts.t(u"view_details"_s));
    _view->setIcon(appicons::icon(u"arrow_forward"_s, Tone::accent));
    // Repeated on each fill with the layout direction of that moment, for every label below the
    // card at any depth.
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

// The shared end of both ways to open an order; the test is needed because calling an empty
// std::function throws.
void AdminOrderCard::_open()
{
    if (_onOpen)
        _onOpen(_id);
}
