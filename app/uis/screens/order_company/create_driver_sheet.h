#pragma once

#include "toolkit/screen.h"

#include <QCoroTask>

class AppTextField;
class GuardedAction;
class PasswordField;
class PrimaryButton;
class QLabel;

// The order company's form for a new driver account of its own, as the content of a
// full-height bottom sheet: full name, phone number, password, vehicle type and service
// area. Name, phone, password and vehicle type are required (blanks count as empty).
// The phone number is the driver's sign-in number, so only an Iraqi mobile number is
// taken (sent in its international form; anything else is refused on its field); the
// password goes exactly as typed. A save the server took closes the sheet with true
// (the new driver is first in the company's list); a refused one shows the server's
// message and keeps everything typed.
// Parts: "createDriverTitle", "createDriverName", "createDriverPhone",
// "createDriverPassword" (eye "createDriverPasswordToggle"), "createDriverVehicle",
// "createDriverArea", "createDriverSave".
class CreateDriverSheet : public Screen
{
    Q_OBJECT

public:
    explicit CreateDriverSheet(QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    QLabel *_title = nullptr;
    AppTextField *_fullName = nullptr;
    AppTextField *_phone = nullptr;
    PasswordField *_password = nullptr;
    AppTextField *_vehicle = nullptr;
    AppTextField *_area = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
