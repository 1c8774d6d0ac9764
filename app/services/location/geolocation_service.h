#pragma once

#include <QCoroTask>
#include <stdexcept>

namespace engine {
class Messenger;
}

// A position of the device as the platform gives it.
struct GeoPosition
{
    double latitude = 0;
    double longitude = 0;
};

// Why the device could not be located: one of the fixed texts below, or the text of
// the platform's error.
class LocationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }

    static inline const char *servicesDisabled = "Location services are disabled. Please enable GPS.";
    static inline const char *denied = "Location permissions are denied.";
    static inline const char *deniedForever = "Location permissions are permanently denied.";
};

// The device's position through the platform's "geolocation" channel: the service
// check, the permission (asked for once when it is denied), then one current
// position at high accuracy.
class GeolocationService
{
public:
    explicit GeolocationService(engine::Messenger &messenger);

    // Throws LocationError. A position that is not a finite latitude within -90..90 and
    // longitude within -180..180 counts as a failure of the platform.
    QCoro::Task<GeoPosition> currentPosition() const;

    // Whether a latitude and longitude make a point on the globe.
    static bool isValidPoint(double latitude, double longitude);

private:
    engine::Messenger *_messenger;
};
