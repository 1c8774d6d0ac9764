#pragma once

#include "classes/enums/status_vocabulary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A shipment as the administration's logistics pages show it.
struct AdminShipmentModel
{
    QString id;
    QString paymentMethod;
    QString paymentStatus;
    qint64 grandTotalMinor = 0;
    qint64 commissionMinor = 0;
    qint64 deliveryFeeMinor = 0;
    QString merchantName;
    QString merchantPhoneNumber;
    QString customerName;
    QString customerPhoneNumber;
    QString trackingCode;
    QString currentStatus;
    // The status of the shipment's order ("order_status"; empty when not sent).
    QString orderStatus;
    QString orderCompanyName;
    QString driverId;
    QString driverName;
    QJsonObject customerAddressSnapshot;
    QString pickupVerifiedCode;
    std::optional<qint64> pickupItemCountVerified;
    QString receiverName;
    // Kept as sent.
    QString proofPhoto;
    bool codCashCollected = false;
    QString exceptionCode;
    QString failedReason;
    QString codCollectionStatus;
    QString codAdminNote;
    std::optional<QDateTime> codCustomerConfirmedAt;
    std::optional<QDateTime> codMerchantConfirmedAt;
    std::optional<QDateTime> codAdminReconciledAt;
    std::optional<QDateTime> createdAt;

    static AdminShipmentModel fromJson(const QJsonObject &json);
    bool operator==(const AdminShipmentModel &) const = default;

    bool isCashOnDelivery() const;
    // Failed on the way: the administration must hand it on again or close it.
    bool needsRecovery() const;
    // Not given to a driver or a company yet.
    bool isAwaitingAssignment() const { return shipmentstatus::isAwaitingAssignment(currentStatus); }
    bool needsCodReconciliation() const;
    // The two confirmations of the cash are taken while the order waits at its handover
    // (or when the order's status was not sent); after it only the settlement is left.
    bool canConfirmCustomerReceipt() const;
    bool canConfirmMerchantCash() const;
};
