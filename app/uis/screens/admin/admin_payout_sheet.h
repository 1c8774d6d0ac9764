#pragma once

#include "classes/models/admin/admin_payout_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class AppTextField;
class DropDown;
class GuardedAction;
class PayoutChips;
class PrimaryButton;
class QLabel;

// Moves one payout request to a status, with the bank reference of the transfer and
// notes: a summary of the request and the store's balances, the five statuses (any can be
// chosen from any; a stored status outside them stays as it is unless one is chosen), the
// reference and the notes, both sent trimmed and possibly empty. Save closes the sheet
// with true once the server took the change; the button waits while it runs, and a
// refusal is shown with everything typed kept.
// Parts: "adminPayoutSheetTitle", "adminPayoutSheetMerchant", "adminPayoutSheetAvailable",
// "adminPayoutSheetOnHold", "adminPayoutSheetPending", "adminPayoutSheetProcessedBy",
// "adminPayoutSheetStatus", "adminPayoutSheetReference", "adminPayoutSheetNotes",
// "adminPayoutSheetSave".
class AdminPayoutSheet : public Screen
{
    Q_OBJECT

public:
    AdminPayoutSheet(AdminPayoutModel payout, QString locale, QWidget *parent = nullptr);

    // The statuses offered, in their order.
    static const QStringList &statuses();

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    AdminPayoutModel _payout;
    QString _locale;
    QLabel *_title = nullptr;
    QLabel *_merchant = nullptr;
    PayoutChips *_chips = nullptr;
    QLabel *_available = nullptr;
    QLabel *_onHold = nullptr;
    QLabel *_pending = nullptr;
    QLabel *_processedBy = nullptr;
    DropDown *_status = nullptr;
    AppTextField *_reference = nullptr;
    AppTextField *_notes = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
