#include "uis/screens/driver/driver_shipments_screen.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/driver/driver_shipment_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/status_tone.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/driver/driver_shipment_texts.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QFont shipmentNumberFont(TextRole role, bool bold)
{
    QFont font = ThemedLabel::monospaced(role);
    font.setBold(bold);
    return font;
}

// A bar in a tone of the theme: the coloured strip down the leading edge of a card
// (6 wide, rounded), or a divider (1 high).
class StatusStrip : public QWidget
{
public:
    explicit StatusStrip(QWidget *parent, bool divider = false)
        : QWidget(parent)
        , _divider(divider)
    {
        if (divider) {
            setFixedHeight(1);
            _tone = Tone::line;
        } else {
            setFixedWidth(6);
        }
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
        if (_divider)
            painter.drawRect(rect());
        else
            painter.drawRoundedRect(rect(), 3, 3);
    }

private:
    bool _divider = false;
    Tone _tone = Tone::warning;
};

QHBoxLayout *shipmentIconLine(QWidget *parent, const QString &icon, QLabel *label)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(AppSpacing::sm);
    line->addWidget(new ToneIcon(icon, Tone::muted, 18, parent), 0, Qt::AlignTop);
    line->addWidget(label, 1);
    return line;
}

// One shipment: its code, status, order, address, items and fee, when it was made, and
// a button naming its next step. The whole card and the button open the sheet.
class DriverShipmentCard : public QWidget
{
public:
    DriverShipmentCard()
    {
        setObjectName(u"shipmentCard"_s);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::md);
        _strip = new StatusStrip(content);
        row->addWidget(_strip);

        auto *column = new QVBoxLayout;
        column->setSpacing(AppSpacing::sm);
        auto *top = new QHBoxLayout;
        _code = ThemedLabel::create(TextRole::titleMedium, u"shipmentCardCode"_s, content, Tone::text);
        _code->setFont(shipmentNumberFont(TextRole::titleMedium, true));
        top->addWidget(_code, 1);
        _status = new Pill({}, content);
        _status->setObjectName(u"shipmentCardStatus"_s);
        _status->setBold(true);
        top->addWidget(_status, 0, Qt::AlignVCenter);
        column->addLayout(top);

        _order = ThemedLabel::create(TextRole::bodyMedium, u"shipmentCardOrder"_s, content, Tone::muted);
        _order->setFont(shipmentNumberFont(TextRole::bodyMedium, false));
        column->addWidget(_order);

        auto *divider = new StatusStrip(content, true);
        divider->setObjectName(u"shipmentCardDivider"_s);
        column->addWidget(divider);

        _address = ThemedLabel::create(TextRole::bodyMedium, u"shipmentCardAddress"_s, content, Tone::text);
        column->addLayout(shipmentIconLine(content, u"location_on"_s, _address));

        auto *items = new QHBoxLayout;
        _items = ThemedLabel::create(TextRole::bodyMedium, u"shipmentCardItems"_s, content, Tone::text);
        items->addLayout(shipmentIconLine(content, u"inventory_2"_s, _items), 1);
        _fee = new Pill({}, content);
        _fee->setObjectName(u"shipmentCardFee"_s);
        _fee->setTone(Tone::accent);
        _fee->setBackgroundOpacity(0.08);
        _fee->setBold(true);
        items->addWidget(_fee, 0, Qt::AlignVCenter);
        column->addLayout(items);

        _createdRow = new QWidget(content);
        auto *createdLayout = new QHBoxLayout(_createdRow);
        createdLayout->setContentsMargins(0, 0, 0, 0);
        _created
            = ThemedLabel::create(TextRole::bodySmall, u"shipmentCardCreated"_s, _createdRow, Tone::muted);
        createdLayout->addLayout(shipmentIconLine(_createdRow, u"calendar_today"_s, _created));
        column->addWidget(_createdRow);

        _action = new QPushButton(content);
        _action->setObjectName(u"shipmentCardAction"_s);
        _action->setProperty("buttonStyle", u"outlined"_s);
        connect(_action, &QPushButton::clicked, this, [this] {
            if (_onTap)
                _onTap();
        });
        column->addWidget(_action);
        row->addLayout(column, 1);

        _card = new AppCard(content, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_card);
    }

    void setShipment(const DriverShipmentModel &shipment, const AppLocalizations &texts,
                     std::function<void()> onTap)
    {
        _onTap = onTap;
        _card->setOnTap(std::move(onTap));
        const Tone tone = statusCodeTone(StatusKind::shipment, shipment.currentStatus);
        _strip->setTone(tone);
        _code->setText(ThemedLabel::isolatedLtr(shipment.trackingCode));
        _status->setText(texts.shipmentStatusLabel(shipment.currentStatus));
        _status->setTone(tone);
        _order->setText(u"#"_s + drivershipments::shortIdentifier(shipment.orderId));
        // Its parts in a line of the page's direction, at the start edge.
        const QString address = BidiControls::line(shipment.addressParts(), u", "_s, texts.direction());
        _address->setText(address.isEmpty() ? texts.t(u"address_not_available"_s) : address);
        ThemedLabel::alignToStart(_address, layoutDirection());
        _items->setText(countText(texts, u"items_count"_s, shipment.itemCount) + u" • "_s
                        + texts.paymentMethodLabel(shipment.paymentMethod));
        _fee->setText(MoneyFormatter::formatIqd(shipment.driverFeeMinor));
        _createdRow->setVisible(shipment.createdAt.has_value());
        if (shipment.createdAt)
            _created->setText(DateFormat::format(*shipment.createdAt, DateFormat::Pattern::dateTime24));
        const std::optional<QString> action = drivershipments::primaryAction(shipment);
        _action->setVisible(action.has_value());
        if (action) {
            _action->setText(drivershipments::actionLabel(texts, *action));
            // The arrow points along the reading direction (the icon turns itself).
            _action->setIcon(AppIcons::icon(u"arrow_forward"_s, toneColor(Tone::accent)));
        }
    }

private:
    AppCard *_card = nullptr;
    StatusStrip *_strip = nullptr;
    QLabel *_code = nullptr;
    Pill *_status = nullptr;
    QLabel *_order = nullptr;
    QLabel *_address = nullptr;
    QLabel *_items = nullptr;
    Pill *_fee = nullptr;
    QWidget *_createdRow = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_action = nullptr;
    std::function<void()> _onTap;
};

QString emptyMessageKey(const QString &section)
{
    if (section == u"open")
        return u"open_empty_message"_s;
    if (section == u"completed")
        return u"completed_empty_message"_s;
    return u"queue_empty_message"_s;
}

} // namespace

DriverShipmentsScreen::DriverShipmentsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"driverShipmentsScreen"_s);
}

void DriverShipmentsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, AppSpacing::lg, 0, 0);
    layout->setSpacing(AppSpacing::md);

    _sections = new SegmentedControl(this);
    _sections->setObjectName(u"driverShipmentsSections"_s);
    connect(_sections, &SegmentedControl::selectionChanged, this, [this] {
        if (const std::optional<QString> value = _sections->value()) {
            _section = *value;
            markNeedsRebuild();
        }
    });
    auto *sectionsRow = new QHBoxLayout;
    sectionsRow->setContentsMargins(AppSpacing::lg, 0, AppSpacing::lg, 0);
    sectionsRow->addWidget(_sections);
    layout->addLayout(sectionsRow);

    _states = new PageStates(this);
    _states->setPartNames(u"driverShipments"_s);
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"driverShipmentsList"_s);
    _list->setSpacing(AppSpacing::lg);
    _list->setContentMargins(QMargins(AppSpacing::lg, AppSpacing::sm, AppSpacing::lg, AppSpacing::lg));
    _list->setRefreshHandler([this] { return _load(); });
    _states->setContent(_list);
}

void DriverShipmentsScreen::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    LogisticsProvider &logistics = watch<LogisticsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    _sections->setSegments({ { u"queue"_s, texts.t(u"queue"_s) },
                             { u"open"_s, texts.t(u"active"_s) },
                             { u"completed"_s, texts.t(u"completed"_s) } });
    _sections->setValue(_section);

    // The sections share one load: a section with nothing in it is empty, not failed.
    const PageStates::Empty empty { .icon = u"local_shipping"_s,
                                    .titleKey = u"no_shipments_section"_s,
                                    .messageKey = emptyMessageKey(_section) };
    if (_states->follow({ .hasData = !logistics.shipments().isEmpty(),
                          .busy = logistics.isBusy(),
                          .started = logistics.hasStartedShipments(),
                          .error = logistics.shipmentsError(),
                          .empty = empty })
        != PageStates::State::content)
        return;
    const QList<DriverShipmentModel> shown = _section == u"open" ? logistics.openShipments()
        : _section == u"completed"                               ? logistics.completedShipments()
                                                                 : logistics.assignmentQueue();
    if (shown.isEmpty()) {
        _states->showEmpty(empty);
        return;
    }
    QPointer<DriverShipmentsScreen> self(this);
    _list->setRecords<DriverShipmentCard>(
        shown, [self, texts](DriverShipmentCard &card, const DriverShipmentModel &shipment) {
            card.setShipment(shipment, texts, [self, shipment] {
                if (self)
                    self->detach(self->_showShipmentSheet(shipment));
            });
        });
}

void DriverShipmentsScreen::firstFrame()
{
    detach(_list->refresh());
}

QCoro::Task<> DriverShipmentsScreen::_load()
{
    return read<LogisticsProvider>().loadDriverWork();
}

QCoro::Task<> DriverShipmentsScreen::_showShipmentSheet(DriverShipmentModel shipment)
{
    // The sheet works through the provider; what it closes with changes nothing here:
    // the provider's patched list moves the shipment to its new section.
    co_await presentFullHeight(this, new DriverShipmentSheet(shipment), u"driverShipmentSheet"_s);
}
