/*
 * Reads a merchant account from JSON and picks the name to show for it. The status texts are
 * stored unchanged, and the header's inline checks interpret them on each call.
 */
#include "classes/models/admin/admin_merchant_model.h"

#include "utils/helpers/json_read.h"

AdminMerchantModel AdminMerchantModel::fromJson(const QJsonObject &json)
{
    // The readers differ on purpose: canAddProduct and canChatWithCustomer, which default to true
    // in the header, use flagUnlessFalse, while the other flags use flag. Both wallet sums use the
    // signed reader, as a balance can be negative.
    return {
        .id = JsonRead::text(json, "id"),
        .ownerId = JsonRead::text(json, "owner_id"),
        .ownerName = JsonRead::text(json, "owner_name"),
        .ownerPhoneNumber = JsonRead::text(json, "owner_phone_number"),
        .storeNameAr = JsonRead::text(json, "store_name_ar"),
        .storeNameKu = JsonRead::text(json, "store_name_ku"),
        .storeNameEn = JsonRead::text(json, "store_name_en"),
        .slug = JsonRead::text(json, "slug"),
        .status = JsonRead::text(json, "status"),
        .commissionRateBps = JsonRead::integer(json, "commission_rate_bps"),
        .supportPhone = JsonRead::text(json, "support_phone"),
        .pickupEnabled = JsonRead::flag(json, "pickup_enabled"),
        .deliveryEnabled = JsonRead::flag(json, "delivery_enabled"),
        .canAddProduct = JsonRead::flagUnlessFalse(json, "can_add_product"),
        .canChatWithCustomer = JsonRead::flagUnlessFalse(json, "can_chat_with_customer"),
        .canSellOnDebt = JsonRead::flag(json, "can_sell_on_debt"),
        .walletAvailableMinor = JsonRead::signedMoney(json, "wallet_available_minor"),
        .walletPendingMinor = JsonRead::signedMoney(json, "wallet_pending_minor"),
        .kycLegalName = JsonRead::text(json, "kyc_legal_name"),
        .kycReviewStatus = JsonRead::text(json, "kyc_review_status"),
        .kycReviewNotes = JsonRead::text(json, "kyc_review_notes"),
        .kycDocumentFront = JsonRead::media(json, "kyc_document_front"),
        .kycDocumentBack = JsonRead::media(json, "kyc_document_back"),
        .kycBusinessLicense = JsonRead::media(json, "kyc_business_license"),
        .payoutMethod = JsonRead::text(json, "payout_method"),
        .payoutVerified = JsonRead::flag(json, "payout_verified"),
        .createdAt = JsonRead::date(json, "created_at"),
    };
}

QString AdminMerchantModel::displayName() const
{
    // The order of this list is the order of preference. It holds pointers to the members, so no
    // string is copied until one is returned. With an empty Arabic name, "A" in Kurdish and "B" in
    // English, the result is "A".
    for (const QString *name : { &storeNameAr, &storeNameKu, &storeNameEn }) {
        if (!name->isEmpty())
            return *name;
    }
    // Reached only when all three names are empty; the result is then empty too if the slug is.
    return slug;
}
