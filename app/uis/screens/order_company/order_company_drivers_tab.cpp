/*
 * Shows the company's drivers as a list of cards and opens the form that adds one. The data lives
 * in LogisticsProvider: the list's refresh handler loads it, and rebuild(), which watches the
 * provider, passes its state to PageStates and fills the cards when there is content to show.
 * addDriver() opens the sheet from the empty state's button; the new driver then reaches the list
 * through the provider, not through the sheet's result.
 */
#include "uis/screens/order_company/order_company_drivers_tab.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "uis/screens/order_company/assign_driver_sheet.h"
#include "uis/screens/order_company/create_driver_sheet.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The pill starts without text; setDriver() fills it in.
Pill *driverChip(const QString &name, QWidget *parent)
{
    auto *made = new Pill({}, parent);
    made->setObjectName(name);
    made->setRadius(appradius::chip);
    return made;
}

// One driver of the company.
class CompanyDriverCard : public QWidget
{
public:
    // Builds the card's fixed parts with empty labels, so that one card can be filled again for
    // another driver through setDriver().
    CompanyDriverCard()
    {
        setObjectName(u"companyDriverCard"_s);
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(appspacing::md);
        auto *tileContent = new QWidget;
        auto *tileLayout = new QVBoxLayout(tileContent);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        tileLayout->addWidget(new ToneIcon(u"local_shipping"_s, Tone::accent, 24, tileContent), 0,
                              Qt::AlignCenter);
        auto *tile = new AppCard(tileContent,
                                 { .padding = QMargins(14, 14, 14, 14),
                                   .radius = appradius::chip,
                                   .fill = Tone::accent,
                                   .fillOpacity = 0.12,
                                   .border = Tone::accent,
                                   .borderOpacity = 0.0 });
        // The size matches the contents: the icon of 24 with a padding of 14 on both sides makes
        // 14 + 24 + 14 = 52. Change the three together, or the icon is squeezed or sits in a wider
        // tile.
        tile->setFixedSize(52, 52);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        _name = themedlabel::create(TextRole::bodyLarge, u"companyDriverName"_s, content, Tone::text,
                                    QFont::Bold);
        _details = themedlabel::create(TextRole::bodySmall, u"companyDriverDetails"_s, content, Tone::muted);
        texts->addWidget(_name);
        texts->addWidget(_details);
        // The stretch of 1 gives the texts the spare width and pushes the status chip to the far
        // end of the row.
        row->addLayout(texts, 1);
        _status = driverChip(u"companyDriverStatus"_s, content);
        row->addWidget(_status, 0, Qt::AlignVCenter);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    // Sets every part that depends on the driver, including the visibility, so nothing of a driver
    // shown earlier on the same card remains.
    void setDriver(const MerchantAssignableDriverSummary &driver, const AppLocalizations &texts)
    {
        _name->setText(driver.fullName);
        const QString details = AssignDriverSheet::detailsLine(driver);
        _details->setText(details);
        // Without a vehicle, phone or area the label is hidden, so no blank second line is left
        // under the name. It has to be shown again for a driver who has details, hence a value on
        // both paths.
        _details->setVisible(!details.isEmpty());
        _status->setText(texts.adminDriverStatusLabel(driver.status));
    }

private:
    QLabel *_name = nullptr;
    QLabel *_details = nullptr;
    Pill *_status = nullptr;
};

} // namespace

OrderCompanyDriversTab::OrderCompanyDriversTab(QWidget *parent)
    : Screen(parent)
{ }

void OrderCompanyDriversTab::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setObjectName(u"orderCompanyDrivers"_s);
    _states->setPartNames(u"orderCompanyDrivers"_s);
    // A retry goes through the list's own refresh and so uses the handler set below. _list is
    // assigned only on the next line, which is fine because the lambda reads it when the retry is
    // pressed.
    _states->setOnRetry([this] { detach(_list->refresh()); });
    _list = new RecordList;
    _list->setObjectName(u"orderCompanyDriversList"_s);
    _list->setSpacing(appspacing::md);
    // Room at the bottom for the console's floating add button.
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, 88));
    // Its failure stays in the holder, which the states follow.
    _list->setRefreshHandler([this] { return read<LogisticsProvider>().loadOrderCompanyDrivers(); });
    _states->setContent(_list);
    layout->addWidget(_states);
}

void OrderCompanyDriversTab::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const LogisticsProvider &logistics = watch<LogisticsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const QList<MerchantAssignableDriverSummary> &drivers = logistics.companyDrivers();
    // The provider's data, busy flag and error are passed together, and follow() answers with the
    // state to show. In a state other than content the function returns early and leaves the
    // list's records as they were.
    if (_states->follow({ .hasData = !drivers.isEmpty(),
                          .busy = logistics.isBusy(),
                          .error = logistics.companyDriversError(),
                          .empty = { .icon = u"delivery_dining"_s,
                                     .titleKey = u"merchant_drivers_empty_title"_s,
                                     .messageKey = u"order_company_drivers_empty_body"_s,
                                     .actionKey = u"admin_add_driver"_s,
                                     .onAction = [this] { detach(addDriver(this)); } } })
        != PageStates::State::content)
        return;
    // The filler captures texts by value, so it does not refer to a local of this function. A
    // language change reaches the cards here as well, since rebuild() watches LocaleProvider and
    // makes texts anew.
    _list->setRecords<CompanyDriverCard>(
        drivers,
        [texts](CompanyDriverCard &card, const MerchantAssignableDriverSummary &driver) {
            card.setDriver(driver, texts);
        },
        texts.locale());
}

// Needs a widget to present the sheet over. The sheet's result is not looked at, so a saved and a
// dismissed sheet end the same way here.
QCoro::Task<> OrderCompanyDriversTab::addDriver(QWidget *context)
{
    // A created driver is put first in the provider's list, which the tab shows.
    co_await presentFullHeight(context, new CreateDriverSheet, u"createDriverBottomSheet"_s);
}
