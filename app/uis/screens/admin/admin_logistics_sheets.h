#pragma once

#include "classes/models/admin/admin_delivery_zone_model.h"
#include "classes/models/admin/admin_driver_model.h"
#include "classes/models/admin/admin_order_company_model.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <optional>

class AppTextField;
class DropDown;
class GuardedAction;
class PasswordField;
class PrimaryButton;
class QLabel;
class QPushButton;
class SwitchRow;

// The driver form of the logistics section, for a new driver or one to edit: full name,
// login phone, password (new drivers only), contact phone, vehicle type, service area and
// status. A new driver needs a password and a login phone that signs in: an Iraqi mobile
// number in any usual form, sent in international form; anything else is marked on the
// field and nothing is sent. The contact phone goes in international form when it reads
// as an Iraqi number, else as typed. An edit sends neither login phone nor password.
// Save closes the sheet with true once the server took it; the button waits meanwhile.
// Parts ("adminDriverSheet" + ...): "Title", "Close", "Name", "LoginPhone", "Password",
// "Phone", "Vehicle", "Area", "Status", "Save".
class AdminDriverSheet : public Screen
{
    Q_OBJECT

public:
    AdminDriverSheet(std::optional<AdminDriverModel> driver, QString locale, QWidget *parent = nullptr);

    static const QStringList &statuses();

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    std::optional<AdminDriverModel> _driver;
    QString _locale;
    QString _status;
    AppTextField *_name = nullptr;
    AppTextField *_loginPhone = nullptr;
    PasswordField *_password = nullptr;
    AppTextField *_phone = nullptr;
    AppTextField *_vehicle = nullptr;
    AppTextField *_area = nullptr;
    DropDown *_statusField = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};

// The delivery company form, for a new company or one to edit: the owner's name, the
// owner's login phone (read-only when editing), a password (optional when editing), the
// company's name, contact phone and service area, and the active switch; Delete while
// editing. The owner's name, the company's name and its phone are needed, and for a new
// company a password and a login phone that signs in (an Iraqi mobile number, sent in
// international form). The contact phone goes in international form when it reads as an
// Iraqi number, else as typed. Save and Delete close the sheet with true once the server
// took them; both wait while either runs.
// Parts ("adminOrderCompanySheet" + ...): "Title", "Close", "Owner", "LoginPhone",
// "Password", "Name", "Phone", "Area", "Active", "Save", "Delete".
class AdminOrderCompanySheet : public Screen
{
    Q_OBJECT

public:
    AdminOrderCompanySheet(std::optional<AdminOrderCompanyModel> company, QString locale,
                           QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();
    QCoro::Task<> _delete();

    std::optional<AdminOrderCompanyModel> _company;
    QString _locale;
    AppTextField *_owner = nullptr;
    AppTextField *_loginPhone = nullptr;
    PasswordField *_password = nullptr;
    AppTextField *_name = nullptr;
    AppTextField *_phone = nullptr;
    AppTextField *_area = nullptr;
    SwitchRow *_active = nullptr;
    PrimaryButton *_saveButton = nullptr;
    QPushButton *_deleteButton = nullptr;
    GuardedAction *_saving = nullptr;
    GuardedAction *_deleting = nullptr;
};

// The delivery zone form, for a new zone or one to edit: city, district, base fee,
// distance fee (optional), estimated days and the active switch. Fees are whole numbers
// of IQD minor units and days a whole number; a number typed wrong ("12.5", "5,000",
// letters) is marked on its field and nothing is sent. An empty base fee is 0, empty
// days are 1; an empty distance fee is none: left out for a new zone, sent as null for
// an edit (the stored fee is removed).
// Parts ("adminZoneSheet" + ...): "Title", "Close", "City", "District", "BaseFee",
// "DistanceFee", "Days", "Active", "Save".
class AdminZoneSheet : public Screen
{
    Q_OBJECT

public:
    AdminZoneSheet(std::optional<AdminDeliveryZoneModel> zone, QString locale, QWidget *parent = nullptr);

protected:
    void build() override;
    void rebuild() override;

private:
    QCoro::Task<> _save();

    std::optional<AdminDeliveryZoneModel> _zone;
    QString _locale;
    AppTextField *_city = nullptr;
    AppTextField *_district = nullptr;
    AppTextField *_baseFee = nullptr;
    AppTextField *_distanceFee = nullptr;
    AppTextField *_days = nullptr;
    SwitchRow *_active = nullptr;
    PrimaryButton *_saveButton = nullptr;
    GuardedAction *_saving = nullptr;
};
