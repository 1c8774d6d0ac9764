#pragma once

#include "classes/enums/status_vocabulary.h"
#include "classes/models/order/cash_collection_model.h"
#include "classes/models/order/driver_rating_model.h"
#include "classes/models/order/order_item_model.h"
#include "classes/models/order/order_status_event_model.h"
#include "classes/models/order/refund_request_model.h"
#include "classes/models/order/shipment_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The members OrderModel::copyWith may replace; what is not given keeps the order's
// value: order.copyWith({.status = u"delivered"_s}).
struct OrderModelChanges
{
    std::optional<QString> status = std::nullopt;
    std::optional<QString> paymentStatus = std::nullopt;
    std::optional<QString> deliveryStatus = std::nullopt;
    std::optional<QList<RefundRequestModel>> refundRequests = std::nullopt;
    std::optional<QDateTime> updatedAt = std::nullopt;
};

// One order of one store. The order changes only by being replaced: by a newer copy from
// the server, by copyWith, or field by field by the orders provider.
struct OrderModel
{
    QString id;
    QString orderGroupId;
    QString merchantSlug;
    QString merchantName;
    // as sent, not resolved
    QString merchantLogo;
    QString customerName;
    QString customerPhoneNumber;
    QString status;
    QString paymentStatus;
    QString deliveryStatus;
    qint64 subtotalMinor = 0;
    qint64 discountMinor = 0;
    qint64 deliveryFeeMinor = 0;
    qint64 grandTotalMinor = 0;
    QString currency = QStringLiteral("IQD");
    QString paymentMethod;
    QString deliveryMethod;
    QString notes;
    // the address as it was when the order was placed
    QJsonObject deliveryAddressSnapshot;
    QList<OrderItemModel> items;
    QList<OrderStatusEventModel> statusEvents;
    QList<RefundRequestModel> refundRequests;
    std::optional<CashCollectionModel> cashCollection;
    std::optional<ShipmentModel> shipment;
    // present once the customer has rated the driver
    std::optional<order::DriverRatingModel> driverRating;
    std::optional<QDateTime> placedAt;
    std::optional<QDateTime> confirmedAt;
    std::optional<QDateTime> deliveredAt;
    std::optional<QDateTime> canceledAt;
    std::optional<QDateTime> createdAt;
    // when the server last changed the order; a live event older than this is stale
    std::optional<QDateTime> updatedAt;

    static OrderModel fromJson(const QJsonObject &json);

    using Changes = OrderModelChanges;
    OrderModel copyWith(const Changes &changes = {}) const;

    // The goods reached the customer: delivered or completed.
    bool isDelivered() const { return orderstatus::isDelivered(status); }
    // Nothing more happens to the order: completed or canceled.
    bool isClosed() const { return orderstatus::isClosed(status); }
    bool isCanceled() const { return orderstatus::isCanceled(status); }
    // Waiting for the store: placed or confirmed.
    bool isNew() const { return orderstatus::isNew(status); }
    // Ready for pickup, out for delivery or awaiting the cash handover.
    bool isWithDelivery() const { return orderstatus::isWithDelivery(status); }
    bool isPaid() const { return paymentstatus::isPaid(paymentStatus); }
    // A return may be asked for: delivered, paid and no request still holds.
    bool canRequestReturn() const { return isDelivered() && isPaid() && !hasActiveRefundRequest(); }

    bool hasActiveRefundRequest() const;
    // True at the first active request that covers the whole order or, for a non-empty line
    // id, that names this line. Without a line id only whole-order requests count.
    bool hasActiveRefundForItem(const std::optional<QString> &orderItemId) const;
    // A cash-on-delivery handover the customer may still confirm: paid in cash on
    // delivery, waiting for the handover, and not confirmed by the customer yet. The
    // order list and the order page offer the confirmation by this one rule.
    bool canConfirmReceipt() const;

    bool operator==(const OrderModel &) const = default;
};
