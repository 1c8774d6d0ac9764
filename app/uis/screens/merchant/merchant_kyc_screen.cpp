#include "uis/screens/merchant/merchant_kyc_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/device_actions.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/form_page_frame.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/document_tile.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
namespace kycscreen {

QString labelKey(const QString &kind)
{
    if (kind == u"front")
        return u"identity_card_front"_s;
    if (kind == u"back")
        return u"identity_card_back"_s;
    return u"business_registration_license"_s;
}

QLabel *boldLabel(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace kycscreen
} // namespace

MerchantKycScreen::MerchantKycScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantKyc"_s);
}

QStringList MerchantKycScreen::documentKinds()
{
    return { u"front"_s, u"back"_s, u"license"_s };
}

void MerchantKycScreen::build()
{
    const FormPageFrame frame = buildFormPage(
        this, QMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg), AppSpacing::lg);
    _appBar = frame.appBar;
    QWidget *page = frame.page;
    QVBoxLayout *column = frame.column;

    {
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(AppSpacing::sm);
        _status = kycscreen::boldLabel(
            ThemedLabel::create(TextRole::titleMedium, u"merchantKycStatus"_s, content, Tone::accent));
        _statusText
            = ThemedLabel::create(TextRole::bodyMedium, u"merchantKycStatusText"_s, content, Tone::muted);
        _statusText->setWordWrap(true);
        _notes = kycscreen::boldLabel(
            ThemedLabel::create(TextRole::bodyMedium, u"merchantKycNotes"_s, content, Tone::danger));
        inner->addWidget(_status);
        inner->addWidget(_statusText);
        inner->addWidget(_notes);
        column->addWidget(new AppCard(content, page));
    }

    auto *form = new QWidget;
    auto *fields = new QVBoxLayout(form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(AppSpacing::md);
    _legalName = new AppTextField({}, form);
    _legalName->setObjectName(u"merchantKycLegalName"_s);
    fields->addWidget(_legalName);
    _nationalId = new AppTextField({}, form);
    _nationalId->setObjectName(u"merchantKycNationalId"_s);
    fields->addWidget(_nationalId);
    for (const QString &kind : documentKinds()) {
        auto *tile = new DocumentTile(form);
        tile->setObjectName(u"merchantKycDoc_"_s + kind);
        connect(tile, &TapRow::clicked, this, [this, kind] { detach(_pickDocument(kind)); });
        _tiles.insert(kind, tile);
        fields->addWidget(tile);
    }
    _submitButton = new PrimaryButton(
        {}, [this] { detach(_submit()); }, form);
    _submitButton->setObjectName(u"merchantKycSubmit"_s);
    fields->addWidget(_submitButton);
    _sending = new GuardedAction(this, _submitButton);
    connect(_sending, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
    column->addWidget(new AppCard(form, page));
    column->addStretch(1);
}

void MerchantKycScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    const std::optional<MerchantOnboardingStatus> &status = merchant.onboardingStatus();

    _appBar->setTitle(texts.t(u"merchant_kyc_wizard"_s));
    _status->setText(
        texts.merchantStatusLabel(status && status->merchantStatus ? *status->merchantStatus : u"draft"_s));
    _statusText->setText(texts.t(u"kyc_required_activation"_s));
    const QString notes = status && status->kyc ? status->kyc->reviewNotes : QString();
    _notes->setText(notes);
    _notes->setVisible(!notes.isEmpty());
    _legalName->setLabel(texts.t(u"legal_name"_s));
    _nationalId->setLabel(texts.t(u"national_id_or_business_id"_s));
    const QString choose = texts.t(u"choose_image"_s);
    for (const QString &kind : documentKinds()) {
        const std::optional<QString> picked = _picked(kind);
        const QString onRecord = _onRecord(kind);
        std::optional<QString> shown
            = picked ? std::optional(DocumentTile::localName(*picked)) : std::nullopt;
        std::optional<QString> note;
        if (!picked && !onRecord.isEmpty()) {
            shown = DocumentTile::addressName(onRecord);
            note = texts.t(u"current_file_will_be_kept"_s);
        }
        _tiles.value(kind)->setDocument(choose, texts.t(kycscreen::labelKey(kind)), shown, note);
    }
    _submitButton->setLabel(texts.t(u"submit_kyc"_s));
    _submitButton->setLoading(merchant.isBusy() || _sending->isRunning());
}

void MerchantKycScreen::firstFrame()
{
    const std::optional<MerchantOnboardingStatus> &status = read<MerchantProvider>().onboardingStatus();
    if (!status || !status->kyc)
        return;
    _legalName->setText(status->kyc->legalName);
    _nationalId->setText(status->kyc->nationalIdOrBusinessId);
    markNeedsRebuild();
}

std::optional<QString> MerchantKycScreen::_picked(const QString &kind) const
{
    const auto found = _files.constFind(kind);
    if (found == _files.cend())
        return std::nullopt;
    return *found;
}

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

QCoro::Task<> MerchantKycScreen::_pickDocument(QString kind)
{
    QPointer self(this);
    const std::optional<QString> path
        = co_await DeviceActions::pickImage(this, 88, DeviceActions::SizeLimit::fiveMegabytes());
    if (!self || !path)
        co_return;
    _files.insert(kind, *path);
    markNeedsRebuild();
}

QCoro::Task<> MerchantKycScreen::_submit()
{
    QPointer self(this);
    if (_sending->isRunning() || read<MerchantProvider>().isBusy())
        co_return;
    const QString legalName = _legalName->text().trimmed();
    const QString nationalId = _nationalId->text().trimmed();
    bool complete = !legalName.isEmpty() && !nationalId.isEmpty();
    for (const QString &kind : documentKinds())
        complete = complete && (_picked(kind) || !_onRecord(kind).isEmpty());
    if (!complete) {
        showMessage(AppLocalizations::of(this).t(u"validation_error"_s), { .error = true });
        co_return;
    }
    const auto submit = [this, legalName, nationalId, front = _picked(u"front"_s), back = _picked(u"back"_s),
                         license = _picked(u"license"_s)] {
        return read<MerchantProvider>().submitKyc(legalName, nationalId, front, back, license);
    };
    const bool sent = co_await _sending->run(submit);
    if (!self || !sent)
        co_return;
    navigator().pop();
}
