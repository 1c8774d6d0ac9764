/*
 * Edits a delivery address, or enters a new one when none is given. Typed text lives in the fields
 * themselves, while the map position, the default switch, the error and the saving state are
 * members that rebuild() carries over to the widgets. Code that changes such a member therefore
 * calls markNeedsRebuild() afterwards. Saving gathers both kinds into one AddressModel, hands it
 * to AuthProvider and closes the surrounding overlay once the address is stored.
 */
#include "uis/screens/customer/address_form_sheet.h"

#include "providers/address_list_reload_error.h"
#include "providers/auth_provider.h"
#include "services/network/error_text.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/navigator.h"
#include "uis/screens/customer/address_map_picker_screen.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_text_field.h"
#include "uis/widgets/common/error_box.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/tap_row.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AddressFormSheet::AddressFormSheet(std::optional<AddressModel> address, QWidget *parent)
    : Screen(parent)
    , _address(std::move(address))
{
    setObjectName(u"addressForm"_s);
    // The values without a text field of their own are copied here, so that edits do not touch
    // _address. For a new address both coordinates start out unset.
    if (_address) {
        _latitude = _address->latitude;
        _longitude = _address->longitude;
        _isDefault = _address->isDefault;
    }
}

void AddressFormSheet::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(appspacing::xl, appspacing::sm, appspacing::xl, appspacing::xl);
    layout->setSpacing(appspacing::md);

    _title = themedlabel::create(TextRole::titleLarge, u"addressFormTitle"_s, this, Tone::text);
    layout->addWidget(_title);
    _errorBox = new ErrorBox(this);
    _errorBox->setObjectName(u"addressFormError"_s);
    layout->addWidget(_errorBox);

    // The text is filled in here, once, and rebuild() sets only the labels; otherwise each rebuild
    // would overwrite what the user has typed.
    const auto field = [this](const QString &name, AppTextField::InputAction action, const QString &text) {
        auto *made = new AppTextField({ .inputAction = action }, this);
        made->setObjectName(name);
        made->setText(text);
        return made;
    };
    // A new address takes its texts from a default-made model, so both cases run through the same
    // code.
    const AddressModel prefill = _address.value_or(AddressModel {});
    _label = field(u"addressFormLabel"_s, AppTextField::InputAction::next, prefill.label);
    layout->addWidget(_label);
    _city = field(u"addressFormCity"_s, AppTextField::InputAction::next, prefill.city);
    layout->addWidget(_city);
    _district = field(u"addressFormDistrict"_s, AppTextField::InputAction::next, prefill.district);
    layout->addWidget(_district);
    auto *pair = new QHBoxLayout;
    pair->setSpacing(appspacing::md);
    _street = field(u"addressFormStreet"_s, AppTextField::InputAction::next, prefill.street);
    _building = field(u"addressFormBuilding"_s, AppTextField::InputAction::next, prefill.building);
    pair->addWidget(_street, 1);
    pair->addWidget(_building, 1);
    layout->addLayout(pair);
    _landmark = field(u"addressFormLandmark"_s, AppTextField::InputAction::next, prefill.landmark);
    layout->addWidget(_landmark);

    _map = new QPushButton(this);
    _map->setObjectName(u"addressFormMap"_s);
    _map->setProperty("buttonStyle", u"outlined"_s);
    _map->setCursor(Qt::PointingHandCursor);
    _map->setMinimumHeight(44);
    _map->setIcon(appicons::icon(u"place"_s, toneColor(Tone::accent)));
    connect(_map, &QPushButton::clicked, this, [this] { detach(_pickOnMap()); });
    layout->addWidget(_map);
    _coordinates = themedlabel::create(TextRole::bodySmall, u"addressFormCoordinates"_s, this, Tone::muted);
    layout->addWidget(_coordinates);

    _notes = field(u"addressFormNotes"_s, AppTextField::InputAction::done, prefill.deliveryNotes);
    layout->addWidget(_notes);
    _default = new SwitchRow(this);
    _default->setObjectName(u"addressFormDefault"_s);
    _default->switchButton()->setObjectName(u"addressFormDefaultSwitch"_s);
    // The member is what counts: the click flips it, and the rebuild then sets the switch to
    // match.
    connect(_default, &QAbstractButton::clicked, this, [this] {
        _isDefault = !_isDefault;
        markNeedsRebuild();
    });
    layout->addWidget(_default);

    _saveButton = new PrimaryButton(
        {}, [this] { detach(_save()); }, this);
    _saveButton->setObjectName(u"addressFormSave"_s);
    layout->addWidget(_saveButton);
}

void AddressFormSheet::rebuild()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.t(u"address_details"_s));
    themedlabel::alignToStart(_title, layoutDirection());
    _errorBox->setText(_error);
    _errorBox->setVisible(!_error.isEmpty());
    _label->setLabel(texts.t(u"address_label_hint"_s));
    _city->setLabel(texts.t(u"local_place"_s));
    _district->setLabel(texts.t(u"administrative_area"_s));
    _street->setLabel(texts.t(u"street"_s));
    _building->setLabel(texts.t(u"building"_s));
    _landmark->setLabel(texts.t(u"landmark"_s));
    // Half a position is no pin: both values must be there, which also permits dereferencing them
    // below.
    const bool pinned = _latitude && _longitude;
    _map->setText(texts.t(pinned ? u"pinned_on_map"_s : u"pick_on_map"_s));
    _coordinates->setVisible(pinned);
    if (pinned) {
        _coordinates->setText(texts.t(u"lat"_s) + u' ' + *_latitude + u" • "_s + texts.t(u"lng"_s) + u' '
                              + *_longitude);
        themedlabel::alignToStart(_coordinates, layoutDirection());
    }
    _notes->setLabel(texts.t(u"delivery_notes"_s));
    _default->setTitle(texts.t(u"set_as_default"_s));
    _default->setChecked(_isDefault);
    _saveButton->setLabel(texts.t(u"save_address"_s));
    _saveButton->setLoading(_saving);
}

// Checks the entries, saves, and then tells three outcomes apart: refused (the form stays open
// with the error), saved, and saved although the address list could not be reloaded. The last two
// both close the sheet.
QCoro::Task<> AddressFormSheet::_save()
{
    QPointer self(this);
    // A second press during a save ends here, so the address is not sent twice.
    if (_saving)
        co_return;
    AddressModel address;
    // An existing address keeps its id; a new one is sent with an empty id.
    address.id = _address ? _address->id : QString();
    address.label = _label->text().trimmed();
    address.city = _city->text().trimmed();
    address.district = _district->text().trimmed();
    address.street = _street->text().trimmed();
    address.building = _building->text().trimmed();
    address.landmark = _landmark->text().trimmed();
    address.latitude = _latitude;
    address.longitude = _longitude;
    address.isDefault = _isDefault;
    address.deliveryNotes = _notes->text().trimmed();
    // The values are already trimmed, so a label of blanks counts as missing. Building, landmark,
    // notes and the map position may be left out.
    if (address.label.isEmpty() || address.city.isEmpty() || address.district.isEmpty()
        || address.street.isEmpty()) {
        _error = AppLocalizations::of(this).t(u"address_required_fields"_s);
        markNeedsRebuild();
        co_return;
    }
    // Removes the message of an earlier attempt before the new one starts, so the box does not
    // show an outdated error while saving.
    _error.clear();
    _saving = true;
    markNeedsRebuild();

    QString failure;
    QString reloadFailure;
    try {
        // The handler for AddressListReloadError has to stay ahead of the general one, since the
        // first that matches is taken. It stands for a stored address; treating it as a refusal
        // would invite the user to save the same address again.
        co_await read<AuthProvider>().saveAddress(address);
    } catch (const AddressListReloadError &error) {
        reloadFailure = errorText(error.cause);
    } catch (const std::exception &error) {
        // A refused save is shown in the form's error box, next to the entries it is about.
        failure = errorText(error);
    }
    // The sheet may have been closed during the wait; its members must not be touched then.
    if (!self)
        co_return;
    // Only a refusal resets _saving. After a success it stays true, so no further save can start
    // while the sheet closes.
    if (!failure.isEmpty()) {
        _error = failure;
        _saving = false;
        markNeedsRebuild();
        co_return;
    }
    // Saved: the sheet closes, and a list that could not be reloaded is told apart.
    if (!reloadFailure.isEmpty())
        showMessage(reloadFailure, { .error = true });
    // Comes after the message has been shown, as completing the overlay ends the use of this
    // sheet. Outside an overlay there is nothing to complete.
    if (ModalOverlay *overlay = ModalOverlay::of(this))
        overlay->complete(true);
}

// Opens the map at the present position, if there is one, and waits for a choice. Leaving the map
// without one changes nothing.
QCoro::Task<> AddressFormSheet::_pickOnMap()
{
    QPointer self(this);
    auto *picker = new AddressMapPickerScreen(_latitude, _longitude);
    const std::optional<AddressMapSelection> selection
        = co_await navigator().push<AddressMapSelection>(picker);
    if (!self || !selection)
        co_return;
    // The chosen place replaces the city and district even if they were typed by hand; street,
    // building and landmark stay. The fields are set directly, while the coordinates show up
    // through the rebuild.
    _city->setText(selection->city);
    _district->setText(selection->area);
    _latitude = selection->latitude;
    _longitude = selection->longitude;
    markNeedsRebuild();
}
