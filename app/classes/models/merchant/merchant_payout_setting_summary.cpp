/*
 * Reads the merchant's payout details from JSON. The bank fields are filled whatever the payout
 * method is, so their presence does not tell which method applies.
 */
#include "classes/models/merchant/merchant_payout_setting_summary.h"

#include "utils/helpers/json_read.h"

MerchantPayoutSettingSummary MerchantPayoutSettingSummary::fromJson(const QJsonObject &json)
{
    MerchantPayoutSettingSummary result;
    result.payoutMethod = JsonRead::text(json, "payout_method");
    result.bankName = JsonRead::text(json, "bank_name");
    result.accountHolderName = JsonRead::text(json, "account_holder_name");
    result.accountNumber = JsonRead::text(json, "account_number");
    result.iban = JsonRead::text(json, "iban");
    result.notes = JsonRead::text(json, "notes");
    result.isVerified = JsonRead::flag(json, "is_verified");
    return result;
}
