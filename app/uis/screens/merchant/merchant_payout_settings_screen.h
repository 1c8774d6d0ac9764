#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppBar;
class AppTextField;
class DropDown;
class GuardedAction;
class PrimaryButton;
class QLabel;
class QWidget;
struct MerchantOnboardingStatus;

// How the platform pays the store: the payout method, the account holder, the bank
// details (hidden for cash) and notes, under a card that says whether the platform has
// verified the stored settings. The form waits for the stored settings before it can be
// edited: it takes them when they are loaded, or loads the dashboard data first, so a
// late answer never overwrites what the merchant typed; when that load fails the form
// opens empty. A stored method the form does not list (a card payout) stays selected and
// offered. Saving sends every field and closes the page.
// Parts: "merchantPayoutStatus", "merchantPayoutStatusText", "merchantPayoutForm",
// "merchantPayoutMethod", "merchantPayoutHolder", "merchantPayoutBank",
// "merchantPayoutAccount", "merchantPayoutIban", "merchantPayoutNotes", "merchantPayoutSave".
class MerchantPayoutSettingsScreen : public Screen
{
    Q_OBJECT

public:
    explicit MerchantPayoutSettingsScreen(QWidget *parent = nullptr);

    // The methods the form lists, in order.
    static QStringList listedMethods();

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    QCoro::Task<> _awaitStoredSettings();
    void _prefill(const std::optional<MerchantOnboardingStatus> &status);
    void _setMethod(const QString &method);
    QCoro::Task<> _submit();

    AppBar *_appBar = nullptr;
    QLabel *_status = nullptr;
    QLabel *_statusText = nullptr;
    QWidget *_form = nullptr;
    DropDown *_method = nullptr;
    AppTextField *_holder = nullptr;
    AppTextField *_bank = nullptr;
    AppTextField *_account = nullptr;
    AppTextField *_iban = nullptr;
    AppTextField *_notes = nullptr;
    PrimaryButton *_save = nullptr;
    GuardedAction *_saving = nullptr;
    QString _selected = QStringLiteral("bank_transfer");
    QString _unlisted; // a stored method the form does not list, offered beside the others
    bool _ready = false;
};
