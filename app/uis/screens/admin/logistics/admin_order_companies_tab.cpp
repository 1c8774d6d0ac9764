/*
 * Shows the delivery companies as cards and opens the company form to add or edit one. The base
 * tab's rebuild chooses between rows and page states and, for rows, calls _fill, which hands the
 * provider's list and a filler to the record list. The filler puts a company into a CompanyCard
 * together with a callback; a click on Edit sends the card's company id back through it to
 * _openCompany. Add, from the button or from the empty state, reaches the same _openCompany
 * without an id.
 */
#include "uis/screens/admin/logistics/admin_order_companies_tab.h"

#include "providers/admin_provider.h"
#include "toolkit/flow_layout.h"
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
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The constructor builds the widgets without data and setCompany fills them. Until setCompany has
// run, the labels and chips are blank and Edit does nothing.
class CompanyCard : public QWidget
{
public:
    CompanyCard()
    {
        setObjectName(u"adminOrderCompanyCard"_s);
        const QString n = objectName();
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);
        auto *top = new QHBoxLayout;
        top->setSpacing(appspacing::md);
        _avatar = new AppCard(new ToneIcon(u"business"_s, Tone::accent, 22),
                              { .padding = QMargins(9, 9, 9, 9), .radius = 20 }, content);
        _avatar->setObjectName(n + u"Avatar"_s);
        top->addWidget(_avatar, 0, Qt::AlignTop);
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        _name = logisticscards::label(TextRole::titleMedium, n + u"Name"_s, content);
        _owner = logisticscards::label(TextRole::bodySmall, n + u"Owner"_s, content, Tone::muted);
        names->addWidget(_name);
        names->addWidget(_owner);
        top->addLayout(names, 1);
        _edit = new QToolButton(content);
        _edit->setObjectName(n + u"Edit"_s);
        _edit->setAutoRaise(true);
        _edit->setIconSize({ 20, 20 });
        // The lambda reads _id and _onEdit at the time of the click, so this one connection
        // follows whatever setCompany stored last. Calling an empty std::function would throw,
        // hence the test.
        QObject::connect(_edit, &QToolButton::clicked, _edit, [this] {
            if (_onEdit)
                _onEdit(_id);
        });
        top->addWidget(_edit, 0, Qt::AlignTop);
        column->addLayout(top);

        auto *facts = new QWidget(content);
        auto *factsFlow = new FlowLayout(facts, appspacing::md, appspacing::sm);
        factsFlow->setContentsMargins(0, 0, 0, 0);
        _phone = logisticscards::label(TextRole::bodyMedium, n + u"Phone"_s, facts, Tone::text, false);
        _area = logisticscards::label(TextRole::bodyMedium, n + u"Area"_s, facts, Tone::text, false);
        factsFlow->addWidget(_phone);
        factsFlow->addWidget(_area);
        column->addWidget(facts);

        auto *chips = new QWidget(content);
        auto *chipsFlow = new FlowLayout(chips, appspacing::md, appspacing::sm);
        chipsFlow->setContentsMargins(0, 0, 0, 0);
        // The order matters: setCompany addresses the chips by index, 0 for drivers, 1 for active
        // shipments and 2 for the state.
        for (const QString &part : { u"Drivers"_s, u"ActiveShipments"_s, u"State"_s }) {
            auto *chip = new Pill({}, chips);
            chip->setObjectName(n + part);
            chip->setTone(Tone::accent);
            chipsFlow->addWidget(chip);
            _chips.append(chip);
        }
        column->addWidget(chips);
        logisticscards::inCard(this, content);
    }

    // Sets the texts, tones and visibility again in both directions (shown or hidden, active or
    // inactive), so a card filled a second time keeps nothing of the company before.
    void setCompany(const AdminOrderCompanyModel &company, const AppLocalizations &texts,
                    std::function<void(QString)> onEdit)
    {
        _id = company.id;
        _onEdit = std::move(onEdit);
        _name->setText(company.name);
        _owner->setText(company.ownerName);
        _avatar->setFill(company.isActive ? Tone::successTint : Tone::line);
        _phone->setText(themedlabel::isolatedLtr(company.phone.trimmed()));
        // The test is on the trimmed value, so a phone made of blanks hides its label as an empty
        // one does. The service area below follows the same rule.
        _phone->setVisible(!company.phone.trimmed().isEmpty());
        _area->setText(company.serviceArea.trimmed());
        _area->setVisible(!company.serviceArea.trimmed().isEmpty());
        // A driverCount of 4 gives the translated text followed by ": 4". A count of zero is shown
        // as 0, not hidden.
        _chips[0]->setText(texts.t(u"admin_drivers"_s) + u": "_s + QString::number(company.driverCount));
        _chips[1]->setText(texts.t(u"admin_active_shipments"_s) + u": "_s
                           + QString::number(company.activeShipmentCount));
        _chips[2]->setText(texts.t(company.isActive ? u"admin_active"_s : u"admin_inactive"_s));
        _chips[2]->setTone(company.isActive ? Tone::success : Tone::muted);
        // The tone is resolved to a colour at this call, so the icon has to be made again after a
        // theme change; that is why it is set here and not in the constructor.
        _edit->setIcon(appicons::icon(u"edit"_s, toneColor(Tone::accent)));
        _edit->setToolTip(texts.t(u"edit"_s));
        _edit->setAccessibleName(_edit->toolTip());
        themedlabel::alignAllToStart(this);
    }

private:
    QString _id;
    std::function<void(QString)> _onEdit;
    AppCard *_avatar = nullptr;
    QLabel *_name = nullptr;
    QLabel *_owner = nullptr;
    QToolButton *_edit = nullptr;
    QLabel *_phone = nullptr;
    QLabel *_area = nullptr;
    QList<Pill *> _chips;
};

} // namespace

// `held` ties the base's failure and answered checks to the companies list, and the non-empty
// `addKey` is what makes the base ask for an add button.
AdminOrderCompaniesTab::AdminOrderCompaniesTab(QWidget *parent)
    : LogisticsListTab({ .name = u"adminOrderCompanies"_s,
                         .held = AdminProvider::Held::orderCompanies,
                         .addKey = u"admin_add_order_company"_s },
                       parent)
{ }

bool AdminOrderCompaniesTab::_hasRows(const AdminProvider &admin) const
{
    return !admin.orderCompanies().isEmpty();
}

// The action goes through _onAdd, so the empty state and the add button cannot drift apart.
PageStates::Empty AdminOrderCompaniesTab::_empty()
{
    return { .icon = u"business"_s,
             .titleKey = u"empty_state"_s,
             .messageKey = u"admin_no_order_companies"_s,
             .actionKey = u"admin_add_order_company"_s,
             .onAction = [this] { _onAdd(); } };
}

void AdminOrderCompaniesTab::_onAdd()
{
    detach(_openCompany(std::nullopt));
}

void AdminOrderCompaniesTab::_fill(const AdminProvider &admin, const AppLocalizations &texts, const QString &)
{
    // The pointer turns null when the tab is destroyed, so a later click does nothing instead of
    // reaching a dead object. `texts` is captured by value because the caller's object is a local
    // of rebuild.
    QPointer<AdminOrderCompaniesTab> self(this);
    _list->setRecords<CompanyCard>(admin.orderCompanies(),
                                   [self, texts](CompanyCard &card, const AdminOrderCompanyModel &company) {
                                       card.setCompany(company, texts, [self](QString id) {
                                           if (self)
                                               detach(self->_openCompany(id));
                                       });
                                   });
}

// Returns the task of openForm without being a coroutine itself. openForm takes the list by value,
// so its look-up runs on the companies held at this moment; an id that is not among them ends the
// task with no form opened.
QCoro::Task<> AdminOrderCompaniesTab::_openCompany(std::optional<QString> companyId)
{
    return logisticscards::openForm<AdminOrderCompanySheet>(this, read<AdminProvider>().orderCompanies(),
                                                            std::move(companyId),
                                                            u"adminOrderCompanyBottomSheet"_s);
}
