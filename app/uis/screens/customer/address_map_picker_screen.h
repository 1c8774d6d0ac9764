#pragma once

#include "toolkit/screen.h"
#include "uis/widgets/map/slippy_map_view.h"

#include <QCoroTask>
#include <QMetaType>
#include <optional>

class AppBar;
class PrimaryButton;
class ProgressSpinner;
class QLabel;
class QToolButton;

// What the map picker gives back: the point with six decimals and its names (or the
// fallback texts).
struct AddressMapSelection
{
    QString latitude;
    QString longitude;
    QString city;
    QString area;

    friend bool operator==(const AddressMapSelection &, const AddressMapSelection &) = default;
};
Q_DECLARE_METATYPE(AddressMapSelection)

// The delivery point on a web map: a tap pins it, the reverse geocoder names it, the
// my-location button moves it to the device's position, and "use this location"
// closes the page with the point and its names. Opened with the address form's
// latitude and longitude texts: without a usable pair it starts at the default centre
// and locates the device; with one it names that point. By keyboard the map pans with
// the arrows, zooms with + and -, and Enter chooses the point under its cross-hair.
// A position the device cannot give is told under the map.
class AddressMapPickerScreen : public Screen
{
    Q_OBJECT

public:
    static constexpr GeoPoint defaultCenter { 33.3152, 44.3661 };
    static constexpr double initialZoom = 12.5;
    static constexpr double locatedZoom = 15;
    static constexpr double baghdadBoxHalfWidth = 1.6;

    AddressMapPickerScreen(std::optional<QString> latitude, std::optional<QString> longitude,
                           QWidget *parent = nullptr);

    GeoPoint selectedPoint() const { return _selectedPoint; }
    bool isResolving() const { return _isResolving; }
    bool isLocating() const { return _isLocating; }
    // What "use this location" gives now.
    AddressMapSelection selection() const;

    // A decimal text as a coordinate: none for an absent, empty or unreadable text.
    static std::optional<double> parseCoordinate(const std::optional<QString> &text);
    // The key of the city text used when the service gives no city: "baghdad" within
    // the box around the default centre, "selected_location" elsewhere.
    static QString fallbackCityKey(GeoPoint point);
    // A coordinate with exactly six decimals.
    static QString sixDecimals(double value);

protected:
    void build() override;
    void rebuild() override;
    void firstFrame() override;

private:
    void _choose(GeoPoint point);
    QCoro::Task<> _getCurrentLocation(bool autoResolve);
    QCoro::Task<> _resolveSelectedPoint();

    GeoPoint _selectedPoint = defaultCenter;
    bool _locateAtStart = false;
    std::optional<QString> _cityName;
    std::optional<QString> _areaName;
    bool _isResolving = false;
    bool _isLocating = false;
    bool _userChose = false; // a point tapped by the user, which the start-up location must not move
    int _resolveRequestId = 0;

    AppBar *_appBar = nullptr;
    QLabel *_hint = nullptr;
    SlippyMapView *_map = nullptr;
    QLabel *_pickLabel = nullptr;
    QToolButton *_locate = nullptr;
    ProgressSpinner *_locating = nullptr;
    QLabel *_cityCaption = nullptr;
    QLabel *_city = nullptr;
    QLabel *_areaCaption = nullptr;
    QLabel *_area = nullptr;
    QLabel *_coordinates = nullptr;
    // Why "my location" found no position; shown under the map, clear of the button.
    QLabel *_locateError = nullptr;
    QString _locateFailure;
    PrimaryButton *_use = nullptr;
};
