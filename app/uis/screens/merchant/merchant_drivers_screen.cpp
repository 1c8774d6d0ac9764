/*
 * Shows the store's drivers and the applications to it in two tabs, inside an outer state frame
 * that covers the page until the first load has answered. The data lives in the MerchantProvider:
 * the load coroutines ask it to fetch, and rebuild() watches it and draws what it holds. The add
 * button opens DriverSheet, which sends its form through the same provider and closes itself once
 * the creation has succeeded. _tab alone decides which page stands, whether a click or a caller
 * changed it. Two remembered values, the card key and the tabs' language, keep cards and tabs from
 * being made again without need.
 */
#include "uis/screens/merchant/merchant_drivers_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/guarded_action.h"
#include "toolkit/page_load.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/server_text.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/merchant/merchant_driver_applications_tab.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/theme/button_ink.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/merchant/merchant_card_list.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/phone_number.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
namespace driversscreen {

using merchantcards::line;
using merchantcards::ltr;

// The texts are set once, when the card is made, so a changed driver needs a new card. A field
// added here must also go into the key in rebuild(), or a change to it would not reach the page.
QWidget *driverCard(const MerchantAssignableDriverSummary &driver, const AppLocalizations &texts)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(appspacing::md);
    row->addWidget(new ToneIcon(u"local_shipping"_s, Tone::accent, 28, content), 0, Qt::AlignTop);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(appspacing::xs);
    QLabel *name = line(TextRole::titleMedium, u"driverName"_s, content, Tone::text, driver.fullName);
    // The label gives its font out read-only, so the weight is changed on a copy that is set back;
    // family and size stay those of the text role.
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    middle->addWidget(name);
    // The phone is wrapped by itself because a bare number inside a right-to-left line can have
    // its plus sign or digit groups reordered.
    middle->addWidget(line(TextRole::bodyMedium, u"driverLine"_s, content, Tone::muted,
                           bidicontrols::line({ servertext::line(driver.vehicleType), ltr(driver.phone) },
                                              u" • "_s, texts.direction())));
    // The sheet lets the area stay empty, so a driver without one gets no label with nothing
    // behind it.
    if (!driver.serviceArea.isEmpty())
        middle->addWidget(line(TextRole::bodySmall, u"driverArea"_s, content, Tone::muted,
                               bidicontrols::labelled(texts.t(u"admin_service_area"_s), driver.serviceArea)));
    // The stretch gives the spare width to the texts, which pushes the source pill to the end of
    // the row.
    row->addLayout(middle, 1);
    auto *source = new Pill(texts.t(MerchantDriversScreen::sourceKey(driver.source)), content);
    source->setObjectName(u"driverSource"_s);
    row->addWidget(source, 0, Qt::AlignTop);
    auto *card = new AppCard(content);
    card->setObjectName(u"merchantDriverCard"_s);
    return card;
}

// The create sheet: name, phone, vehicle and service area; success closes it.
class DriverSheet : public Screen
{
public:
    DriverSheet() { setObjectName(u"merchantDriverSheet"_s); }

protected:
    // Makes the widgets without any text. The labels come in rebuild(), so a new language relabels
    // an open sheet while the entries are not set again.
    void build() override
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(appspacing::xl, 0, appspacing::xl, appspacing::xl);
        column->setSpacing(appspacing::md);
        _title = themedlabel::create(TextRole::titleLarge, u"merchantDriverSheetTitle"_s, this, Tone::text);
        column->addWidget(_title);
        // The object name is joined from the sheet's name and the argument: u"Phone" gives
        // "merchantDriverSheetPhone". The order of the calls below is the order on the sheet.
        const auto field = [&](const QString &name, AppTextField::KeyboardType keyboard) {
            AppTextField::Options options;
            options.keyboardType = keyboard;
            auto *input = new AppTextField(options, this);
            input->setObjectName(u"merchantDriverSheet"_s + name);
            column->addWidget(input);
            return input;
        };
        _name = field(u"Name"_s, AppTextField::KeyboardType::text);
        _phone = field(u"Phone"_s, AppTextField::KeyboardType::phone);
        _vehicle = field(u"Vehicle"_s, AppTextField::KeyboardType::text);
        _area = field(u"Area"_s, AppTextField::KeyboardType::text);
        // _saving does not exist yet at this point; the handler reads it only on a press, after
        // build() has finished.
        _save = new PrimaryButton(
            {}, [this] { detach(_saveDriver()); }, this);
        _save->setObjectName(u"merchantDriverSheetSave"_s);
        column->addWidget(_save);
        // The guard is given the button, so the button must be made first. Its signal leads to
        // rebuild(), where the button's loading look is set from isRunning().
        _saving = new GuardedAction(this, _save);
        connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
    }

    void rebuild() override
    {
        watch<LocaleProvider>();
        const AppLocalizations texts = AppLocalizations::of(this);
        _title->setText(texts.t(u"merchant_drivers"_s));
        _name->setLabel(texts.t(u"full_name"_s));
        _phone->setLabel(texts.t(u"phone_number"_s));
        _vehicle->setLabel(texts.t(u"admin_vehicle_type"_s));
        _area->setLabel(texts.t(u"admin_service_area"_s));
        _save->setLabel(texts.t(u"save"_s));
        _save->setLoading(_saving->isRunning());
    }

private:
    // Checks the entries, brings the phone into one form and runs the creation under the guard.
    // Without success the sheet stays open with the entries as typed, ready for another try.
    QCoro::Task<> _saveDriver()
    {
        // The sheet may be gone by the time the request answers. The pointer is null then, and the
        // test after the await ends the coroutine before it touches a member.
        QPointer self(this);
        if (_saving->isRunning())
            co_return;
        const QString name = _name->text().trimmed();
        const QString phoneText = _phone->text().trimmed();
        const QString vehicle = _vehicle->text().trimmed();
        // The entries are trimmed before this test, so a field of blanks counts as empty. The
        // service area is not tested, since it may be left out.
        if (name.isEmpty() || phoneText.isEmpty() || vehicle.isEmpty()) {
            showMessage(AppLocalizations::of(this).t(u"driver_fields_required"_s), { .error = true });
            co_return;
        }
        const QString phone = normalizeIraqiPhoneNumber(phoneText).value_or(phoneText);
        // The values are captured by copy, so typing on during the request does not change what is
        // sent. The lambda is a local of the coroutine and therefore lives until the awaited run
        // has ended.
        const auto create = [this, name, phone, vehicle, area = _area->text().trimmed()] {
            return read<MerchantProvider>().createManagedDriver(name, phone, vehicle, area);
        };
        const bool created = co_await _saving->run(create);
        if (!self || !created)
            co_return;
        ModalOverlay::of(this)->complete(true);
    }

    QLabel *_title = nullptr;
    AppTextField *_name = nullptr;
    AppTextField *_phone = nullptr;
    AppTextField *_vehicle = nullptr;
    AppTextField *_area = nullptr;
    PrimaryButton *_save = nullptr;
    GuardedAction *_saving = nullptr;
};

} // namespace driversscreen
} // namespace

MerchantDriversScreen::MerchantDriversScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantDrivers"_s);
}

// Any other value, an empty one included, falls through to the last key, so a source always has a
// text to show.
QString MerchantDriversScreen::sourceKey(const QString &source)
{
    if (source == u"merchant")
        return u"merchant_added"_s;
    if (source == u"self")
        return u"self_delivery"_s;
    return u"admin_added"_s;
}

// The index is held between 0 and 1: -1 becomes 0 and 5 becomes 1. Only the number is stored here;
// rebuild() then moves the tab bar and the page stack together.
void MerchantDriversScreen::selectTab(int index)
{
    _tab = qBound(0, index, 1);
    markNeedsRebuild();
}

void MerchantDriversScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);
    _states = new PageStates(this);
    _states->setPartNames(u"merchantDriversScreen"_s);
    // The outer retry starts the whole chain again, drivers and then applications, while the retry
    // inside the first tab refreshes the driver list alone.
    _states->setOnRetry([this] { detach(_loadAll()); });
    layout->addWidget(_states, 1);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _tabs = new TabBar(body);
    _tabs->setObjectName(u"merchantDriversTabs"_s);
    connect(_tabs, &TabBar::currentChanged, this, [this](int index) { selectTab(index); });
    column->addWidget(_tabs);
    _pages = new QStackedWidget(body);
    column->addWidget(_pages, 1);

    _driverStates = new PageStates;
    _driverStates->setPartNames(u"merchantDrivers"_s);
    _driverStates->setOnRetry([this] { detach(_driverPage->refresh()); });
    _driverPage = new RefreshableScrollPage;
    _driverPage->setObjectName(u"merchantDriversPage"_s);
    _driverPage->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    // The handler returns the task instead of detaching it, so the page can follow the reload to
    // its end.
    _driverPage->setRefreshHandler([this] { return _reloadDrivers(); });
    _driverStates->setContent(_driverPage);
    _driverStates->addAction(_driverPage->refreshAction());
    // The cards have a layout of their own above the stretch, so it can be emptied without
    // removing the stretch that keeps them at the top.
    _cards = new QVBoxLayout;
    _cards->setSpacing(appspacing::lg);
    _driverPage->column()->addLayout(_cards);
    _driverPage->column()->addStretch(1);
    // The order of the two pages must match the order of the titles given to setTabs(), because
    // _tab indexes both.
    _pages->addWidget(_driverStates);
    _applications = new MerchantDriverApplicationsTab;
    _pages->addWidget(_applications);
    _states->setContent(body);

    // Added to the outer layout, below the state frame, so the button belongs to neither tab.
    _add = merchantcards::addBottomAction(layout, this, u"merchantDriversAdd"_s);
    connect(_add, &QPushButton::clicked, this, [this] { detach(_showCreateDriverSheet()); });
}

// Works from the outside in: bar and button, outer frame, tabs, driver list. A frame that does not
// show its content ends the method, so whatever must be current in each state has to be set before
// it.
void MerchantDriversScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // The returned provider is not needed; watching it brings a rebuild when the theme changes,
    // which renews the button's icon and, through the key, the cards.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    _appBar->setTitle(texts.t(u"merchant_drivers"_s));
    _add->setText(texts.t(u"admin_add_driver"_s));
    _add->setIcon(appicons::icon(u"person_add"_s, buttonink::of(_add)));
    const QList<MerchantAssignableDriverSummary> &drivers = merchant.managedDrivers();
    // The tabs stand once the drivers answered; each follows its own list then.
    using Loaded = MerchantProvider::Loaded;
    // The outer frame reports a failed load only when both lists are empty. With no drivers but
    // two applications this is false, so the tabs stand and the first tab tells its own state.
    const bool nothing = drivers.isEmpty() && merchant.driverApplications().isEmpty();
    if (_states->follow({ .hasData = !nothing,
                          .busy = merchant.isBusy(),
                          .started = merchant.hasStarted(Loaded::managedDrivers),
                          .error = nothing ? merchant.loadError(Loaded::managedDrivers) : std::nullopt,
                          .standsEmpty = true })
        != PageStates::State::content)
        return;
    // Made again only for another language: a tab is never replaced while it is clicked.
    if (language != _tabsLanguage) {
        _tabsLanguage = language;
        _tabs->setTabs({ texts.t(u"merchant_drivers"_s), texts.t(u"driver_application_requests"_s) });
    }
    _tabs->setCurrentIndex(_tab);
    _pages->setCurrentIndex(_tab);

    if (_driverStates->follow({ .hasData = !drivers.isEmpty(),
                                .busy = merchant.isBusy(),
                                .error = merchant.loadError(Loaded::managedDrivers),
                                .empty = { .icon = u"local_shipping"_s,
                                           .titleKey = u"merchant_drivers_empty_title"_s,
                                           .messageKey = u"merchant_drivers_empty_body"_s } })
        != PageStates::State::content) {
        // Forgetting the key makes the next filled list build its cards, even when it equals the
        // one shown last.
        _shownKey.clear();
        return;
    }
    // Language and dark mode lead the key because the cards hold translated texts and theme
    // colours; the same drivers in another language must give another key.
    QStringList keyParts { language, QString::number(int(darkModeActive)) };
    for (const MerchantAssignableDriverSummary &driver : drivers)
        keyParts << driver.id << driver.fullName << driver.vehicleType << driver.phone << driver.serviceArea
                 << driver.source;
    // The separator is a control character not found in ordinary text, so the neighbours "ab", "c"
    // and "a", "bc" do not join to the same key.
    const QString key = keyParts.join(u'\x1f');
    // The provider also changes for reasons no card shows, such as its busy flag; the cards are
    // left alone then.
    if (key == _shownKey)
        return;
    _shownKey = key;
    merchantcards::discardCards(_cards);
    for (const MerchantAssignableDriverSummary &driver : drivers)
        _cards->addWidget(driversscreen::driverCard(driver, texts));
}

void MerchantDriversScreen::firstFrame()
{
    detach(_loadAll());
}

QCoro::Task<> MerchantDriversScreen::_loadAll()
{
    // Each failure is kept in the provider, which the tabs follow; the applications are
    // asked for once the drivers came.
    QPointer self(this);
    // A failure ends the chain here, so the applications are not requested until a retry has
    // brought the drivers.
    const std::optional<LoadFailure> failure
        = co_await pageLoad(read<MerchantProvider>().loadManagedDrivers());
    if (!self || failure)
        co_return;
    co_await holderLoad(read<MerchantProvider>().loadDriverApplications());
}

QCoro::Task<> MerchantDriversScreen::_reloadDrivers()
{
    // The list keeps its entries.
    co_await holderLoad(read<MerchantProvider>().loadManagedDrivers());
}

QCoro::Task<> MerchantDriversScreen::_showCreateDriverSheet()
{
    QPointer self(this);
    // The coroutine is suspended while the sheet is up, so a second click could enter it again;
    // the flag keeps that click from opening a second sheet.
    if (_sheetOpen)
        co_return;
    _sheetOpen = true;
    // The sheet's result is not used, because the list is drawn from the provider.
    co_await presentFullHeight(this, new driversscreen::DriverSheet, u"merchantDriverBottomSheet"_s);
    if (self)
        _sheetOpen = false;
}
