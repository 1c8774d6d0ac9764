/*
 * Shows support tickets and refund disputes as two tabs of cards, and opens a sheet for the record
 * whose card button is pressed. The first frame starts both loads, one after the other; their
 * results and errors are kept by AdminProvider, and rebuild reads them from there to choose
 * between waiting, error, empty and content, first for the page and then for each tab. A card
 * keeps the id of its record and a callback, so a press comes back to the screen, which looks the
 * record up afresh and gives the sheet its own copy. The widgets made in build must exist before
 * rebuild runs.
 */
#include "uis/screens/admin/admin_support_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/bottom_sheet.h"
#include "toolkit/pill.h"
#include "toolkit/record_list.h"
#include "toolkit/tab_bar.h"
#include "uis/screens/admin/admin_support_sheets.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/list_tab.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// What a card needs besides its record; ticket and dispute cards both use it. It is held by value,
// so a fill callback can keep a copy after rebuild has returned.
struct TicketCardContext
{
    AppLocalizations texts;
    QString language;
    // Called with the id of the card's record, not the record itself, so the receiver looks up the
    // current one.
    std::function<void(QString)> onOpen;
};

// Low priority and any value not named here share the accent tone, so an unknown priority still
// gets a coloured pill.
Tone priorityTone(const QString &priority)
{
    if (priority == u"high")
        return Tone::danger;
    if (priority == u"medium")
        return Tone::warning;
    return Tone::accent;
}

// The card's frame: a column in an AppCard, with a title row that ends in a pill and a
// tonal button at the bottom.
struct CardFrame
{
    QWidget *content = nullptr;
    QVBoxLayout *column = nullptr;
    QLabel *title = nullptr;
    Pill *pill = nullptr;

    // The row must not have a layout yet, because the frame installs its own. The title row goes
    // in first; line and button then append below it, so the order in which a card calls them is
    // the order on screen.
    CardFrame(QWidget *row, const QString &prefix)
    {
        content = new QWidget;
        column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);
        auto *top = new QHBoxLayout;
        title = themedlabel::create(TextRole::titleLarge, prefix + u"Title"_s, content, Tone::text);
        pill = new Pill({}, content);
        pill->setPadding(QMargins(10, 4, 10, 4));
        // The stretch gives the title the spare width, and the pill stays at the top when the
        // title is taller than it.
        top->addWidget(title, 1);
        top->addWidget(pill, 0, Qt::AlignTop);
        column->addLayout(top);
        auto *layout = new QVBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, row));
    }
    QLabel *line(const QString &name, Tone tone = Tone::muted) const
    {
        QLabel *label = themedlabel::create(TextRole::bodyMedium, name, content, tone);
        column->addWidget(label);
        return label;
    }
    QPushButton *button(const QString &name) const
    {
        auto *button = new QPushButton(content);
        button->setObjectName(name);
        button->setProperty("buttonStyle", u"tonal"_s);
        // The stretch after the button keeps it at its own width at the start of the row instead
        // of filling the card.
        auto *actions = new QHBoxLayout;
        actions->addWidget(button);
        actions->addStretch(1);
        column->addLayout(actions);
        return button;
    }
};

// One support ticket: subject and priority, who and its status, the order, the time and
// the way to the moderation sheet.
class AdminTicketCard : public QWidget
{
public:
    // Builds the widgets without texts; setTicket supplies those. The frame's default title name
    // is replaced by one that tells what the title holds on this card.
    AdminTicketCard()
        : _frame(this, u"adminTicketCard"_s)
    {
        setObjectName(u"adminTicketCard"_s);
        _frame.title->setObjectName(u"adminTicketCardSubject"_s);
        _frame.pill->setObjectName(u"adminTicketCardPriority"_s);
        _frame.pill->setBold(true);
        _line = _frame.line(u"adminTicketCardLine"_s);
        _order = _frame.line(u"adminTicketCardOrder"_s, Tone::text);
        _created = _frame.line(u"adminTicketCardCreated"_s);
        _moderate = _frame.button(u"adminTicketCardModerate"_s);
        // Connected once. The id and callback are read at the moment of the press, so a card
        // filled again with another ticket opens that one without a new connection.
        QObject::connect(_moderate, &QPushButton::clicked, _moderate, [this] {
            if (_onOpen)
                _onOpen(_id);
        });
    }

    // Writes the id, the callback and every visible text on each call, so nothing of a ticket
    // shown before remains in view.
    void setTicket(const AdminSupportTicketModel &ticket, const TicketCardContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _id = ticket.id;
        _onOpen = context.onOpen;
        _frame.title->setText(texts.supportSubjectLabel(ticket.subject));
        _frame.pill->setText(AdminSupportScreen::priorityLabel(texts, ticket.priority));
        _frame.pill->setTone(priorityTone(ticket.priority));
        // Name and status are passed as separate parts along with the direction of the language,
        // since a name can be written in the opposite direction to the status beside it.
        _line->setText(bidicontrols::line({ texts.actorNameLabel(ticket.customerName),
                                            AdminSupportScreen::statusLabel(texts, ticket.status) },
                                          u" • "_s, texts.direction()));
        _order->setVisible(!ticket.relatedOrderId.isEmpty());
        _order->setText(bidicontrols::labelled(texts.t(u"order"_s), ticket.relatedOrderId));
        // Without a time the label keeps its earlier text and is only hidden, so the visibility
        // has to be set on every fill and not just when there is a time.
        _created->setVisible(ticket.createdAt.has_value());
        if (ticket.createdAt)
            _created->setText(DateFormat::format(*ticket.createdAt, DateFormat::Pattern::monthDayYearTime));
        _moderate->setText(texts.t(u"moderate_ticket"_s));
        // Done on every fill because a change of language can turn the layout direction. The
        // search goes through all levels, so it reaches the labels nested in the frame.
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
    }

private:
    CardFrame _frame;
    QString _id;
    QLabel *_line = nullptr;
    QLabel *_order = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_moderate = nullptr;
    std::function<void(QString)> _onOpen;
};

// One refund dispute: reason and status, who against whom, the amount, the details and
// the way to the resolution sheet.
class DisputeCard : public QWidget
{
public:
    // The status pill gets its neutral look once, here, because it does not depend on the refund;
    // on a ticket card the tone follows the priority and is set with each fill.
    DisputeCard()
        : _frame(this, u"adminDisputeCard"_s)
    {
        setObjectName(u"adminDisputeCard"_s);
        _frame.title->setObjectName(u"adminDisputeCardReason"_s);
        _frame.pill->setObjectName(u"adminDisputeCardStatus"_s);
        _frame.pill->setTone(Tone::text);
        _frame.pill->setBackgroundTone(Tone::raised);
        _frame.pill->setBold(false);
        _parties = _frame.line(u"adminDisputeCardParties"_s);
        _amount = _frame.line(u"adminDisputeCardAmount"_s, Tone::accent);
        _details = _frame.line(u"adminDisputeCardDetails"_s, Tone::text);
        _resolve = _frame.button(u"adminDisputeCardResolve"_s);
        QObject::connect(_resolve, &QPushButton::clicked, _resolve, [this] {
            if (_onOpen)
                _onOpen(_id);
        });
    }

    // Fills the card in the same way as setTicket. The line with the two parties comes from the
    // dispute sheet's own function, so card and sheet name them alike.
    void setRefund(const AdminRefundModel &refund, const TicketCardContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _id = refund.id;
        _onOpen = context.onOpen;
        _frame.title->setText(texts.refundReasonLabel(refund.reason));
        _frame.pill->setText(AdminSupportScreen::statusLabel(texts, refund.status));
        _parties->setText(AdminRefundDisputeSheet::parties(texts, refund));
        // The amount is handed over in minor units, unconverted; the formatter takes it from there
        // with the language code.
        _amount->setText(MoneyFormatter::formatIqd(refund.refundAmountMinor, context.language));
        // Hidden when there are no details, so the column leaves no blank line between amount and
        // button.
        _details->setVisible(!refund.details.isEmpty());
        _details->setText(refund.details);
        _resolve->setText(texts.t(u"resolve_dispute"_s));
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
    }

private:
    CardFrame _frame;
    QString _id;
    QLabel *_parties = nullptr;
    QLabel *_amount = nullptr;
    QLabel *_details = nullptr;
    QPushButton *_resolve = nullptr;
    std::function<void(QString)> _onOpen;
};

} // namespace

AdminSupportScreen::AdminSupportScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminSupport"_s);
}

// Builds the translation key from the stored value: "in_progress" becomes "status_in_progress",
// while a value such as "archived" is not in the list and comes back unchanged.
QString AdminSupportScreen::statusLabel(const AppLocalizations &texts, const QString &value)
{
    // The first four are ticket statuses and the last four refund statuses; one list serves both.
    // A new status needs an entry here and a text under its key, besides its place in the sheet's
    // choices, or it shows as stored.
    static const QStringList known { u"open"_s,      u"in_progress"_s, u"resolved"_s, u"closed"_s,
                                     u"requested"_s, u"approved"_s,    u"rejected"_s, u"processed"_s };
    return known.contains(value) ? texts.t(u"status_"_s + value) : value;
}

// Works as statusLabel does: "high" is looked up as "priority_high". The check against the list
// keeps an unknown value from being looked up under a key made from it.
QString AdminSupportScreen::priorityLabel(const AppLocalizations &texts, const QString &value)
{
    static const QStringList known { u"low"_s, u"medium"_s, u"high"_s };
    return known.contains(value) ? texts.t(u"priority_"_s + value) : value;
}

// Sets up two levels of states: one around the whole page, and one around each list inside its
// tab. No tab texts or records are set here; rebuild brings them.
void AdminSupportScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminSupport"_s);
    _states->setObjectName(u"adminSupportStates"_s);
    layout->addWidget(_states);

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *tabsRow = new QWidget(page);
    auto *tabsLayout = new QVBoxLayout(tabsRow);
    tabsLayout->setContentsMargins(appspacing::xl, appspacing::lg, appspacing::xl, 0);
    _tabs = new TabBar(tabsRow);
    _tabs->setObjectName(u"adminSupportTabs"_s);
    tabsLayout->addWidget(_tabs);
    column->addWidget(tabsRow);
    _views = new QStackedWidget(page);
    const ListTab tickets = ListTab::make({ .name = u"adminSupportTickets"_s, .refreshKey = true });
    const ListTab refunds = ListTab::make({ .name = u"adminSupportRefunds"_s, .refreshKey = true });
    _tickets = tickets.list;
    _ticketStates = tickets.states;
    _refunds = refunds.list;
    _refundStates = refunds.states;
    // The order must match the tab labels in rebuild, because the tab index goes straight to the
    // stack: 0 is tickets, 1 is refunds. The states widgets are stacked rather than the bare
    // lists, so each tab can show its own error or empty view.
    _views->addWidget(_ticketStates);
    _views->addWidget(_refundStates);
    column->addWidget(_views, 1);
    connect(_tabs, &TabBar::currentChanged, _views, &QStackedWidget::setCurrentIndex);
    // A refresh hands the load's task back to the list, whereas a retry starts the same load and
    // lets it run by itself.
    _tickets->setRefreshHandler([this] { return _loadTickets(); });
    _refunds->setRefreshHandler([this] { return _loadRefunds(); });
    _ticketStates->setOnRetry([this] { detach(_loadTickets()); });
    _refundStates->setOnRetry([this] { detach(_loadRefunds()); });
    _states->setContent(page);
    // The page's own two lists, not every list of the console: a failure elsewhere must
    // not keep this page from coming back.
    _states->setOnRetry([this] { detach(_loadBoth()); });
}

// Settles the page's state first and stops there unless it is content; only then are the tabs,
// their states and their cards brought up to date.
void AdminSupportScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // The value is not used; watching it makes a change of theme run this again.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<AdminSupportTicketModel> &tickets = admin.supportTickets();
    const QList<AdminRefundModel> &refunds = admin.refunds();
    // Each list shows its own load's failure, never another operation's.
    using Held = AdminProvider::Held;
    const std::optional<QString> ticketsFailure = admin.loadError(Held::supportTickets);
    const std::optional<QString> refundsFailure = admin.loadError(Held::refunds);
    // One filled list is enough to show the page. With three tickets and a failed refunds load
    // this is false, so the page gets no error and only the refunds tab reports it. With both
    // lists empty and both loads failed, the tickets' error is the one shown.
    const bool nothing = tickets.isEmpty() && refunds.isEmpty();
    if (_states->follow({ .hasData = !nothing,
                          .busy = admin.isLoading(),
                          .started = admin.hasStarted(Held::supportTickets),
                          .error = !nothing    ? std::nullopt
                              : ticketsFailure ? ticketsFailure
                                               : refundsFailure,
                          .standsEmpty = true })
        != PageStates::State::content)
        return;
    // Made again only when their texts change, so a focused tab keeps its focus.
    const QStringList labels { texts.t(u"tickets"_s), texts.t(u"refund_disputes"_s) };
    if (labels != _tabLabels) {
        _tabs->setTabs(labels);
        // Takes the selection from the stack, so after the tabs are made again in another language
        // the marked tab still matches the list in view.
        _tabs->setCurrentIndex(_views->currentIndex());
        _tabLabels = labels;
    }

    // The card callbacks outlive this call, so they hold a guarded pointer and do nothing once the
    // screen is gone.
    QPointer<AdminSupportScreen> self(this);
    // A tab waits for its own list's first answer.
    if (_ticketStates->follow({ .hasData = !tickets.isEmpty(),
                                .started = admin.hasAnswered(Held::supportTickets) || ticketsFailure,
                                .error = ticketsFailure,
                                .empty = { .icon = u"support_agent"_s,
                                           .titleKey = u"empty_state"_s,
                                           .messageKey = u"admin_no_support"_s } })
        == PageStates::State::content) {
        TicketCardContext context { texts, language, [self](const QString &id) {
                                       if (self)
                                           detach(self->_openTicket(id));
                                   } };
        // Reached only in the content state; while the tab waits, fails or is empty, the list is
        // left as it was.
        _tickets->setRecords<AdminTicketCard>(
            tickets, [context](AdminTicketCard &card, const AdminSupportTicketModel &ticket) {
                card.setTicket(ticket, context);
            });
    }

    // Follows the same pattern as the tickets. A failure counts as an answer here, so a tab whose
    // first load failed does not go on waiting.
    if (_refundStates->follow({ .hasData = !refunds.isEmpty(),
                                .started = admin.hasAnswered(Held::refunds) || refundsFailure,
                                .error = refundsFailure,
                                .empty = { .icon = u"assignment_return"_s,
                                           .titleKey = u"empty_state"_s,
                                           .messageKey = u"admin_no_refunds"_s } })
        == PageStates::State::content) {
        TicketCardContext context { texts, language, [self](const QString &id) {
                                       if (self)
                                           detach(self->_openRefund(id));
                                   } };
        _refunds->setRecords<DisputeCard>(refunds,
                                          [context](DisputeCard &card, const AdminRefundModel &refund) {
                                              card.setRefund(refund, context);
                                          });
    }
}

// This hook cannot await, so the loads are detached and report back through the provider that
// rebuild watches.
void AdminSupportScreen::firstFrame()
{
    detach(_loadBoth());
}

// Loads one list after the other. The screen can be destroyed while the first load is suspended,
// so the pointer is checked before the second one touches it. The outcome of the first load is not
// examined here; rebuild reads its error from the provider.
QCoro::Task<> AdminSupportScreen::_loadBoth()
{
    QPointer self(this);
    co_await _loadTickets();
    if (!self)
        co_return;
    co_await _loadRefunds();
}

// Not a coroutine itself: it passes on the provider's task, so the screen is not used again after
// the return.
QCoro::Task<> AdminSupportScreen::_loadTickets()
{
    return read<AdminProvider>().loadSupportTickets();
}

QCoro::Task<> AdminSupportScreen::_loadRefunds()
{
    return read<AdminProvider>().loadRefunds();
}

// The id is taken by value because a coroutine keeps its parameters across suspension, and a
// reference to the caller's string could dangle. The list may have been reloaded since the card
// was filled, hence the search at the time of the press.
QCoro::Task<> AdminSupportScreen::_openTicket(QString ticketId)
{
    // Holds a copy, so a reload of the provider's list while the sheet is open leaves the sheet's
    // ticket alone. The loop runs to the end; were two tickets to share an id, the last would be
    // taken.
    std::optional<AdminSupportTicketModel> ticket;
    for (const AdminSupportTicketModel &each : read<AdminProvider>().supportTickets()) {
        if (each.id == ticketId)
            ticket = each;
    }
    // A ticket that has left the list in the meantime opens nothing.
    if (!ticket)
        co_return;
    BottomSheet::Options options;
    options.objectName = u"adminTicketBottomSheet"_s;
    auto *sheet = new AdminTicketSheet(*ticket, AppLocalizations::of(this).locale());
    // The sheet's answer is not used, and no member is touched after the wait, so no guard on the
    // screen is needed here.
    co_await BottomSheet::present<bool>(this, sheet, std::move(options));
}

// The refund counterpart of _openTicket, with the same lookup by id, the same copy for the sheet
// and the same quiet end when the refund is no longer listed.
QCoro::Task<> AdminSupportScreen::_openRefund(QString refundId)
{
    std::optional<AdminRefundModel> refund;
    for (const AdminRefundModel &each : read<AdminProvider>().refunds()) {
        if (each.id == refundId)
            refund = each;
    }
    if (!refund)
        co_return;
    BottomSheet::Options options;
    options.objectName = u"adminDisputeBottomSheet"_s;
    auto *sheet = new AdminRefundDisputeSheet(*refund, AppLocalizations::of(this).locale());
    co_await BottomSheet::present<bool>(this, sheet, std::move(options));
}
