/*
 * Lets an administrator edit a copy of one merchant's record and sends the result to the server in
 * one request. The widgets are made once in build(), which also puts the record's values into the
 * inputs; rebuild() then writes the texts, and runs again after a language change, a tap on the
 * payout switch or a change in the running state of the save. From then on the inputs themselves
 * hold the pending decision, and _merchant keeps the values the sheet was opened with. _save()
 * reads the inputs and closes the surrounding overlay on success.
 */
#include "uis/screens/admin/admin_merchant_sheet.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "services/platform/url_launcher.h"
#include "toolkit/drop_down.h"
#include "toolkit/flow_layout.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/pill.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/document_link.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/bidi_controls.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each string is both the value sent to the server and the source of its translation key, so a new
// entry also needs a matching "status_" text. The lists' order is the order of the choices.
const QStringList statusValues { u"pending"_s, u"approved"_s, u"rejected"_s, u"suspended"_s };
const QStringList kycValues { u"pending"_s, u"approved"_s, u"rejected"_s };

// Gives the translation key of a status or review value: "approved" becomes "status_approved",
// while "pending" has a key of its own, "status_pending_generic".
QString statusKey(const QString &value)
{
    return value == u"pending" ? u"status_pending_generic"_s : u"status_"_s + value;
}

} // namespace

AdminMerchantSheet::AdminMerchantSheet(AdminMerchantModel merchant, QString locale, QWidget *parent)
    : Screen(parent)
    , _merchant(std::move(merchant))
    , _locale(std::move(locale))
{
    setObjectName(u"adminMerchantSheet"_s);
}

// Input values are set here and not in rebuild(): a rebuild while the sheet is open would
// otherwise overwrite what the administrator has already changed.
void AdminMerchantSheet::build()
{
    QVBoxLayout *column = adminSheetColumn(this);

    _title = themedlabel::create(TextRole::titleLarge, u"adminMerchantSheetTitle"_s, this, Tone::text);
    _owner = themedlabel::create(TextRole::bodyMedium, u"adminMerchantSheetOwner"_s, this, Tone::muted);
    _legalName
        = themedlabel::create(TextRole::bodyMedium, u"adminMerchantSheetLegalName"_s, this, Tone::text);
    _payout = themedlabel::create(TextRole::bodyMedium, u"adminMerchantSheetPayout"_s, this, Tone::text);
    column->addWidget(_title);
    column->addWidget(_owner);
    column->addWidget(_legalName);
    column->addWidget(_payout);

    column->addWidget(_buildDocumentChips());

    _status = new DropDown(this);
    _status->setObjectName(u"adminMerchantSheetStatus"_s);
    _status->setValue(_merchant.status);
    column->addWidget(_status);
    _kyc = new DropDown(this);
    _kyc->setObjectName(u"adminMerchantSheetKyc"_s);
    // A merchant without a recorded review starts at "pending", and that is what a save sends if
    // nothing else is picked.
    _kyc->setValue(_merchant.kycReviewStatus.isEmpty() ? u"pending"_s : _merchant.kycReviewStatus);
    column->addWidget(_kyc);

    AppTextField::Options notes;
    notes.maxLines = 3;
    notes.minLines = 3;
    _notes = new AppTextField(notes, this);
    _notes->setObjectName(u"adminMerchantSheetNotes"_s);
    _notes->setText(_merchant.kycReviewNotes);
    column->addWidget(_notes);

    _payoutVerified = new SwitchRow(this);
    _payoutVerified->setObjectName(u"adminMerchantSheetPayoutVerified"_s);
    _payoutVerified->setChecked(_merchant.payoutVerified);
    // Without a payout method there is nothing to verify: the recorded value stays.
    _payoutVerified->setEnabled(!_merchant.payoutMethod.isEmpty());
    // The row's subtitle depends on its checked state and is written in rebuild(), so a tap has to
    // ask for one.
    connect(_payoutVerified, &SwitchRow::clicked, this, [this] { markNeedsRebuild(); });
    column->addWidget(_payoutVerified);

    _permissions
        = themedlabel::create(TextRole::titleMedium, u"adminMerchantSheetPermissions"_s, this, Tone::text);
    column->addWidget(_permissions);
    _canAddProduct = _permissionRow(column, u"adminMerchantSheetCanAddProduct"_s, _merchant.canAddProduct);
    _canChat = _permissionRow(column, u"adminMerchantSheetCanChat"_s, _merchant.canChatWithCustomer);
    _canSellOnDebt = _permissionRow(column, u"adminMerchantSheetCanSellOnDebt"_s, _merchant.canSellOnDebt);

    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminMerchantSheetSave"_s);
    column->addWidget(_saveButton);
    // Needs the finished save button, so it comes after it. Its running state drives the button's
    // loading look through rebuild().
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

// A chip a document; a tap opens one that was uploaded.
QWidget *AdminMerchantSheet::_buildDocumentChips()
{
    auto *docs = new QWidget(this);
    auto *flow = new FlowLayout(docs, appspacing::sm, appspacing::sm);
    flow->setContentsMargins(0, 0, 0, 0);
    // The order front, back, license must match docKeys in rebuild(), which labels the chips by
    // their index in _docs.
    const std::array<std::pair<QString, QString>, 3> documents { {
        { u"front"_s, _merchant.kycDocumentFront },
        { u"back"_s, _merchant.kycDocumentBack },
        { u"license"_s, _merchant.kycBusinessLicense },
    } };
    for (const auto &[part, address] : documents) {
        auto *chip = new Pill({}, docs);
        chip->setObjectName(u"adminMerchantSheetDoc_"_s + part);
        chip->setPadding(QMargins(12, 6, 12, 6));
        chip->setTone(address.isEmpty() ? Tone::muted : Tone::accent);
        // An empty address leaves the chip without an action; only web addresses open.
        if (!address.isEmpty())
            chip->setOnTap([this, address] { detach(_open(address)); });
        flow->addWidget(chip);
        _docs.append(chip);
    }
    return docs;
}

// Adds one switch with its starting state; its title comes from rebuild(), and _save() reads the
// returned row.
SwitchRow *AdminMerchantSheet::_permissionRow(QVBoxLayout *column, const QString &name, bool on)
{
    auto *row = new SwitchRow(this);
    row->setObjectName(name);
    row->setChecked(on);
    column->addWidget(row);
    return row;
}

void AdminMerchantSheet::rebuild()
{
    // Replaces the locale given to the constructor.
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(_merchant.displayName());
    // The phone number is isolated as left-to-right so that its digits and plus sign keep their
    // order inside a right-to-left line.
    _owner->setText(_merchant.ownerName + u" • "_s + themedlabel::isolatedLtr(_merchant.ownerPhoneNumber));
    _legalName->setVisible(!_merchant.kycLegalName.isEmpty());
    _legalName->setText(bidicontrols::labelled(texts.t(u"legal_name"_s), _merchant.kycLegalName));
    _payout->setVisible(!_merchant.payoutMethod.isEmpty());
    // Shows the recorded verification, not the switch below: flipping the switch changes its
    // subtitle, while this line stays as it was.
    _payout->setText(texts.t(u"payout_method"_s) + u": "_s + texts.payoutMethodLabel(_merchant.payoutMethod)
                     + u" ("_s + texts.t(_merchant.payoutVerified ? u"verified"_s : u"not_verified"_s)
                     + u")"_s);
    const std::array<QString, 3> docKeys { u"id_front"_s, u"id_back"_s, u"license"_s };
    for (int i = 0; i < 3; ++i)
        _docs.at(i)->setText(texts.t(docKeys.at(size_t(i))));

    // The items are made anew for the current language; only their labels differ, the values
    // behind them stay the same.
    QList<DropDown::Item> statuses;
    for (const QString &value : statusValues)
        statuses.append({ value, texts.t(statusKey(value)) });
    _status->setLabel(texts.t(u"merchant_status"_s));
    _status->setItems(statuses);
    QList<DropDown::Item> reviews;
    for (const QString &value : kycValues)
        reviews.append({ value, texts.t(statusKey(value)) });
    _kyc->setLabel(texts.t(u"kyc_review_status"_s));
    _kyc->setItems(reviews);
    _notes->setLabel(texts.t(u"review_notes"_s));

    _payoutVerified->setTitle(texts.t(u"admin_payout_verified"_s));
    _payoutVerified->setSubtitle(texts.t(_payoutVerified->isChecked() ? u"verified"_s : u"not_verified"_s));
    _permissions->setText(texts.t(u"merchant_permissions"_s));
    _canAddProduct->setTitle(texts.t(u"can_add_product"_s));
    _canChat->setTitle(texts.t(u"can_chat_with_customer"_s));
    _canSellOnDebt->setTitle(texts.t(u"can_sell_on_debt"_s));
    _saveButton->setLabel(texts.t(u"save_moderation_decision"_s));
    _saveButton->setLoading(_saving->isRunning());
    // Runs last and covers nested labels too, so the alignment follows the current layout
    // direction after a language change.
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

QCoro::Task<> AdminMerchantSheet::_save()
{
    // The sheet can be destroyed while the request is awaited; this pointer then turns null,
    // whereas `this` would dangle.
    QPointer self(this);
    // The choices are copied before the first suspension, so later edits cannot alter the request.
    const auto update = [this, id = _merchant.id, status = _status->value().toString(),
                         kyc = _kyc->value().toString(), notes = _notes->text().trimmed(),
                         payout = _payoutVerified->isChecked(), add = _canAddProduct->isChecked(),
                         chat = _canChat->isChecked(), debt = _canSellOnDebt->isChecked()] {
        // The argument order differs from the capture order, and the three permissions are
        // neighbouring booleans: swapping two would still compile.
        return read<AdminProvider>().updateMerchant(id, status, kyc, add, chat, debt, notes, payout);
    };
    const bool saved = co_await _saving->run(update);
    // Tests the pointer before any member is touched. After an unsuccessful run the sheet stays
    // open with its inputs as they are.
    if (!self || !saved)
        co_return;
    // Outside an overlay there is nothing to close, and the method simply ends.
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}

// Takes the address by value so that the coroutine owns it across its suspension, independent of
// the caller's string.
QCoro::Task<> AdminMerchantSheet::_open(QString address)
{
    co_await documentlink::open(
        this, [this]() -> UrlLauncher & { return read<UrlLauncher>(); }, std::move(address));
}
