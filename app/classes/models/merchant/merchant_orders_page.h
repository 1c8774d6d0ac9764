#pragma once

#include "classes/models/order/order_model.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One page of the store's orders, newest first, and whether another follows. A server
// that pages the list also counts every order of the store by status ("status_counts" in
// the page's meta), so that the figures need not read them all; one that answers the whole
// list at once gives no counts, and there is no further page.
struct MerchantOrdersPage
{
    QList<OrderModel> orders;
    bool hasMore = false;
    // The number of the store's orders in each status code, or none.
    std::optional<QHash<QString, qint64>> statusCounts;

    // The counts of the page's meta ("status_counts": an object of whole numbers); none when
    // absent or not an object, a count that is not a whole number at or above 0 left out.
    static std::optional<QHash<QString, qint64>> countsFromMeta(const QJsonObject &meta);
};
