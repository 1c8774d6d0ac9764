#include "classes/models/merchant/merchant_wallet_summary.h"

#include "utils/helpers/json_read.h"

MerchantWalletSummary MerchantWalletSummary::fromJson(const QJsonObject &json)
{
    MerchantWalletSummary result;
    result.pendingBalanceMinor = JsonRead::integer(json, "pending_balance_minor");
    result.availableBalanceMinor = JsonRead::integer(json, "available_balance_minor");
    result.onHoldBalanceMinor = JsonRead::integer(json, "on_hold_balance_minor");
    result.totalPaidOutMinor = JsonRead::integer(json, "total_paid_out_minor");
    return result;
}

MerchantWalletSummary MerchantWalletSummary::empty()
{
    return {};
}
