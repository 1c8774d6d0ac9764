/*
 * Copies a merchant's identity record from JSON into plain strings, without checking that any
 * document is present.
 */
#include "classes/models/merchant/merchant_kyc_summary.h"

#include "utils/helpers/json_read.h"

MerchantKycSummary MerchantKycSummary::fromJson(const QJsonObject &json)
{
    MerchantKycSummary result;
    result.legalName = JsonRead::text(json, "legal_name");
    result.nationalIdOrBusinessId = JsonRead::text(json, "national_id_or_business_id");
    // The three document fields are read with text, not with the media reader, so that their
    // addresses stay as sent.
    result.documentFront = JsonRead::text(json, "document_front");
    result.documentBack = JsonRead::text(json, "document_back");
    result.businessLicense = JsonRead::text(json, "business_license");
    result.reviewNotes = JsonRead::text(json, "review_notes");
    return result;
}
