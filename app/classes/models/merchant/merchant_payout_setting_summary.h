/*
 * A plain value type for payout details, filled from JSON and compared field by field.
 */
#pragma once

#include <QJsonObject>
#include <QString>

// How the merchant is paid.
struct MerchantPayoutSettingSummary
{
    // "cash", "bank_transfer", "qi_card"
    QString payoutMethod;
    QString bankName;
    QString accountHolderName;
    QString accountNumber;
    QString iban;
    QString notes;
    // Starts false, so default-constructed details do not count as verified.
    bool isVerified = false;

    static MerchantPayoutSettingSummary fromJson(const QJsonObject &json);

    bool operator==(const MerchantPayoutSettingSummary &) const = default;
};
