/*
 * Shows the payout requests held by AdminProvider as a list of cards and opens the update sheet
 * for one of them. firstFrame() starts the load; rebuild() watches the provider, lets PageStates
 * pick the page to show, and fills the cards only when that is the content. A card knows just its
 * payout's id and a callback, so a click travels from the card through the context to
 * _openSheet(), which looks the record up again in the provider.
 */
#include "uis/screens/admin/admin_payouts_screen.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/full_height_sheet.h"
#include "toolkit/record_list.h"
#include "uis/screens/admin/admin_payout_sheet.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/payout_chips.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/page_states.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/date_format.h"
#include "utils/helpers/list_patch.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// What a card needs besides its record. One context serves the whole list, because onUpdate
// receives the payout's id as its argument and nothing else in it differs between rows.
struct PayoutCardContext
{
    AppLocalizations texts;
    QString language;
    std::function<void(QString)> onUpdate;
};

// One payout request: the store and the amount, the chips, the reference and notes, the
// balances, who processed it, when it was asked for, and the way to the sheet.
class PayoutCard : public QWidget
{
public:
    // Creates the widgets without any payout data; setPayout() fills them and can be called again
    // with another record, so nothing that depends on a payout belongs here.
    PayoutCard()
    {
        setObjectName(u"adminPayoutCard"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(appspacing::sm);
        auto *top = new QHBoxLayout;
        _merchant
            = themedlabel::create(TextRole::titleMedium, u"adminPayoutCardMerchant"_s, content, Tone::text);
        _amount
            = themedlabel::create(TextRole::titleMedium, u"adminPayoutCardAmount"_s, content, Tone::accent);
        // The amount stays on one line, and the stretch of 1 below gives the remaining width to
        // the store's name.
        _amount->setWordWrap(false);
        top->addWidget(_merchant, 1);
        top->addWidget(_amount, 0, Qt::AlignTop);
        column->addLayout(top);
        _chips = new PayoutChips(content);
        _chips->setObjectName(u"adminPayoutCardChips"_s);
        column->addWidget(_chips);
        // Appends a label below the previous ones, so the order of the calls is the order of the
        // lines on the card.
        const auto line = [content, column](const QString &name, Tone tone) {
            QLabel *label = themedlabel::create(TextRole::bodyMedium, name, content, tone);
            column->addWidget(label);
            return label;
        };
        _reference = line(u"adminPayoutCardReference"_s, Tone::text);
        _notes = line(u"adminPayoutCardNotes"_s, Tone::text);
        _onHold = line(u"adminPayoutCardOnHold"_s, Tone::muted);
        _available = line(u"adminPayoutCardAvailable"_s, Tone::muted);
        _processedBy = line(u"adminPayoutCardProcessedBy"_s, Tone::muted);
        _created = line(u"adminPayoutCardCreated"_s, Tone::muted);
        _update = new QPushButton(content);
        _update->setObjectName(u"adminPayoutCardUpdate"_s);
        _update->setProperty("buttonStyle", u"tonal"_s);
        // Connected once, yet right after every refill, because _id and _onUpdate are read at the
        // moment of the click. The check matters: calling an empty std::function throws.
        QObject::connect(_update, &QPushButton::clicked, _update, [this] {
            if (_onUpdate)
                _onUpdate(_id);
        });
        auto *actions = new QHBoxLayout;
        actions->addWidget(_update);
        actions->addStretch(1);
        column->addLayout(actions);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AppCard(content, this));
    }

    // Writes the whole card from one record. Optional lines get their visibility set in both
    // directions, so a line hidden for one payout comes back when the card is given another that
    // has the value.
    void setPayout(const AdminPayoutModel &payout, const PayoutCardContext &context)
    {
        const AppLocalizations &texts = context.texts;
        _id = payout.id;
        _onUpdate = context.onUpdate;
        _merchant->setText(payout.merchantName);
        _amount->setText(MoneyFormatter::format(payout.amountMinor, payout.currency, context.language));
        _chips->setPayout(payout, texts);
        // The prefix is the same fixed word in every language.
        _reference->setVisible(!payout.bankReference.isEmpty());
        _reference->setText(u"Ref: "_s + payout.bankReference);
        _notes->setVisible(!payout.notes.isEmpty());
        _notes->setText(payout.notes);
        _onHold->setText(bidicontrols::labelled(
            texts.t(u"admin_on_hold_balance"_s),
            MoneyFormatter::format(payout.onHoldBalanceMinor, payout.currency, context.language)));
        _available->setText(bidicontrols::labelled(
            texts.t(u"admin_available_balance"_s),
            MoneyFormatter::format(payout.availableBalanceMinor, payout.currency, context.language)));
        // Visibility follows the name alone, whatever the status says.
        _processedBy->setVisible(!payout.processedByName.isEmpty());
        _processedBy->setText(
            bidicontrols::labelled(texts.t(u"admin_processed_by"_s), payout.processedByName));
        // A payout without a time keeps whatever text the label had, which is harmless only
        // because the label is hidden first. The optional must not be dereferenced when empty.
        _created->setVisible(payout.createdAt.has_value());
        if (payout.createdAt)
            _created->setText(DateFormat::format(*payout.createdAt, DateFormat::Pattern::monthDayYearTime));
        _update->setText(texts.t(u"admin_update_payout"_s));
        // Finds nested labels too, so those inside the AppCard are aligned to the current layout
        // direction on each fill.
        for (QLabel *label : findChildren<QLabel *>())
            themedlabel::alignToStart(label, layoutDirection());
    }

private:
    // The id of the payout shown last, handed to _onUpdate on a click. setPayout() replaces both
    // together.
    QString _id;
    QLabel *_merchant = nullptr;
    QLabel *_amount = nullptr;
    PayoutChips *_chips = nullptr;
    QLabel *_reference = nullptr;
    QLabel *_notes = nullptr;
    QLabel *_onHold = nullptr;
    QLabel *_available = nullptr;
    QLabel *_processedBy = nullptr;
    QLabel *_created = nullptr;
    QPushButton *_update = nullptr;
    std::function<void(QString)> _onUpdate;
};

} // namespace

AdminPayoutsScreen::AdminPayoutsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"adminPayouts"_s);
}

void AdminPayoutsScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _states = new PageStates(this);
    _states->setPartNames(u"adminPayouts"_s);
    _states->setObjectName(u"adminPayoutsStates"_s);
    layout->addWidget(_states);
    _list = new RecordList;
    _list->setObjectName(u"adminPayoutsList"_s);
    _list->setSpacing(appspacing::lg);
    _list->setContentMargins(QMargins(appspacing::xl, appspacing::xl, appspacing::xl, appspacing::xl));
    // The handler returns the load's task to the list, whereas the retry below has nobody to hand
    // it to and therefore detaches it.
    _list->setRefreshHandler([this] { return read<AdminProvider>().loadPayouts(); });
    _states->setContent(_list);
    _states->setOnRetry([this] { detach(read<AdminProvider>().loadPayouts()); });
    _states->addAction(_list->refreshAction());
}

// Runs again when a watched provider changes. The card texts, the amounts and the state page are
// all derived here, so a finished load needs no further call to become visible.
void AdminPayoutsScreen::rebuild()
{
    AdminProvider &admin = watch<AdminProvider>();
    const QString language = watch<LocaleProvider>().locale();
    // The returned provider is not needed; the call is there so that a change of theme leads to a
    // rebuild as well.
    watch<ThemeProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    const QList<AdminPayoutModel> &payouts = admin.payouts();
    // hasData tells a failed first load from a failed reload over existing rows. For any state but
    // content the function ends here and leaves the list's records as they were.
    if (_states->follow({ .hasData = !payouts.isEmpty(),
                          .busy = admin.isLoading(),
                          .started = admin.hasStarted(AdminProvider::Held::payouts),
                          .error = admin.loadError(AdminProvider::Held::payouts),
                          .empty = { .icon = u"account_balance"_s,
                                     .titleKey = u"empty_state"_s,
                                     .messageKey = u"admin_no_payouts"_s } })
        != PageStates::State::content)
        return;
    // The callback is copied into the cards and could be called after the screen is gone, so it
    // holds a guarded pointer and does nothing once that is null.
    QPointer<AdminPayoutsScreen> self(this);
    PayoutCardContext context { texts, language, {} };
    context.onUpdate = [self](const QString &id) {
        if (self)
            detach(self->_openSheet(id));
    };
    // The context is captured by copy, since a reference to this local would dangle if a card were
    // filled after rebuild() returned.
    _list->setRecords<PayoutCard>(payouts, [context](PayoutCard &card, const AdminPayoutModel &payout) {
        card.setPayout(payout, context);
    });
}

// Starts the load without waiting for it; the outcome reaches the screen through the provider that
// rebuild() watches.
void AdminPayoutsScreen::firstFrame()
{
    detach(read<AdminProvider>().loadPayouts());
}

// The id is taken by value so that the coroutine owns it across its suspension, independent of the
// card that sent it.
QCoro::Task<> AdminPayoutsScreen::_openSheet(QString payoutId)
{
    // Looks up the record as the provider holds it now, not as the card showed it. If a reload has
    // removed the payout in the meantime, no sheet opens.
    const std::optional<AdminPayoutModel> payout
        = listpatch::findById(read<AdminProvider>().payouts(), payoutId);
    if (!payout)
        co_return;
    auto *sheet = new AdminPayoutSheet(*payout, AppLocalizations::of(this).locale());
    // The result of the sheet is not used. No member is touched after this await, which is why no
    // guarded pointer is needed here, unlike in _save() of the sheet.
    co_await presentFullHeight(this, sheet, u"adminPayoutBottomSheet"_s);
}
