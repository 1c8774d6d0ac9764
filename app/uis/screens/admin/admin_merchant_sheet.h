#pragma once

#include "classes/models/admin/admin_merchant_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>

class AppTextField;
class DropDown;
class GuardedAction;
class Pill;
class PrimaryButton;
class QLabel;
class QVBoxLayout;
class SwitchRow;

// The moderation sheet of one merchant: who it is, its legal name and payout method,
// its three documents, then the decision: the account status, the identity review, the
// review notes, the payout verification and the three permissions. A status or review
// the lists do not offer (a banned store) shows no choice and is sent back unchanged
// unless one is picked. Save sends all seven values and closes the sheet with true once
// the server took them; the button waits while the request runs; a refusal is shown and
// keeps every choice. A merchant without a payout method shows the recorded payout
// verification, which cannot be changed.
// Parts: "adminMerchantSheetTitle", "adminMerchantSheetOwner", "adminMerchantSheetLegalName",
// "adminMerchantSheetPayout", "adminMerchantSheetDoc_front|back|license", "adminMerchantSheetStatus",
// "adminMerchantSheetKyc", "adminMerchantSheetNotes", "adminMerchantSheetPayoutVerified",
// "adminMerchantSheetCanAddProduct", "adminMerchantSheetCanChat", "adminMerchantSheetCanSellOnDebt",
// "adminMerchantSheetSave".
class AdminMerchantSheet : public Screen
{
    Q_OBJECT

public:
    AdminMerchantSheet(AdminMerchantModel merchant, QString locale, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();
    QCoro::Task<> _open(QString address);
    QWidget *_buildDocumentChips();
    SwitchRow *_permissionRow(QVBoxLayout *column, const QString &name, bool on);

    AdminMerchantModel _merchant;
    QString _locale;
    QLabel *_title = nullptr;
    QLabel *_owner = nullptr;
    QLabel *_legalName = nullptr;
    QLabel *_payout = nullptr;
    QList<Pill *> _docs;
    DropDown *_status = nullptr;
    DropDown *_kyc = nullptr;
    AppTextField *_notes = nullptr;
    SwitchRow *_payoutVerified = nullptr;
    QLabel *_permissions = nullptr;
    SwitchRow *_canAddProduct = nullptr;
    SwitchRow *_canChat = nullptr;
    SwitchRow *_canSellOnDebt = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
