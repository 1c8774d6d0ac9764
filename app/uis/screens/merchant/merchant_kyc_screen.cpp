/*
 * Lets the store fill in and send its identity record, and shows the account status with the
 * reviewer's notes. build() makes the form, firstFrame() copies an existing record into the text
 * fields once, and rebuild() follows the provider for status, notes and labels. The documents are
 * known by short kind strings, which link the picker, the labels and the record. _submit() accepts
 * a document that is either picked now or already on record, sends everything through the provider
 * and leaves the page on success.
 */
#include "uis/screens/merchant/merchant_kyc_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/form_page_frame.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/document_choices.h"
#include "uis/widgets/merchant/store_form.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
namespace kycscreen {

// Handed to DocumentChoices as a function. Each kind without a branch of its own gets the licence
// text, so a new kind needs a branch here.
QString labelKey(const QString &kind)
{
    if (kind == u"front")
        return u"identity_card_front"_s;
    if (kind == u"back")
        return u"identity_card_back"_s;
    return u"business_registration_license"_s;
}

} // namespace kycscreen
} // namespace

MerchantKycScreen::MerchantKycScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantKyc"_s);
}

// These strings are also the keys in labelKey(), _onRecord() and the picked() calls of _submit(),
// so a change here must be made in all of them.
QStringList MerchantKycScreen::documentKinds()
{
    return { u"front"_s, u"back"_s, u"license"_s };
}

void MerchantKycScreen::build()
{
    const FormPageFrame frame = buildFormPage(
        this, QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg), appspacing::lg);
    _appBar = frame.appBar;
    QWidget *page = frame.page;
    QVBoxLayout *column = frame.column;

    const storeform::Intro intro
        = storeform::intro(column, page, u"merchantKycStatus"_s, u"merchantKycStatusText"_s, Tone::accent);
    _status = intro.title;
    _statusText = intro.text;
    _notes = themedlabel::create(TextRole::bodyMedium, u"merchantKycNotes"_s, intro.column->parentWidget(),
                                 Tone::danger, QFont::Bold);
    intro.column->addWidget(_notes);

    const storeform::Form card = storeform::form(column, page);
    QWidget *form = card.form;
    QVBoxLayout *fields = card.fields;
    _legalName = new AppTextField({}, form);
    _legalName->setObjectName(u"merchantKycLegalName"_s);
    fields->addWidget(_legalName);
    _nationalId = new AppTextField({}, form);
    _nationalId->setObjectName(u"merchantKycNationalId"_s);
    fields->addWidget(_nationalId);
    _documents = new DocumentChoices(this, fields, u"merchantKycDoc_"_s, documentKinds());
    // A new pick changes no provider, so the rebuild that shows it has to be asked for here.
    connect(_documents, &DocumentChoices::changed, this, &Screen::markNeedsRebuild);
    _submitButton = new PrimaryButton(
        {}, [this] { detach(_submit()); }, form);
    _submitButton->setObjectName(u"merchantKycSubmit"_s);
    fields->addWidget(_submitButton);
    _sending = new GuardedAction(this, _submitButton);
    connect(_sending, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void MerchantKycScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const std::optional<MerchantOnboardingStatus> &status = merchant.onboardingStatus();

    _appBar->setTitle(texts.t(u"merchant_kyc_wizard"_s));
    // Without an onboarding status, or with one that names no merchant status, the account reads
    // as a draft.
    _status->setText(
        texts.merchantStatusLabel(status && status->merchantStatus ? *status->merchantStatus : u"draft"_s));
    _statusText->setText(texts.t(u"kyc_required_activation"_s));
    const QString notes = status && status->kyc ? status->kyc->reviewNotes : QString();
    _notes->setText(notes);
    _notes->setVisible(!notes.isEmpty());
    _legalName->setLabel(texts.t(u"legal_name"_s));
    _nationalId->setLabel(texts.t(u"national_id_or_business_id"_s));
    _documents->show(texts, kycscreen::labelKey, [this](const QString &kind) { return _onRecord(kind); });
    _submitButton->setLabel(texts.t(u"submit_kyc"_s));
    // Either source keeps the button loading: a submission from this page or other work of the
    // provider. _submit() turns a press away for the same two reasons.
    _submitButton->setLoading(merchant.isBusy() || _sending->isRunning());
}

// The fields are filled here and not in rebuild(), which runs again on each change of the provider
// and would overwrite what the user has typed.
void MerchantKycScreen::firstFrame()
{
    const std::optional<MerchantOnboardingStatus> &status = read<MerchantProvider>().onboardingStatus();
    if (!status || !status->kyc)
        return;
    _legalName->setText(status->kyc->legalName);
    _nationalId->setText(status->kyc->nationalIdOrBusinessId);
    markNeedsRebuild();
}

// An empty result means that nothing is on record for this kind. The document tiles and the
// completeness check in _submit() both rely on that.
QString MerchantKycScreen::_onRecord(const QString &kind) const
{
    const std::optional<MerchantOnboardingStatus> &status = read<MerchantProvider>().onboardingStatus();
    if (!status || !status->kyc)
        return {};
    if (kind == u"front")
        return status->kyc->documentFront;
    if (kind == u"back")
        return status->kyc->documentBack;
    return status->kyc->businessLicense;
}

QCoro::Task<> MerchantKycScreen::_submit()
{
    QPointer self(this);
    if (_sending->isRunning() || read<MerchantProvider>().isBusy())
        co_return;
    const QString legalName = _legalName->text().trimmed();
    const QString nationalId = _nationalId->text().trimmed();
    // Both texts are required, and each kind needs a new pick or a record. A licence on record
    // with no new pick passes; a front side with neither makes the whole form incomplete.
    bool complete = !legalName.isEmpty() && !nationalId.isEmpty();
    for (const QString &kind : documentKinds())
        complete = complete && (_documents->picked(kind) || !_onRecord(kind).isEmpty());
    if (!complete) {
        showMessage(AppLocalizations::of(this).t(u"validation_error"_s), { .error = true });
        co_return;
    }
    // The picks are taken now, by copy, so a picture changed while the request runs does not enter
    // it.
    const auto submit = [this, legalName, nationalId, front = _documents->picked(u"front"_s),
                         back = _documents->picked(u"back"_s), license = _documents->picked(u"license"_s)] {
        return read<MerchantProvider>().submitKyc(legalName, nationalId, front, back, license);
    };
    const bool sent = co_await _sending->run(submit);
    // On failure the page stays with its entries, and if it is already gone nothing may be
    // touched; only a successful submission leaves the page.
    if (!self || !sent)
        co_return;
    navigator().pop();
}
