/*
 * Edits one payout request in a form and sends the change to AdminProvider. build() creates the
 * widgets and fills the inputs once from the sheet's own copy of the payout; rebuild() then renews
 * texts, status choices and the button's busy state without writing to the inputs, so typed values
 * survive a language switch. _save() reads the inputs, runs the update through the GuardedAction,
 * and on success completes the overlay that holds the sheet.
 */
#include "uis/screens/admin/admin_payout_sheet.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/admin/payout_chips.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// Both arguments are kept as copies, so a reload of the provider's list does not change an open
// sheet. The locale is a starting value that rebuild() overwrites before it formats anything.
AdminPayoutSheet::AdminPayoutSheet(AdminPayoutModel payout, QString locale, QWidget *parent)
    : Screen(parent)
    , _payout(std::move(payout))
    , _locale(std::move(locale))
{
    setObjectName(u"adminPayoutSheet"_s);
}

const QStringList &AdminPayoutSheet::statuses()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. These strings are the raw values sent on save; the readable labels are made from them
    // in rebuild().
    static const QStringList all { u"requested"_s, u"processing"_s, u"paid"_s, u"failed"_s, u"rejected"_s };
    return all;
}

void AdminPayoutSheet::build()
{
    QVBoxLayout *column = adminSheetColumn(this);
    _title = themedlabel::create(TextRole::titleLarge, u"adminPayoutSheetTitle"_s, this, Tone::text);
    column->addWidget(_title);

    auto *summary = new QWidget;
    auto *facts = new QVBoxLayout(summary);
    facts->setContentsMargins(0, 0, 0, 0);
    facts->setSpacing(appspacing::sm);
    _merchant
        = themedlabel::create(TextRole::titleMedium, u"adminPayoutSheetMerchant"_s, summary, Tone::text);
    facts->addWidget(_merchant);
    _chips = new PayoutChips(summary);
    _chips->setObjectName(u"adminPayoutSheetChips"_s);
    facts->addWidget(_chips);
    // Adds a muted line to the summary in the order of the calls below. The name is the object
    // name; the text stays unset until rebuild().
    const auto fact = [summary, facts](const QString &name) {
        QLabel *label = themedlabel::create(TextRole::bodyMedium, name, summary, Tone::muted);
        facts->addWidget(label);
        return label;
    };
    _available = fact(u"adminPayoutSheetAvailable"_s);
    _onHold = fact(u"adminPayoutSheetOnHold"_s);
    _pending = fact(u"adminPayoutSheetPending"_s);
    _processedBy = fact(u"adminPayoutSheetProcessedBy"_s);
    column->addWidget(new AppCard(summary, this));

    // The value is set here while the choices follow in rebuild(), which sets items and label but
    // never the value.
    _status = new DropDown(this);
    _status->setObjectName(u"adminPayoutSheetStatus"_s);
    // A stored status the list does not offer stays the value until one is chosen.
    _status->setValue(_payout.status);
    column->addWidget(_status);
    connect(_status, &DropDown::valueChosen, this, [this] { markNeedsRebuild(); });
    _reference = new AppTextField({}, this);
    _reference->setObjectName(u"adminPayoutSheetReference"_s);
    _reference->setText(_payout.bankReference);
    column->addWidget(_reference);
    _notes = new AppTextField({ .maxLines = 3 }, this);
    _notes->setObjectName(u"adminPayoutSheetNotes"_s);
    _notes->setText(_payout.notes);
    column->addWidget(_notes);

    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminPayoutSheetSave"_s);
    column->addWidget(_saveButton);
    // Made after the button because it takes it. Both the start and the end of a run ask for a
    // rebuild, which is where the button's loading state is switched on and off.
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void AdminPayoutSheet::rebuild()
{
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(texts.t(u"admin_update_payout"_s));
    _merchant->setText(_payout.merchantName);
    _chips->setPayout(_payout, texts);
    // Reads _locale through this, so it uses the locale renewed at the top of rebuild(). The three
    // balances are minor units and share the payout's one currency.
    const auto money
        = [this](qint64 minor) { return MoneyFormatter::format(minor, _payout.currency, _locale); };
    _available->setText(
        bidicontrols::labelled(texts.t(u"admin_available_balance"_s), money(_payout.availableBalanceMinor)));
    _onHold->setText(
        bidicontrols::labelled(texts.t(u"admin_on_hold_balance"_s), money(_payout.onHoldBalanceMinor)));
    _pending->setText(
        bidicontrols::labelled(texts.t(u"admin_pending_balance"_s), money(_payout.pendingBalanceMinor)));
    // Hidden while nobody has processed the request; otherwise the line would show its caption
    // with no name after it.
    _processedBy->setVisible(!_payout.processedByName.isEmpty());
    _processedBy->setText(bidicontrols::labelled(texts.t(u"admin_processed_by"_s), _payout.processedByName));

    _status->setLabel(texts.t(u"admin_status"_s));
    // The labels depend on the language, so the items are made anew each time. In each pair the
    // first part is the stored value, such as "paid", and the second the label shown for it.
    QList<DropDown::Item> items;
    for (const QString &status : statuses())
        items.append({ status, texts.payoutStatusLabel(status) });
    _status->setItems(items);
    _reference->setLabel(texts.t(u"bank_reference"_s));
    _notes->setLabel(texts.t(u"notes"_s));
    _saveButton->setLabel(texts.t(u"save"_s));
    _saveButton->setLoading(_saving->isRunning());
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

QCoro::Task<> AdminPayoutSheet::_save()
{
    // The sheet can be destroyed while the server is answering, so the code after the await needs
    // a pointer that turns null with it.
    QPointer self(this);
    // Nothing is checked here: the server decides what a status needs.
    const QString status = _status->value().toString();
    // Trimming turns "  A12 " into "A12", and a field of spaces into an empty string, which is
    // still sent.
    const QString reference = _reference->text().trimmed();
    const QString notes = _notes->text().trimmed();
    // The values are captured by copy, so typing during the request does not alter what is sent.
    // As a named local, the callable also lives until the await below has finished.
    const auto update = [this, id = _payout.id, status, reference, notes] {
        return read<AdminProvider>().updatePayout(id, status, reference, notes);
    };
    const bool saved = co_await _saving->run(update);
    // Without success the sheet stays open with its inputs untouched, ready for another try.
    if (!self || !saved)
        co_return;
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}
