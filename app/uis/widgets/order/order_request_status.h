#pragma once

#include "toolkit/design_tokens.h"

#include <QString>

// How a price-quote request's status reads, for the customer's list of requests and the
// store's view of them. The price-quote pages speak Arabic in every language, so the
// labels are fixed Arabic texts: "responded" is replied (green), "closed" is closed
// (grey), anything else, "pending" among them, is waiting (amber).
namespace orderrequeststatus {

QString label(const QString &status);
Tone tone(const QString &status);

} // namespace orderrequeststatus
