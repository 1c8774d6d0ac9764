#include "uis/screens/order_company/order_company_shell_screen.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "services/network/error_text.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/screens/order_company/assign_driver_sheet.h"
#include "uis/screens/order_company/create_driver_sheet.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/app_shell/adaptive_shell_scaffold.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/dark_mode.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

Pill *companyChip(const QString &name, QWidget *parent)
{
    auto *made = new Pill({}, parent);
    made->setObjectName(name);
    made->setRadius(AppRadius::chip);
    return made;
}

// One shipment handed to the company, with its assignment button.
class CompanyShipmentCard : public QWidget
{
public:
    CompanyShipmentCard()
    {
        setObjectName(u"companyShipmentCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppSpacing::sm);
        auto *top = new QHBoxLayout;
        _code = ThemedLabel::create(TextRole::titleMedium, u"companyShipmentCode"_s, content, Tone::text,
                                    QFont::Bold);
        top->addWidget(_code, 1);
        _status = companyChip(u"companyShipmentStatus"_s, content);
        top->addWidget(_status, 0, Qt::AlignVCenter);
        column->addLayout(top);
        _order = ThemedLabel::create(TextRole::bodyMedium, u"companyShipmentOrder"_s, content, Tone::muted);
        _phone = ThemedLabel::create(TextRole::bodyMedium, u"companyShipmentPhone"_s, content, Tone::muted);
        _address
            = ThemedLabel::create(TextRole::bodyMedium, u"companyShipmentAddress"_s, content, Tone::muted);
        column->addWidget(_order);
        column->addWidget(_phone);
        column->addWidget(_address);
        auto *chips = new QHBoxLayout;
        chips->setSpacing(AppSpacing::sm);
        _payment = companyChip(u"companyShipmentPayment"_s, content);
        _items = companyChip(u"companyShipmentItems"_s, content);
        _fee = companyChip(u"companyShipmentFee"_s, content);
        _fee->setBold(true);
        chips->addWidget(_payment);
        chips->addWidget(_items);
        chips->addWidget(_fee);
        chips->addStretch(1);
        column->addLayout(chips);
        _driver = ThemedLabel::create(TextRole::bodyMedium, u"companyShipmentDriver"_s, content, Tone::text);
        column->addWidget(_driver);
        _assign = new QPushButton(content);
        _assign->setObjectName(u"companyShipmentAssign"_s);
        _assign->setProperty("buttonStyle", u"tonal"_s);
        connect(_assign, &QPushButton::clicked, this, [this] {
            if (_onAssign)
                _onAssign();
        });
        column->addWidget(_assign, 0, Qt::AlignLeading);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    void setShipment(const DriverShipmentModel &shipment, const AppLocalizations &texts, bool assigning,
                     std::function<void()> onAssign)
    {
        _onAssign = std::move(onAssign);
        _code->setText(ThemedLabel::isolatedLtr(shipment.trackingCode));
        _status->setText(texts.shipmentStatusLabel(shipment.currentStatus));
        _order->setText(texts.t(u"orders"_s) + u": "_s + shipment.orderId);
        // Isolated, so the "+" stays in front of the digits in a right-to-left line.
        _phone->setText(texts.t(u"phone_number"_s) + u": \u2066"_s + shipment.customerPhoneNumber
                        + u"\u2069"_s);
        const QString address = shipment.addressSummary();
        _address->setVisible(!address.isEmpty());
        _address->setText(texts.t(u"address"_s) + u": "_s + servertext::full(address));
        _payment->setText(texts.paymentMethodLabel(shipment.paymentMethod));
        _payment->setVisible(!_payment->text().isEmpty());
        _items->setText(texts.t(u"items"_s) + u": "_s + QString::number(shipment.itemCount));
        _fee->setText(MoneyFormatter::formatIqd(shipment.driverFeeMinor, texts.locale()));
        const bool hasDriver = !shipment.driverName.isEmpty();
        _driver->setText(
            texts.t(u"assigned_driver"_s) + u": "_s
            + (hasDriver ? servertext::line(shipment.driverName) : texts.t(u"admin_unassigned"_s)));
        _assign->setText(texts.t(hasDriver ? u"reassign_driver"_s : u"assign_driver"_s));
        _assign->setIcon(AppIcons::icon(u"person_add"_s, toneColor(Tone::accent)));
        // A finished shipment takes no driver any more.
        _assign->setVisible(!shipment.isFinished());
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
    std::function<void()> _onAssign;
};

// One driver of the company.
class CompanyDriverCard : public QWidget
{
public:
    CompanyDriverCard()
    {
        setObjectName(u"companyDriverCard"_s);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppSpacing::md);
        auto *tileContent = new QWidget;
        auto *tileLayout = new QVBoxLayout(tileContent);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        tileLayout->addWidget(new ToneIcon(u"local_shipping"_s, Tone::accent, 24, tileContent), 0,
                              Qt::AlignCenter);
        auto *tile = new AppCard(tileContent,
                                 { .padding = QMargins(14, 14, 14, 14),
                                   .radius = AppRadius::chip,
                                   .fill = Tone::accent,
                                   .fillOpacity = 0.12,
                                   .border = Tone::accent,
                                   .borderOpacity = 0.0 });
        tile->setFixedSize(52, 52);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        _name = ThemedLabel::create(TextRole::bodyLarge, u"companyDriverName"_s, content, Tone::text,
                                    QFont::Bold);
        _details = ThemedLabel::create(TextRole::bodySmall, u"companyDriverDetails"_s, content, Tone::muted);
        texts->addWidget(_name);
        texts->addWidget(_details);
        row->addLayout(texts, 1);
        _status = companyChip(u"companyDriverStatus"_s, content);
        row->addWidget(_status, 0, Qt::AlignVCenter);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    void setDriver(const MerchantAssignableDriverSummary &driver, const AppLocalizations &texts)
    {
        _name->setText(driver.fullName);
        const QString details = AssignDriverSheet::detailsLine(driver);
        _details->setText(details);
        _details->setVisible(!details.isEmpty());
        _status->setText(texts.adminDriverStatusLabel(driver.status));
    }

private:
    QLabel *_name = nullptr;
    QLabel *_details = nullptr;
    Pill *_status = nullptr;
};

} // namespace

OrderCompanyShellScreen::OrderCompanyShellScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"orderCompanyShell"_s);
}

void OrderCompanyShellScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new AdaptiveShellScaffold(this);
    layout->addWidget(_frame);
    _frame->setOnDestinationSelected([this](int index) { selectTab(index); });

    _states = new PageStates;
    _states->setPartNames(u"orderCompany"_s);
    _states->setOnRetry([this] { detach(_loadWorkspace()); });
    _tabs = new QStackedWidget;

    _shipmentStates = new PageStates;
    _shipmentStates->setObjectName(u"orderCompanyShipments"_s);
    _shipmentStates->setPartNames(u"orderCompanyShipments"_s);
    _shipmentStates->setOnRetry([this] { detach(_shipments->refresh()); });
    _shipments = new RecordList;
    _shipments->setObjectName(u"orderCompanyShipmentsList"_s);
    _shipments->setSpacing(AppSpacing::md);
    _shipments->setContentMargins(QMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg));
    _shipments->setRefreshHandler([this] { return _reloadShipments(); });
    _shipmentStates->setContent(_shipments);
    _tabs->addWidget(_shipmentStates);

    _driverStates = new PageStates;
    _driverStates->setObjectName(u"orderCompanyDrivers"_s);
    _driverStates->setPartNames(u"orderCompanyDrivers"_s);
    _driverStates->setOnRetry([this] { detach(_drivers->refresh()); });
    _drivers = new RecordList;
    _drivers->setObjectName(u"orderCompanyDriversList"_s);
    _drivers->setSpacing(AppSpacing::md);
    // Room at the bottom for the floating add button.
    _drivers->setContentMargins(QMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, 88));
    _drivers->setRefreshHandler([this] { return _reloadDrivers(); });
    _driverStates->setContent(_drivers);
    _tabs->addWidget(_driverStates);

    _states->setContent(_tabs);
    // The lists, and the account page: the company's user signs out, changes the
    // password, the language and the look there, as every other workspace's user does.
    _pages = new QStackedWidget;
    _pages->addWidget(_states);
    _profile = new WorkspaceProfileScreen({}, true);
    _pages->addWidget(_profile);
    _frame->setBody(_pages);

    _addDriver = new QPushButton;
    _addDriver->setObjectName(u"orderCompanyAddDriver"_s);
    _addDriver->setProperty("buttonStyle", u"elevated"_s);
    connect(_addDriver, &QPushButton::clicked, this, [this] { detach(_showCreateDriverSheet()); });
    _frame->setFloatingActionButton(_addDriver);
}

void OrderCompanyShellScreen::selectTab(int index)
{
    if (index < 0 || index > profileTab)
        return;
    _selectedIndex = index;
    markNeedsRebuild();
}

void OrderCompanyShellScreen::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    LogisticsProvider &logistics = watch<LogisticsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _fillFrame(texts);

    // The workspace stands once a load answered, also with both lists empty; each tab
    // then follows its own list.
    const bool nothing = logistics.companyShipments().isEmpty() && logistics.companyDrivers().isEmpty();
    if (_states->follow({ .hasData = !nothing,
                          .busy = logistics.isBusy(),
                          .started = logistics.hasStartedCompany(),
                          .error = nothing ? logistics.companyShipmentsError() : std::nullopt,
                          .standsEmpty = true })
        != PageStates::State::content)
        return;
    _fillShipments(logistics, texts);
    _fillDrivers(logistics, texts);
}

// The switcher, the title and the add button of the tab in sight.
void OrderCompanyShellScreen::_fillFrame(const AppLocalizations &texts)
{
    // The switcher is made again only for another language or look, not for every
    // change of the lists.
    const QString look = texts.locale() + (darkModeActive ? u":dark"_s : u":light"_s);
    if (look != _look) {
        _look = look;
        _frame->setDestinations(
            { { texts.t(u"admin_shipments"_s), AppIcons::icon(u"local_shipping"_s, toneColor(Tone::muted)),
                AppIcons::icon(u"local_shipping"_s, toneColor(Tone::accent)) },
              { texts.t(u"admin_drivers"_s), AppIcons::icon(u"people"_s, toneColor(Tone::muted)),
                AppIcons::icon(u"people"_s, toneColor(Tone::accent)) },
              { texts.t(u"profile"_s), AppIcons::icon(u"person_outline"_s, toneColor(Tone::muted)),
                AppIcons::icon(u"person"_s, toneColor(Tone::accent)) } });
        _addDriver->setText(texts.t(u"admin_add_driver"_s));
        _addDriver->setIcon(AppIcons::icon(u"person_add"_s, ButtonInk::of(_addDriver)));
    }
    _frame->setTitle(texts.t(_selectedIndex == profileTab ? u"profile"_s : u"order_company_console"_s));
    _frame->setSelectedIndex(_selectedIndex);
    _addDriver->setVisible(_selectedIndex == 1);
    _pages->setCurrentIndex(_selectedIndex == profileTab ? 1 : 0);
    if (_selectedIndex != profileTab)
        _tabs->setCurrentIndex(_selectedIndex);
}

void OrderCompanyShellScreen::_fillShipments(const LogisticsProvider &logistics,
                                             const AppLocalizations &texts)
{
    // Shipments without a driver first; the server's order within each group.
    QList<DriverShipmentModel> sorted = logistics.companyShipments();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DriverShipmentModel &a, const DriverShipmentModel &b) {
                         return a.driverId.isEmpty() && !b.driverId.isEmpty();
                     });
    if (_shipmentStates->follow({ .hasData = !sorted.isEmpty(),
                                  .busy = logistics.isBusy(),
                                  .error = logistics.companyShipmentsError(),
                                  .empty = { .icon = u"local_shipping"_s,
                                             .titleKey = u"driver_no_shipments"_s,
                                             .messageKey = u"order_company_no_shipments"_s } })
        != PageStates::State::content)
        return;
    QPointer<OrderCompanyShellScreen> self(this);
    const bool assigning = _assigning;
    _shipments->setRecords<CompanyShipmentCard>(
        sorted, [self, texts, assigning](CompanyShipmentCard &card, const DriverShipmentModel &shipment) {
            card.setShipment(shipment, texts, assigning, [self, shipment] {
                if (self)
                    self->detach(self->_showAssignDriverSheet(shipment));
            });
        });
}

void OrderCompanyShellScreen::_fillDrivers(const LogisticsProvider &logistics, const AppLocalizations &texts)
{
    const QList<MerchantAssignableDriverSummary> &drivers = logistics.companyDrivers();
    if (_driverStates->follow({ .hasData = !drivers.isEmpty(),
                                .busy = logistics.isBusy(),
                                .error = logistics.companyDriversError(),
                                .empty = { .icon = u"delivery_dining"_s,
                                           .titleKey = u"merchant_drivers_empty_title"_s,
                                           .messageKey = u"order_company_drivers_empty_body"_s,
                                           .actionKey = u"admin_add_driver"_s,
                                           .onAction = [this] { detach(_showCreateDriverSheet()); } } })
        != PageStates::State::content)
        return;
    _drivers->setRecords<CompanyDriverCard>(
        drivers,
        [texts](CompanyDriverCard &card, const MerchantAssignableDriverSummary &driver) {
            card.setDriver(driver, texts);
        },
        texts.locale());
}

void OrderCompanyShellScreen::firstFrame()
{
    detach(_loadWorkspace());
}

// The loads keep their failure in the holder, which the page states follow; run
// detached or by the lists' refresh, their failure is never thrown further.
QCoro::Task<> OrderCompanyShellScreen::_loadWorkspace()
{
    return read<LogisticsProvider>().loadOrderCompanyWorkspace();
}

QCoro::Task<> OrderCompanyShellScreen::_reloadShipments()
{
    return read<LogisticsProvider>().loadOrderCompanyShipments();
}

QCoro::Task<> OrderCompanyShellScreen::_reloadDrivers()
{
    return read<LogisticsProvider>().loadOrderCompanyDrivers();
}

QCoro::Task<> OrderCompanyShellScreen::_showAssignDriverSheet(DriverShipmentModel shipment)
{
    QPointer self(this);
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
    _assigning = false;
    markNeedsRebuild();
}

QCoro::Task<> OrderCompanyShellScreen::_showCreateDriverSheet()
{
    // A created driver is put first in the provider's list, which this screen shows.
    co_await presentFullHeight(this, new CreateDriverSheet, u"createDriverBottomSheet"_s);
}
