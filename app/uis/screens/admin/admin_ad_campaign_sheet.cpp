/*
 * Shows one advertising campaign as an editable form and sends the reviewer's decision to the
 * server. build() creates the widgets once and fills the entries from the sheet's own copy of the
 * campaign; rebuild() sets the texts and whatever depends on the status or the language, and
 * leaves the typed entries alone. The status control writes to _status and asks for a rebuild, so
 * _status, not the control, is what counts. _save() checks the fee, sends everything through the
 * guarded action and closes the overlay on success.
 */
#include "uis/screens/admin/admin_ad_campaign_sheet.h"

#include "classes/enums/status_vocabulary.h"
#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/segmented_control.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "uis/widgets/common/tone_icon.h"
#include "utils/helpers/money_formatter.h"
#include "utils/helpers/whole_number.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// _status is copied from _campaign because the parameter has been moved from by then. This needs
// _campaign to stay declared before _status, as members are initialized in declaration order.
AdminAdCampaignSheet::AdminAdCampaignSheet(AdminAdCampaignModel campaign, QString locale, QWidget *parent)
    : Screen(parent)
    , _campaign(std::move(campaign))
    , _locale(std::move(locale))
    , _status(_campaign.approvalStatus)
{
    setObjectName(u"adminCampaignSheet"_s);
}

void AdminAdCampaignSheet::build()
{
    QVBoxLayout *column = adminSheetColumn(this);

    auto *head = new QHBoxLayout;
    head->setSpacing(appspacing::sm);
    head->addWidget(new ToneIcon(u"campaign"_s, Tone::accent, 24, this));
    _title = themedlabel::create(TextRole::titleLarge, u"adminCampaignSheetTitle"_s, this, Tone::text);
    _title->setWordWrap(false);
    _title->setMinimumWidth(0);
    // With its own width ignored, a long title cannot widen the sheet; it takes the space the row
    // has left.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(_title, 1);
    column->addLayout(head);
    _merchant = themedlabel::create(TextRole::bodyMedium, u"adminCampaignSheetMerchant"_s, this, Tone::muted);
    column->addWidget(_merchant);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    divider->setBackgroundRole(QPalette::Mid);
    column->addWidget(divider);
    _statusLabel
        = themedlabel::create(TextRole::titleSmall, u"adminCampaignSheetStatusLabel"_s, this, Tone::text);
    column->addWidget(_statusLabel);
    _statusControl = new SegmentedControl(this);
    _statusControl->setObjectName(u"adminCampaignSheetStatus"_s);
    connect(_statusControl, &SegmentedControl::selectionChanged, this, [this] {
        // No choice, or the status already held, ends here. That also stops a loop should
        // setValue() in rebuild() be reported as a change.
        const std::optional<QString> value = _statusControl->value();
        if (!value || *value == _status)
            return;
        // Stored before the rebuild is requested, because rebuild() sets the control back to
        // whatever _status holds.
        _status = *value;
        // Only an approved campaign runs: leaving "approved" switches it off for good.
        if (!reviewstatus::isApproved(_status))
            _active->setChecked(false);
        markNeedsRebuild();
    });
    column->addWidget(_statusControl);

    _active = new SwitchRow(this);
    _active->setObjectName(u"adminCampaignSheetActive"_s);
    _active->setChecked(_campaign.isActive);
    column->addWidget(_active);

    AppTextField::Options fee;
    fee.keyboardType = AppTextField::KeyboardType::number;
    fee.leadingIcon = u"payments"_s;
    _fee = new AppTextField(fee, this);
    _fee->setObjectName(u"adminCampaignSheetFee"_s);
    // A fee of 0 leaves the field empty, and an empty field is later sent as no fee at all; 25000
    // is filled in as "25000".
    _fee->setText(_campaign.feeMinor > 0 ? QString::number(_campaign.feeMinor) : QString());
    column->addWidget(_fee);
    _storedFee
        = themedlabel::create(TextRole::bodySmall, u"adminCampaignSheetStoredFee"_s, this, Tone::muted);
    column->addWidget(_storedFee);

    AppTextField::Options notes;
    notes.maxLines = 3;
    notes.leadingIcon = u"notes"_s;
    _notes = new AppTextField(notes, this);
    _notes->setObjectName(u"adminCampaignSheetNotes"_s);
    _notes->setText(_campaign.reviewNotes);
    column->addWidget(_notes);

    // Created without a label, which rebuild() supplies. The click starts the coroutine and does
    // not wait for it.
    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminCampaignSheetSave"_s);
    column->addWidget(_saveButton);
    _saving = new GuardedAction(this, _saveButton);
    // Start and end of a save both lead to a rebuild, which is where the button's loading state is
    // updated.
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void AdminAdCampaignSheet::rebuild()
{
    // Kept in the member because _save() words its fee error in this language.
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(_campaign.title.isEmpty() ? texts.t(u"admin_ad_campaign_review"_s) : _campaign.title);
    _merchant->setText(_campaign.merchantName + u" • "_s + _campaign.merchantOwnerName);
    _statusLabel->setText(texts.t(u"approval_status"_s));
    // Made again only in a new language: making them anew resets the buttons.
    if (_statusControl->property("madeIn").toString() != _locale) {
        // The language is remembered on the control itself. Before the first pass the property is
        // unset and reads as an empty text, which is how the segments get made initially.
        _statusControl->setProperty("madeIn", _locale);
        const QColor ink = toneColor(Tone::accent);
        _statusControl->setSegments({
            { u"pending"_s, texts.t(u"pending"_s), appicons::icon(u"hourglass_empty"_s, ink) },
            { u"approved"_s, texts.t(u"approved"_s), appicons::icon(u"check"_s, ink) },
            { u"rejected"_s, texts.t(u"rejected"_s), appicons::icon(u"cancel"_s, ink) },
        });
    }
    // Comes after the segments, since making them anew resets the buttons and would lose the
    // choice.
    _statusControl->setValue(_status);
    const bool approved = reviewstatus::isApproved(_status);
    _active->setEnabled(approved);
    _active->setTitle(texts.t(u"campaign_active"_s));
    _active->setSubtitle(approved ? QString() : texts.t(u"campaign_active_requires_approval"_s));
    _fee->setLabel(texts.t(u"campaign_fee_minor"_s));
    _storedFee->setVisible(_campaign.feeMinor > 0);
    _storedFee->setText(MoneyFormatter::formatIqd(_campaign.feeMinor, _locale));
    _notes->setLabel(texts.t(u"review_notes"_s));
    _saveButton->setLabel(texts.t(u"save"_s));
    _saveButton->setLoading(_saving->isRunning());
    // Repeated on every pass because a new language can also turn the layout direction around.
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

QCoro::Task<> AdminAdCampaignSheet::_save()
{
    // The sheet may be closed and deleted while the request runs; this pointer turns null then.
    QPointer self(this);
    _fee->setError({});
    // Stays unset for an empty field, which differs from a typed "0": that is sent as a fee of 0.
    std::optional<qint64> fee;
    if (!_fee->text().trimmed().isEmpty()) {
        const WholeNumber read = parseWholeNumber(_fee->text(), { .min = 0 });
        if (!read) {
            _fee->setError(AppLocalizations(_locale).t(u"admin_fee_invalid"_s));
            co_return;
        }
        fee = read.value;
    }
    // The entries are copied at the moment of saving, so edits made during the request do not
    // alter it. The switch counts only with an approved status: left on under "rejected", it is
    // sent as false.
    const auto review = [this, id = _campaign.id, status = _status, notes = _notes->text().trimmed(),
                         active = _active->isChecked() && reviewstatus::isApproved(_status), fee] {
        return read<AdminProvider>().reviewAdCampaign(id, status, notes, active, fee);
    };
    const bool saved = co_await _saving->run(review);
    // The pointer is tested first, as no member may be touched once the sheet is gone. A save that
    // failed leaves the sheet open.
    if (!self || !saved)
        co_return;
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}
