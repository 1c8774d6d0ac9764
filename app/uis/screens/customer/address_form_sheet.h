#pragma once

#include "classes/models/auth/address_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppTextField;
class ErrorBox;
class PrimaryButton;
class QLabel;
class QPushButton;
class SwitchRow;

// The address form, shown in a bottom sheet: adds a new address (none given) or edits
// the one given, with the delivery point taken from the map picker. Saving checks the
// required fields, sends the address and closes the sheet with true; a failure shows
// in the form's error box and leaves every entry as typed. When the address was saved
// but the list could not be reloaded, the sheet still closes as saved (a second save
// would make a second address) and the reload failure shows in the message bar.
class AddressFormSheet : public Screen
{
    Q_OBJECT

public:
    explicit AddressFormSheet(std::optional<AddressModel> address = std::nullopt, QWidget *parent = nullptr);

    bool isSaving() const { return _saving; }

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();
    QCoro::Task<> _pickOnMap();

    std::optional<AddressModel> _address;
    std::optional<QString> _latitude;
    std::optional<QString> _longitude;
    bool _isDefault = false;
    QString _error;
    bool _saving = false;

    QLabel *_title = nullptr;
    ErrorBox *_errorBox = nullptr;
    AppTextField *_label = nullptr;
    AppTextField *_city = nullptr;
    AppTextField *_district = nullptr;
    AppTextField *_street = nullptr;
    AppTextField *_building = nullptr;
    AppTextField *_landmark = nullptr;
    QPushButton *_map = nullptr;
    QLabel *_coordinates = nullptr;
    AppTextField *_notes = nullptr;
    SwitchRow *_default = nullptr;
    PrimaryButton *_saveButton = nullptr;
};
