/*
 * Implements three form sheets: driver, delivery company and delivery zone. Each works on a new
 * record when its optional model is empty and edits the held one when it is set. build() lays out
 * the fields and fills them from the model; rebuild() follows the language and the running state.
 * _save() checks the fields, packs their values into a request on AdminProvider and runs it
 * through the sheet's GuardedAction, whose running changes ask for a rebuild and so drive the
 * buttons. Success completes the overlay with true; a failed check or request leaves the sheet
 * open.
 */
#include "uis/screens/admin/admin_logistics_sheets.h"

#include "providers/admin_provider.h"
#include "providers/locale_provider.h"
#include "toolkit/dialog.h"
#include "toolkit/drop_down.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/admin/admin_sheet_column.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/password_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/phone_number.h"
#include "utils/helpers/whole_number.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The title row of a form sheet: the title and a close button.
void titleRow(QWidget *sheet, QVBoxLayout *column, const QString &name, const QString &title,
              const AppLocalizations &texts)
{
    auto *row = new QHBoxLayout;
    QLabel *shown = themedlabel::create(TextRole::titleLarge, name + u"Title"_s, sheet, Tone::text);
    shown->setText(title);
    shown->setWordWrap(true);
    // The stretch gives the title the spare width, so a long one wraps while the close button
    // keeps its place at the top of the row.
    row->addWidget(shown, 1);
    auto *close = new QToolButton(sheet);
    close->setObjectName(name + u"Close"_s);
    close->setAutoRaise(true);
    close->setIconSize({ 22, 22 });
    close->setIcon(appicons::icon(u"close"_s, toneColor(Tone::muted)));
    close->setToolTip(texts.t(u"close"_s));
    // The button shows only an icon, so screen readers get their words from here.
    close->setAccessibleName(close->toolTip());
    // The overlay is looked up at the click, not at build time; without one the click does
    // nothing. With the sheet as context the connection ends with it, so the captured pointer
    // cannot outlive it.
    QObject::connect(close, &QToolButton::clicked, sheet, [sheet] {
        if (ModalOverlay *overlay = ModalOverlay::of(sheet))
            overlay->dismiss();
    });
    row->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(row);
}

// The caller passes the whole object name, prefix included, and keeps the returned pointer to read
// the text at save time.
AppTextField *field(QWidget *sheet, QVBoxLayout *column, const QString &name, const QString &label,
                    AppTextField::KeyboardType keyboard = AppTextField::KeyboardType::text)
{
    auto *input = new AppTextField({ .label = label, .keyboardType = keyboard }, sheet);
    input->setObjectName(name);
    column->addWidget(input);
    return input;
}

PasswordField *passwordField(QWidget *sheet, QVBoxLayout *column, const QString &name, const QString &label,
                             const QString &hint = {})
{
    auto *input = new PasswordField({ .label = label, .hint = hint, .obscure = true }, sheet);
    input->setObjectName(name);
    column->addWidget(input);
    return input;
}

// The guard of a form sheet's action: made with the sheet's first build, handed the new
// button when the sheet is made again in another language.
GuardedAction *formSheetGuard(Screen *sheet, GuardedAction *guard, QAbstractButton *button)
{
    // The signal is connected only here, once per guard, so a remade sheet does not collect a
    // second connection. The rebuild asked for at the end of a run is also what carries out a
    // language change held back meanwhile.
    if (!guard) {
        guard = new GuardedAction(sheet);
        QObject::connect(guard, &GuardedAction::runningChanged, sheet,
                         [sheet] { sheet->markNeedsRebuild(); });
    }
    guard->setButton(button);
    return guard;
}

// A phone number to send: in international form when it reads as an Iraqi number,
// else trimmed as typed.
QString phoneToSend(const QString &typed)
{
    // Any contact number is accepted, so one that does not normalize is passed on as typed, unlike
    // in loginPhone().
    const QString trimmed = typed.trimmed();
    return normalizeIraqiPhoneNumber(trimmed).value_or(trimmed);
}

// The number an account signs in with: only an Iraqi mobile number can, so anything
// else is none (the sign-in form would refuse it).
std::optional<QString> loginPhone(const QString &typed)
{
    // Two tests in a row: the text must normalize, and the normalized number must be a mobile one.
    // A number that passes only the first still gives none.
    const std::optional<QString> normalized = normalizeIraqiPhoneNumber(typed.trimmed());
    if (!normalized || !isIraqiMobileNumber(*normalized))
        return std::nullopt;
    return normalized;
}

} // namespace

// ---------------------------------------------------------------- driver

AdminDriverSheet::AdminDriverSheet(std::optional<AdminDriverModel> driver, QString locale, QWidget *parent)
    : Screen(parent)
    , _driver(std::move(driver))
    , _locale(std::move(locale))
    , _status(_driver ? _driver->status : u"available"_s)
{
    // The name is also the prefix of the parts' names: build() reads it back with objectName(), so
    // it has to be set before the first build. The field for the full name becomes
    // "adminDriverSheetName".
    setObjectName(u"adminDriverSheet"_s);
}

// The order here is the order of the drop-down's entries. These words, not their translated
// labels, are what _status holds and a save sends.
const QStringList &AdminDriverSheet::statuses()
{
    static const QStringList all { u"available"_s, u"busy"_s, u"offline"_s, u"suspended"_s, u"banned"_s };
    return all;
}

// Runs again when the language changes, so it assigns the field pointers anew. What has to outlive
// a remake, the chosen status and the guard, is kept in members.
void AdminDriverSheet::build()
{
    const AppLocalizations texts(_locale);
    const QString n = objectName();
    QVBoxLayout *column = adminSheetColumn(this);
    titleRow(this, column, n, texts.t(_driver ? u"admin_edit_driver"_s : u"admin_add_driver"_s), texts);
    _name = field(this, column, n + u"Name"_s, texts.t(u"full_name"_s));
    _loginPhone = field(this, column, n + u"LoginPhone"_s, texts.t(u"phone_number"_s),
                        AppTextField::KeyboardType::phone);
    // Stays null while editing; _save() reads it only under the same test of _driver.
    if (!_driver)
        _password = passwordField(this, column, n + u"Password"_s, texts.t(u"password"_s));
    _phone
        = field(this, column, n + u"Phone"_s, texts.t(u"support_phone"_s), AppTextField::KeyboardType::phone);
    _vehicle = field(this, column, n + u"Vehicle"_s, texts.t(u"admin_vehicle_type"_s));
    _area = field(this, column, n + u"Area"_s, texts.t(u"admin_service_area"_s));
    _statusField = new DropDown(this);
    _statusField->setObjectName(n + u"Status"_s);
    _statusField->setLabel(texts.t(u"admin_status"_s));
    QList<DropDown::Item> items;
    for (const QString &status : statuses())
        items.append({ status, texts.adminDriverStatusLabel(status) });
    _statusField->setItems(items);
    // Taken from _status and not from the driver, so a status picked before a language change is
    // still chosen in the remade sheet.
    _statusField->setValue(_status);
    // An empty choice is dropped, so _status keeps the last real status.
    connect(_statusField, &DropDown::valueChosen, this, [this](const QVariant &value) {
        if (!value.toString().isEmpty())
            _status = value.toString();
    });
    column->addWidget(_statusField);
    if (_driver) {
        _name->setText(_driver->fullName);
        // The account's login is not changed here (a save does not send it): shown, not edited.
        _loginPhone->setText(_driver->loginPhoneNumber);
        _loginPhone->setReadOnly(true);
        _phone->setText(_driver->phone);
        _vehicle->setText(_driver->vehicleType);
        _area->setText(_driver->serviceArea);
    }
    _saveButton = new PrimaryButton(
        texts.t(u"save"_s), [this] { detach(_save()); }, this);
    _saveButton->setObjectName(n + u"Save"_s);
    column->addWidget(_saveButton);
    _saving = formSheetGuard(this, _saving, _saveButton);
    themedlabel::alignAllToStart(this);
}

void AdminDriverSheet::rebuild()
{
    // Made in one language: a new one makes the sheet again, after a running save.
    const QString language = watch<LocaleProvider>().locale();
    // A remake during a save would replace the button the guard is working with. _locale is left
    // as it was, so the rebuild at the end of the run sees the difference again and remakes the
    // sheet then.
    if (language != _locale && !_saving->isRunning()) {
        _locale = language;
        remakeAdminSheet(this, [this] { build(); });
    }
    // Comes after a possible remake, so it acts on the button now in the sheet.
    _saveButton->setLoading(_saving->isRunning());
}

QCoro::Task<> AdminDriverSheet::_save()
{
    // The sheet can be destroyed while the request runs. The pointer then turns null, and after
    // the await it is tested before any member is used.
    QPointer self(this);
    const AppLocalizations texts(_locale);
    _loginPhone->setError({});
    // Values are read before the await and copied into the request, so later typing does not
    // change what is sent.
    const QString name = _name->text().trimmed();
    const QString phone = phoneToSend(_phone->text());
    const QString area = _area->text().trimmed();
    const QString vehicle = _vehicle->text().trimmed();
    const QString status = _status;
    std::function<QCoro::Task<>()> request;
    if (!_driver) {
        // Trimmed before the test, so a password of spaces alone counts as missing.
        const QString password = _password->text().trimmed();
        if (password.isEmpty()) {
            showMessage(texts.t(u"admin_password_required"_s), { .error = true });
            co_return;
        }
        // A login phone the sign-in form refuses would make an account nobody can use.
        const std::optional<QString> login = loginPhone(_loginPhone->text());
        if (!login) {
            _loginPhone->setError(texts.t(u"enter_valid_iraqi_phone"_s));
            co_return;
        }
        // The lambda holds copies and reaches the provider only when called. It lives in this
        // coroutine's frame until the await ends, and the copies with it.
        request = [this, login = *login, password, name, vehicle, phone, status, area] {
            return read<AdminProvider>().createDriver(login, password, name, vehicle, phone, status, area);
        };
    } else {
        request = [this, id = _driver->id, name, vehicle, status, phone, area] {
            return read<AdminProvider>().updateDriver(id, name, vehicle, status, phone, area);
        };
    }
    const bool saved = co_await _saving->run(request);
    if (!self || !saved)
        co_return;
    // The value true sets a save apart from the close button, which dismisses the overlay without
    // a result.
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}

// ---------------------------------------------------------------- order company

AdminOrderCompanySheet::AdminOrderCompanySheet(std::optional<AdminOrderCompanyModel> company, QString locale,
                                               QWidget *parent)
    : Screen(parent)
    , _company(std::move(company))
    , _locale(std::move(locale))
{
    setObjectName(u"adminOrderCompanySheet"_s);
}

// Delete and its guard are made only for an existing company. For a new one both pointers stay
// null, which the null tests in rebuild() and _save() allow for.
void AdminOrderCompanySheet::build()
{
    const AppLocalizations texts(_locale);
    const QString n = objectName();
    QVBoxLayout *column = adminSheetColumn(this);
    titleRow(this, column, n,
             texts.t(_company ? u"admin_edit_order_company"_s : u"admin_add_order_company"_s), texts);
    _owner = field(this, column, n + u"Owner"_s, texts.t(u"owner_name"_s));
    _loginPhone = field(this, column, n + u"LoginPhone"_s, texts.t(u"owner_login_phone"_s),
                        AppTextField::KeyboardType::phone);
    // One field serves both cases: needed for a new company, optional in an edit, where the hint
    // says so.
    _password = passwordField(this, column, n + u"Password"_s, texts.t(u"password"_s),
                              _company ? texts.t(u"admin_password_keep_hint"_s) : QString());
    _name = field(this, column, n + u"Name"_s, texts.t(u"company_name"_s));
    _phone
        = field(this, column, n + u"Phone"_s, texts.t(u"support_phone"_s), AppTextField::KeyboardType::phone);
    _area = field(this, column, n + u"Area"_s, texts.t(u"admin_service_area"_s));
    _active = new SwitchRow(this);
    _active->setObjectName(n + u"Active"_s);
    _active->setTitle(texts.t(u"active"_s));
    // A new company starts active.
    _active->setChecked(_company ? _company->isActive : true);
    column->addWidget(_active);
    if (_company) {
        _owner->setText(_company->ownerName);
        _loginPhone->setText(_company->ownerPhoneNumber);
        // Shown but not editable: the update request does not carry the login phone.
        _loginPhone->setReadOnly(true);
        _name->setText(_company->name);
        _phone->setText(_company->phone);
        _area->setText(_company->serviceArea);
    }
    _saveButton = new PrimaryButton(
        texts.t(u"save"_s), [this] { detach(_save()); }, this);
    _saveButton->setObjectName(n + u"Save"_s);
    column->addWidget(_saveButton);
    _saving = formSheetGuard(this, _saving, _saveButton);
    if (_company) {
        _deleteButton = new QPushButton(texts.t(u"delete"_s), this);
        _deleteButton->setObjectName(n + u"Delete"_s);
        _deleteButton->setProperty("buttonStyle", u"dangerOutlined"_s);
        connect(_deleteButton, &QPushButton::clicked, this, [this] { detach(_delete()); });
        column->addWidget(_deleteButton);
        _deleting = formSheetGuard(this, _deleting, _deleteButton);
    }
    themedlabel::alignAllToStart(this);
}

void AdminOrderCompanySheet::rebuild()
{
    // Made in one language: a new one makes the sheet again, after a running action.
    const QString language = watch<LocaleProvider>().locale();
    // Either action holds the remake back until it ends. _deleting is null for a new company, so
    // it is tested before it is asked.
    if (language != _locale && !_saving->isRunning() && !(_deleting && _deleting->isRunning())) {
        _locale = language;
        // The old button does not survive the remake, so the pointer is cleared first; build()
        // sets it again when a company is being edited.
        _deleteButton = nullptr;
        remakeAdminSheet(this, [this] { build(); });
    }
    const bool deleting = _deleting && _deleting->isRunning();
    _saveButton->setLoading(_saving->isRunning());
    // The buttons lock each other: a deletion disables Save, and a save disables Delete, so clicks
    // cannot start both.
    _saveButton->setEnabled(!deleting);
    if (_deleteButton)
        _deleteButton->setEnabled(!deleting && !_saving->isRunning());
}

QCoro::Task<> AdminOrderCompanySheet::_save()
{
    QPointer self(this);
    const AppLocalizations texts(_locale);
    _loginPhone->setError({});
    const QString owner = _owner->text().trimmed();
    const QString loginText = _loginPhone->text().trimmed();
    const QString password = _password->text().trimmed();
    const QString name = _name->text().trimmed();
    const QString phoneText = _phone->text().trimmed();
    const QString area = _area->text().trimmed();
    const bool active = _active->isChecked();
    // The login phone and password are demanded only for a new company. An edit with an empty
    // password passes this test, and one without a contact phone does not.
    if (owner.isEmpty() || name.isEmpty() || phoneText.isEmpty()
        || (!_company && (loginText.isEmpty() || password.isEmpty()))) {
        showMessage(texts.t(u"company_fields_required"_s), { .error = true });
        co_return;
    }
    const QString phone = phoneToSend(phoneText);
    std::function<QCoro::Task<>()> request;
    if (!_company) {
        // A login phone the sign-in form refuses would make an account nobody can use.
        const std::optional<QString> login = loginPhone(loginText);
        if (!login) {
            _loginPhone->setError(texts.t(u"enter_valid_iraqi_phone"_s));
            co_return;
        }
        request = [this, login = *login, password, owner, name, phone, area, active] {
            return read<AdminProvider>().createOrderCompany(login, password, owner, name, phone, area,
                                                            active);
        };
    } else {
        // An empty password keeps the stored one.
        request = [this, id = _company->id, password, owner, name, phone, area, active] {
            return read<AdminProvider>().updateOrderCompany(id, password, owner, name, phone, area, active);
        };
    }
    // Tested just before the run: while a deletion is under way the save is given up without a
    // message.
    if (_deleting && _deleting->isRunning())
        co_return;
    const bool saved = co_await _saving->run(request);
    if (!self || !saved)
        co_return;
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}

QCoro::Task<> AdminOrderCompanySheet::_delete()
{
    QPointer self(this);
    // The test of _company comes first because without one _deleting is null and the last test
    // would dereference it.
    if (!_company || _saving->isRunning() || _deleting->isRunning())
        co_return;
    // It removes an account and its drivers' links: asked first, as a driver's deletion is.
    const AppLocalizations texts(_locale);
    Dialog::ConfirmOptions question;
    question.title = texts.t(u"delete_order_company"_s);
    question.message = texts.t(u"confirm_delete_order_company_message"_s);
    question.yesText = texts.t(u"delete"_s);
    question.noText = texts.t(u"cancel"_s);
    question.destructive = true;
    question.objectName = u"adminOrderCompanyDeleteConfirm"_s;
    const Confirmation answer = co_await Dialog::confirm(this, std::move(question));
    // The question can stay open for a while, so the sheet and both guards are tested again. Any
    // answer but yes leaves the company alone.
    if (!self || answer != Confirmation::yes || _saving->isRunning() || _deleting->isRunning())
        co_return;
    const auto request = [this, id = _company->id] { return read<AdminProvider>().deleteOrderCompany(id); };
    const bool deleted = co_await _deleting->run(request);
    if (!self || !deleted)
        co_return;
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}

// ---------------------------------------------------------------- delivery zone

AdminZoneSheet::AdminZoneSheet(std::optional<AdminDeliveryZoneModel> zone, QString locale, QWidget *parent)
    : Screen(parent)
    , _zone(std::move(zone))
    , _locale(std::move(locale))
{
    setObjectName(u"adminZoneSheet"_s);
}

void AdminZoneSheet::build()
{
    const AppLocalizations texts(_locale);
    const QString n = objectName();
    QVBoxLayout *column = adminSheetColumn(this);
    titleRow(this, column, n, texts.t(_zone ? u"admin_edit_zone"_s : u"admin_add_zone"_s), texts);
    _city = field(this, column, n + u"City"_s, texts.t(u"city"_s));
    _district = field(this, column, n + u"District"_s, texts.t(u"district"_s));
    _baseFee = field(this, column, n + u"BaseFee"_s, texts.t(u"admin_base_fee"_s),
                     AppTextField::KeyboardType::number);
    _distanceFee = field(this, column, n + u"DistanceFee"_s, texts.t(u"admin_distance_fee"_s),
                         AppTextField::KeyboardType::number);
    _days = field(this, column, n + u"Days"_s, texts.t(u"admin_estimated_days"_s),
                  AppTextField::KeyboardType::number);
    _active = new SwitchRow(this);
    _active->setObjectName(n + u"Active"_s);
    _active->setTitle(texts.t(u"admin_active"_s));
    column->addWidget(_active);
    if (_zone) {
        _city->setText(_zone->city);
        _district->setText(_zone->district);
        // Minor units are shown as plain digits without grouping, so an untouched amount parses
        // back to itself: 5000 shows as "5000", while "5,000" would be refused on save.
        _baseFee->setText(QString::number(_zone->baseFeeMinor));
        // No fee leaves the field empty, which _save() reads back as none. A stored fee of 0 shows
        // as "0" and stays 0.
        if (_zone->feePerDistanceMinor)
            _distanceFee->setText(QString::number(*_zone->feePerDistanceMinor));
        _days->setText(QString::number(_zone->estimatedDays));
        _active->setChecked(_zone->isActive);
    } else {
        // Shows the same value _save() takes for an empty field. The base fee is left empty and
        // counts as 0.
        _days->setText(u"1"_s);
        _active->setChecked(true);
    }
    _saveButton = new PrimaryButton(
        texts.t(u"save"_s), [this] { detach(_save()); }, this);
    _saveButton->setObjectName(n + u"Save"_s);
    column->addWidget(_saveButton);
    _saving = formSheetGuard(this, _saving, _saveButton);
    themedlabel::alignAllToStart(this);
}

void AdminZoneSheet::rebuild()
{
    // Made in one language: a new one makes the sheet again, after a running save.
    const QString language = watch<LocaleProvider>().locale();
    // As in the driver sheet, _locale changes only with the remake, so a switch during a save is
    // made up for afterwards.
    if (language != _locale && !_saving->isRunning()) {
        _locale = language;
        remakeAdminSheet(this, [this] { build(); });
    }
    _saveButton->setLoading(_saving->isRunning());
}

QCoro::Task<> AdminZoneSheet::_save()
{
    QPointer self(this);
    const AppLocalizations texts(_locale);
    // An empty field takes its default; a number typed wrong is never read as one.
    bool valid = true;
    // Reads one field: "" gives the default passed in, "12" gives 12, and "12.5" marks the field
    // and clears valid. The old error is removed first, so a corrected field loses its mark.
    const auto number = [&](AppTextField *input, std::optional<qint64> empty) -> std::optional<qint64> {
        input->setError({});
        if (input->text().trimmed().isEmpty())
            return empty;
        const WholeNumber read = parseWholeNumber(input->text(), { .min = 0 });
        if (!read) {
            input->setError(texts.t(u"enter_valid_number"_s));
            valid = false;
        }
        return read.value;
    };
    // The three fields are parsed before valid is looked at, so all wrong ones are marked at one
    // press of Save.
    const std::optional<qint64> baseFee = number(_baseFee, 0);
    const std::optional<qint64> distanceFee = number(_distanceFee, std::nullopt);
    const std::optional<qint64> days = number(_days, 1);
    if (!valid)
        co_return;
    const QString city = _city->text().trimmed();
    const QString district = _district->text().trimmed();
    const bool active = _active->isChecked();
    std::function<QCoro::Task<>()> request;
    if (!_zone) {
        // Dereferencing is sound here: past the test of valid both hold a number, 0 and 1 when
        // left empty. The distance fee stays optional, as it may be none.
        request = [this, city, district, base = *baseFee, days = *days, active, distanceFee] {
            return read<AdminProvider>().createDeliveryZone(city, district, base, days, active, distanceFee);
        };
    } else {
        // An emptied distance fee goes as null and removes the stored one.
        request = [this, id = _zone->id, city, district, base = *baseFee, days = *days, active, distanceFee] {
            return read<AdminProvider>().updateDeliveryZone(id, city, district, base, days, active,
                                                            distanceFee);
        };
    }
    const bool saved = co_await _saving->run(request);
    if (!self || !saved)
        co_return;
    if (ModalOverlay *sheet = ModalOverlay::of(this))
        sheet->complete(true);
}
