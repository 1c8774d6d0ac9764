#include "classes/models/auth/driver_application_form.h"

#include "utils/helpers/phone_number.h"

QJsonObject DriverApplicationForm::toJson() const
{
    return {
        { QStringLiteral("full_name"), fullName },
        { QStringLiteral("vehicle_type"), vehicleType },
        { QStringLiteral("city"), city },
        { QStringLiteral("service_area"), serviceArea },
        // Numbers typed with Arabic-Indic digits are stored with Western ones, so that
        // the same document reads the same whoever typed it.
        { QStringLiteral("national_id"), westernDigits(nationalId) },
        { QStringLiteral("driver_license_number"), westernDigits(driverLicenseNumber) },
        { QStringLiteral("vehicle_plate_number"), westernDigits(vehiclePlateNumber) },
        { QStringLiteral("experience_notes"), experienceNotes },
        { QStringLiteral("approval_path"), approvalPath },
        { QStringLiteral("preferred_merchant_name"), preferredMerchantName },
        { QStringLiteral("preferred_merchant_phone"), preferredMerchantPhone },
    };
}
