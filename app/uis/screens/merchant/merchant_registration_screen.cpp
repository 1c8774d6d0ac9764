/*
 * Shows the store's registration form and sends it in up to three steps: the details with the
 * identity documents, documents changed since, then logo and banner. Each step that succeeds
 * records what it sent in _sentDetails, _documentsSent or _profileSent. When a later step fails
 * the form stays open, and the next submit compares against those records and sends just what is
 * still owed. build() makes the fields, firstFrame() fills them from a known merchant, and
 * rebuild() sets the texts, the switches and the loading state. The form closes once all the
 * needed steps have gone through.
 */
#include "uis/screens/merchant/merchant_registration_screen.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "toolkit/app_bar.h"
#include "toolkit/guarded_action.h"
#include "toolkit/navigator.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/form_page_frame.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/document_choices.h"
#include "uis/widgets/merchant/store_form.h"
#include "utils/localization/app_localizations.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
namespace registrationscreen {

// Maps a document kind to the key of its label. The keys have to match documentKinds(): a kind
// missing here gives an empty label, as QHash::value() returns an empty string for it.
const QHash<QString, QString> &labelKeys()
{
    static const QHash<QString, QString> keys {
        { u"logo"_s, u"store_logo_optional"_s },
        { u"banner"_s, u"store_banner_optional"_s },
        { u"front"_s, u"identity_card_front"_s },
        { u"back"_s, u"identity_card_back"_s },
        { u"license"_s, u"business_registration_license"_s },
    };
    return keys;
}

} // namespace registrationscreen
} // namespace

MerchantRegistrationScreen::MerchantRegistrationScreen(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"merchantRegistration"_s);
}

// The kinds in the order they are handed to DocumentChoices. _submit() asks for the picked files
// by these same strings, so a renamed kind has to be changed there and in labelKeys() too.
QStringList MerchantRegistrationScreen::documentKinds()
{
    return { u"logo"_s, u"banner"_s, u"front"_s, u"back"_s, u"license"_s };
}

void MerchantRegistrationScreen::build()
{
    const FormPageFrame frame = buildFormPage(
        this, QMargins(appspacing::lg, appspacing::lg, appspacing::lg, appspacing::lg), appspacing::lg);
    _appBar = frame.appBar;
    QWidget *page = frame.page;
    QVBoxLayout *column = frame.column;

    const storeform::Intro intro = storeform::intro(column, page, u"merchantRegistrationIntroTitle"_s,
                                                    u"merchantRegistrationIntroText"_s);
    _introTitle = intro.title;
    _introText = intro.text;

    const storeform::Form card = storeform::form(column, page);
    QWidget *form = card.form;
    QVBoxLayout *fields = card.fields;
    // Adds an input to the form's column and names it with the common prefix: "Phone" becomes
    // "merchantRegistrationPhone". The order of the calls below is therefore the order on the
    // page.
    const auto field = [&](const QString &name, int lines, AppTextField::KeyboardType keyboard) {
        AppTextField::Options options;
        options.maxLines = lines;
        options.keyboardType = keyboard;
        auto *input = new AppTextField(options, form);
        input->setObjectName(u"merchantRegistration"_s + name);
        fields->addWidget(input);
        return input;
    };
    using Keyboard = AppTextField::KeyboardType;
    _nameAr = field(u"NameAr"_s, 1, Keyboard::text);
    _nameKu = field(u"NameKu"_s, 1, Keyboard::text);
    _nameEn = field(u"NameEn"_s, 1, Keyboard::text);
    _phone = field(u"Phone"_s, 1, Keyboard::phone);
    _descriptionAr = field(u"DescriptionAr"_s, 3, Keyboard::multiline);
    _descriptionKu = field(u"DescriptionKu"_s, 3, Keyboard::multiline);
    _descriptionEn = field(u"DescriptionEn"_s, 3, Keyboard::multiline);

    _delivery = new SwitchRow(form);
    _delivery->setObjectName(u"merchantRegistrationDelivery"_s);
    _delivery->setLeadingIcon(u"local_shipping"_s);
    // The clicked signal comes from the user, while setChecked() in rebuild() doesn't emit it, so
    // setting the switch from the flag can't start another rebuild.
    connect(_delivery, &QAbstractButton::clicked, this, [this](bool checked) {
        _deliveryOn = checked;
        markNeedsRebuild();
    });
    fields->addWidget(_delivery);
    _pickup = new SwitchRow(form);
    _pickup->setObjectName(u"merchantRegistrationPickup"_s);
    _pickup->setLeadingIcon(u"storefront"_s);
    connect(_pickup, &QAbstractButton::clicked, this, [this](bool checked) {
        _pickupOn = checked;
        markNeedsRebuild();
    });
    fields->addWidget(_pickup);

    _documents = new DocumentChoices(this, fields, u"merchantRegistrationDoc_"_s, documentKinds());
    connect(_documents, &DocumentChoices::changed, this, &Screen::markNeedsRebuild);

    _save = new PrimaryButton(
        {}, [this] { detach(_submit()); }, form);
    _save->setObjectName(u"merchantRegistrationSave"_s);
    fields->addWidget(_save);
    // One guard serves all the steps of _submit(). It needs the save button, so it is made after
    // it. A change of its running state rebuilds the screen, which puts the button into or out of
    // its loading look.
    _sending = new GuardedAction(this, _save);
    connect(_sending, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void MerchantRegistrationScreen::rebuild()
{
    const MerchantProvider &merchant = watch<MerchantProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);

    _appBar->setTitle(texts.t(u"create_merchant_profile"_s));
    _introTitle->setText(texts.t(u"register_your_store"_s));
    _introText->setText(texts.t(u"merchant_profile_setup_message"_s));
    const QString storeName = texts.t(u"store_name"_s);
    const QString optional = texts.t(u"optional_suffix"_s);
    _nameAr->setLabel(storeName + u" (AR)"_s);
    _nameKu->setLabel(storeName + u" (KU)"_s + optional);
    _nameEn->setLabel(storeName + u" (EN)"_s + optional);
    _phone->setLabel(texts.t(u"support_phone"_s));
    _descriptionAr->setLabel(texts.t(u"arabic_description"_s));
    _descriptionKu->setLabel(texts.t(u"kurdish_description"_s) + optional);
    _descriptionEn->setLabel(texts.t(u"english_description"_s) + optional);
    _delivery->setTitle(texts.t(u"delivery_enabled"_s));
    _delivery->setSubtitle(texts.t(u"delivery_enabled_hint"_s));
    // The flag is what counts and the switch follows it, so a rebuild for another reason keeps the
    // user's choice.
    _delivery->setChecked(_deliveryOn);
    _pickup->setTitle(texts.t(u"pickup_enabled"_s));
    _pickup->setSubtitle(texts.t(u"pickup_enabled_hint"_s));
    _pickup->setChecked(_pickupOn);
    _documents->show(texts, [](const QString &kind) { return registrationscreen::labelKeys().value(kind); });
    _save->setLabel(texts.t(u"save_changes"_s));
    _save->setLoading(merchant.isBusy() || _sending->isRunning());
}

// Fills the form from the merchant the provider holds; without one the fields stay as they were
// built. It is done here and not in rebuild(), which runs again and again and would overwrite what
// the user has typed. The rebuild asked for at the end carries the two flags to the switches.
void MerchantRegistrationScreen::firstFrame()
{
    const std::optional<MerchantOnboardingStatus> &status = read<MerchantProvider>().onboardingStatus();
    if (!status || !status->merchant)
        return;
    const MerchantSummary &store = *status->merchant;
    _nameAr->setText(store.storeNameAr);
    _nameKu->setText(store.storeNameKu);
    _nameEn->setText(store.storeNameEn);
    _phone->setText(store.supportPhone);
    _descriptionAr->setText(store.descriptionAr);
    _descriptionKu->setText(store.descriptionKu);
    _descriptionEn->setText(store.descriptionEn);
    _deliveryOn = store.deliveryEnabled;
    _pickupOn = store.pickupEnabled;
    markNeedsRebuild();
}

// The values are read once, before the first wait, and the steps work on those copies. After a
// wait self is tested before a member is touched, since the screen may have been closed. A failed
// step clears _submitting and leaves its record unchanged, so a new submit tries that step again.
QCoro::Task<> MerchantRegistrationScreen::_submit()
{
    QPointer self(this);
    if (_submitting || read<MerchantProvider>().isBusy())
        co_return;
    const QString nameAr = _nameAr->text().trimmed();
    const QString phone = _phone->text().trimmed();
    // The Arabic name and the phone are required. This is tested before _submitting is set, so
    // leaving here needs no reset.
    if (nameAr.isEmpty() || phone.isEmpty()) {
        showMessage(AppLocalizations::of(this).t(u"validation_error"_s), { .error = true });
        co_return;
    }
    const auto orFallback
        = [](const QString &text, const QString &fallback) { return text.isEmpty() ? fallback : text; };
    // An empty Kurdish or English text takes the Arabic one: with "A" as the Arabic name and the
    // other two blank, all three are sent as "A". The descriptions follow the same rule, and stay
    // empty when the Arabic one is empty too.
    const QString nameKu = orFallback(_nameKu->text().trimmed(), nameAr);
    const QString nameEn = orFallback(_nameEn->text().trimmed(), nameAr);
    const QString descriptionAr = _descriptionAr->text().trimmed();
    const QString descriptionKu = orFallback(_descriptionKu->text().trimmed(), descriptionAr);
    const QString descriptionEn = orFallback(_descriptionEn->text().trimmed(), descriptionAr);
    const bool delivery = _deliveryOn;
    const bool pickup = _pickupOn;
    const std::optional<QString> front = _documents->picked(u"front"_s);
    const std::optional<QString> back = _documents->picked(u"back"_s);
    const std::optional<QString> license = _documents->picked(u"license"_s);
    const std::optional<QString> logo = _documents->picked(u"logo"_s);
    const std::optional<QString> banner = _documents->picked(u"banner"_s);
    const QStringList profile { logo.value_or(QString()), banner.value_or(QString()) };

    // A snapshot of what this submit sends, with the fallbacks already filled in. It is kept as
    // _sentDetails after success, and its keys are the ones an update sends.
    const QJsonObject details {
        { u"store_name_ar"_s, nameAr },         { u"store_name_ku"_s, nameKu },
        { u"store_name_en"_s, nameEn },         { u"support_phone"_s, phone },
        { u"description_ar"_s, descriptionAr }, { u"description_ku"_s, descriptionKu },
        { u"description_en"_s, descriptionEn }, { u"delivery_enabled"_s, delivery },
        { u"pickup_enabled"_s, pickup }
    };

    // Stays set across all the steps, including the moments between them when the guard isn't
    // running, so a second tap can't start the sequence again.
    _submitting = true;
    // The order front, back, license gives the slots 0, 1 and 2 used by changedDocument below. A
    // document that wasn't picked is an empty string.
    const QStringList documents { front.value_or(QString()), back.value_or(QString()),
                                  license.value_or(QString()) };
    if (!_sentDetails) {
        const auto registerStore = [=, this] {
            return read<MerchantProvider>().registerMerchant(nameAr, nameKu, nameEn, phone, descriptionAr,
                                                             descriptionKu, descriptionEn, delivery, pickup,
                                                             front, back, license);
        };
        const bool registered = co_await _sending->run(registerStore);
        if (!self)
            co_return;
        if (!registered) {
            _submitting = false;
            co_return;
        }
        // Recorded once the registration has succeeded. From here on a new submit takes the other
        // branch, even if the pictures fail below.
        _sentDetails = details;
        _documentsSent = documents;
    } else {
        // The store exists already (a picture failed after the registration): a second
        // registration would be refused, so what was changed since goes as an update.
        QJsonObject changes;
        // Keeps the fields that differ from the last ones sent. If the store was registered as "A"
        // with the other names blank and the Arabic name is now "B", all three names go, because
        // the fallback changed them too; an unchanged phone stays out. With no difference no
        // request is made.
        for (auto field = details.constBegin(); field != details.constEnd(); ++field) {
            if (_sentDetails->value(field.key()) != field.value())
                changes.insert(field.key(), field.value());
        }
        if (!changes.isEmpty()) {
            const auto update = [=, this] { return read<MerchantProvider>().updateMerchantDetails(changes); };
            const bool updated = co_await _sending->run(update);
            if (!self)
                co_return;
            if (!updated) {
                _submitting = false;
                co_return;
            }
            _sentDetails = details;
        }
    }
    // Identity documents picked again after the registration sent its own go too: the
    // registration is not made again, so they would otherwise be left behind unsaid.
    if (_documentsSent && (front || back || license) && *_documentsSent != documents) {
        // Gives a document when it is picked and its path isn't the one sent in that slot. If the
        // license alone was replaced, front and back give no value and the new license is the one
        // passed on. Right after a registration in this same submit the lists are equal, so the
        // step is skipped.
        const auto changedDocument = [&](const std::optional<QString> &picked, qsizetype slot) {
            return picked && *picked != _documentsSent->at(slot) ? picked : std::nullopt;
        };
        const auto upload = [=, this] {
            return read<MerchantProvider>().updateIdentityDocuments(
                changedDocument(front, 0), changedDocument(back, 1), changedDocument(license, 2));
        };
        const bool uploaded = co_await _sending->run(upload);
        if (!self)
            co_return;
        if (!uploaded) {
            _submitting = false;
            co_return;
        }
        _documentsSent = documents;
    }
    // The pictures go last, since they belong to a store that must exist first. The pair is
    // compared as a whole: a new banner sends the logo again with it. A pair that went through
    // before isn't sent twice.
    if ((logo || banner) && _profileSent != profile) {
        const auto upload
            = [=, this] { return read<MerchantProvider>().updateMerchantProfile(logo, banner); };
        const bool uploaded = co_await _sending->run(upload);
        if (!self)
            co_return;
        if (!uploaded) {
            _submitting = false;
            co_return;
        }
        _profileSent = profile;
    }
    _submitting = false;
    // Reached when no step is left to send. Leaving the screen comes last, so no member is used
    // after it.
    navigator().pop();
}
