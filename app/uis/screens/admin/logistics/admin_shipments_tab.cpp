/*
 * Lists the shipments by urgency under a header of three counts and opens a shipment's sheet from
 * its card. build adds the header to the list the base creates, and _fill later updates the counts
 * and the rows from the same sorted list. A card sends its shipment id back through the callback
 * in its context, and _openShipment looks that id up in the provider again before it shows the
 * sheet.
 */
#include "uis/screens/admin/logistics/admin_shipments_tab.h"

#include "providers/admin_provider.h"
#include "toolkit/device_actions.h"
#include "toolkit/flow_layout.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_logistics_screen.h"
#include "uis/screens/admin/admin_shipment_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_shipment_card.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/merchant/status_edge.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The three counts above the shipments.
class ShipmentsSummary : public QWidget
{
public:
    explicit ShipmentsSummary(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"adminShipmentsSummary"_s);
        auto *content = new QWidget;
        auto *flow = new FlowLayout(content, appspacing::md, appspacing::sm);
        flow->setContentsMargins(0, 0, 0, 0);
        // setCounts and the tones below address the chips by index, so this order is fixed: total,
        // recovery, cash.
        for (const QString &part : { u"Total"_s, u"Recovery"_s, u"Cod"_s }) {
            auto *chip = new Pill({}, content);
            chip->setObjectName(objectName() + part);
            chip->setBold(true);
            chip->setPadding(QMargins(14, 8, 14, 8));
            flow->addWidget(chip);
            _chips.append(chip);
        }
        _chips[0]->setTone(Tone::accent);
        _chips[1]->setTone(Tone::danger);
        _chips[1]->setBackgroundTone(Tone::dangerTint);
        _chips[2]->setTone(Tone::warning);
        _chips[2]->setBackgroundTone(Tone::warningTint);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, appspacing::lg);
        layout->addWidget(new AppCard(content, this));
    }

    // Writes the counts as given, zeros included; the counting itself is done in _fill.
    void setCounts(const AppLocalizations &texts, qsizetype total, qsizetype failed, qsizetype cod)
    {
        _chips[0]->setText(texts.t(u"admin_shipments"_s) + u": "_s + QString::number(total));
        _chips[1]->setText(texts.t(u"admin_needs_recovery"_s) + u": "_s + QString::number(failed));
        _chips[2]->setText(texts.t(u"admin_needs_cod_review"_s) + u": "_s + QString::number(cod));
    }

private:
    QList<Pill *> _chips;
};

} // namespace

// No addKey is given, so the base asks for no add button, and _onAdd keeps its empty default.
AdminShipmentsTab::AdminShipmentsTab(QWidget *parent)
    : LogisticsListTab({ .name = u"adminShipments"_s, .held = AdminProvider::Held::shipments }, parent)
{ }

void AdminShipmentsTab::build()
{
    // The base must build first: it creates _list, which is still null before this call.
    LogisticsListTab::build();
    _summary = new ShipmentsSummary;
    _list->setHeader(_summary);
}

bool AdminShipmentsTab::_hasRows(const AdminProvider &admin) const
{
    return !admin.shipments().isEmpty();
}

PageStates::Empty AdminShipmentsTab::_empty()
{
    return { .icon = u"local_shipping"_s,
             .titleKey = u"empty_state"_s,
             .messageKey = u"admin_no_shipments"_s };
}

// The base calls this when the page state is content, so the header's counts are refreshed
// together with the rows and not while another state is shown.
void AdminShipmentsTab::_fill(const AdminProvider &admin, const AppLocalizations &texts,
                              const QString &language)
{
    const QList<AdminShipmentModel> shipments = AdminLogisticsScreen::byUrgency(admin.shipments());
    // The two tests are counted separately, so a shipment passing both adds to both chips. Of four
    // shipments, if one passes both and another passes just this one, the chips read 4, 2 and 1.
    const qsizetype failed = std::count_if(shipments.begin(), shipments.end(),
                                           [](const AdminShipmentModel &s) { return s.needsRecovery(); });
    const qsizetype cod = std::count_if(shipments.begin(), shipments.end(), [](const AdminShipmentModel &s) {
        return s.needsCodReconciliation();
    });
    // The cast holds because build stores nothing but a ShipmentsSummary in _summary. The header
    // knows it as a plain QWidget since the class is local to this file; build must have run
    // before this line.
    static_cast<ShipmentsSummary *>(_summary)->setCounts(texts, shipments.size(), failed, cod);
    QPointer<AdminShipmentsTab> self(this);
    // The context carries its own texts, language and guarded tab pointer, and the filler below
    // captures it by value, so neither depends on the locals of this call. Once the tab is gone,
    // the callback does nothing.
    const AdminShipmentCard::Context context { texts, language, [self](QString id) {
                                                  if (self)
                                                      detach(self->_openShipment(id));
                                              } };
    _list->setRecords<AdminShipmentCard>(
        shipments, [context](AdminShipmentCard &card, const AdminShipmentModel &shipment) {
            card.setShipment(shipment, context);
        });
}

// Takes the id by value because the coroutine goes on after the caller's string may be gone.
QCoro::Task<> AdminShipmentsTab::_openShipment(QString shipmentId)
{
    const AdminProvider &admin = read<AdminProvider>();
    // Looked up at the click and not kept from the card, so the sheet starts from what the
    // provider holds now. A shipment that has left the list since the card was filled opens
    // nothing.
    const std::optional<AdminShipmentModel> shipment = listpatch::findById(admin.shipments(), shipmentId);
    if (!shipment)
        co_return;
    auto *sheet = new AdminShipmentSheet(*shipment, admin.drivers(), AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminShipmentBottomSheet"_s);
}
