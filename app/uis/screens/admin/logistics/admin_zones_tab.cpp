/*
 * Shows the delivery zones as cards with their place, fee, days and state, and opens the zone form
 * to add or edit one. When there are rows, the base tab calls _fill, which gives the record list
 * the provider's zones and a filler that runs setZone on a ZoneCard. Edit returns the card's zone
 * id through the stored callback to _openZone, while the add button and the empty state come to it
 * by way of _onAdd, with no id.
 */
#include "uis/screens/admin/logistics/admin_zones_tab.h"

#include "providers/admin_provider.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/server_text.h"
#include "uis/screens/admin/admin_logistics_sheets.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds widgets and the id of the zone shown, not the zone itself, so an edit has to find the
// record again by that id.
class ZoneCard : public QWidget
{
public:
    ZoneCard()
    {
        setObjectName(u"adminZoneCard"_s);
        const QString n = objectName();
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(appspacing::md);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        _title = logisticscards::label(TextRole::titleMedium, n + u"Title"_s, content);
        _subtitle = logisticscards::label(TextRole::bodySmall, n + u"Subtitle"_s, content, Tone::muted);
        texts->addWidget(_title);
        texts->addWidget(_subtitle);
        // The stretch gives the spare width to the texts, which keeps the state and the edit
        // button at the end of the row.
        row->addLayout(texts, 1);
        _state = new Pill({}, content);
        _state->setObjectName(n + u"State"_s);
        _state->setBold(true);
        row->addWidget(_state);
        _edit = new QToolButton(content);
        _edit->setObjectName(n + u"Edit"_s);
        _edit->setAutoRaise(true);
        _edit->setIconSize({ 20, 20 });
        // The id and callback are read when the click comes, so setZone can replace both without
        // connecting again. Before the first setZone the callback is empty, and calling it would
        // throw.
        QObject::connect(_edit, &QToolButton::clicked, _edit, [this] {
            if (_onEdit)
                _onEdit(_id);
        });
        row->addWidget(_edit);
        logisticscards::inCard(this, content, { .padding = QMargins(16, 12, 12, 12), .radius = 16 });
    }

    // Unlike the fixed texts, the fee is formatted for a language, so the language is passed in
    // beside the texts.
    void setZone(const AdminDeliveryZoneModel &zone, const AppLocalizations &texts, const QString &language,
                 std::function<void(QString)> onEdit)
    {
        _id = zone.id;
        _onEdit = std::move(onEdit);
        // City and district are data and may run in another direction than the interface texts, so
        // the line is composed with the direction of the texts.
        _title->setText(bidicontrols::line({ zone.city, zone.district }, u" • "_s, texts.direction()));
        // The fee comes first and the days second: an estimatedDays of 3 makes the second part the
        // translated label followed by ": 3". The fee is handed over in minor units, as the field
        // holds it.
        _subtitle->setText(bidicontrols::line(
            { MoneyFormatter::formatIqd(zone.baseFeeMinor, language),
              texts.t(u"admin_estimated_days"_s) + u": "_s + QString::number(zone.estimatedDays) },
            u" • "_s, texts.direction()));
        // Text and tone depend on the same flag and must change together; both branches set a
        // tone, so a zone that turns inactive loses the success colour.
        _state->setText(texts.t(zone.isActive ? u"admin_active"_s : u"admin_inactive"_s));
        _state->setTone(zone.isActive ? Tone::success : Tone::muted);
        _edit->setIcon(appicons::icon(u"edit"_s, toneColor(Tone::accent)));
        _edit->setToolTip(texts.t(u"edit"_s));
        _edit->setAccessibleName(_edit->toolTip());
        themedlabel::alignAllToStart(this);
    }

private:
    QString _id;
    std::function<void(QString)> _onEdit;
    QLabel *_title = nullptr;
    QLabel *_subtitle = nullptr;
    Pill *_state = nullptr;
    QToolButton *_edit = nullptr;
};

} // namespace

// `held` must name the same list that _hasRows and _fill read, or the tab would show the failure
// or loading state of another list.
AdminZonesTab::AdminZonesTab(QWidget *parent)
    : LogisticsListTab({ .name = u"adminZones"_s,
                         .held = AdminProvider::Held::deliveryZones,
                         .addKey = u"admin_add_zone"_s },
                       parent)
{ }

bool AdminZonesTab::_hasRows(const AdminProvider &admin) const
{
    return !admin.deliveryZones().isEmpty();
}

// Offers the add form by the same route as the add button, for a tab that has no rows yet.
PageStates::Empty AdminZonesTab::_empty()
{
    return { .icon = u"map"_s,
             .titleKey = u"empty_state"_s,
             .messageKey = u"admin_no_zones"_s,
             .actionKey = u"admin_add_zone"_s,
             .onAction = [this] { _onAdd(); } };
}

void AdminZonesTab::_onAdd()
{
    detach(_openZone(std::nullopt));
}

void AdminZonesTab::_fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &language)
{
    // The guard is checked at the click: a card's callback that outlives the tab finds null and
    // stops. The texts and language are copied into the filler since both belong to the caller.
    QPointer<AdminZonesTab> self(this);
    _list->setRecords<ZoneCard>(admin.deliveryZones(),
                                [self, texts, language](ZoneCard &card, const AdminDeliveryZoneModel &zone) {
                                    card.setZone(zone, texts, language, [self](QString id) {
                                        if (self)
                                            detach(self->_openZone(id));
                                    });
                                });
}

// With no id the form opens for a new zone. With an id the record is searched in the list passed
// here, and the task ends without a form when it is not found.
QCoro::Task<> AdminZonesTab::_openZone(std::optional<QString> zoneId)
{
    return logisticscards::openForm<AdminZoneSheet>(this, read<AdminProvider>().deliveryZones(),
                                                    std::move(zoneId), u"adminZoneBottomSheet"_s);
}
