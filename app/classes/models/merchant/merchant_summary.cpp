/*
 * Builds a store from JSON and picks its name by language. Names and descriptions are held in
 * three languages side by side, and the choice among the names is made on each call.
 */
#include "classes/models/merchant/merchant_summary.h"

#include "utils/helpers/json_read.h"

MerchantSummary MerchantSummary::fromJson(const QJsonObject &json)
{
    MerchantSummary result;
    result.id = JsonRead::text(json, "id");
    result.slug = JsonRead::text(json, "slug");
    result.storeNameAr = JsonRead::text(json, "store_name_ar");
    result.storeNameKu = JsonRead::text(json, "store_name_ku");
    result.storeNameEn = JsonRead::text(json, "store_name_en");
    result.supportPhone = JsonRead::text(json, "support_phone");
    result.pickupEnabled = JsonRead::flag(json, "pickup_enabled");
    result.deliveryEnabled = JsonRead::flag(json, "delivery_enabled");
    // This and the chat permission are allowed unless the JSON says false: without
    // "can_add_product" the result is true. Reading them with plain flag, as the other switches
    // are, would lose that rule.
    result.canAddProduct = JsonRead::flagUnlessFalse(json, "can_add_product");
    result.canChatWithCustomer = JsonRead::flagUnlessFalse(json, "can_chat_with_customer");
    result.canSellOnDebt = JsonRead::flag(json, "can_sell_on_debt");
    result.descriptionAr = JsonRead::text(json, "description_ar");
    result.descriptionKu = JsonRead::text(json, "description_ku");
    result.descriptionEn = JsonRead::text(json, "description_en");
    // Logo and banner go through the media reader, unlike the plain texts above.
    result.logo = JsonRead::media(json, "logo");
    result.banner = JsonRead::media(json, "banner");
    return result;
}

QString MerchantSummary::localizedName(const QString &languageCode) const
{
    // Pass the names as Arabic, Kurdish, English; the compiler cannot notice a swap.
    return JsonRead::pickLanguage(languageCode, storeNameAr, storeNameKu, storeNameEn);
}
