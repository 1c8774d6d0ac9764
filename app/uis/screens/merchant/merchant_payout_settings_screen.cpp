/*
 * Lets the merchant view and save how the store is paid out. The form opens locked: firstFrame()
 * takes the stored settings from the provider, or loads the dashboard first, and _prefill() copies
 * them into the fields and sets _ready. From then on rebuild() enables the fields and shows the
 * bank ones according to _selected, while _submit() sends the trimmed values and leaves the page
 * once they are saved.
 */
#include "uis/screens/merchant/merchant_payout_settings_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/form_page_frame.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/store_form.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

MerchantPayoutSettingsScreen::MerchantPayoutSettingsScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantPayoutSettings"_s);
}

// Used twice: rebuild() offers these codes in this order, and _prefill() checks a stored code
// against them to see whether it needs an entry of its own.
QStringList MerchantPayoutSettingsScreen::listedMethods()
{
    return { u"bank_transfer"_s, u"cash"_s };
}

void MerchantPayoutSettingsScreen::build()
{
    const FormPageFrame frame = buildFormPage(
        this, QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg), appspacing::lg);
    _appBar = frame.appBar;
    QWidget *page = frame.page;
    QVBoxLayout *column = frame.column;

    const storeform::Intro intro
        = storeform::intro(column, page, u"merchantPayoutStatus"_s, u"merchantPayoutStatusText"_s);
    _status = intro.title;
    _statusText = intro.text;

    const storeform::Form card = storeform::form(column, page);
    _form = card.form;
    _form->setObjectName(u"merchantPayoutForm"_s);
    QVBoxLayout *form = card.fields;
    _method = new DropDown(_form);
    _method->setObjectName(u"merchantPayoutMethod"_s);
    connect(_method, &DropDown::valueChosen, this,
            [this](const QVariant &value) { _setMethod(value.toString()); });
    form->addWidget(_method);
    // Creates a field and adds it to the form at once, so the order of the calls below is the
    // order on the page. Labels are left to rebuild(), which knows the language.
    const auto field = [&](const QString &name, int lines) {
        AppTextField::Options options;
        options.maxLines = lines;
        auto *input = new AppTextField(options, _form);
        input->setObjectName(name);
        form->addWidget(input);
        return input;
    };
    _holder = field(u"merchantPayoutHolder"_s, 1);
    _bank = field(u"merchantPayoutBank"_s, 1);
    _account = field(u"merchantPayoutAccount"_s, 1);
    _iban = field(u"merchantPayoutIban"_s, 1);
    _notes = field(u"merchantPayoutNotes"_s, 3);
    _save = new PrimaryButton(
        {}, [this] { detach(_submit()); }, _form);
    _save->setObjectName(u"merchantPayoutSave"_s);
    form->addWidget(_save);
    // Made after the button it is given. Its runningChanged signal brings the rebuild that updates
    // the button's loading state at the start and end of a save.
    _saving = new GuardedAction(this, _save);
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void MerchantPayoutSettingsScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    _appBar->setTitle(texts.t(u"payout_settings"_s));
    const std::optional<MerchantOnboardingStatus> &status = merchant.onboardingStatus();
    // A status not loaded yet and a store without payout settings both count as not verified.
    const bool verified = status && status->payoutSetting && status->payoutSetting->isVerified;
    _status->setText(texts.t(verified ? u"verified"_s : u"not_verified"_s));
    _statusText->setText(texts.t(u"payout_required_before_disbursement"_s));

    QList<DropDown::Item> items;
    for (const QString &method : listedMethods())
        items.append({ method, texts.payoutMethodLabel(method) });
    // A stored method outside the two listed ones becomes a third entry, so the merchant can see
    // it and save it again unchanged.
    if (!_unlisted.isEmpty())
        items.append({ _unlisted, texts.payoutMethodLabel(_unlisted) });
    _method->setLabel(texts.t(u"payout_method"_s));
    _method->setItems(items);
    _method->setValue(_selected);
    _holder->setLabel(texts.t(u"account_holder_name"_s));
    _bank->setLabel(texts.t(u"bank_name"_s));
    _account->setLabel(texts.t(u"account_number"_s));
    _iban->setLabel(texts.t(u"iban"_s));
    _notes->setLabel(texts.t(u"payout_notes"_s));
    // Only "cash" hides the bank fields; an unlisted method keeps them. Hiding does not clear
    // them, so their text is back when the method changes again, and _submit() reads them either
    // way.
    const bool bankFields = _selected != u"cash";
    _bank->setVisible(bankFields);
    _account->setVisible(bankFields);
    _iban->setVisible(bankFields);
    _save->setLabel(texts.t(u"save_payout_settings"_s));
    // Loading until _ready as well, so that an empty form can't be saved over settings that have
    // not arrived yet.
    _save->setLoading(merchant.isBusy() || _saving->isRunning() || !_ready);
    for (QWidget *input :
         std::initializer_list<QWidget *> { _method, _holder, _bank, _account, _iban, _notes })
        input->setEnabled(_ready);
}

void MerchantPayoutSettingsScreen::firstFrame()
{
    // With the status already held, the form is filled at once; otherwise it stays locked until
    // the load ends.
    const std::optional<MerchantOnboardingStatus> &status = read<MerchantProvider>().onboardingStatus();
    if (status) {
        _prefill(status);
        return;
    }
    detach(_awaitStoredSettings());
}

QCoro::Task<> MerchantPayoutSettingsScreen::_awaitStoredSettings()
{
    QPointer self(this);
    // loadDashboard never fails: a failure leaves no status and the form opens empty.
    co_await read<MerchantProvider>().loadDashboard();
    // The page may have been closed during the load, and _prefill() writes to its widgets.
    if (!self)
        co_return;
    _prefill(read<MerchantProvider>().onboardingStatus());
}

void MerchantPayoutSettingsScreen::_prefill(const std::optional<MerchantOnboardingStatus> &status)
{
    if (status && status->payoutSetting) {
        const MerchantPayoutSettingSummary &setting = *status->payoutSetting;
        // Chooses the method in three ways: empty or only spaces gives "bank_transfer", " cash "
        // is trimmed to the listed "cash", and another code is kept in both _selected and
        // _unlisted, so that rebuild() adds the entry it selects.
        const QString method = setting.payoutMethod.trimmed();
        if (method.isEmpty())
            _selected = u"bank_transfer"_s;
        else if (listedMethods().contains(method))
            _selected = method;
        else
            _selected = _unlisted = method;
        _holder->setText(setting.accountHolderName);
        _bank->setText(setting.bankName);
        _account->setText(setting.accountNumber);
        _iban->setText(setting.iban);
        _notes->setText(setting.notes);
    }
    // Set even when there were no settings to copy, or the form would stay locked for a store that
    // has none yet.
    _ready = true;
    markNeedsRebuild();
}

void MerchantPayoutSettingsScreen::_setMethod(const QString &method)
{
    _selected = method;
    markNeedsRebuild();
}

QCoro::Task<> MerchantPayoutSettingsScreen::_submit()
{
    QPointer self(this);
    // The same conditions that show the button as loading, checked again here so that no second
    // save starts while one runs.
    if (!_ready || read<MerchantProvider>().isBusy() || _saving->isRunning())
        co_return;
    const QString holder = _holder->text().trimmed();
    // The holder's name is the only field required here; three spaces are trimmed to nothing and
    // refused, while an empty bank, account or IBAN is passed on.
    if (holder.isEmpty()) {
        showMessage(AppLocalizations::of(this).t(u"validation_error"_s), { .error = true });
        co_return;
    }
    // The values are copied now, so what is sent does not depend on later edits in the fields.
    const auto save = [this, holder, method = _selected, bank = _bank->text().trimmed(),
                       account = _account->text().trimmed(), iban = _iban->text().trimmed(),
                       notes = _notes->text().trimmed()] {
        return read<MerchantProvider>().submitPayoutSettings(method, holder, bank, account, iban, notes);
    };
    const bool saved = co_await _saving->run(save);
    // A save that did not succeed leaves the page open with what was typed, ready for another try.
    if (!self || !saved)
        co_return;
    navigator().pop();
}
