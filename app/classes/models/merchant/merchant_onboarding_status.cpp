/*
 * Gathers the registration flags, the store's status and up to three nested records into one
 * value.
 */
#include "classes/models/merchant/merchant_onboarding_status.h"

#include "utils/helpers/json_read.h"

MerchantOnboardingStatus MerchantOnboardingStatus::fromJson(const QJsonObject &json)
{
    MerchantOnboardingStatus result;
    result.merchantExists = JsonRead::flag(json, "merchant_exists");
    // Keeping "no status" apart from a status text lets isMerchantApproved answer false when there
    // is none.
    result.merchantStatus = JsonRead::textOrNone(json, "merchant_status");
    result.kycSubmitted = JsonRead::flag(json, "kyc_submitted");
    result.payoutConfigured = JsonRead::flag(json, "payout_configured");
    // The nested records are not checked against the flags above, so test each optional itself
    // before using it.
    result.merchant = JsonRead::recordOrNone<MerchantSummary>(json, "merchant");
    result.kyc = JsonRead::recordOrNone<MerchantKycSummary>(json, "kyc");
    result.payoutSetting = JsonRead::recordOrNone<MerchantPayoutSettingSummary>(json, "payout_setting");
    return result;
}
