/*
 * Builds the card's widgets once in the constructor and refills them from a shipment with each
 * setShipment call, so one card can be used again for another shipment. The constructor lays a
 * status strip beside a column filled by _buildHead, _buildFacts and then the action button, and
 * the order of those calls is the order on screen. The parts carry no shipment data until
 * setShipment has run. The tap callback is kept twice, by the AppCard and in _onTap for the
 * button.
 */
#include "uis/widgets/driver/driver_shipment_card.h"

#include "toolkit/boxes.h"
#include "toolkit/pill.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/driver/driver_shipment_texts.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QFont shipmentNumberFont(TextRole role, bool bold)
{
    QFont font = themedlabel::monospaced(role);
    font.setBold(bold);
    return font;
}

// The returned layout has no parent yet, so the caller must add it to another layout, which then
// owns it. The icon keeps to the top, so it stays beside the first line when the label grows
// taller.
QHBoxLayout *shipmentIconLine(QWidget *parent, const QString &icon, QLabel *label)
{
    QHBoxLayout *line = boxes::row(appspacing::sm);
    line->addWidget(new ToneIcon(icon, Tone::muted, 18, parent), 0, Qt::AlignTop);
    line->addWidget(label, 1);
    return line;
}

} // namespace

// A bar in a tone of the theme: the coloured strip down the leading edge of a card
// (6 wide, rounded), or a divider (1 high).
class DriverShipmentCard::StatusStrip : public QWidget
{
public:
    explicit StatusStrip(QWidget *parent, bool divider = false)
        : QWidget(parent)
        , _divider(divider)
    {
        // A divider gets its tone here once; setTone is called only for the strip.
        if (divider) {
            setFixedHeight(1);
            _tone = Tone::line;
        } else {
            setFixedWidth(6);
        }
        // Mouse events over the bar go to the widget beneath it, so the strip leaves no dead area
        // on the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setTone(Tone tone)
    {
        _tone = tone;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toneColor(_tone));
        // A radius of 3 is half the strip's width of 6, which rounds its ends fully.
        if (_divider)
            painter.drawRect(rect());
        else
            painter.drawRoundedRect(rect(), 3, 3);
    }

private:
    bool _divider = false;
    Tone _tone = Tone::warning;
};

DriverShipmentCard::DriverShipmentCard()
{
    setObjectName(u"shipmentCard"_s);
    auto *content = new QWidget;
    QHBoxLayout *row = boxes::row(content, appspacing::md);
    _strip = new StatusStrip(content);
    row->addWidget(_strip);

    QVBoxLayout *column = boxes::column(appspacing::sm);
    _buildHead(column, content);
    _buildFacts(column, content);
    _action = new QPushButton(content);
    _action->setObjectName(u"shipmentCardAction"_s);
    _action->setProperty("buttonStyle", u"outlined"_s);
    // The connection is made once and reads _onTap at click time, so it runs the callback of the
    // latest setShipment. An empty callback is skipped, since calling an empty std::function
    // throws.
    connect(_action, &QPushButton::clicked, this, [this] {
        if (_onTap)
            _onTap();
    });
    column->addWidget(_action);
    // The stretch gives the column all the width the strip leaves.
    row->addLayout(column, 1);

    _card = new AppCard(content, this);
    boxes::column(this)->addWidget(_card);
}

void DriverShipmentCard::_buildHead(QBoxLayout *column, QWidget *content)
{
    auto *top = new QHBoxLayout;
    _code = themedlabel::create(TextRole::titleMedium, u"shipmentCardCode"_s, content, Tone::text);
    _code->setFont(shipmentNumberFont(TextRole::titleMedium, true));
    top->addWidget(_code, 1);
    // Starts without text; setShipment fills in the label and the tone.
    _status = new Pill({}, content);
    _status->setObjectName(u"shipmentCardStatus"_s);
    _status->setBold(true);
    top->addWidget(_status, 0, Qt::AlignVCenter);
    column->addLayout(top);

    _order = themedlabel::create(TextRole::bodyMedium, u"shipmentCardOrder"_s, content, Tone::muted);
    _order->setFont(shipmentNumberFont(TextRole::bodyMedium, false));
    column->addWidget(_order);

    auto *divider = new StatusStrip(content, true);
    divider->setObjectName(u"shipmentCardDivider"_s);
    column->addWidget(divider);
}

void DriverShipmentCard::_buildFacts(QBoxLayout *column, QWidget *content)
{
    _address = themedlabel::create(TextRole::bodyMedium, u"shipmentCardAddress"_s, content, Tone::text);
    column->addLayout(shipmentIconLine(content, u"location_on"_s, _address));

    auto *items = new QHBoxLayout;
    _items = themedlabel::create(TextRole::bodyMedium, u"shipmentCardItems"_s, content, Tone::text);
    items->addLayout(shipmentIconLine(content, u"inventory_2"_s, _items), 1);
    _fee = new Pill({}, content);
    _fee->setObjectName(u"shipmentCardFee"_s);
    _fee->setTone(Tone::accent);
    _fee->setBackgroundOpacity(0.08);
    _fee->setBold(true);
    items->addWidget(_fee, 0, Qt::AlignVCenter);
    column->addLayout(items);

    // The date line sits in a widget of its own because a layout cannot be hidden; hiding this
    // widget takes the icon and the label away together.
    _createdRow = new QWidget(content);
    auto *createdLayout = new QHBoxLayout(_createdRow);
    // A layout set on a widget brings the style's margins, which would indent this line against
    // the ones above.
    createdLayout->setContentsMargins(0, 0, 0, 0);
    _created = themedlabel::create(TextRole::bodySmall, u"shipmentCardCreated"_s, _createdRow, Tone::muted);
    createdLayout->addLayout(shipmentIconLine(_createdRow, u"calendar_today"_s, _created));
    column->addWidget(_createdRow);
}

void DriverShipmentCard::setShipment(const DriverShipmentModel &shipment, const AppLocalizations &texts,
                                     std::function<void()> onTap)
{
    // The copy must come before the move below; the other way round _onTap would receive a
    // moved-from function and the button could do nothing.
    _onTap = onTap;
    _card->setOnTap(std::move(onTap));
    const Tone tone = statusCodeTone(StatusKind::shipment, shipment.currentStatus);
    _strip->setTone(tone);
    _code->setText(themedlabel::isolatedLtr(shipment.trackingCode));
    _status->setText(texts.shipmentStatusLabel(shipment.currentStatus));
    _status->setTone(tone);
    // An id of "ab12cd34-ef56" shows as "#AB12CD34"; an empty id leaves only "#".
    _order->setText(u"#"_s + drivershipments::shortIdentifier(shipment.orderId));
    // Its parts in a line of the page's direction, at the start edge.
    const QString address = bidicontrols::line(shipment.addressParts(), u", "_s, texts.direction());
    _address->setText(address.isEmpty() ? texts.t(u"address_not_available"_s) : address);
    // Aligned anew on each fill, so it follows the layout direction the card has by then.
    themedlabel::alignToStart(_address, layoutDirection());
    _items->setText(countText(texts, u"items_count"_s, shipment.itemCount) + u" • "_s
                    + texts.paymentMethodLabel(shipment.paymentMethod));
    _fee->setText(MoneyFormatter::formatIqd(shipment.driverFeeMinor));
    // Without a date the row is hidden and the label keeps its earlier text unseen.
    _createdRow->setVisible(shipment.createdAt.has_value());
    if (shipment.createdAt)
        _created->setText(DateFormat::format(*shipment.createdAt, DateFormat::Pattern::dateTime24));
    // The button only names the step; clicking it runs _onTap and does not change the shipment
    // here. A picked up shipment, for instance, shows the label of "in_transit", the first of its
    // three steps.
    const std::optional<QString> action = drivershipments::primaryAction(shipment);
    _action->setVisible(action.has_value());
    if (action) {
        _action->setText(drivershipments::actionLabel(texts, *action));
        // The arrow points along the reading direction (the icon turns itself).
        _action->setIcon(appicons::icon(u"arrow_forward"_s, Tone::accent));
    }
}
