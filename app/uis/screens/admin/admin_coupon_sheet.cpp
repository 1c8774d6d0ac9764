/*
 * Builds the coupon form once, renews its texts and field visibility on rebuild, and on save turns
 * the typed texts into numbers before calling AdminProvider. The value of the drop-down decides
 * which discount field shows, which text is checked and which discount is sent, so rebuild() and
 * _save() both ask _type() instead of keeping a copy. Whether _coupon is set separates an update
 * from a creation. The request runs inside _saving, and both its running state and a newly chosen
 * type lead back to rebuild() through markNeedsRebuild().
 */
#include "uis/screens/admin/admin_coupon_sheet.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/whole_number.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString fixedType = u"fixed"_s;
const QString percentageType = u"percentage"_s;

// A missing number becomes an empty field, not "0", so _save() still sees it as left empty; 1250
// becomes "1250", without grouping marks.
QString digits(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

} // namespace

AdminCouponSheet::AdminCouponSheet(std::optional<AdminCouponModel> coupon, QString locale, QWidget *parent)
    : Screen(parent)
    , _coupon(std::move(coupon))
    , _locale(std::move(locale))
{
    setObjectName(u"adminCouponSheet"_s);
}

// The stored word for the type, not its translated label, so the comparisons with fixedType and
// percentageType do not depend on the language.
QString AdminCouponSheet::_type() const
{
    return _kind->value().toString();
}

void AdminCouponSheet::build()
{
    QVBoxLayout *column = adminSheetColumn(this);
    _title = themedlabel::create(TextRole::titleLarge, u"adminCouponSheetTitle"_s, this, Tone::text);
    column->addWidget(_title);

    // Adds each field at the bottom of the column, so the order of the calls is the order on
    // screen. numeric only picks the keyboard; the check of the text is in _save().
    const auto field = [this, column](const QString &name, bool numeric) {
        AppTextField::Options options;
        if (numeric)
            options.keyboardType = AppTextField::KeyboardType::number;
        auto *input = new AppTextField(options, this);
        input->setObjectName(name);
        column->addWidget(input);
        return input;
    };
    _code = field(u"adminCouponSheetCode"_s, false);
    _kind = new DropDown(this);
    _kind->setObjectName(u"adminCouponSheetType"_s);
    column->addWidget(_kind);
    connect(_kind, &DropDown::valueChosen, this, [this] { markNeedsRebuild(); });
    _amount = field(u"adminCouponSheetAmount"_s, true);
    _percentage = field(u"adminCouponSheetPercentage"_s, true);
    _minOrder = field(u"adminCouponSheetMinOrder"_s, true);
    _active = new SwitchRow(this);
    _active->setObjectName(u"adminCouponSheetActive"_s);
    column->addWidget(_active);

    // Both discount fields are filled whatever the type, so a stored number is there when its type
    // is chosen; on save only the chosen type's text is parsed.
    if (_coupon) {
        _code->setText(_coupon->code);
        _kind->setValue(_coupon->discountType);
        _amount->setText(digits(_coupon->amountMinor));
        _percentage->setText(digits(_coupon->percentageBps));
        _minOrder->setText(QString::number(_coupon->minOrderMinor));
        _active->setChecked(_coupon->isActive);
    } else {
        _kind->setValue(fixedType);
        _minOrder->setText(u"0"_s);
        _active->setChecked(true);
    }

    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"adminCouponSheetSave"_s);
    column->addWidget(_saveButton);
    _saving = new GuardedAction(this, _saveButton);
    // The loading look of the button is set in rebuild(), so the start and the end of a request
    // must ask for one.
    connect(_saving, &GuardedAction::runningChanged, this, [this] { markNeedsRebuild(); });
}

void AdminCouponSheet::rebuild()
{
    _locale = watch<LocaleProvider>().locale(); // a switch of language while open too
    const AppLocalizations texts(_locale);
    _title->setText(texts.t(_coupon ? u"admin_edit_coupon"_s : u"admin_add_coupon"_s));
    _code->setLabel(texts.t(u"admin_coupon_code"_s));
    _kind->setLabel(texts.t(u"admin_discount_type"_s));
    _kind->setItems({ { fixedType, texts.t(u"discount_type_fixed"_s) },
                      { percentageType, texts.t(u"discount_type_percentage"_s) } });
    // For a percentage coupon fixed is false and known is true; for an unknown type both are
    // false, so the percentage field shows but takes no typing.
    const bool fixed = _type() == fixedType;
    const bool known = fixed || _type() == percentageType;
    _amount->setVisible(fixed);
    _percentage->setVisible(!fixed);
    // A type the form does not know keeps its stored discount: shown, not edited.
    _percentage->setReadOnly(!known);
    _amount->setLabel(texts.t(u"admin_amount_minor"_s));
    _percentage->setLabel(texts.t(u"admin_percentage_bps"_s));
    _minOrder->setLabel(texts.t(u"admin_min_order_minor"_s));
    _active->setTitle(texts.t(u"admin_active"_s));
    _saveButton->setLabel(texts.t(u"save"_s));
    _saveButton->setLoading(_saving->isRunning());
    for (QLabel *label : findChildren<QLabel *>())
        themedlabel::alignToStart(label, layoutDirection());
}

// All the numbers are checked before the early return, so one press marks every wrong field
// together. The inputs are copied into locals before the await, so what is sent is what the form
// held at the press.
QCoro::Task<> AdminCouponSheet::_save()
{
    QPointer self(this);
    const AppLocalizations texts(_locale);
    const QString type = _type();
    const bool fixed = type == fixedType;
    const bool percentage = type == percentageType;
    // Clears the hidden field too, so an error from before a switch of type does not come back
    // with it.
    for (AppTextField *input : { _amount, _percentage, _minOrder })
        input->setError({});

    // A discount left empty goes to the server, which decides; one typed wrong stops here.
    std::optional<qint64> amount;
    std::optional<qint64> bps;
    bool valid = true;
    if (fixed && !_amount->text().trimmed().isEmpty()) {
        const WholeNumber read = parseWholeNumber(_amount->text(), { .min = 1 });
        if (read)
            amount = read.value;
        else {
            _amount->setError(texts.t(u"admin_coupon_amount_invalid"_s));
            valid = false;
        }
    }
    if (percentage && !_percentage->text().trimmed().isEmpty()) {
        // The text is in basis points: 1250 means 12.50 %, 10000 is still accepted, and 10001
        // marks the field.
        const WholeNumber read = parseWholeNumber(_percentage->text(), { .min = 0, .max = 10000 });
        if (read)
            bps = read.value;
        else {
            _percentage->setError(texts.t(u"admin_coupon_percentage_invalid"_s));
            valid = false;
        }
    }
    qint64 minOrder = 0;
    if (!_minOrder->text().trimmed().isEmpty()) {
        const WholeNumber read = parseWholeNumber(_minOrder->text(), { .min = 0 });
        if (read)
            minOrder = *read.value;
        else {
            _minOrder->setError(texts.t(u"admin_coupon_min_order_invalid"_s));
            valid = false;
        }
    }
    if (!valid)
        co_return;

    const QString code = _code->text().trimmed();
    const bool active = _active->isChecked();
    // The branches only choose the call; it is made when _saving runs the function.
    std::function<QCoro::Task<>()> request;
    if (!_coupon) {
        request = [this, code, type, minOrder, active, amount, bps] {
            return read<AdminProvider>().createCoupon(code, type, minOrder, active, amount, bps);
        };
    } else {
        // An edit resets the other type's discount; an unknown type keeps both as stored.
        std::optional<qint64> sentAmount
            = fixed ? amount : (percentage ? std::optional<qint64>(0) : std::nullopt);
        // A fixed amount of 5000 sends 5000 and 0, a percentage of 1250 sends 0 and 1250, and an
        // unknown type sends no value for either.
        std::optional<qint64> sentBps = percentage ? bps : (fixed ? std::optional<qint64>(0) : std::nullopt);
        request = [this, id = _coupon->id, code, type, minOrder, active, sentAmount, sentBps] {
            return read<AdminProvider>().updateCoupon(id, code, type, minOrder, active, sentAmount, sentBps);
        };
    }
    // The sheet may be destroyed while this waits, so self is tested before any member is used
    // again. When saved is false the sheet stays open with its texts.
    const bool saved = co_await _saving->run(request);
    if (!self || !saved)
        co_return;
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}
