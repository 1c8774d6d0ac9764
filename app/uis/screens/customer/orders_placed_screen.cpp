/*
 * Shows the orders a checkout produced, from the list handed to the constructor. build() lays out
 * a scrolling column with a badge, title, subtitle, heading, one card per order and two buttons,
 * and rebuild() then writes the page's own texts and the totals in the current language. The two
 * halves meet in _totals: each card leaves its amount and currency on its total label, and
 * rebuild() formats them from there. build() has to run first, because rebuild() uses the labels
 * and buttons without checking them.
 */
#include "uis/screens/customer/orders_placed_screen.h"

#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/navigator.h"
#include "toolkit/network_image.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/order/order_status_chip.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/money_formatter.h"
#include "utils/helpers/number_format.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The round badge with the green check.
class CheckBadge : public QWidget
{
public:
    // The fixed square keeps the painted ellipse a true circle: 96 across with a 56 icon in the
    // middle leaves 20 of tinted disc on each side.
    explicit CheckBadge(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(96, 96);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ToneIcon(u"check_circle"_s, Tone::success, 56, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The tone is looked up at each paint instead of being kept in a field, so a repaint takes
        // whatever colour the tone has at that moment.
        painter.setBrush(withOpacity(toneColor(Tone::success), 0.12));
        painter.drawEllipse(QRectF(rect()));
    }
};

// Takes the logo's place on the card of an order without a logo address. Its 48 by 48 size and
// corner radius of 12 match those given to the network image in _buildOrderCard(), so the texts of
// all cards start at the same distance from the edge; change both together.
class StoreTile : public QWidget
{
public:
    explicit StoreTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(48, 48);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ToneIcon(u"storefront"_s, Tone::accent, 24, this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(Tone::warmTint));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

} // namespace

// The orders are fixed here, before any widget exists; build() makes the cards from this list and
// nothing in this class changes it later.
OrdersPlacedScreen::OrdersPlacedScreen(QList<OrderModel> orders, QWidget *parent)
    : Screen(parent)
    , _orders(std::move(orders))
{
    setObjectName(u"ordersPlacedScreen"_s);
}

void OrdersPlacedScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // Lets the scroll area stretch the page to the width of its viewport. Without it the page
    // would stay at its own preferred size and the cards would not fill the width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(appspacing::xl, 40, appspacing::xl, appspacing::xl);
    column->setSpacing(appspacing::lg);
    // The page was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(page);

    column->addWidget(new CheckBadge(page), 0, Qt::AlignHCenter);
    _title = themedlabel::create(TextRole::headlineSmall, u"ordersPlacedTitle"_s, page, Tone::text);
    _title->setFont(themedlabel::weighted(_title->font(), QFont::ExtraBold));
    _title->setAlignment(Qt::AlignCenter);
    column->addWidget(_title);
    _subtitle = themedlabel::create(TextRole::bodyMedium, u"ordersPlacedSubtitle"_s, page, Tone::muted);
    _subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(_subtitle);
    column->addSpacing(appspacing::md);
    _heading = themedlabel::create(TextRole::titleLarge, u"ordersPlacedHeading"_s, page, Tone::text);
    _heading->setFont(themedlabel::weighted(_heading->font(), QFont::ExtraBold));
    column->addWidget(_heading);

    // The cards keep the order of the list. An empty list adds none, and the page then shows its
    // heading followed directly by the buttons.
    for (const OrderModel &order : _orders)
        column->addWidget(_buildOrderCard(order, page));

    column->addSpacing(appspacing::md);
    // Created without a label, as rebuild() sets it on each pass in the current language.
    _continue = new PrimaryButton(
        {}, [this] { navigator().popUntilFirst(); }, page);
    _continue->setObjectName(u"ordersPlacedContinue"_s);
    column->addWidget(_continue);
    _viewOrders = new QPushButton(page);
    _viewOrders->setObjectName(u"ordersPlacedViewOrders"_s);
    _viewOrders->setProperty("buttonStyle", u"outlined"_s);
    _viewOrders->setCursor(Qt::PointingHandCursor);
    _viewOrders->setMinimumHeight(48);
    connect(_viewOrders, &QPushButton::clicked, this, [this] {
        // The tab to open travels as a route argument, so this page needs no pointer to the one it
        // leads to.
        navigator().pushNamedAboveFirst(routenames::customer, QVariantMap { { u"tab"_s, 3 } });
    });
    column->addWidget(_viewOrders);
    // Takes up the spare height when the content is shorter than the viewport, which keeps the
    // column at the top instead of spreading its rows apart.
    column->addStretch(1);
}

// One placed order: the store's logo, name, the number and the total, the status; a tap
// opens the order.
QWidget *OrdersPlacedScreen::_buildOrderCard(const OrderModel &order, QWidget *page)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    // Only an empty address selects the drawn tile. An address that is present but cannot be
    // loaded stays with the network image, whose failure view is a blank widget.
    if (!order.merchantLogo.isEmpty()) {
        auto *logo = new NetworkImage(content);
        logo->setObjectName(u"ordersPlacedLogo"_s);
        logo->setFixedSize(48, 48);
        logo->setCornerRadius(12);
        logo->setFit(NetworkImage::Fit::cover);
        logo->setFailureView(new QWidget);
        logo->setUrl(order.merchantLogo);
        row->addWidget(logo);
    } else {
        row->addWidget(new StoreTile(content));
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *store = themedlabel::create(TextRole::bodyLarge, u"ordersPlacedStore"_s, content, Tone::text);
    store->setFont(themedlabel::weighted(store->font(), QFont::Bold));
    // An order without a store name shows the store's slug, so the line has text whenever either
    // of the two is set.
    store->setText(order.merchantName.isEmpty() ? order.merchantSlug : order.merchantName);
    themedlabel::alignToStart(store, layoutDirection());
    texts->addWidget(store);
    QLabel *number = themedlabel::create(TextRole::bodySmall, u"ordersPlacedNumber"_s, content, Tone::muted);
    // Marked as left-to-right text of its own, so the number keeps its character order inside a
    // right-to-left page.
    number->setText(themedlabel::isolatedLtr(shortOrderNumber(order.id)));
    themedlabel::alignToStart(number, layoutDirection());
    texts->addWidget(number);
    QLabel *total = themedlabel::create(TextRole::bodyMedium, u"ordersPlacedTotal"_s, content, Tone::accent);
    // In the store name's bold face.
    total->setFont(store->font());
    // The amount stays a whole number of minor units and is formatted only in rebuild(), so a
    // change of language needs neither the order nor a new card. The label has no text until then;
    // one left out of _totals would stay blank.
    total->setProperty("amount", order.grandTotalMinor);
    total->setProperty("currency", order.currency);
    _totals.append(total);
    texts->addWidget(total);
    row->addLayout(texts, 1);
    row->addWidget(new OrderStatusChip(order.status, content), 0, Qt::AlignVCenter);
    // The tap handler copies the id, because the order is a reference that need not outlive this
    // call while the handler runs much later.
    auto *card = new AppCard(
        content, { .onTap = [this, id = order.id] { navigator().pushNamed(routenames::orderDetail, id); } },
        page);
    card->setObjectName(u"ordersPlacedCard"_s);
    return card;
}

void OrdersPlacedScreen::rebuild()
{
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.locale();
    _title->setText(texts.t(u"orders_placed_title"_s));
    _subtitle->setText(texts.t(u"orders_placed_subtitle"_s));
    _heading->setText(texts.t(u"your_orders"_s));
    // Each total in its own order's currency.
    for (QLabel *total : std::as_const(_totals))
        total->setText(MoneyFormatter::format(total->property("amount").toLongLong(),
                                              total->property("currency").toString(), language));
    for (QLabel *total : std::as_const(_totals))
        themedlabel::alignToStart(total, layoutDirection());
    _continue->setLabel(texts.t(u"continue_shopping"_s));
    _viewOrders->setText(texts.t(u"view_orders"_s));
}
