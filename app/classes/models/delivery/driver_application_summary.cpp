/*
 * Reads a driver's application from JSON and works out who may still decide on it. Three status
 * texts take part: the overall status, the merchant's decision and the administrators' decision. A
 * review stays open while neither the reviewer's own decision nor the overall status is final, and
 * the merchant's review also needs the application to be on the merchant path.
 */
#include "classes/models/delivery/driver_application_summary.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

namespace {

// Tests for a final decision and not for "pending", so "not_required" or an unknown text counts as
// undecided.
bool isDecided(const QString &decision)
{
    return decision == QLatin1String("approved") || decision == QLatin1String("rejected");
}

} // namespace

DriverApplicationSummary DriverApplicationSummary::fromJson(const QJsonObject &json)
{
    // Without a merchant decision, one is awaited only on the merchant path as sent.
    const bool merchantPathSent = JsonRead::textOrNone(json, "approval_path") == u"merchant"_s;
    // With the path "merchant" sent and no merchant decision, that decision reads "pending"; with
    // no path sent it reads "not_required" and approvalPath becomes "platform".
    return {
        .id = JsonRead::text(json, "id"),
        .applicantName = JsonRead::text(json, "applicant_name"),
        .applicantPhoneNumber = JsonRead::text(json, "applicant_phone_number"),
        .status = JsonRead::text(json, "status", u"pending"_s),
        .approvalPath = JsonRead::text(json, "approval_path", u"platform"_s),
        .vehicleType = JsonRead::text(json, "vehicle_type"),
        .city = JsonRead::text(json, "city"),
        .serviceArea = JsonRead::text(json, "service_area"),
        .nationalId = JsonRead::text(json, "national_id"),
        .driverLicenseNumber = JsonRead::text(json, "driver_license_number"),
        .vehiclePlateNumber = JsonRead::text(json, "vehicle_plate_number"),
        .experienceNotes = JsonRead::text(json, "experience_notes"),
        .preferredMerchantName = JsonRead::text(json, "preferred_merchant_name"),
        .preferredMerchantPhone = JsonRead::text(json, "preferred_merchant_phone"),
        .merchantDecisionStatus = JsonRead::text(json, "merchant_decision_status",
                                                 merchantPathSent ? u"pending"_s : u"not_required"_s),
        .merchantDecisionNotes = JsonRead::text(json, "merchant_decision_notes"),
        .adminDecisionStatus = JsonRead::text(json, "admin_decision_status", u"pending"_s),
        .adminDecisionNotes = JsonRead::text(json, "admin_decision_notes"),
        .submittedAt = JsonRead::date(json, "submitted_at"),
        .reviewedAt = JsonRead::date(json, "reviewed_at"),
    };
}

bool DriverApplicationSummary::isApproved() const
{
    // Looks at the overall status only; an approval by the merchant or the administrators alone
    // does not make this true.
    return status == QLatin1String("approved");
}

bool DriverApplicationSummary::isRejected() const
{
    return status == QLatin1String("rejected");
}

bool DriverApplicationSummary::isMerchantSponsored() const
{
    return approvalPath == QLatin1String("merchant");
}

bool DriverApplicationSummary::canMerchantReview() const
{
    // On the merchant path with both texts "pending" this is true; once the overall status is
    // "rejected" it is false, even if the merchant never decided.
    return isMerchantSponsored() && !isDecided(merchantDecisionStatus) && !isDecided(status);
}

bool DriverApplicationSummary::canAdminReview() const
{
    // The merchant's decision is not consulted, so administrators can decide on a merchant-path
    // application before the merchant does.
    return !isDecided(adminDecisionStatus) && !isDecided(status);
}
