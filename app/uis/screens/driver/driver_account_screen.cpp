/*
 * Shows the driver's identity, vehicle details, earnings and work status as four cards inside the
 * shared profile page. build() creates the cards once and keeps pointers to their labels;
 * rebuild() fills them from the signed-in user and the logistics overview whenever a watched
 * provider changes. The two cards of text lines share one list, _lines, in which a line's key
 * chooses both its caption and its value. The switch sends a change to the logistics provider, and
 * the next rebuild shows the status held there.
 */
#include "uis/screens/driver/driver_account_screen.h"

#include "providers/auth_provider.h"
#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "uis/screens/shared/workspace_profile_screen.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace { } // namespace

DriverAccountScreen::DriverAccountScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"driverAccountScreen"_s);
}

// Stores the title label through the pointer given and appends one entry per key to _lines, so
// that rebuild() can fill the lines of both cards in one loop. The key "vehicle" gives a label
// named "driverLine_vehicle" that is later captioned with the translation of "vehicle". Call it
// once per card: a second call would append its lines again.
QWidget *DriverAccountScreen::_card(const QString &name, QLabel **title, const QStringList &lineKeys)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::sm);
    *title = themedlabel::create(TextRole::titleMedium, name + u"Title"_s, content, Tone::text, QFont::Bold);
    column->addWidget(*title);
    for (const QString &key : lineKeys) {
        QLabel *line = themedlabel::create(TextRole::bodyMedium, u"driverLine_"_s + key, content, Tone::text);
        column->addWidget(line);
        _lines.append({ key, line });
    }
    auto *card = new AppCard(content);
    card->setObjectName(name);
    return card;
}

void DriverAccountScreen::build()
{
    // Identity.
    auto *identity = new QWidget;
    {
        auto *column = new QVBoxLayout(identity);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);
        _name = themedlabel::create(TextRole::headlineSmall, u"driverIdentityName"_s, identity, Tone::text,
                                    QFont::Bold);
        column->addWidget(_name);
        _phone = themedlabel::create(TextRole::bodyMedium, u"driverIdentityPhone"_s, identity, Tone::muted);
        column->addWidget(_phone);
        // Created without text, like the labels above it; the words depend on language and status
        // and are set in rebuild().
        _status = new Pill({}, identity);
        _status->setObjectName(u"driverIdentityStatus"_s);
        _status->setTone(Tone::accent);
        _status->setBold(true);
        column->addWidget(_status, 0, Qt::AlignLeading);
    }
    auto *identityCard = new AppCard(identity);
    identityCard->setObjectName(u"driverIdentityCard"_s);

    // These keys and the comparisons in rebuild() must match letter for letter. A key without a
    // branch there would show its caption with an empty value.
    QWidget *operational = _card(u"driverOperationalCard"_s, &_operationalTitle,
                                 { u"vehicle"_s, u"operational_phone"_s, u"service_area"_s });
    QWidget *earnings
        = _card(u"driverEarningsCard"_s, &_earningsTitle,
                { u"completed_delivery_fees"_s, u"pending_payout"_s, u"today_earnings"_s,
                  u"weekly_earnings"_s, u"admin_cod_collected"_s, u"cod_cash_collected_total"_s });

    _workStatus = new SwitchRow;
    _workStatus->setObjectName(u"driverWorkStatus"_s);
    _workStatus->setLeadingIcon(u"power_settings_new"_s);
    connect(_workStatus, &SwitchRow::clicked, this, [this](bool on) { detach(_setAvailability(on)); });
    auto *availabilityCard = new AppCard(_workStatus);
    availabilityCard->setObjectName(u"driverAvailabilityCard"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The order of this list is the order in which the cards are handed to the profile page.
    layout->addWidget(
        new WorkspaceProfileScreen({ identityCard, operational, earnings, availabilityCard }, this));
}

// The watches come before the check for a user, so a rebuild that stops early is still subscribed
// and fills the cards once somebody signs in.
void DriverAccountScreen::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const std::optional<UserProfile> &user = watch<AuthProvider>().user();
    const LogisticsProvider &logistics = watch<LogisticsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    if (!user)
        return; // the profile page shows nothing then

    const DriverOverviewModel &overview = logistics.overview();
    const bool available = overview.isAvailable();
    // Without a full name the phone number takes its place, so the number then appears in both
    // labels.
    _name->setText(user->fullName.isEmpty() ? themedlabel::isolatedLtr(user->phoneNumber) : user->fullName);
    _phone->setText(themedlabel::isolatedLtr(user->phoneNumber));
    _status->setText(texts.t(available ? u"available_for_dispatch"_s : u"offline"_s));

    _operationalTitle->setText(texts.t(u"driver_account"_s));
    _earningsTitle->setText(texts.t(u"earnings_snapshot"_s));
    // Empty texts get a fallback: a missing vehicle or area reads as unassigned, and a missing
    // operational phone becomes the account's number. Amounts have no fallback, so a zero is shown
    // as a formatted zero. The line "admin_cod_collected" is a number of orders and is therefore
    // not formatted as money, unlike "cod_cash_collected_total".
    for (const Line &line : std::as_const(_lines)) {
        QString value;
        if (line.key == u"vehicle")
            value = overview.vehicleType.isEmpty() ? texts.t(u"not_assigned"_s) : overview.vehicleType;
        else if (line.key == u"operational_phone")
            value = themedlabel::isolatedLtr(overview.phone.isEmpty() ? user->phoneNumber : overview.phone);
        else if (line.key == u"service_area")
            value = overview.serviceArea.isEmpty() ? texts.t(u"unassigned"_s) : overview.serviceArea;
        else if (line.key == u"completed_delivery_fees")
            value = MoneyFormatter::formatIqd(overview.completedDriverFeesMinor);
        else if (line.key == u"pending_payout")
            value = MoneyFormatter::formatIqd(overview.pendingPayoutMinor);
        else if (line.key == u"today_earnings")
            value = MoneyFormatter::formatIqd(overview.todayDriverFeesMinor);
        else if (line.key == u"weekly_earnings")
            value = MoneyFormatter::formatIqd(overview.weeklyDriverFeesMinor);
        else if (line.key == u"admin_cod_collected")
            value = QString::number(overview.codCollectedOrdersCount);
        else if (line.key == u"cod_cash_collected_total")
            value = MoneyFormatter::formatIqd(overview.codCollectedMinor);
        // Caption and value are joined by the helper instead of plain concatenation, because a
        // right-to-left caption next to a left-to-right number or phone can otherwise be displayed
        // in the wrong order.
        line.label->setText(bidicontrols::labelled(texts.t(line.key), value));
    }

    _workStatus->setTitle(texts.t(u"work_status"_s));
    _workStatus->setSubtitle(texts.t(available ? u"online"_s : u"offline"_s));
    _workStatus->setChecked(logistics.isOnline());
    // Any logistics operation, a load too, holds the switch.
    _workStatus->setEnabled(!logistics.isBusy());
}

QCoro::Task<> DriverAccountScreen::_setAvailability(bool online)
{
    // The tab can be destroyed while the request runs, so the pointer is checked before the page
    // is used again.
    QPointer self(this);
    // A refused change says why in the message bar; the switch falls back to the status held.
    co_await GuardedAction::once(this, read<LogisticsProvider>().setAvailability(online));
    // Asked for explicitly because the click may have moved the switch while the provider's status
    // stayed as it was; the rebuild sets the switch from the provider again.
    if (self)
        markNeedsRebuild();
}
