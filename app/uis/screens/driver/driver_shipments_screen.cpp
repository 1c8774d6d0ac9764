/*
 * Shows the driver's shipments one section at a time and opens a sheet for the tapped one. The
 * segmented control stores the chosen key in _section and asks for a rebuild, which lets
 * PageStates judge the provider's state and then fills the list with that section's shipments. The
 * first frame and the retry both go through the list's refresh, whose handler is _load().
 */
#include "uis/screens/driver/driver_shipments_screen.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/record_list.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/driver/driver_shipment_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/driver/driver_shipment_card.h"
#include "uis/widgets/driver/driver_shipment_texts.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Any key other than "open" and "completed" counts as the queue, the same fallback rebuild() uses
// to pick the shipments, so message and list always agree.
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
    layout->setContentsMargins(0, appspacing::lg, 0, 0);
    layout->setSpacing(appspacing::md);

    _sections = new SegmentedControl(this);
    _sections->setObjectName(u"driverShipmentsSections"_s);
    connect(_sections, &SegmentedControl::selectionChanged, this, [this] {
        // With no segment selected the control has no value, and the section shown before stays.
        if (const std::optional<QString> value = _sections->value()) {
            _section = *value;
            markNeedsRebuild();
        }
    });
    auto *sectionsRow = new QHBoxLayout;
    sectionsRow->setContentsMargins(appspacing::lg, 0, appspacing::lg, 0);
    sectionsRow->addWidget(_sections);
    layout->addLayout(sectionsRow);

    _states = new PageStates(this);
    _states->setPartNames(u"driverShipments"_s);
    // _list does not exist yet at this point; the callback reads the member when it runs, after
    // build() has set it.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    layout->addWidget(_states, 1);

    _list = new RecordList;
    _list->setObjectName(u"driverShipmentsList"_s);
    _list->setSpacing(appspacing::lg);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::sm, appspacing::lg, appspacing::lg));
    _list->setRefreshHandler([this] { return _load(); });
    _states->setContent(_list);
}

void DriverShipmentsScreen::rebuild()
{
    // The values are not used: watching is what brings a rebuild when theme or language changes.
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
    // hasData asks about the shipments of all sections. If every shipment is completed, the page
    // counts as having content while the queue is empty, which the check on the section's own list
    // handles further down.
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
    // The cards keep this callback, so it holds a guarded pointer to the screen and its own copies
    // of the texts and the shipment. A tap opens the shipment as it was at the last rebuild.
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

// Passes the provider's task on without being a coroutine itself. It uses read, not watch, because
// fetching needs no subscription.
QCoro::Task<> DriverShipmentsScreen::_load()
{
    return read<LogisticsProvider>().loadDriverWork();
}

// The shipment is taken by value so that the coroutine owns its copy while it is suspended.
QCoro::Task<> DriverShipmentsScreen::_showShipmentSheet(DriverShipmentModel shipment)
{
    // The sheet works through the provider; what it closes with changes nothing here:
    // the provider's patched list moves the shipment to its new section.
    co_await presentFullHeight(this, new DriverShipmentSheet(shipment), u"driverShipmentSheet"_s);
}
