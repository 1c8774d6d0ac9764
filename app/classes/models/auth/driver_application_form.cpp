#include "classes/models/auth/driver_application_form.h"

#include "utils/helpers/phone_number.h"

using namespace Qt::StringLiterals;

QJsonObject DriverApplicationForm::toJson() const
{
    return {
        { u"full_name"_s, fullName },
        { u"vehicle_type"_s, vehicleType },
        { u"city"_s, city },
        { u"service_area"_s, serviceArea },
        // Numbers typed with Arabic-Indic digits are stored with Western ones, so that
        // the same document reads the same whoever typed it.
        { u"national_id"_s, westernDigits(nationalId) },
        { u"driver_license_number"_s, westernDigits(driverLicenseNumber) },
        { u"vehicle_plate_number"_s, westernDigits(vehiclePlateNumber) },
        { u"experience_notes"_s, experienceNotes },
        { u"approval_path"_s, approvalPath },
        { u"preferred_merchant_name"_s, preferredMerchantName },
        { u"preferred_merchant_phone"_s, preferredMerchantPhone },
    };
}
