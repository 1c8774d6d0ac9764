/*
 * Gathers an advertisement's duration, texts and banner image and has the provider create the
 * campaign. The chosen duration and picked image live in _chosen and _picked; the handlers change
 * these and ask for a rebuild, which derives the fee, the image button's text and the loading
 * state from them and from the guarded action. _saveCampaign() checks that the required inputs are
 * there, sends a copy of the form and completes the overlay once the campaign is created.
 */
#include "uis/screens/merchant/merchant_ad_campaign_sheet.h"

#include "providers/locale_provider.h"
#include "providers/merchant_provider.h"
#include "toolkit/device_actions.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/segmented_control.h"
#include "uis/screens/merchant/merchant_ads_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/merchant/document_tile.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/helpers/money_formatter.h"
#include "utils/localization/app_localizations.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes a wrapping label for this sheet. A weight other than normal is applied to the font the
// label already has, so the size given by its role is kept.
QLabel *sheetText(TextRole role, const QString &name, QWidget *parent, Tone tone,
                  QFont::Weight weight = QFont::Normal)
{
    QLabel *label = themedlabel::create(role, name, parent, tone);
    label->setWordWrap(true);
    // Titles and texts start at the page's start edge, whatever their script.
    themedlabel::alignToStart(label, QGuiApplication::layoutDirection());
    if (weight != QFont::Normal)
        label->setFont(themedlabel::weighted(label->font(), weight));
    return label;
}

} // namespace

MerchantAdCampaignSheet::MerchantAdCampaignSheet()
{
    setObjectName(u"merchantAdSheet"_s);
}

void MerchantAdCampaignSheet::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(appspacing::xl, 0, appspacing::xl, appspacing::xl);
    column->setSpacing(appspacing::md);
    _heading
        = sheetText(TextRole::titleLarge, u"merchantAdSheetHeading"_s, this, Tone::text, QFont::ExtraBold);
    _note = sheetText(TextRole::bodyMedium, u"merchantAdSheetNote"_s, this, Tone::muted);
    column->addWidget(_heading);
    column->addWidget(_note);
    _duration = new SegmentedControl(this);
    _duration->setObjectName(u"merchantAdSheetDuration"_s);
    connect(_duration, &SegmentedControl::selectionChanged, this, [this] {
        // If the control reports no selection, the choice falls back to "weekly", so _chosen
        // always names a duration that has a price.
        _chosen = _duration->value().value_or(u"weekly"_s);
        markNeedsRebuild();
    });
    column->addWidget(_duration);
    _fee = sheetText(TextRole::titleMedium, u"merchantAdSheetFee"_s, this, Tone::accent, QFont::ExtraBold);
    column->addWidget(_fee);
    _buildFields(column);
    _save = new PrimaryButton(
        {}, [this] { detach(_saveCampaign()); }, this);
    _save->setObjectName(u"merchantAdSheetSave"_s);
    column->addWidget(_save);
    // Has to exist before the first rebuild(), which asks it whether a request is running.
    _saving = new GuardedAction(this, _save);
    // The running state is not passed to the button here; the rebuild reads it from _saving, so
    // the loading look has one source.
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

// Adds the inputs to the given column between the fee and the save button, an order set by where
// build() calls it.
void MerchantAdCampaignSheet::_buildFields(QBoxLayout *column)
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _title = new AppTextField({}, this);
    _title->setObjectName(u"merchantAdSheetTitle"_s);
    _body = new AppTextField({ .maxLines = 3, .minLines = 3 }, this);
    _body->setObjectName(u"merchantAdSheetBody"_s);
    _cta = new AppTextField({}, this);
    _cta->setObjectName(u"merchantAdSheetCta"_s);
    // A starting text the merchant can edit, in the language current at build time. rebuild()
    // translates the field's label but leaves this text alone, since by then it may have been
    // changed.
    _cta->setText(texts.t(u"shop_now"_s));
    column->addWidget(_title);
    column->addWidget(_body);
    column->addWidget(_cta);
    _image = new QPushButton(this);
    _image->setObjectName(u"merchantAdSheetImage"_s);
    _image->setProperty("buttonStyle", u"outlined"_s);
    connect(_image, &QPushButton::clicked, this, [this] { detach(_pickImage()); });
    column->addWidget(_image);
}

void MerchantAdCampaignSheet::rebuild()
{
    // The locale is watched for two reasons: the texts must follow a language change, and the fee
    // is formatted for that language.
    const QString language = watch<LocaleProvider>().locale();
    const AppLocalizations texts = AppLocalizations::of(this);
    _heading->setText(texts.t(u"merchant_ads"_s));
    _note->setText(texts.t(u"merchant_ads_pricing_note"_s));
    _duration->setSegments(
        { { u"weekly"_s, texts.t(u"weekly_ad"_s) }, { u"monthly"_s, texts.t(u"monthly_ad"_s) } });
    _duration->setValue(_chosen);
    // Anything other than "monthly" gets the weekly price, matching the fallback used when the
    // selection changes.
    const qint64 fee
        = _chosen == u"monthly" ? MerchantAdsScreen::monthlyPriceMinor : MerchantAdsScreen::weeklyPriceMinor;
    _fee->setText(bidicontrols::labelled(texts.t(u"ad_fee"_s), MoneyFormatter::formatIqd(fee, language)));
    _title->setLabel(texts.t(u"ad_title"_s));
    _body->setLabel(texts.t(u"ad_body"_s));
    _cta->setLabel(texts.t(u"cta_label"_s));
    // Once an image is picked, its file name replaces the upload text, which shows the merchant
    // what will be sent.
    _image->setText(_picked ? DocumentTile::localName(*_picked) : texts.t(u"upload_ad_banner"_s));
    _image->setIcon(appicons::icon(u"add_photo_alternate"_s, Tone::accent));
    _save->setLabel(texts.t(u"launch_ad_campaign"_s));
    _save->setLoading(_saving->isRunning());
}

QCoro::Task<> MerchantAdCampaignSheet::_pickImage()
{
    QPointer self(this);
    const std::optional<QString> path
        = co_await DeviceActions::pickImage(this, 85, DeviceActions::SizeLimit::fiveMegabytes());
    // Without a path the earlier pick stays, so calling off a second choice does not lose the
    // first image. self is tested because the sheet may be gone when the picker returns.
    if (!self || !path)
        co_return;
    _picked = *path;
    markNeedsRebuild();
}

QCoro::Task<> MerchantAdCampaignSheet::_saveCampaign()
{
    QPointer self(this);
    if (_saving->isRunning())
        co_return;
    const QString title = _title->text().trimmed();
    const QString body = _body->text().trimmed();
    // The texts are trimmed beforehand, so a title of blanks counts as missing. The call-to-action
    // text is not checked and may be sent empty. The test of _picked also covers *_picked in the
    // callback below.
    if (title.isEmpty() || body.isEmpty() || !_picked) {
        showMessage(AppLocalizations::of(this).t(u"ad_fields_required"_s), { .error = true });
        co_return;
    }
    // Everything sent is captured by value at the tap. Switching from weekly to monthly during the
    // request changes the fee shown, not the campaign being created.
    const auto create
        = [this, title, body, cta = _cta->text().trimmed(), duration = _chosen, image = *_picked] {
              return read<MerchantProvider>().createAdCampaign(title, body, cta, duration, image);
          };
    const bool created = co_await _saving->run(create);
    // After a refusal nothing is cleared, so the merchant can correct the form and try again.
    if (!self || !created)
        co_return;
    ModalOverlay::of(this)->complete(true);
}
