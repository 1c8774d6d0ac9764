#include "classes/models/auth/driver_application_form.h"

QJsonObject DriverApplicationForm::toJson() const
{
    return {
        { QStringLiteral("full_name"), fullName },
        { QStringLiteral("vehicle_type"), vehicleType },
        { QStringLiteral("city"), city },
        { QStringLiteral("service_area"), serviceArea },
        { QStringLiteral("national_id"), nationalId },
        { QStringLiteral("driver_license_number"), driverLicenseNumber },
        { QStringLiteral("vehicle_plate_number"), vehiclePlateNumber },
        { QStringLiteral("experience_notes"), experienceNotes },
        { QStringLiteral("approval_path"), approvalPath },
        { QStringLiteral("preferred_merchant_name"), preferredMerchantName },
        { QStringLiteral("preferred_merchant_phone"), preferredMerchantPhone },
    };
}
