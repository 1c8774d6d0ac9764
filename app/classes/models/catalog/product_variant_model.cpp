/*
 * Reads one variant from JSON: its regular, sale and wholesale prices, unit count and stock. The
 * in-stock flag comes from its own key and is not derived from the stock count.
 */
#include "classes/models/catalog/product_variant_model.h"

#include "utils/helpers/json_read.h"

ProductVariantModel ProductVariantModel::fromJson(const QJsonObject &json)
{
    ProductVariantModel result;
    result.id = JsonRead::text(json, "id");
    result.barcode = JsonRead::text(json, "barcode");
    result.optionSummary = JsonRead::text(json, "option_summary");
    result.priceMinor = JsonRead::money(json, "price_minor");
    result.salePriceMinor = JsonRead::money(json, "sale_price_minor");
    result.wholesalePriceMinor = JsonRead::money(json, "wholesale_price_minor");
    result.wholesaleMinQuantity = JsonRead::integer(json, "wholesale_min_quantity");
    // A count sent as 0 becomes 1, while 12 stays 12, so one variant stands for at least one unit
    // unless the server sends a negative number.
    result.unitCount = JsonRead::integerNotZero(json, "unit_count", 1);
    result.isActive = JsonRead::flag(json, "is_active");
    result.stockOnHand = JsonRead::integer(json, "stock_on_hand");
    result.isInStock = JsonRead::flag(json, "is_in_stock");
    return result;
}
