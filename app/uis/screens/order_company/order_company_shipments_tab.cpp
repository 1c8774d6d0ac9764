/*
 * Shows the company's shipments from LogisticsProvider as cards and lets the user give each
 * unfinished one a driver. A change in the provider reruns rebuild(), which sorts the shipments,
 * lets the page states decide whether there is content, and fills the cards. A card's button
 * starts _showAssignDriverSheet(), which loads the drivers if none are held, asks for a choice in
 * a bottom sheet and sends it through the provider. The _assigning flag ties the two together: the
 * coroutine sets and clears it, and rebuild() turns it into disabled buttons.
 */
#include "uis/screens/order_company/order_company_shipments_tab.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/screens/order_company/assign_driver_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

Pill *shipmentChip(const QString &name, QWidget *parent)
{
    auto *made = new Pill({}, parent);
    made->setObjectName(name);
    made->setRadius(appradius::chip);
    return made;
}

// One shipment handed to the company, with its assignment button.
class CompanyShipmentCard : public QWidget
{
public:
    // Nothing here depends on a shipment: the parts are made empty and setShipment() fills them.
    CompanyShipmentCard()
    {
        setObjectName(u"companyShipmentCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);
        auto *top = new QHBoxLayout;
        _code = themedlabel::create(TextRole::titleMedium, u"companyShipmentCode"_s, content, Tone::text,
                                    QFont::Bold);
        top->addWidget(_code, 1);
        _status = shipmentChip(u"companyShipmentStatus"_s, content);
        top->addWidget(_status, 0, Qt::AlignVCenter);
        column->addLayout(top);
        _order = themedlabel::create(TextRole::bodyMedium, u"companyShipmentOrder"_s, content, Tone::muted);
        _phone = themedlabel::create(TextRole::bodyMedium, u"companyShipmentPhone"_s, content, Tone::muted);
        _address
            = themedlabel::create(TextRole::bodyMedium, u"companyShipmentAddress"_s, content, Tone::muted);
        column->addWidget(_order);
        column->addWidget(_phone);
        column->addWidget(_address);
        auto *chips = new QHBoxLayout;
        chips->setSpacing(appspacing::sm);
        _payment = shipmentChip(u"companyShipmentPayment"_s, content);
        _items = shipmentChip(u"companyShipmentItems"_s, content);
        _fee = shipmentChip(u"companyShipmentFee"_s, content);
        _fee->setBold(true);
        chips->addWidget(_payment);
        chips->addWidget(_items);
        chips->addWidget(_fee);
        chips->addStretch(1);
        column->addLayout(chips);
        _driver = themedlabel::create(TextRole::bodyMedium, u"companyShipmentDriver"_s, content, Tone::text);
        column->addWidget(_driver);
        _assign = new QPushButton(content);
        _assign->setObjectName(u"companyShipmentAssign"_s);
        _assign->setProperty("buttonStyle", u"tonal"_s);
        // Connected once; _onAssign is looked up at the click, so setShipment() can swap the
        // action without adding a connection. The check covers a card not filled yet, as calling
        // an empty std::function throws.
        connect(_assign, &QPushButton::clicked, this, [this] {
            if (_onAssign)
                _onAssign();
        });
        column->addWidget(_assign, 0, Qt::AlignLeading);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    // Sets each text, and each visibility that depends on the shipment, so a card filled before
    // keeps nothing of its former shipment.
    void setShipment(const DriverShipmentModel &shipment, const AppLocalizations &texts, bool assigning,
                     std::function<void()> onAssign)
    {
        _onAssign = std::move(onAssign);
        _code->setText(themedlabel::isolatedLtr(shipment.trackingCode));
        _status->setText(texts.shipmentStatusLabel(shipment.currentStatus));
        _order->setText(bidicontrols::labelled(texts.t(u"orders"_s), shipment.orderId));
        // Isolated, so the "+" stays in front of the digits in a right-to-left line.
        _phone->setText(texts.t(u"phone_number"_s) + u": "_s
                        + themedlabel::isolatedLtr(shipment.customerPhoneNumber));
        const QString address = bidicontrols::line(shipment.addressParts(), u", "_s, texts.direction());
        // Without any address part the row goes, rather than standing as a bare label.
        _address->setVisible(!address.isEmpty());
        _address->setText(bidicontrols::labelled(texts.t(u"address"_s), servertext::full(address)));
        _payment->setText(texts.paymentMethodLabel(shipment.paymentMethod));
        _payment->setVisible(!_payment->text().isEmpty());
        _items->setText(texts.t(u"items"_s) + u": "_s + QString::number(shipment.itemCount));
        _fee->setText(MoneyFormatter::formatIqd(shipment.driverFeeMinor, texts.locale()));
        const bool hasDriver = !shipment.driverName.isEmpty();
        _driver->setText(bidicontrols::labelled(texts.t(u"assigned_driver"_s),
                                                hasDriver ? servertext::line(shipment.driverName)
                                                          : texts.t(u"admin_unassigned"_s)));
        _assign->setText(texts.t(hasDriver ? u"reassign_driver"_s : u"assign_driver"_s));
        _assign->setIcon(appicons::icon(u"person_add"_s, toneColor(Tone::accent)));
        // A finished shipment takes no driver any more.
        _assign->setVisible(!shipment.isFinished());
        // The flag is the tab's, not this card's: while one assignment runs, the buttons of all
        // cards are disabled.
        _assign->setEnabled(!assigning);
    }

private:
    QLabel *_code = nullptr;
    Pill *_status = nullptr;
    QLabel *_order = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_address = nullptr;
    Pill *_payment = nullptr;
    Pill *_items = nullptr;
    Pill *_fee = nullptr;
    QLabel *_driver = nullptr;
    QPushButton *_assign = nullptr;
    // Replaced by each setShipment(); the callback carries its own copy of the shipment.
    std::function<void()> _onAssign;
};

} // namespace

OrderCompanyShipmentsTab::OrderCompanyShipmentsTab(QWidget *parent)
    : Screen(parent)
{ }

void OrderCompanyShipmentsTab::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setObjectName(u"orderCompanyShipments"_s);
    _states->setPartNames(u"orderCompanyShipments"_s);
    // _list is made just below; the handler reads the member when it runs, not now. It goes
    // through the list's refresh handler, so the load is written in one place.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    _list = new RecordList;
    _list->setObjectName(u"orderCompanyShipmentsList"_s);
    _list->setSpacing(appspacing::md);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    // Its failure stays in the holder, which the states follow.
    _list->setRefreshHandler([this] { return read<LogisticsProvider>().loadOrderCompanyShipments(); });
    _states->setContent(_list);
    layout->addWidget(_states);
}

void OrderCompanyShipmentsTab::rebuild()
{
    // The result is unused, but the assign icon takes its colour when it is made, so a change of
    // theme has to come through here again.
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const LogisticsProvider &logistics = watch<LogisticsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    // Shipments without a driver first; the server's order within each group.
    QList<DriverShipmentModel> sorted = logistics.companyShipments();
    // Sorts this method's own copy; the provider's list keeps its order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DriverShipmentModel &a, const DriverShipmentModel &b) {
                         // Two shipments alike in this give false both ways, so they count as
                         // equal and keep their order. With drivers on 1 and 3 but not on 2 and 4,
                         // the result is 2, 4, 1, 3.
                         return a.driverId.isEmpty() && !b.driverId.isEmpty();
                     });
    // Any state but content ends the rebuild here; the cards keep what they had until a later
    // rebuild gets past this point.
    if (_states->follow({ .hasData = !sorted.isEmpty(),
                          .busy = logistics.isBusy(),
                          .error = logistics.companyShipmentsError(),
                          .empty = { .icon = u"local_shipping"_s,
                                     .titleKey = u"driver_no_shipments"_s,
                                     .messageKey = u"order_company_no_shipments"_s } })
        != PageStates::State::content)
        return;
    // The callbacks are kept by the cards, so they hold a guarded pointer instead of relying on
    // the tab being there.
    QPointer<OrderCompanyShipmentsTab> self(this);
    // Copied into the cards, so a change of _assigning reaches them only through another rebuild;
    // the coroutine marks one after each change.
    const bool assigning = _assigning;
    _list->setRecords<CompanyShipmentCard>(
        sorted, [self, texts, assigning](CompanyShipmentCard &card, const DriverShipmentModel &shipment) {
            card.setShipment(shipment, texts, assigning, [self, shipment] {
                if (self)
                    self->detach(self->_showAssignDriverSheet(shipment));
            });
        });
}

// The shipment is taken by value: the coroutine waits while the sheet is open, and a rebuild
// meanwhile replaces the callback that held the original.
QCoro::Task<> OrderCompanyShipmentsTab::_showAssignDriverSheet(DriverShipmentModel shipment)
{
    // Tested after each wait, since the tab can be destroyed in the meantime and its members must
    // not be touched then.
    QPointer self(this);
    // The buttons are disabled only by the next rebuild, so a second tap may still get this far;
    // the flag stops it.
    if (_assigning || shipment.isFinished())
        co_return;
    // One assignment at a time, from the tap until the server answered.
    _assigning = true;
    markNeedsRebuild();
    LogisticsProvider &logistics = read<LogisticsProvider>();
    // A failure of the drivers' load or of the assignment goes to the message bar.
    bool ready = !logistics.companyDrivers().isEmpty();
    if (!ready) {
        ready = co_await GuardedAction::once(this, logistics.loadOrderCompanyDrivers());
        if (!self)
            co_return;
    }
    if (ready) {
        // No value means the sheet closed without a choice; nothing is sent then.
        const std::optional<DriverAssignment> chosen = co_await BottomSheet::present<DriverAssignment>(
            this, new AssignDriverSheet(logistics.companyDrivers(), shipment.driverFeeMinor));
        if (!self)
            co_return;
        if (chosen) {
            co_await GuardedAction::once(
                this,
                logistics.assignOrderCompanyShipmentDriver(shipment.id, chosen->driverId, chosen->note,
                                                           chosen->driverFeeMinor));
            if (!self)
                co_return;
        }
    }
    // Every path that set the flag and still has its tab must come through here, or the assign
    // buttons would stay disabled.
    _assigning = false;
    markNeedsRebuild();
}
