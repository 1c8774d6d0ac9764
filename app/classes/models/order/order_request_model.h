#pragma once

#include "classes/models/order/order_request_product_snapshot.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// A customer's request for a price quote on a made-to-measure product.
struct OrderRequestModel
{
    QString id;
    std::optional<OrderRequestProductSnapshot> product;
    QString size;
    QString length;
    qint64 quantity = 1;
    QString pattern;
    QString color;
    QString grade;
    // the customer's notes
    QString notes;
    // "pending", "responded", "closed"
    QString status = QStringLiteral("pending");
    // the merchant's answer
    QString responseNotes;
    QString customerName;
    QString customerPhone;

    static OrderRequestModel fromJson(const QJsonObject &json);

    bool isResponded() const;
    // Closed by the store: it takes no answer; the customer asks again instead.
    bool isClosed() const;

    bool operator==(const OrderRequestModel &) const = default;
};
