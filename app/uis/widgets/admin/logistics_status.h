#pragma once

#include "toolkit/design_tokens.h"

#include <QString>

// The tone of a shipment status or a payment status in the logistics cards and the
// shipment sheet: success for "delivered", "completed" and "paid"; danger for "failed"
// and "canceled"; accent (gold) for "assigned", "accepted" and "pending"; warning for
// every other value (waiting for a driver, on the way, refunded, empty).
Tone logisticsStatusTone(const QString &status);
