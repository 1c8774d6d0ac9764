#pragma once

#include "classes/models/delivery/driver_shipment_model.h"
#include "toolkit/design_tokens.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class AppLocalizations;

// What the driver's pages say about a shipment and which steps they offer for it: the
// dashboard's queue, the shipment cards and the shipment sheet read the same rules.
//
// Statuses: "assigned", "accepted" and "ready_for_pickup" wait in the queue; "picked_up"
// and "in_transit" are under way; "delivered", "failed", "canceled" and "completed" are
// finished. Driver steps: "accept", "picked_up", "in_transit", "delivered", "failed".
namespace drivershipments {

// "status_" + the code for the seven statuses a driver meets; any other code as it is.
QString statusLabel(const AppLocalizations &texts, const QString &status);

// The steps the driver may take now, in the order offered:
//   assigned -> accept; accepted -> picked_up;
//   ready_for_pickup -> picked_up once accepted, else accept and picked_up;
//   picked_up -> in_transit, delivered, failed; in_transit -> delivered, failed;
//   anything else -> none.
QStringList availableActions(const DriverShipmentModel &shipment);
// The status is "accepted" or the history holds an "accepted" step.
bool wasAccepted(const DriverShipmentModel &shipment);
// The first available step, or none.
std::optional<QString> primaryAction(const DriverShipmentModel &shipment);
// The button text of a step; an unknown step as it is.
QString actionLabel(const AppLocalizations &texts, const QString &action);

// The reasons a driver may give for a failed delivery, in the order offered.
const QStringList &failureReasons();
QString failureReasonLabel(const AppLocalizations &texts, const QString &code);

// The id trimmed, cut to its first 8 characters, in capitals.
QString shortIdentifier(const QString &id);

// The colour of a status on the cards: green delivered, red failed, gold assigned and
// accepted, amber for everything else.
Tone statusTone(const QString &status);

// A web map search at the position ("query" = "<latitude>,<longitude>", each in its
// shortest decimal form with at least one decimal: 44 gives "44.0"). None unless both
// are finite numbers within the earth's ranges.
std::optional<QUrl> mapSearchUrl(double latitude, double longitude);

} // namespace drivershipments
