/*
 * Reads a saved address from JSON, with the label and city as text and the default mark as a flag.
 */
#include "classes/models/admin/admin_customer_address_model.h"

#include "utils/helpers/json_read.h"

AdminCustomerAddressModel AdminCustomerAddressModel::fromJson(const QJsonObject &json)
{
    return {
        .label = JsonRead::text(json, "label"),
        .city = JsonRead::text(json, "city"),
        .isDefault = JsonRead::flag(json, "is_default"),
    };
}
