#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// The state of the cash that the driver collected on delivery.
struct CashCollectionModel
{
    // "pending_handover", "awaiting_confirmations", "customer_confirmed", "merchant_confirmed", "completed"
    QString status;
    QString adminNote;
    // when the customer confirmed receipt
    std::optional<QDateTime> customerReceivedConfirmedAt;

    static CashCollectionModel fromJson(const QJsonObject &json);

    bool operator==(const CashCollectionModel &) const = default;
};
