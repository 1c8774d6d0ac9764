#pragma once

#include "classes/enums/status_vocabulary.h"
#include "classes/models/merchant/merchant_kyc_summary.h"
#include "classes/models/merchant/merchant_payout_setting_summary.h"
#include "classes/models/merchant/merchant_summary.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// The merchant's registration state.
struct MerchantOnboardingStatus
{
    // the user has a store record
    bool merchantExists = false;
    // "draft", "pending", "approved", "rejected", "suspended", "banned"
    std::optional<QString> merchantStatus;
    bool kycSubmitted = false;
    bool payoutConfigured = false;
    std::optional<MerchantSummary> merchant;
    std::optional<MerchantKycSummary> kyc;
    std::optional<MerchantPayoutSettingSummary> payoutSetting;

    static MerchantOnboardingStatus fromJson(const QJsonObject &json);

    // The store itself was approved (its papers may still be under review).
    bool isMerchantApproved() const { return merchantStatus && reviewstatus::isApproved(*merchantStatus); }

    bool operator==(const MerchantOnboardingStatus &) const = default;
};
