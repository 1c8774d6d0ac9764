#pragma once

#include <QString>
#include <optional>

// The target status of a shipment and what the driver records with it. Texts are sent
// trimmed and only when not blank ("status" is always sent, untrimmed); numbers and
// flags whenever given; the photo makes the request a multipart form.
struct ShipmentStatusChange
{
    QString shipmentId;
    QString status;
    QString note;
    QString pickupCode;
    std::optional<qint64> verifiedItemCount;
    QString receiverName;
    std::optional<bool> codCashCollected;
    QString exceptionCode;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> proofPhotoPath;
};
