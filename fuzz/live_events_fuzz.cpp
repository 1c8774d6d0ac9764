// Feeds arbitrary bytes to the reading of the live order socket's events, as the socket
// service hands a text frame on (a JSON object, or nothing): the order event read from
// it, compared with and applied to an order read from the same object's "order" member
// (or a plain one). JsonReadError is the expected outcome for a value of the wrong kind;
// anything else that escapes, a crash, a hang or a leak is a finding.
#include "classes/models/order/order_live_update.h"
#include "utils/helpers/json_read.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>

namespace {

volatile std::size_t liveEventSink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return 0;
    const QJsonObject message = document.object();
    try {
        const std::optional<OrderLiveUpdate> update = OrderLiveUpdate::fromMessage(message);
        if (!update)
            return 0;
        OrderModel order;
        const QJsonValue given = message.value(QStringLiteral("order"));
        if (given.isObject())
            order = OrderModel::fromJson(given.toObject());
        else
            order.id = update->orderId;
        const bool newer = update->isNewerThan(order);
        const OrderModel changed = update->applyTo(order);
        liveEventSink = liveEventSink + std::size_t(newer) + std::size_t(changed.status.size());
    } catch (const JsonReadError &failure) {
        liveEventSink = liveEventSink + std::size_t(failure.keyPath().size());
    }
    return 0;
}
