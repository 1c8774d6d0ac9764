/*
 * Shows the driver's working day on one scrolling page: availability with its switch, eight
 * figures, the first shipments of the assignment queue and the recent earnings. build() creates
 * the sections and stores their labels in members, and rebuild() writes the logistics provider's
 * current values into those same widgets. Loading runs through the page's refresh and _load(), and
 * the provider's change then leads back to rebuild(). The figures depend on an order shared
 * between _buildMetrics() and rebuild(), which has to be kept in step.
 */
#include "uis/screens/driver/driver_dashboard_screen.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "toolkit/toggle_switch.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/gold_gradient_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "uis/widgets/driver/driver_shipment_texts.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The queue's rows are built once in this number and then shown or hidden. A queue of 5 shows its
// first 3 shipments; a queue of 1 shows one row and hides two.
constexpr int queueRowsShown = 3;

// A card titled in bold over its content.
AppCard *titledCard(QLabel *&title, const QString &titleName, QWidget *body)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    // The title is passed by reference to the caller's pointer member, which rebuild() later uses
    // to set the text in the current language.
    title = themedlabel::create(TextRole::titleMedium, titleName, content, Tone::text, QFont::Bold);
    column->addWidget(title);
    column->addWidget(body);
    return new AppCard(content);
}

// The day of a recent earning: "today" within 24 hours, else its local date.
QString earningDay(const AppLocalizations &texts, const QDateTime &deliveredAt)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The limit is a span of 86,400,000 ms, not a calendar day: a delivery 23 hours ago reads
    // "today" even if it was yesterday evening, one 25 hours ago gets its date. A time ahead of
    // this device's clock gives a negative span and reads "today" too.
    if (deliveredAt.msecsTo(now) < qint64(24) * 60 * 60 * 1000)
        return texts.t(u"today"_s);
    // Converted before the date is taken, since the day can differ: 22:30 UTC is already 01:30 on
    // the next day at UTC+3.
    return deliveredAt.toLocalTime().date().toString(u"yyyy-MM-dd"_s);
}

} // namespace

DriverDashboardScreen::DriverDashboardScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"driverDashboardScreen"_s);
}

// Creates the header's labels empty and the switch unset; rebuild() supplies the words and the
// position. The switch reports a click to _setAvailability(), which talks to the provider.
QWidget *DriverDashboardScreen::_buildHeader()
{
    auto *header = new GoldGradientCard;
    header->setObjectName(u"driverDashboardHeader"_s);
    _title = themedlabel::create(TextRole::headlineSmall, u"driverConsoleTitle"_s, header,
                                 GoldGradientCard::inkTone(), QFont::Bold);
    header->addWidget(_title);

    auto *row = new QWidget(header);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, appspacing::sm, 0, 0);
    _availability = themedlabel::create(TextRole::titleMedium, u"driverAvailabilityText"_s, row,
                                        GoldGradientCard::inkTone(), QFont::Bold);
    rowLayout->addWidget(_availability, 1);
    _switch = new ToggleSwitch(row);
    _switch->setObjectName(u"driverAvailabilitySwitch"_s);
    _switch->setOnGold(true);
    connect(_switch, &ToggleSwitch::clicked, this, [this](bool on) { detach(_setAvailability(on)); });
    rowLayout->addWidget(_switch);
    header->addWidget(row);

    _serviceArea = themedlabel::create(TextRole::bodyMedium, u"driverServiceArea"_s, header,
                                       GoldGradientCard::inkTone());
    header->addWidget(_serviceArea);
    return header;
}

// Builds one card per entry of the table and appends its labels to _metrics in the same order.
// rebuild() finds the value for a card by that position alone, not by its key.
QWidget *DriverDashboardScreen::_buildMetrics()
{
    struct Spec
    {
        const char16_t *key;
        Tone accent;
    };
    // The order is a contract with the values array in rebuild(): the first four entries are
    // amounts and the other four are counts. Moving or adding an entry here needs the same change
    // there, or figures appear under the wrong caption.
    static const Spec specs[] = {
        { u"completed_fees", Tone::accent },         { u"pending_payout", Tone::accentLight },
        { u"today_earnings", Tone::info },           { u"weekly_earnings", Tone::accent },
        { u"open_assignments", Tone::accentStrong }, { u"completed_deliveries", Tone::success },
        { u"driver_failed", Tone::danger },          { u"admin_cod_collected", Tone::accentLight },
    };
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(appspacing::md);
    int index = 0;
    for (const Spec &spec : specs) {
        // The key serves twice: as the end of the card's object name and, in rebuild(), as the
        // translation key of the caption.
        const QString key = QString::fromUtf16(spec.key);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::xs);
        Metric metric;
        metric.key = key;
        metric.value = themedlabel::create(TextRole::headlineSmall, u"metricValue"_s, content, spec.accent,
                                           QFont::Bold);
        metric.label = themedlabel::create(TextRole::bodySmall, u"metricLabel"_s, content, Tone::muted);
        column->addWidget(metric.value);
        column->addWidget(metric.label);
        // Takes up the spare height, so value and caption stay at the top when the other card in
        // the row is taller.
        column->addStretch(1);
        auto *card = new AppCard(content);
        card->setObjectName(u"driverMetric_"_s + key);
        // Two cards per row, filled from the leading side: index 5 goes to row 5 / 2 = 2 and
        // column 5 % 2 = 1. Eight entries make four rows.
        layout->addWidget(card, index / 2, index % 2);
        _metrics.append(metric);
        ++index;
    }
    // Equal stretch lets both columns share the spare width evenly.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return grid;
}

// Creates the fixed set of rows and, under them, the label for an empty queue. No shipment is read
// here; rebuild() decides which rows are visible and what they say.
QWidget *DriverDashboardScreen::_buildQueue()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    for (int i = 0; i < queueRowsShown; ++i) {
        QueueRow row;
        row.row = new QWidget(body);
        row.row->setObjectName(u"driverQueueRow%1"_s.arg(i));
        auto *line = new QHBoxLayout(row.row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(appspacing::md);
        line->addWidget(new ToneIcon(u"route"_s, Tone::accent, 22, row.row), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        row.code
            = themedlabel::create(TextRole::bodyLarge, u"queueRowCode"_s, row.row, Tone::text, QFont::Bold);
        row.address = themedlabel::create(TextRole::bodySmall, u"queueRowAddress"_s, row.row, Tone::muted);
        texts->addWidget(row.code);
        texts->addWidget(row.address);
        // The stretch gives the spare width to the code and address, which pushes the status pill
        // to the far end of the row.
        line->addLayout(texts, 1);
        row.status = new Pill({}, row.row);
        row.status->setObjectName(u"queueRowStatus"_s);
        row.status->setRadius(appradius::chip);
        line->addWidget(row.status, 0, Qt::AlignVCenter);
        column->addWidget(row.row);
        _queueRows.append(row);
    }
    _queueEmpty = themedlabel::create(TextRole::bodyMedium, u"driverQueueEmpty"_s, body, Tone::muted);
    column->addWidget(_queueEmpty);
    return titledCard(_queueTitle, u"driverQueueTitle"_s, body);
}

// The row is made without a parent, and the caller must add it to a layout, which gives it its
// parent. The struct holds plain pointers, so copying it into _earningRows copies no widgets. The
// index only goes into the object name.
DriverDashboardScreen::EarningRow DriverDashboardScreen::_makeEarningRow(int index)
{
    EarningRow row;
    row.row = new QWidget;
    row.row->setObjectName(u"driverEarningRow%1"_s.arg(index));
    auto *line = new QHBoxLayout(row.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(appspacing::md);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    row.code
        = themedlabel::create(TextRole::bodyLarge, u"earningRowCode"_s, row.row, Tone::text, QFont::Bold);
    row.line = themedlabel::create(TextRole::bodySmall, u"earningRowLine"_s, row.row, Tone::muted);
    texts->addWidget(row.code);
    texts->addWidget(row.line);
    line->addLayout(texts, 1);
    row.fee
        = themedlabel::create(TextRole::bodyLarge, u"earningRowFee"_s, row.row, Tone::accent, QFont::Bold);
    // Keeps the amount on one line; the texts beside it have the stretch and give way instead.
    row.fee->setWordWrap(false);
    line->addWidget(row.fee, 0, Qt::AlignVCenter);
    return row;
}

QWidget *DriverDashboardScreen::_buildEarnings()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    _codTotal = themedlabel::create(TextRole::bodyMedium, u"driverCodTotal"_s, body, Tone::text);
    column->addWidget(_codTotal);
    _cashInHand = themedlabel::create(TextRole::bodyMedium, u"driverCashInHand"_s, body, Tone::warning);
    column->addWidget(_cashInHand);
    // Starts empty and has its place between the cash lines and the empty label, so rows added
    // later by _showEarnings() land there without any index.
    _earningsColumn = new QVBoxLayout;
    _earningsColumn->setSpacing(appspacing::md);
    column->addLayout(_earningsColumn);
    _earningsEmpty = themedlabel::create(TextRole::bodyMedium, u"driverEarningsEmpty"_s, body, Tone::muted);
    column->addWidget(_earningsEmpty);
    return titledCard(_earningsTitle, u"driverEarningsTitle"_s, body);
}

void DriverDashboardScreen::build()
{
    // F5 also while the loading block shows.
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = u"driverDashboard"_s,
          .page = u"driverDashboard"_s,
          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl),
          .spacing = appspacing::lg },
        [this] { return _load(); }, [this] { detach(_page->refresh()); });
    // The refresh callback given above reads _page when it runs, not when it is created, so it
    // must not be called before the next line has set the member.
    _states = frame.states;
    _page = frame.page;
    // The order of these calls is the order on the page. Each builder also sets members that
    // rebuild() uses without a null check, so all four have to run before the first rebuild.
    _page->column()->addWidget(_buildHeader());
    _page->column()->addWidget(_buildMetrics());
    _page->column()->addWidget(_buildQueue());
    _page->column()->addWidget(_buildEarnings());
    _page->column()->addStretch(1);
}

// The earnings: the cash taken and still in hand, and the latest fees.
void DriverDashboardScreen::_showEarnings(const DriverOverviewModel &overview, const AppLocalizations &texts)
{
    _earningsTitle->setText(texts.t(u"earnings_snapshot"_s));
    _codTotal->setText(bidicontrols::labelled(texts.t(u"cod_cash_collected_total"_s),
                                              MoneyFormatter::formatIqd(overview.codCollectedMinor)));
    // The cash still to hand to the stores, each currency apart.
    QStringList inHand { MoneyFormatter::formatIqd(overview.cashInHandMinor) };
    // The list starts with the IQD amount, even when it is zero, and each further currency adds an
    // entry. Nothing is summed across currencies; two entries appear side by side with a dot
    // between them.
    for (const auto &[currency, amount] : overview.otherCashInHand)
        inHand.append(MoneyFormatter::format(amount, currency, texts.locale()));
    _cashInHand->setText(texts.t(u"cash_in_hand"_s) + u": "_s + inHand.join(u" • "_s));
    const QList<DriverEarningEntryModel> &earnings = overview.recentEarnings;
    // Rows are added when needed and kept for reuse. Going from 2 earnings to 5 creates three
    // rows; going back to 1 creates none and hides four.
    while (_earningRows.size() < earnings.size()) {
        EarningRow row = _makeEarningRow(int(_earningRows.size()));
        _earningsColumn->addWidget(row.row);
        _earningRows.append(row);
    }
    // Runs over the rows, not the earnings, so that rows left over from a longer list are hidden.
    // Their old texts stay in place until the row is used again.
    for (int i = 0; i < _earningRows.size(); ++i) {
        EarningRow &row = _earningRows[i];
        row.row->setVisible(i < earnings.size());
        if (i >= earnings.size())
            continue;
        const DriverEarningEntryModel &entry = earnings.at(i);
        row.code->setText(themedlabel::isolatedLtr(entry.trackingCode));
        const QString phone = themedlabel::isolatedLtr(entry.customerPhoneNumber);
        // The delivery time is optional; without it the line holds the phone number alone, with no
        // day and no separator.
        row.line->setText(entry.deliveredAt ? earningDay(texts, *entry.deliveredAt) + u" • "_s + phone
                                            : phone);
        row.fee->setText(MoneyFormatter::formatIqd(entry.driverFeeMinor));
    }
    _earningsEmpty->setVisible(earnings.isEmpty());
    _earningsEmpty->setText(texts.t(u"no_recent_earnings"_s));
}

void DriverDashboardScreen::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    LogisticsProvider &logistics = watch<LogisticsProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // Busy with no shipment held: the loading block (the page below is still set, so
    // it is current when it shows again). The figures stand also when they are all
    // zero.
    const std::optional<QString> failure
        = logistics.overviewError() ? logistics.overviewError() : logistics.shipmentsError();
    // An overview error takes precedence over a shipments error, so one message is shown when both
    // loads fail. Data counts as present only when shipments are held; figures in the overview do
    // not count towards it.
    _states->follow({ .hasData = !logistics.shipments().isEmpty(),
                      .busy = logistics.isBusy(),
                      .started = logistics.hasStartedShipments(),
                      .error = failure,
                      .standsEmpty = true });

    const DriverOverviewModel &overview = logistics.overview();
    const bool online = overview.isAvailable();
    _title->setText(texts.t(u"driver_console"_s));
    _availability->setText(texts.t(online ? u"online"_s : u"offline"_s));
    // The switch and the text beside it come from the same value, so they agree after each
    // rebuild. While the provider is busy the switch is disabled, which keeps a second change from
    // starting on top of the first.
    _switch->setChecked(online);
    _switch->setEnabled(!logistics.isBusy());
    _switch->setAccessibleName(texts.t(u"work_status"_s));
    _serviceArea->setText(overview.serviceArea.isEmpty() ? texts.t(u"service_area_not_assigned_yet"_s)
                                                         : overview.serviceArea);

    // Pairs by position with the table in _buildMetrics(); this array needs at least as many
    // values as there are cards, since the loop runs over _metrics and would otherwise read past
    // its end. Counts are widened to qint64 to share one array with the amounts.
    const qint64 values[] = { overview.completedDriverFeesMinor, overview.pendingPayoutMinor,
                              overview.todayDriverFeesMinor,     overview.weeklyDriverFeesMinor,
                              overview.openAssignmentsCount,     overview.completedDeliveriesCount,
                              overview.failedDeliveriesCount,    overview.codCollectedOrdersCount };
    for (int i = 0; i < _metrics.size(); ++i) {
        // The first four are amounts, the rest counts.
        _metrics[i].value->setText(i < 4 ? MoneyFormatter::formatIqd(values[i]) : QString::number(values[i]));
        _metrics[i].label->setText(texts.t(_metrics[i].key));
    }

    _queueTitle->setText(texts.t(u"assignment_queue"_s));
    // The order is the provider's; the first entries fill the rows from the top.
    const QList<DriverShipmentModel> queue = logistics.assignmentQueue();
    for (int i = 0; i < _queueRows.size(); ++i) {
        QueueRow &row = _queueRows[i];
        row.row->setVisible(i < queue.size());
        if (i >= queue.size())
            continue;
        const DriverShipmentModel &shipment = queue.at(i);
        row.code->setText(themedlabel::isolatedLtr(shipment.trackingCode));
        // The parts are joined with the current text direction in mind. If nothing comes out, the
        // row says that the address is not pinned yet instead of leaving a blank line.
        const QString address = bidicontrols::line(shipment.addressParts(), u", "_s, texts.direction());
        row.address->setText(address.isEmpty() ? texts.t(u"address_not_pinned_yet"_s) : address);
        row.status->setText(texts.shipmentStatusLabel(shipment.currentStatus));
    }
    _queueEmpty->setVisible(queue.isEmpty());
    _queueEmpty->setText(texts.t(u"no_urgent_pickups"_s));

    _showEarnings(overview, texts);
}

void DriverDashboardScreen::firstFrame()
{
    // Goes through the page's refresh, like the callback given in build(), so the first load and a
    // later one take the same path.
    detach(_page->refresh());
}

QCoro::Task<> DriverDashboardScreen::_load()
{
    // Hands on the provider's task without waiting for it. Nothing of this page is used
    // afterwards, so no guarded pointer is needed here, unlike in _setAvailability().
    return read<LogisticsProvider>().loadDriverWork();
}

QCoro::Task<> DriverDashboardScreen::_setAvailability(bool online)
{
    // Needed because the page may be gone when the provider answers; the check after the wait then
    // skips the rebuild.
    QPointer self(this);
    // A refused change says why in the message bar; the switch falls back to the status held.
    co_await GuardedAction::once(this, read<LogisticsProvider>().setAvailability(online));
    // Asks for a rebuild after a refusal too: the click may have moved the switch although the
    // provider's status did not change, and rebuild() sets it back from the overview.
    if (self)
        markNeedsRebuild();
}
