/*
 * Converts the per-status order counts in a page's meta into a hash, skipping unusable counts one
 * by one.
 */
#include "classes/models/merchant/merchant_orders_page.h"

#include "utils/helpers/json_read.h"

std::optional<QHash<QString, qint64>> MerchantOrdersPage::countsFromMeta(const QJsonObject &meta)
{
    const QJsonValue counts = meta.value(QLatin1String("status_counts"));
    // An absent object gives no value, whereas an empty object gives an empty hash, so callers can
    // tell the two apart.
    if (!counts.isObject())
        return std::nullopt;
    const QJsonObject byStatus = counts.toObject();
    QHash<QString, qint64> result;
    for (auto it = byStatus.begin(); it != byStatus.end(); ++it) {
        // The temporary UTF-8 copy of the key lives until the end of this statement, long enough
        // for the call.
        const std::optional<qint64> count = JsonRead::wholeNumber(byStatus, it.key().toUtf8().constData());
        // {"pending": 3, "paid": -1} gives only pending with 3; a count of 0 is kept.
        if (count && *count >= 0)
            result.insert(it.key(), *count);
    }
    return result;
}
