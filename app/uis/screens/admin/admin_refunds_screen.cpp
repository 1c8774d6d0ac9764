/*
 * Shows the refund requests held by AdminProvider as cards and sends an approve, reject or
 * processed decision straight from a card. firstFrame() starts the load, and rebuild() fills the
 * cards from the provider and from _running, the set of refund ids with a decision under way. A
 * click goes through the card's onDecide to _setRefundStatus(), which adds the id to that set,
 * awaits the update and removes it again. Each change to the set must be followed by
 * markNeedsRebuild(), or the buttons keep their old state.
 */
#include "uis/screens/admin/admin_refunds_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/record_list.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Made separately for each refund, because both running and onDecide belong to one record.
// onDecide receives only the new status; the refund's id is already bound inside it.
struct RefundCardContext
{
    AppLocalizations texts;
    QString language;
    bool running = false;
    std::function<void(QString)> onDecide;
};

// One refund request: reason and status, who asked of whom, the amount, the details,
// the time and the three decisions.
class RefundCard : public QWidget
{
public:
    // Creates the widgets and the three buttons without refund data. setRefund() supplies texts,
    // enabled states and the callback, and may be called again for another refund.
    RefundCard()
    {
        setObjectName(u"adminRefundCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);
        auto *top = new QHBoxLayout;
        _reason = themedlabel::create(TextRole::titleLarge, u"adminRefundCardReason"_s, content, Tone::text);
        _reason->setWordWrap(true);
        _status
            = themedlabel::create(TextRole::labelLarge, u"adminRefundCardStatus"_s, content, Tone::accent);
        top->addWidget(_reason, 1);
        top->addWidget(_status, 0, Qt::AlignTop);
        column->addLayout(top);
        _parties
            = themedlabel::create(TextRole::bodyMedium, u"adminRefundCardParties"_s, content, Tone::muted);
        _amount
            = themedlabel::create(TextRole::titleMedium, u"adminRefundCardAmount"_s, content, Tone::accent);
        _details
            = themedlabel::create(TextRole::bodyMedium, u"adminRefundCardDetails"_s, content, Tone::text);
        _details->setWordWrap(true);
        _created
            = themedlabel::create(TextRole::bodySmall, u"adminRefundCardCreated"_s, content, Tone::muted);
        column->addWidget(_parties);
        column->addWidget(_amount);
        column->addWidget(_details);
        column->addWidget(_created);

        auto *buttons = new QWidget(content);
        // A flow layout lets the buttons move to a further row when a narrow card or long
        // translations leave too little width for one.
        auto *flow = new FlowLayout(buttons, appspacing::md, appspacing::sm);
        flow->setContentsMargins(0, appspacing::xs, 0, 0);
        // Each entry holds the object name's ending, the button style and the status to send: the
        // first makes "adminRefundCardApprove", which sends "approved". The order is tied to the
        // label keys in setRefund().
        const std::array<std::tuple<QString, QString, QString>, 3> decisions { {
            { u"Approve"_s, u"outlined"_s, u"approved"_s },
            { u"Reject"_s, u"outlined"_s, u"rejected"_s },
            { u"Processed"_s, u"tonal"_s, u"processed"_s },
        } };
        for (const auto &[part, style, status] : decisions) {
            auto *button = new QPushButton(buttons);
            button->setObjectName(u"adminRefundCard"_s + part);
            button->setProperty("buttonStyle", style);
            // The status is captured by copy because the array it comes from ends with the
            // constructor. _onDecide is read at click time, so the connection stays right when the
            // card is refilled.
            QObject::connect(button, &QPushButton::clicked, button, [this, status] {
                if (_onDecide)
                    _onDecide(status);
            });
            flow->addWidget(button);
            _buttons.append(button);
        }
        column->addWidget(buttons);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    // Replaces the callback along with the texts. The card stores no id of its own, so a callback
    // left from an earlier refund would send the decision for the wrong one.
    void setRefund(const AdminRefundModel &refund, const RefundCardContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _onDecide = context.onDecide;
        _reason->setText(texts.refundReasonLabel(refund.reason));
        _status->setText(texts.refundStatusLabel(refund.status));
        _parties->setText(texts.actorNameLabel(refund.customerName) + u" • "_s
                          + texts.actorNameLabel(refund.merchantName));
        // The amount is in minor units and is always formatted as IQD; no currency is read from
        // the refund here.
        _amount->setText(MoneyFormatter::formatIqd(refund.refundAmountMinor, context.language));
        _details->setVisible(!refund.details.isEmpty());
        _details->setText(refund.details);
        // Without a time the label keeps its former text but is hidden, and the empty optional is
        // not read.
        _created->setVisible(refund.createdAt.has_value());
        if (refund.createdAt)
            _created->setText(DateFormat::format(*refund.createdAt, DateFormat::Pattern::monthDayYearTime));
        // Matched to the buttons by position: index 2 is the "Processed" button and gets
        // "admin_mark_processed". Reordering one array without the other would put a label on a
        // button that sends a different status.
        const std::array<QString, 3> keys { u"admin_approve"_s, u"admin_reject"_s,
                                            u"admin_mark_processed"_s };
        for (int i = 0; i < 3; ++i) {
            _buttons.at(i)->setText(texts.t(keys.at(size_t(i))));
            // Set on every fill, not only while running, so the buttons become usable again once
            // the decision has ended.
            _buttons.at(i)->setEnabled(!context.running);
        }
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
    }

private:
    QLabel *_reason = nullptr;
    QLabel *_status = nullptr;
    QLabel *_parties = nullptr;
    QLabel *_amount = nullptr;
    QLabel *_details = nullptr;
    QLabel *_created = nullptr;
    // In the order of the constructor's decisions; setRefund() relies on exactly three entries.
    QList<QPushButton *> _buttons;
    std::function<void(QString)> _onDecide;
};

} // namespace

AdminRefundsScreen::AdminRefundsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminRefunds"_s);
}

void AdminRefundsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminRefunds"_s);
    _states->setObjectName(u"adminRefundsStates"_s);
    layout->addWidget(_states);
    _list = new RecordList;
    _list->setObjectName(u"adminRefundsList"_s);
    _list->setSpacing(appspacing::lg);
    _list->setContentMargins(QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg));
    // Refresh and retry start the same load. Refresh returns the task to the list, retry detaches
    // it.
    _list->setRefreshHandler([this] { return read<AdminProvider>().loadRefunds(); });
    _states->setContent(_list);
    _states->setOnRetry([this] { detach(read<AdminProvider>().loadRefunds()); });
    _states->addAction(_list->refreshAction());
}

void AdminRefundsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // Called only to have the screen rebuilt on a change of theme; the provider itself is not
    // used.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<AdminRefundModel> &refunds = admin.refunds();
    // Returns early for the loading, error and empty pages, so the cards are written only when the
    // list is the page shown.
    if (_states->follow({ .hasData = !refunds.isEmpty(),
                          .busy = admin.isLoading(),
                          .started = admin.hasStarted(AdminProvider::Held::refunds),
                          .error = admin.loadError(AdminProvider::Held::refunds),
                          .empty = { .icon = u"assignment_return"_s,
                                     .titleKey = u"empty_state"_s,
                                     .messageKey = u"admin_no_refunds"_s } })
        != PageStates::State::content)
        return;
    QPointer<AdminRefundsScreen> self(this);
    // A snapshot for the card filler below. Later changes to _running do not reach it, so they
    // show only after another rebuild has taken a new copy.
    const QSet<QString> running = _running;
    _list->setRecords<RefundCard>(
        refunds, [self, texts, language, running](RefundCard &card, const AdminRefundModel &refund) {
            RefundCardContext context { texts, language, running.contains(refund.id), {} };
            // Binds this refund's id by copy, as the record reference need not outlive the fill.
            // The guarded pointer makes a late click harmless after the screen is destroyed.
            context.onDecide = [self, id = refund.id](const QString &status) {
                if (self)
                    detach(self->_setRefundStatus(id, status));
            };
            card.setRefund(refund, context);
        });
}

void AdminRefundsScreen::firstFrame()
{
    detach(read<AdminProvider>().loadRefunds());
}

// Both parameters are taken by value, so the coroutine keeps them after the click handler has
// returned; refundId is needed again after the await.
QCoro::Task<> AdminRefundsScreen::_setRefundStatus(QString refundId, QString status)
{
    QPointer self(this);
    // The buttons are disabled only by the next rebuild, so a second click could arrive before
    // that. It is dropped here, while decisions on other refunds may run at the same time.
    if (_running.contains(refundId))
        co_return;
    // Must come before the await: it closes the gap for a second decision, and the rebuild asked
    // for next disables this card's buttons.
    _running.insert(refundId);
    markNeedsRebuild();
    QCoro::Task<> change = read<AdminProvider>().updateRefund(refundId, status);
    co_await GuardedAction::once(this, std::move(change));
    // _running is a member, so it may not be touched if the screen was destroyed during the
    // request.
    if (!self)
        co_return;
    // Reached whether the update succeeded or was refused, since the outcome is not examined.
    // Leaving the id in the set would lock the card's buttons for as long as the screen lives.
    _running.remove(refundId);
    markNeedsRebuild();
}
