#include "uis/screens/admin/admin_dashboard_screen.h"

#include "providers/admin_provider.h"
#include "providers/auth_provider.h"
#include "providers/chat_provider.h"
#include "providers/cms_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/first_paint_watch.h"
#include "toolkit/focus_order.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/navigator.h"
#include "toolkit/pill.h"
#include "toolkit/refreshable_scroll_page.h"
#include "uis/screens/admin/admin_cms_sheet.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/report_line_list.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/badged_icon.h"
#include "uis/widgets/common/network_error_widget.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/scroll_page_frame.h"
#include "uis/widgets/common/stat_tile.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/constants/route_names.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"
#include "utils/localization/plural_forms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The longest the part below the first screenful waits for the section's first paint.
constexpr int belowAtTheLatestMs = 50;

// The merchants waiting for review and the newest orders shown at most.
constexpr int dashboardReviewQueueLength = 4;
constexpr int dashboardRecentOrdersLength = 5;

struct MetricSpec
{
    const char16_t *key;
    const char16_t *icon;
    Tone accent;
};

// The eight key figures, two to a row.
constexpr MetricSpec metricSpecs[] = {
    { u"admin_total_gmv", u"account_balance_wallet", Tone::accent },
    { u"admin_total_orders", u"receipt_long", Tone::accentStrong },
    { u"admin_orders_today", u"today", Tone::info },
    { u"admin_pending_merchants", u"storefront", Tone::warning },
    { u"admin_open_refunds", u"assignment_return", Tone::danger },
    { u"admin_open_support", u"support_agent", Tone::warning },
    { u"admin_total_paid_out", u"account_balance", Tone::success },
    { u"admin_total_available", u"savings", Tone::accent },
};

// A square with an icon on a 12 % tint of the icon's tone.
QWidget *iconBadge(const QString &icon, Tone tone)
{
    auto *glyph = new ToneIcon(icon, tone, 20);
    auto *card = new AppCard(glyph,
                             { .padding = QMargins(8, 8, 8, 8),
                               .radius = 10,
                               .fill = tone,
                               .fillOpacity = 0.12,
                               .border = tone,
                               .borderOpacity = 0.0 });
    card->setFixedSize(36, 36);
    return card;
}

// A card's header row: the badge and a bold title.
QLabel *addHeader(QVBoxLayout *column, QWidget *badge, const QString &name)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(appspacing::md);
    row->addWidget(badge);
    QLabel *title = themedlabel::create(TextRole::titleMedium, name, nullptr, Tone::text, QFont::Bold);
    row->addWidget(title, 1);
    column->addLayout(row);
    return title;
}

// A card around a column; returns the column.
QVBoxLayout *card(QVBoxLayout *page, const QString &name)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::md);
    auto *frame = new AppCard(content);
    frame->setObjectName(name);
    page->addWidget(frame);
    return column;
}

QList<ReportLine> breakdownLines(const QList<AdminBreakdownMetric> &items,
                                 const std::function<QString(const QString &)> &label, const QString &locale)
{
    QList<ReportLine> lines;
    for (const AdminBreakdownMetric &item : items)
        lines.append({ label(item.status),
                       {},
                       QString::number(item.count),
                       MoneyFormatter::formatIqd(item.amountMinor, locale),
                       Tone::text });
    return lines;
}

} // namespace

AdminDashboardScreen::AdminDashboardScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminDashboardScreen"_s);
}

void AdminDashboardScreen::build()
{
    const ScrollPageFrame frame = buildScrollPage(
        this,
        { .parts = u"adminDashboard"_s,
          .page = u"adminDashboardPage"_s,
          .margins = QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::xl),
          .spacing = appspacing::lg,
          .refreshKey = false },
        [this] { return _refresh(); }, [this] { detach(_refresh()); });
    _states = frame.states;
    _page = frame.page;
    QVBoxLayout *column = _page->column();
    _buildMetrics(column);
    _buildOperations(column);
    // The rest of the page lies below the first screenful: it is made once the section's
    // first frame is painted (its top, or the loading state while the figures load), so
    // that a click on this section shows its top without waiting for the whole page to be
    // made and filled.
    _below = new QWidget;
    _below->setObjectName(u"adminDashboardBelow"_s);
    column->addWidget(_below);
    column->addStretch(1);
    auto *watch = new FirstPaintWatch(
        this, [this](bool) { _buildBelow(); }, this);
    // In a window that paints nothing, the rest comes a moment after the first.
    QTimer::singleShot(belowAtTheLatestMs, watch, &FirstPaintWatch::fire);
}

void AdminDashboardScreen::_buildBelow()
{
    if (_belowBuilt())
        return;
    auto *column = new QVBoxLayout(_below);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appspacing::lg);
    _buildSettlement(column);
    _buildChatTile(column);

    // Merchants waiting for review, then the latest orders.
    QVBoxLayout *review = card(column, u"adminDashboardReview"_s);
    _reviewTitle = addHeader(review, iconBadge(u"how_to_reg"_s, Tone::warning), u"adminReviewTitle"_s);
    _reviewQueue = new ReportLineList(u"adminReviewQueue"_s, true, dashboardReviewQueueLength);
    review->addWidget(_reviewQueue);
    QVBoxLayout *recent = card(column, u"adminDashboardRecent"_s);
    _recentTitle = addHeader(recent, iconBadge(u"shopping_bag"_s, Tone::accent), u"adminRecentTitle"_s);
    _recentOrders = new ReportLineList(u"adminRecentOrders"_s, true, dashboardRecentOrdersLength);
    recent->addWidget(_recentOrders);

    _buildBanner(column);
    for (const QString &name : { u"adminDashboardSettlement"_s, u"adminDashboardCod"_s })
        _reports.append(_below->findChild<QWidget *>(name));
    // Its controls join the Tab order where the page has them, not after the window's last.
    focusorder::placeWhereItStands(_below);
    // Styled now, out of sight: the rows its lists show at most are then ready before the
    // figures arrive, as those made with the top.
    _below->ensurePolished();
    rebuild();
}

// The key figures, two to a row, under their own failure line.
void AdminDashboardScreen::_buildMetrics(QVBoxLayout *column)
{
    _metricsHeading = themedlabel::create(TextRole::titleSmall, u"adminDashboardMetricsHeading"_s, nullptr,
                                          Tone::text, QFont::Bold);
    column->addWidget(_metricsHeading);
    // The figures' own failure, over them: the lists below may still be real.
    _figuresFailure = new NetworkErrorWidget(QString(), [this] { detach(_refresh()); });
    _figuresFailure->setObjectName(u"adminDashboardFiguresError"_s);
    _figuresFailure->hide();
    column->addWidget(_figuresFailure);
    auto *grid = new QGridLayout;
    grid->setSpacing(appspacing::md);
    int index = 0;
    for (const MetricSpec &spec : metricSpecs) {
        auto *tile = new StatTile(QString::fromUtf16(spec.icon), spec.accent);
        tile->setObjectName(u"adminMetric_"_s + QString::fromUtf16(spec.key));
        tile->setTint(0.06);
        grid->addWidget(tile, index / 2, index % 2);
        _metrics.append(tile);
        ++index;
    }
    column->addLayout(grid);
}

namespace {

// A heading inside a report.
QLabel *reportSubtitle(const QString &name)
{
    return themedlabel::create(TextRole::titleSmall, name, nullptr, Tone::text, QFont::Bold);
}

// Who holds the money in one currency: the stores' debts and cash, the drivers' cash, what
// the carriers are owed, what is held for undelivered orders, and what the platform earned.
QList<ReportLine> holderLines(const AdminSettlementReport &s, const AppLocalizations &texts)
{
    const auto line = [&](const QString &key, qint64 minor, Tone tone) {
        return ReportLine {
            texts.t(key), {}, {}, MoneyFormatter::format(minor, s.currency, texts.locale()), tone
        };
    };
    return { line(u"admin_owed_by_merchants"_s, s.owedByMerchantsMinor, Tone::danger),
             line(u"admin_merchant_cash_held"_s, s.merchantCashHeldMinor, Tone::text),
             line(u"admin_driver_cash_held"_s, s.driverCashHeldMinor, Tone::warning),
             line(u"admin_owed_to_carriers"_s, s.owedToCarriersMinor, Tone::info),
             line(u"admin_held_for_orders"_s, s.heldForOrdersMinor, Tone::text),
             line(u"admin_platform_revenue"_s, s.platformRevenueMinor, Tone::success) };
}

} // namespace

// The first report made of the figures: operations.
void AdminDashboardScreen::_buildOperations(QVBoxLayout *column)
{
    QVBoxLayout *operations = card(column, u"adminDashboardOperations"_s);
    _operationsTitle
        = addHeader(operations, iconBadge(u"bar_chart"_s, Tone::info), u"adminOperationsTitle"_s);
    _orderStatusTitle = reportSubtitle(u"adminOrderStatusTitle"_s);
    operations->addWidget(_orderStatusTitle);
    // Rows made ahead: seven days, five balances and four cash lines always; the mixes
    // have as many rows as the server sends kinds.
    _orderStatusMix = new ReportLineList(u"adminOrderStatusMix"_s, true, 0);
    operations->addWidget(_orderStatusMix);
    _paymentMethodTitle = reportSubtitle(u"adminPaymentMethodTitle"_s);
    operations->addWidget(_paymentMethodTitle);
    _paymentMethodMix = new ReportLineList(u"adminPaymentMethodMix"_s, true, 0);
    operations->addWidget(_paymentMethodMix);
    _sevenDaysTitle = reportSubtitle(u"adminSevenDaysTitle"_s);
    operations->addWidget(_sevenDaysTitle);
    _sevenDays = new ReportLineList(u"adminSevenDays"_s, false, 7);
    operations->addWidget(_sevenDays);
    _reports.append(findChild<QWidget *>(u"adminDashboardOperations"_s));
}

// The reports that follow it: settlement and cash on delivery.
void AdminDashboardScreen::_buildSettlement(QVBoxLayout *column)
{
    QVBoxLayout *settlement = card(column, u"adminDashboardSettlement"_s);
    _settlementTitle = addHeader(settlement, iconBadge(u"account_balance"_s, Tone::accentStrong),
                                 u"adminSettlementTitle"_s);
    _payoutStatusTitle = reportSubtitle(u"adminPayoutStatusTitle"_s);
    settlement->addWidget(_payoutStatusTitle);
    _payoutStatusMix = new ReportLineList(u"adminPayoutStatusMix"_s, true, 0);
    settlement->addWidget(_payoutStatusMix);
    _balances = new ReportLineList(u"adminBalances"_s, false, 5);
    settlement->addWidget(_balances);
    // Who holds the money, as the ledger has it.
    _holdersTitle = reportSubtitle(u"adminHoldersTitle"_s);
    settlement->addWidget(_holdersTitle);
    _holders = new ReportLineList(u"adminHolders"_s, false, 6);
    settlement->addWidget(_holders);
    // Other currencies apart: never added to the dinars.
    _otherCurrenciesTitle = reportSubtitle(u"adminOtherCurrenciesTitle"_s);
    settlement->addWidget(_otherCurrenciesTitle);
    _otherCurrencies = new ReportLineList(u"adminOtherCurrencies"_s, false, 0);
    settlement->addWidget(_otherCurrencies);

    QVBoxLayout *cod = card(column, u"adminDashboardCod"_s);
    _codTitle = addHeader(cod, iconBadge(u"payments"_s, Tone::danger), u"adminCodTitle"_s);
    _cod = new ReportLineList(u"adminCodLines"_s, false, 4);
    cod->addWidget(_cod);
}

// The chat inbox: its unread count on the icon; a tap opens the rooms.
void AdminDashboardScreen::_buildChatTile(QVBoxLayout *column)
{
    auto *chatContent = new QWidget;
    auto *chatRow = new QHBoxLayout(chatContent);
    chatRow->setContentsMargins(0, 0, 0, 0);
    chatRow->setSpacing(appspacing::md);
    _chatIcon = new BadgedIcon(u"chat_bubble_outline"_s, Tone::accent, 28, chatContent);
    _chatIcon->setObjectName(u"adminChatBadge"_s);
    chatRow->addWidget(_chatIcon);
    auto *chatTexts = new QVBoxLayout;
    _chatTitle
        = themedlabel::create(TextRole::titleSmall, u"adminChatTitle"_s, nullptr, Tone::text, QFont::Bold);
    _chatText = themedlabel::create(TextRole::bodySmall, u"adminChatText"_s, chatContent, Tone::muted);
    chatTexts->addWidget(_chatTitle);
    chatTexts->addWidget(_chatText);
    chatRow->addLayout(chatTexts, 1);
    auto *chevron = new ToneIcon(u"chevron_right"_s, Tone::muted, 24, chatContent);
    chevron->setMirrored(true);
    chatRow->addWidget(chevron);
    _chatTile = new AppCard(chatContent, { .onTap = [this] { navigator().pushNamed(routenames::chat); } });
    _chatTile->setObjectName(u"adminDashboardChat"_s);
    column->addWidget(_chatTile);
}

// The content banner of the customers' home page, with its editor.
void AdminDashboardScreen::_buildBanner(QVBoxLayout *column)
{
    QVBoxLayout *banner = card(column, u"adminDashboardBanner"_s);
    auto *bannerHeader = new QHBoxLayout;
    _bannerHeading = themedlabel::create(TextRole::titleSmall, u"adminBannerHeading"_s, nullptr, Tone::text,
                                         QFont::Bold);
    bannerHeader->addWidget(_bannerHeading, 1);
    _editBannerButton = new QPushButton;
    _editBannerButton->setObjectName(u"adminBannerEdit"_s);
    _editBannerButton->setProperty("buttonStyle", u"tonal"_s);
    _editBannerButton->setCursor(Qt::PointingHandCursor);
    connect(_editBannerButton, &QPushButton::clicked, this, [this] { detach(_editBanner()); });
    bannerHeader->addWidget(_editBannerButton);
    banner->addLayout(bannerHeader);
    _bannerTag = themedlabel::create(TextRole::labelMedium, u"adminBannerTag"_s, nullptr, Tone::accent);
    _bannerTitle = themedlabel::create(TextRole::titleMedium, u"adminBannerTitle"_s, nullptr, Tone::text);
    _bannerBody = themedlabel::create(TextRole::bodyMedium, u"adminBannerBody"_s, nullptr, Tone::muted);
    _announcement
        = themedlabel::create(TextRole::bodyMedium, u"adminBannerAnnouncement"_s, nullptr, Tone::info);
    for (QLabel *label : { _bannerTag, _bannerTitle, _bannerBody, _announcement })
        banner->addWidget(label);
}

void AdminDashboardScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const ChatProvider &chat = watch<ChatProvider>();
    const CmsProvider &cms = watch<CmsProvider>();
    watch<LocaleProvider>();
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    // With records held, a failure of the figures has its own line on the page, and a
    // refresh refused since the last look is said in the message bar.
    const bool nothingHeld = admin.orders().isEmpty() && admin.merchants().isEmpty();
    const std::optional<QString> figuresFailure = admin.loadError(AdminProvider::Held::dashboard);
    const PageStates::Load page { .hasData = !nothingHeld,
                                  .busy = admin.isLoading(),
                                  .started = admin.hasStarted(AdminProvider::Held::dashboard),
                                  .error = figuresFailure,
                                  .standsEmpty = true };
    if (nothingHeld && _states->follow(page) != PageStates::State::content)
        return;

    // Figures never loaded are not zeros: they show a dash, the reports made of them
    // stay hidden, and a failure says so with a retry. Figures loaded before stay.
    const bool figuresReal = admin.hasAnswered(AdminProvider::Held::dashboard);
    _figuresFailure->setVisible(bool(figuresFailure));
    if (figuresFailure)
        _figuresFailure->setMessage(
            bidicontrols::labelled(texts.t(u"admin_dashboard_load_failed"_s), *figuresFailure));
    for (QWidget *report : std::as_const(_reports))
        report->setVisible(figuresReal);

    _fillMetrics(admin.dashboard(), figuresReal, texts);
    _fillOperations(admin.dashboard(), texts);
    if (_belowBuilt()) {
        _fillSettlement(admin.dashboard(), texts);
        _fillCod(admin.dashboard().codReport, texts);
        _chatTitle->setText(texts.t(u"admin_chat_rooms"_s));
        _chatText->setText(texts.t(u"admin_chat_empty_message"_s));
        _chatIcon->setCount(qMax<qint64>(0, chat.unreadMessagesCount()));
        _fillReviewQueue(admin.merchants(), texts);
        _fillRecentOrders(admin.orders(), texts);
        _fillBanner(cms.settings(), texts);
    }
    // Shown once filled: the first frame lays the page out once, not once per row.
    _states->follow(page);
}

void AdminDashboardScreen::_fillMetrics(const AdminDashboardModel &d, bool figuresReal,
                                        const AppLocalizations &texts)
{
    const QString locale = texts.locale();
    QString values[] = {
        MoneyFormatter::formatIqd(d.gmvMinor, locale),
        QString::number(d.ordersTotal),
        QString::number(d.ordersToday),
        QString::number(d.merchantsPending),
        QString::number(d.refundsOpen),
        QString::number(d.supportOpen),
        MoneyFormatter::formatIqd(d.paidOutTotalMinor, locale),
        MoneyFormatter::formatIqd(d.merchantAvailableTotalMinor, locale),
    };
    if (!figuresReal) {
        for (QString &value : values)
            value = u"—"_s;
    }
    for (int i = 0; i < _metrics.size(); ++i) {
        _metrics[i]->setLabel(texts.t(QString::fromUtf16(metricSpecs[i].key)));
        _metrics[i]->setValue(values[i]);
    }
    _metricsHeading->setText(texts.t(u"key_metrics"_s));
}

void AdminDashboardScreen::_fillOperations(const AdminDashboardModel &d, const AppLocalizations &texts)
{
    const QString locale = texts.locale();
    _operationsTitle->setText(texts.t(u"admin_operations_reporting"_s));
    _orderStatusTitle->setText(texts.t(u"admin_order_status_mix"_s));
    _orderStatusMix->setLines(
        breakdownLines(
            d.orderStatusBreakdown, [&](const QString &c) { return texts.orderStatusLabel(c); }, locale),
        texts);
    _paymentMethodTitle->setText(texts.t(u"admin_payment_method_mix"_s));
    _paymentMethodMix->setLines(
        breakdownLines(
            d.paymentMethodBreakdown, [&](const QString &c) { return texts.paymentMethodLabel(c); }, locale),
        texts);
    _sevenDaysTitle->setText(texts.t(u"admin_last_7_days"_s));
    QList<ReportLine> days;
    for (const AdminDailyMetric &day : d.sevenDayGmv)
        days.append({ day.date,
                      countText(texts, u"orders_count"_s, day.ordersCount),
                      {},
                      MoneyFormatter::formatIqd(day.gmvMinor, locale),
                      Tone::accent });
    _sevenDays->setLines(days, texts);
}

void AdminDashboardScreen::_fillSettlement(const AdminDashboardModel &d, const AppLocalizations &texts)
{
    const QString locale = texts.locale();
    _settlementTitle->setText(texts.t(u"admin_settlement_reporting"_s));
    _payoutStatusTitle->setText(texts.t(u"admin_payout_status_mix"_s));
    _payoutStatusMix->setLines(
        breakdownLines(
            d.payoutStatusBreakdown, [&](const QString &c) { return texts.payoutStatusLabel(c); }, locale),
        texts);
    const AdminSettlementReport &s = d.settlementReport;
    const auto balance = [&](const QString &key, qint64 minor, Tone tone) {
        return ReportLine { texts.t(key), {}, {}, MoneyFormatter::formatIqd(minor, locale), tone };
    };
    _balances->setLines({ balance(u"admin_requested_payouts"_s, s.requestedPayoutsMinor, Tone::warning),
                          balance(u"admin_processing_payouts"_s, s.processingPayoutsMinor, Tone::info),
                          balance(u"admin_available_balance"_s, s.availableTotalMinor, Tone::success),
                          balance(u"admin_on_hold_balance"_s, s.onHoldTotalMinor, Tone::danger),
                          balance(u"admin_pending_balance"_s, s.pendingTotalMinor, Tone::text) },
                        texts);
    _holdersTitle->setText(texts.t(u"admin_money_holders"_s));
    _holders->setLines(holderLines(s, texts), texts);
    // The other currencies' figures, each named with its currency.
    QList<ReportLine> others;
    for (const AdminSettlementReport &other : d.otherCurrencies) {
        const auto money
            = [&](qint64 minor) { return MoneyFormatter::format(minor, other.currency, locale); };
        const QString suffix = u" ("_s + other.currency + u')';
        others.append(
            { texts.t(u"admin_total_gmv"_s) + suffix, {}, {}, money(other.gmvMinor), Tone::accent });
        for (ReportLine line : holderLines(other, texts)) {
            line.title += suffix;
            others.append(line);
        }
    }
    _otherCurrenciesTitle->setText(texts.t(u"admin_other_currencies"_s));
    _otherCurrenciesTitle->setVisible(!others.isEmpty());
    _otherCurrencies->setLines(others, texts);
}

void AdminDashboardScreen::_fillCod(const AdminCodReport &c, const AppLocalizations &texts)
{
    const auto count = [&](const QString &key, qint64 value, Tone tone) {
        return ReportLine { texts.t(key), {}, {}, QString::number(value), tone };
    };
    _codTitle->setText(texts.t(u"admin_cod_obligations"_s));
    _cod->setLines(
        { count(u"admin_cod_open_orders"_s, c.openOrdersCount, Tone::danger),
          count(u"admin_cod_awaiting_confirmations"_s, c.awaitingConfirmationsCount, Tone::warning),
          count(u"admin_cod_cash_collected_open"_s, c.cashCollectedNotFinalizedCount, Tone::info),
          { texts.t(u"admin_cod_open_amount"_s),
            {},
            {},
            MoneyFormatter::formatIqd(c.openAmountMinor, texts.locale()),
            Tone::danger } },
        texts);
}

// The first four merchants waiting for review.
void AdminDashboardScreen::_fillReviewQueue(const QList<AdminMerchantModel> &merchants,
                                            const AppLocalizations &texts)
{
    _reviewTitle->setText(texts.t(u"admin_pending_reviews"_s));
    QList<ReportLine> pending;
    for (const AdminMerchantModel &merchant : merchants) {
        if (!merchant.isPending())
            continue;
        pending.append(
            { merchant.displayName(),
              bidicontrols::line({ merchant.ownerName, themedlabel::isolatedLtr(merchant.ownerPhoneNumber) },
                                 u" • "_s, texts.direction()),
              {},
              texts.merchantStatusLabel(merchant.status),
              Tone::warning });
        if (pending.size() == dashboardReviewQueueLength)
            break;
    }
    _reviewQueue->setLines(pending, texts);
}

// The five newest orders; an order without a time counts as made at the start of 1970.
void AdminDashboardScreen::_fillRecentOrders(const QList<AdminOrderModel> &orders,
                                             const AppLocalizations &texts)
{
    _recentTitle->setText(texts.t(u"admin_recent_orders"_s));
    // Only the first few are ordered (the console may hold thousands of orders); orders
    // made at the same moment keep the order they came in.
    const qint64 epoch = QDateTime(QDate(1970, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    std::vector<std::pair<qint64, qsizetype>> newest;
    newest.reserve(size_t(orders.size()));
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const std::optional<QDateTime> &created = orders.at(i).createdAt;
        newest.emplace_back(created ? created->toMSecsSinceEpoch() : epoch, i);
    }
    const auto shown = qMin<qsizetype>(dashboardRecentOrdersLength, orders.size());
    std::partial_sort(newest.begin(), newest.begin() + shown, newest.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QList<ReportLine> recent;
    for (qsizetype i = 0; i < shown; ++i) {
        const AdminOrderModel &order = orders.at(newest.at(size_t(i)).second);
        recent.append({ order.merchantName,
                        bidicontrols::line({ order.customerName, texts.orderStatusLabel(order.status),
                                             texts.paymentStatusLabel(order.paymentStatus) },
                                           u" • "_s, texts.direction()),
                        {},
                        MoneyFormatter::formatIqd(order.grandTotalMinor, texts.locale()),
                        Tone::accent });
    }
    _recentOrders->setLines(recent, texts);
}

void AdminDashboardScreen::_fillBanner(const CmsSettings &settings, const AppLocalizations &texts)
{
    const auto orDefault = [&](const QString &stored, const QString &key) {
        return stored.trimmed().isEmpty() ? texts.t(key) : stored;
    };
    _bannerHeading->setText(texts.t(u"banner_cms_manager"_s));
    _editBannerButton->setText(texts.t(u"edit"_s));
    _bannerTag->setText(orDefault(settings.bannerTag, u"cms_default_banner_tag"_s));
    _bannerTitle->setText(orDefault(settings.bannerTitle, u"cms_default_banner_title"_s));
    _bannerBody->setText(orDefault(settings.bannerBody, u"cms_default_banner_body"_s));
    const bool announce = settings.isAnnouncementEnabled && !settings.announcement.trimmed().isEmpty();
    _announcement->setVisible(announce);
    if (announce)
        _announcement->setText(bidicontrols::labelled(texts.t(u"announcement"_s), settings.announcement));
}

void AdminDashboardScreen::firstFrame()
{
    // A section switched back to soon after shows what is held; a pull to refresh loads.
    detach(read<AdminProvider>().refreshAll(LoadPolicy::unlessFresh));
    if (read<AuthProvider>().user())
        detach(read<ChatProvider>().loadRooms(true));
}

QCoro::Task<> AdminDashboardScreen::_refresh()
{
    return read<AdminProvider>().refreshAll();
}

QCoro::Task<> AdminDashboardScreen::_editBanner()
{
    QPointer self(this);
    auto *sheet = new AdminCmsSheet(read<CmsProvider>().settings(), AppLocalizations::of(this).locale());
    co_await presentFullHeight(this, sheet, u"adminCmsBottomSheet"_s);
    // The card follows the settings the provider adopted.
    if (self)
        self->markNeedsRebuild();
}
