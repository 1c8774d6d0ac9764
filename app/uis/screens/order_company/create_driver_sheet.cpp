/*
 * Collects the details of a new driver account and sends them through LogisticsProvider. build()
 * lays out the fields, rebuild() sets their labels, and the save button starts _save(). That
 * coroutine trims the input, checks the required fields and then the phone number, runs the
 * request through the GuardedAction, and completes the overlay with true on success. Each failed
 * check ends it before anything is sent.
 */
#include "uis/screens/order_company/create_driver_sheet.h"

#include "providers/locale_provider.h"
#include "providers/logistics_provider.h"
#include "providers/theme_provider.h"
#include "toolkit/guarded_action.h"
#include "toolkit/modal_overlay.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/password_field.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/helpers/phone_number.h"
#include "utils/localization/app_localizations.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CreateDriverSheet::CreateDriverSheet(QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"createDriverSheet"_s);
}

void CreateDriverSheet::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(appspacing::xl, 0, appspacing::xl, appspacing::xl);
    layout->setSpacing(appspacing::lg);

    _title = themedlabel::create(TextRole::titleLarge, u"createDriverTitle"_s, this, Tone::text, QFont::Bold);
    layout->addWidget(_title);

    // Adds each field to the layout as it is made, so the order of the calls is the order on the
    // page. The password field has its own type and is therefore added by hand between them.
    const auto field = [&](const QString &name, AppTextField::Options options) {
        auto *made = new AppTextField(std::move(options), this);
        made->setObjectName(name);
        layout->addWidget(made);
        return made;
    };
    _fullName = field(u"createDriverName"_s, { .inputAction = AppTextField::InputAction::next });
    _phone = field(u"createDriverPhone"_s,
                   { .keyboardType = AppTextField::KeyboardType::phone,
                     .inputAction = AppTextField::InputAction::next });
    _password = new PasswordField({ .inputAction = AppTextField::InputAction::next }, this);
    _password->setObjectName(u"createDriverPassword"_s);
    _password->toggleButton()->setObjectName(u"createDriverPasswordToggle"_s);
    layout->addWidget(_password);
    _vehicle = field(u"createDriverVehicle"_s, { .inputAction = AppTextField::InputAction::next });
    _area = field(u"createDriverArea"_s, { .inputAction = AppTextField::InputAction::done });

    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"createDriverSave"_s);
    layout->addWidget(_saveButton);
    // The guard is given the button, so the button must be made first. Its running signal drives
    // the loading look, both when a request starts and when it ends.
    _saving = new GuardedAction(this, _saveButton);
    connect(_saving, &GuardedAction::runningChanged, this,
            [this](bool running) { _saveButton->setLoading(running); });
}

void CreateDriverSheet::rebuild()
{
    watch<ThemeProvider>();
    watch<LocaleProvider>();
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(u"admin_add_driver"_s));
    _fullName->setLabel(texts.t(u"full_name"_s));
    _phone->setLabel(texts.t(u"phone_number"_s));
    _password->setLabel(texts.t(u"password"_s));
    _vehicle->setLabel(texts.t(u"admin_vehicle_type"_s));
    _area->setLabel(texts.t(u"admin_service_area"_s));
    _saveButton->setLabel(texts.t(u"save"_s));
}

QCoro::Task<> CreateDriverSheet::_save()
{
    // Turns null if the sheet is destroyed while the request is awaited; the check after the await
    // depends on it.
    QPointer self(this);
    const QString fullName = _fullName->text().trimmed();
    const QString phoneText = _phone->text().trimmed();
    // Trimmed as sign-in trims it: a driver made with a blank at either end could
    // otherwise never sign in.
    const QString password = _password->text().trimmed();
    const QString vehicle = _vehicle->text().trimmed();
    const QString area = _area->text().trimmed();
    // The service area is not tested, so it may be sent empty. A phone of only spaces is caught
    // here, since the texts are already trimmed.
    if (fullName.isEmpty() || phoneText.isEmpty() || password.isEmpty() || vehicle.isEmpty()) {
        showMessage(AppLocalizations::of(this).t(u"driver_fields_required"_s), { .error = true });
        co_return;
    }
    // The driver signs in with this number, and sign-in takes only an Iraqi mobile number:
    // anything else would make an account nobody can use.
    const std::optional<QString> phone = normalizeIraqiPhoneNumber(phoneText);
    // The number is normalised first and the result is tested for being a mobile number; phone is
    // only dereferenced when it has a value.
    if (!phone || !isIraqiMobileNumber(*phone)) {
        _phone->setError(AppLocalizations::of(this).t(u"enter_valid_iraqi_phone"_s));
        co_return;
    }
    // Clears the error that an earlier try may have left on the field.
    _phone->setError({});
    // The captured copies keep the values as they were checked, even if a field is edited during
    // the request. All five arguments are strings, so a swapped pair would still compile: the area
    // goes before the vehicle.
    const auto create = [this, fullName, password, phone = *phone, area, vehicle] {
        return read<LogisticsProvider>().createOrderCompanyDriver(fullName, password, phone, area, vehicle);
    };
    const bool saved = co_await _saving->run(create);
    if (!self || !saved)
        co_return;
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}
