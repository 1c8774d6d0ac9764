#pragma once

#include "classes/models/delivery/driver_shipment_model.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class AppLocalizations;

// What the driver's pages say about a shipment and which steps they offer for it: the
// dashboard's queue, the shipment cards and the shipment sheet read the same rules.
//
// The statuses' labels and tones are the shipment kind's of the status vocabulary
// (AppLocalizations::shipmentStatusLabel, statusCodeTone). Driver steps: "accept",
// "picked_up", "in_transit", "delivered", "failed".
namespace drivershipments {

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

// A web map search at the position ("query" = "<latitude>,<longitude>", each in its
// shortest decimal form with at least one decimal: 44 gives "44.0"). None unless both
// are finite numbers within the earth's ranges.
std::optional<QUrl> mapSearchUrl(double latitude, double longitude);

} // namespace drivershipments
