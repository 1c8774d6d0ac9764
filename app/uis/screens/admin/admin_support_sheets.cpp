/*
 * Two sheets that each edit one record: a ticket's status and priority, or a refund's status. Each
 * works on the copy it was opened with, sets its drop-downs to the stored values in build, and
 * fills in all texts and choices in rebuild, which runs again when the language or the running
 * state of the save changes. Save sends the chosen values to AdminProvider through a
 * GuardedAction; success completes the surrounding overlay with true, and anything else leaves the
 * sheet open.
 */
#include "uis/screens/admin/admin_support_sheets.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/screens/admin/admin_support_screen.h"
#include "uis/theme/app_theme.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pairs each stored value with its wording, in the given order. The value is what the sheets send
// on save, so only the label may depend on the language.
QList<DropDown::Item> items(const QStringList &values, const std::function<QString(const QString &)> &label)
{
    QList<DropDown::Item> list;
    for (const QString &value : values)
        list.append({ value, label(value) });
    return list;
}

} // namespace

// The ticket is taken by value and moved in, so later changes to the provider's list do not reach
// an open sheet.
AdminTicketSheet::AdminTicketSheet(AdminSupportTicketModel ticket, QString locale, QWidget *parent)
    : Screen(parent)
    , _ticket(std::move(ticket))
    , _locale(std::move(locale))
{
    setObjectName(u"adminTicketSheet"_s);
}

void AdminTicketSheet::build()
{
    QVBoxLayout *column = adminSheetColumn(this);
    _title = themedlabel::create(TextRole::titleLarge, u"adminTicketSheetTitle"_s, this, Tone::text);
    column->addWidget(_title);
    _status = new DropDown(this);
    _status->setObjectName(u"adminTicketSheetStatus"_s);
    // Set once here and not in rebuild: a rebuild caused by a language switch or by the save
    // starting would otherwise put the stored status back over the administrator's choice.
    _status->setValue(_ticket.status);
    column->addWidget(_status);
    _priority = new DropDown(this);
    _priority->setObjectName(u"adminTicketSheetPriority"_s);
    _priority->setValue(_ticket.priority);
    column->addWidget(_priority);
    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminTicketSheetSave"_s);
    column->addWidget(_saveButton);
    // Needs the button, so it is made after it, and has to exist before rebuild, which asks it
    // whether a save is running.
    _saving = new GuardedAction(this, _saveButton);
    // Without this the button would not enter or leave its loading look, since rebuild is what
    // sets it.
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void AdminTicketSheet::rebuild()
{
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(texts.supportSubjectLabel(_ticket.subject));
    _status->setLabel(texts.t(u"status"_s));
    // The choices are given again on each rebuild to renew their labels; the values behind them
    // stay the same in every language.
    _status->setItems(
        items({ u"open"_s, u"in_progress"_s, u"resolved"_s, u"closed"_s },
              [&](const QString &value) { return AdminSupportScreen::statusLabel(texts, value); }));
    _priority->setLabel(texts.t(u"priority"_s));
    _priority->setItems(items({ u"low"_s, u"medium"_s, u"high"_s }, [&](const QString &value) {
        return AdminSupportScreen::priorityLabel(texts, value);
    }));
    _saveButton->setLabel(texts.t(u"save"_s));
    _saveButton->setLoading(_saving->isRunning());
    themedlabel::alignToStart(_title, layoutDirection());
}

// Sends the two choices, waits for the outcome and closes the sheet only on success.
QCoro::Task<> AdminTicketSheet::_save()
{
    QPointer self(this);
    // The choices are copied at the press, so changing a drop-down during the request does not
    // alter what is sent. Making this callable sends nothing yet; the request begins when the
    // guarded action calls it.
    const auto update = [this, id = _ticket.id, status = _status->value().toString(),
                         priority = _priority->value().toString()] {
        return read<AdminProvider>().updateSupportTicket(id, status, priority);
    };
    const bool saved = co_await _saving->run(update);
    // The sheet may have been destroyed during the wait, so the pointer is tested before any
    // member is used. A save that did not succeed leaves the sheet and its choices as they are.
    if (!self || !saved)
        co_return;
    // Outside an overlay there is nothing to complete, and the sheet simply stays.
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}

AdminRefundDisputeSheet::AdminRefundDisputeSheet(AdminRefundModel refund, QString locale, QWidget *parent)
    : Screen(parent)
    , _refund(std::move(refund))
    , _locale(std::move(locale))
{
    setObjectName(u"adminDisputeSheet"_s);
}

// Static so that the dispute card can use it without a sheet. Customers named Sara and a store
// named Rose give "Sara vs Rose", provided the label function leaves the names as they are.
QString AdminRefundDisputeSheet::parties(const AppLocalizations &texts, const AdminRefundModel &refund)
{
    return texts.actorNameLabel(refund.customerName) + u" vs "_s + texts.actorNameLabel(refund.merchantName);
}

void AdminRefundDisputeSheet::build()
{
    QVBoxLayout *column = adminSheetColumn(this);
    _title = themedlabel::create(TextRole::titleLarge, u"adminDisputeSheetTitle"_s, this, Tone::text);
    column->addWidget(_title);
    _parties = themedlabel::create(TextRole::bodyMedium, u"adminDisputeSheetParties"_s, this, Tone::muted);
    column->addWidget(_parties);
    _details = themedlabel::create(TextRole::bodyMedium, u"adminDisputeSheetDetails"_s, this, Tone::text);
    column->addWidget(_details);
    _resolution = new DropDown(this);
    _resolution->setObjectName(u"adminDisputeSheetResolution"_s);
    // As on the ticket sheet, the stored status is set only here, so a rebuild does not undo a new
    // choice.
    _resolution->setValue(_refund.status);
    column->addWidget(_resolution);
    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminDisputeSheetSave"_s);
    column->addWidget(_saveButton);
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

// Renews texts, choices and the loading look from the sheet's own refund; it does not read the
// provider's list, so the shown dispute stays the one that was opened.
void AdminRefundDisputeSheet::rebuild()
{
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(texts.refundReasonLabel(_refund.reason));
    _parties->setText(parties(texts, _refund));
    _details->setVisible(!_refund.details.isEmpty());
    _details->setText(_refund.details);
    _resolution->setLabel(texts.t(u"refund_resolution"_s));
    _resolution->setItems(
        items({ u"requested"_s, u"approved"_s, u"rejected"_s, u"processed"_s },
              [&](const QString &value) { return AdminSupportScreen::statusLabel(texts, value); }));
    _saveButton->setLabel(texts.t(u"save_dispute_resolution"_s));
    _saveButton->setLoading(_saving->isRunning());
    // Run on each rebuild, since a language switched while the sheet is open can reverse the
    // layout direction.
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

// Only the id and the chosen status are sent; the reason, parties and details are shown but not
// editable. Closing follows the same rules as the ticket sheet's save.
QCoro::Task<> AdminRefundDisputeSheet::_save()
{
    QPointer self(this);
    const auto update = [this, id = _refund.id, status = _resolution->value().toString()] {
        return read<AdminProvider>().updateRefund(id, status);
    };
    const bool saved = co_await _saving->run(update);
    if (!self || !saved)
        co_return;
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}
