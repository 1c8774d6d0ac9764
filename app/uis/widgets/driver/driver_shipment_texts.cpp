/*
 * Works out which steps a driver is offered from a shipment's status and history, and turns steps,
 * ids and positions into text or a map link. primaryAction takes the head of the list from
 * availableActions, which looks into the history through wasAccepted only for a shipment ready for
 * pickup. The functions change nothing in the shipment, so they can be called in any order.
 */
#include "uis/widgets/driver/driver_shipment_texts.h"

#include "utils/localization/app_localizations.h"

#include <QUrlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

namespace drivershipments {

namespace {

// A number as people write a coordinate: the shortest form that reads back the same,
// always with a decimal point ("44.0", "33.3152").
QString coordinateText(double value)
{
    // 44 gives "44" and so gains ".0", while 33.3152 already has its point. Text with an exponent,
    // such as "1e-05", is left alone, because ".0" after it would no longer read as a number.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

} // namespace

bool wasAccepted(const DriverShipmentModel &shipment)
{
    if (shipmentstatus::isAccepted(shipment.currentStatus))
        return true;
    // The history matters once the status has moved on from accepted, as with a shipment now ready
    // for pickup.
    for (const DriverShipmentEventModel &event : shipment.events) {
        if (shipmentstatus::isAccepted(event.status))
            return true;
    }
    return false;
}

QStringList availableActions(const DriverShipmentModel &shipment)
{
    using namespace shipmentstatus;
    const QString &status = shipment.currentStatus;
    if (status == assigned)
        return { u"accept"_s };
    // The order counts: with "accept" first, primaryAction offers acceptance before pickup to a
    // driver who has not accepted yet.
    if (status == readyForPickup)
        return wasAccepted(shipment) ? QStringList { u"picked_up"_s }
                                     : QStringList { u"accept"_s, u"picked_up"_s };
    if (status == accepted)
        return { u"picked_up"_s };
    if (status == pickedUp)
        return { u"in_transit"_s, u"delivered"_s, u"failed"_s };
    if (status == inTransit)
        return { u"delivered"_s, u"failed"_s };
    return {};
}

std::optional<QString> primaryAction(const DriverShipmentModel &shipment)
{
    const QStringList actions = availableActions(shipment);
    if (actions.isEmpty())
        return std::nullopt;
    // first() needs a list that is not empty, which the check above ensures.
    return actions.first();
}

QString actionLabel(const AppLocalizations &texts, const QString &action)
{
    if (action == u"accept")
        return texts.t(u"accept_assignment"_s);
    if (action == u"picked_up")
        return texts.t(u"driver_mark_picked_up"_s);
    if (action == u"in_transit")
        return texts.t(u"start_delivery"_s);
    if (action == u"delivered")
        return texts.t(u"driver_mark_delivered"_s);
    if (action == u"failed")
        return texts.t(u"log_exception"_s);
    return action;
}

const QStringList &failureReasons()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. These are codes; failureReasonLabel gives the text to show.
    static const QStringList reasons { u"customer_not_home"_s, u"phone_unreachable"_s, u"refused_delivery"_s,
                                       u"address_issue"_s, u"other"_s };
    return reasons;
}

QString failureReasonLabel(const AppLocalizations &texts, const QString &code)
{
    return texts.deliveryFailureReasonLabel(code);
}

QString shortIdentifier(const QString &id)
{
    // Trimming comes first so that leading spaces do not use up the eight characters; a shorter id
    // stays whole.
    return id.trimmed().left(8).toUpper();
}

std::optional<QUrl> mapSearchUrl(double latitude, double longitude)
{
    // The finite check is needed besides the ranges, because a comparison with NaN is false and
    // would let it through. The limits themselves, 90 and 180, are accepted.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90.0
        || std::abs(longitude) > 180.0)
        return std::nullopt;
    QUrl url;
    url.setScheme(u"https"_s);
    url.setHost(u"www.google.com"_s);
    url.setPath(u"/maps/search/"_s);
    QUrlQuery query;
    query.addQueryItem(u"api"_s, u"1"_s);
    // Latitude goes first: 33.3152 and 44 become "33.3152,44.0".
    query.addQueryItem(u"query"_s, coordinateText(latitude) + u',' + coordinateText(longitude));
    url.setQuery(query);
    return url;
}

} // namespace drivershipments
