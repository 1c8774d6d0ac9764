/*
 * Builds a wallet from JSON, with the store's money in further currencies as nested wallets of the
 * same type.
 */
#include "classes/models/merchant/merchant_wallet_summary.h"

#include "utils/helpers/json_read.h"

using namespace Qt::StringLiterals;

MerchantWalletSummary MerchantWalletSummary::fromJson(const QJsonObject &json)
{
    MerchantWalletSummary result;
    result.currency = JsonRead::text(json, "currency", u"IQD"_s);
    // The pending and available balances use signedMoney and the other amounts use money; keep
    // that split when changing a field.
    result.pendingBalanceMinor = JsonRead::signedMoney(json, "pending_balance_minor");
    result.availableBalanceMinor = JsonRead::signedMoney(json, "available_balance_minor");
    result.onHoldBalanceMinor = JsonRead::money(json, "on_hold_balance_minor");
    result.totalPaidOutMinor = JsonRead::money(json, "total_paid_out_minor");
    result.owedToPlatformMinor = JsonRead::money(json, "owed_to_platform_minor");
    result.cashHeldMinor = JsonRead::money(json, "cash_held_minor");
    // Each nested wallet is of this same type, so a list inside an entry would be read in the same
    // way.
    result.otherCurrencies = JsonRead::listOrEmpty<MerchantWalletSummary>(json, "other_currencies");
    return result;
}

MerchantWalletSummary MerchantWalletSummary::empty()
{
    // The braces apply the member defaults, so the currency is "IQD" and not blank, and the list
    // of other currencies is empty.
    return {};
}
