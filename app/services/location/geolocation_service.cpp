/*
 * Asks the platform for the device's position over a method channel and turns the answer into a
 * checked GeoPosition. The steps run in a fixed order, service, permission, position, and the
 * first that fails ends the call with a LocationError. Nothing is kept between calls, so the
 * permission is checked anew each time.
 */
#include "services/location/geolocation_service.h"

#include "engine/method_channel.h"

#include <QVariantMap>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString geolocationChannel = u"geolocation"_s;

} // namespace

GeolocationService::GeolocationService(engine::Messenger &messenger)
    : _messenger(&messenger)
{ }

bool GeolocationService::isValidPoint(double latitude, double longitude)
{
    // The limits themselves are valid: 90, -180 passes and 90.1, 0 does not.
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90
        && longitude >= -180 && longitude <= 180;
}

QCoro::Task<GeoPosition> GeolocationService::currentPosition() const
{
    const engine::MethodChannel channel(*_messenger, geolocationChannel);
    try {
        const QVariant enabled = co_await channel.invokeMethod(u"isServiceEnabled"_s);
        // An empty answer converts to false and so counts as disabled.
        if (!enabled.toBool())
            throw LocationError(LocationError::servicesDisabled);
        QString permission = (co_await channel.invokeMethod(u"checkPermission"_s)).toString();
        if (permission == u"deniedForever")
            throw LocationError(LocationError::deniedForever);
        if (permission == u"denied") {
            permission = (co_await channel.invokeMethod(u"requestPermission"_s)).toString();
            if (permission == u"denied")
                throw LocationError(LocationError::denied);
            if (permission == u"deniedForever")
                throw LocationError(LocationError::deniedForever);
        }
        const QVariantMap arguments { { u"accuracy"_s, u"high"_s } };
        const QVariantMap answer
            = (co_await channel.invokeMethod(u"getCurrentPosition"_s, arguments)).toMap();
        // A missing value converts to 0, and 0, 0 is a valid point; only these flags tell an empty
        // answer from a real position there.
        bool latitudeOk = false;
        bool longitudeOk = false;
        const double latitude = answer.value(u"latitude"_s).toDouble(&latitudeOk);
        const double longitude = answer.value(u"longitude"_s).toDouble(&longitudeOk);
        if (!latitudeOk || !longitudeOk || !isValidPoint(latitude, longitude))
            throw LocationError("The platform gave no usable position.");
        co_return GeoPosition { latitude, longitude };
    } catch (const LocationError &) {
        // Passed on with its text unchanged; channel errors are turned into the same type below,
        // so callers can handle both alike.
        throw;
    } catch (const engine::ChannelError &error) {
        throw LocationError(error.what());
    }
}
