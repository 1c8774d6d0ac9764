/*
 * Lets the user pin one point on a map and closes with that point and its place names. The
 * constructor settles the starting point, build() makes the widgets, rebuild() copies the state
 * into them, and firstFrame() starts either the device lookup or the naming of the given point.
 * Taps and device positions both write _selectedPoint and then start _resolveSelectedPoint(),
 * where a request counter lets just the newest lookup write the names. The coroutines run detached
 * from their callers, so after its co_await each one checks that the page still exists before
 * touching a member.
 */
#include "uis/screens/customer/address_map_picker_screen.h"

#include "services/location/geolocation_service.h"
#include "services/location/map_tile_loader.h"
#include "services/location/reverse_geocoder.h"
#include "toolkit/app_bar.h"
#include "toolkit/navigator.h"
#include "toolkit/progress_spinner.h"
#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "uis/widgets/common/app_card.h"
#include "uis/widgets/common/primary_button.h"
#include "uis/widgets/common/themed_label.h"
#include "utils/localization/app_localizations.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The round button that moves the point to the device's position.
class LocateButton : public QToolButton
{
public:
    explicit LocateButton(QWidget *parent)
        : QToolButton(parent)
    {
        // The paint code and the spinner placed in build() both rely on this size: the icon takes
        // 10 + 24 + 10 pixels and the spinner 12 + 20 + 12, each 44.
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    void setBusy(bool busy)
    {
        _busy = busy;
        update();
    }

protected:
    // Replaces the style's own drawing, so the focus ring and the hover fill have to be drawn here
    // too.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(toneColor(Tone::accent), 2) : QPen(toneColor(Tone::line), 1));
        painter.setBrush(toneColor(underMouse() ? Tone::raised : Tone::surface));
        // The focus pen is 2 wide and centred on the outline, so an inset of 1 keeps its outer
        // half inside the widget.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        // While busy the icon is left out, because the spinner, a child of the button, turns in
        // the same place.
        if (!_busy)
            painter.drawPixmap(
                QRect(10, 10, 24, 24),
                appicons::pixmap(u"my_location"_s, toneColor(Tone::accent), 24, devicePixelRatioF()));
    }

private:
    bool _busy = false;
};

} // namespace

AddressMapPickerScreen::AddressMapPickerScreen(std::optional<QString> latitude,
                                               std::optional<QString> longitude, QWidget *parent)
    : Screen(parent)
{
    setObjectName(u"addressMapPicker"_s);
    // Both texts must parse. One usable coordinate alone is dropped and the default centre taken
    // for both.
    const std::optional<double> parsedLatitude = parseCoordinate(latitude);
    const std::optional<double> parsedLongitude = parseCoordinate(longitude);
    // A pair that is no point on the globe counts as no pair.
    if (parsedLatitude && parsedLongitude
        && GeolocationService::isValidPoint(*parsedLatitude, *parsedLongitude)) {
        _selectedPoint = { *parsedLatitude, *parsedLongitude };
    } else {
        _selectedPoint = defaultCenter;
        // Read by firstFrame(): with no point given, the device is asked for one before anything
        // is named.
        _locateAtStart = true;
    }
}

std::optional<double> AddressMapPickerScreen::parseCoordinate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    // The conversion uses the C locale whatever the interface language: " 33.5 " gives 33.5, while
    // "33,5" sets ok to false.
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString AddressMapPickerScreen::fallbackCityKey(GeoPoint point)
{
    // With a half width of 1.6 the box runs from 31.7152 to 34.9152 in latitude and from 42.7661
    // to 45.9661 in longitude. The comparison is strict, so a point on the edge is outside.
    if (std::abs(point.latitude - defaultCenter.latitude) < baghdadBoxHalfWidth
        && std::abs(point.longitude - defaultCenter.longitude) < baghdadBoxHalfWidth)
        return u"baghdad"_s;
    return u"selected_location"_s;
}

QString AddressMapPickerScreen::sixDecimals(double value)
{
    // The 'f' format pads and avoids exponents: 33.3152 becomes "33.315200".
    return QString::number(value, 'f', 6);
}

// Gives both the texts rebuild() shows and the page's result. The names are unset until a first
// lookup has ended, and the fallback texts stand in for them.
AddressMapSelection AddressMapPickerScreen::selection() const
{
    const AppLocalizations texts = AppLocalizations::of(this);
    return { sixDecimals(_selectedPoint.latitude), sixDecimals(_selectedPoint.longitude),
             _cityName.value_or(texts.t(u"selected_location"_s)),
             _areaName.value_or(texts.t(u"location_name_unavailable"_s)) };
}

void AddressMapPickerScreen::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar({}, this);
    layout->addWidget(_appBar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(appspacing::lg, appspacing::sm, appspacing::lg, appspacing::lg);
    body->setSpacing(appspacing::md);
    layout->addLayout(body, 1);

    _hint = themedlabel::create(TextRole::bodyMedium, u"addressMapPickerHint"_s, this, Tone::muted);
    _hint->setWordWrap(true);
    body->addWidget(_hint);

    _map = new SlippyMapView(read<MapTileLoader>(), this);
    _map->setObjectName(u"addressMapPickerMap"_s);
    _map->setCornerRadius(16);
    _map->setCamera(_selectedPoint, initialZoom);
    _map->setMarker(_selectedPoint);
    connect(_map, &SlippyMapView::tapped, this, [this](GeoPoint point) { _choose(point); });
    // A layout set on the map itself makes the label and the button float over it. Row 1 takes the
    // spare height, which leaves the label at the top and the button at the bottom.
    auto *overlay = new QGridLayout(_map);
    overlay->setContentsMargins(appspacing::md, appspacing::md, appspacing::md, 30);
    _pickLabel = themedlabel::create(TextRole::labelMedium, u"addressMapPickerPickLabel"_s, _map, Tone::text);
    _pickLabel->setAutoFillBackground(false);
    _pickLabel->setContentsMargins(10, 4, 10, 4);
    // Lets a tap on the label reach the map beneath it.
    _pickLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    _pickLabel->setProperty(SlippyMapView::backdropProperty, true);
    // AlignAbsolute keeps the label at the right in right-to-left languages too, where a plain
    // AlignRight would be mirrored.
    overlay->addWidget(_pickLabel, 0, 0, Qt::AlignTop | Qt::AlignRight | Qt::AlignAbsolute);
    auto *locate = new LocateButton(_map);
    _locate = locate;
    _locate->setObjectName(u"addressMapPickerLocate"_s);
    // False marks a request made by the user, so a failure is told under the map.
    connect(_locate, &QToolButton::clicked, this, [this] { detach(_getCurrentLocation(false)); });
    _locating = new ProgressSpinner(20, _locate);
    _locating->setObjectName(u"addressMapPickerLocating"_s);
    _locating->setColor(toneColor(Tone::accent));
    _locating->move(12, 12);
    // The spinner covers the middle of the button and must not swallow its clicks.
    _locating->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->addWidget(_locate, 1, 0, Qt::AlignBottom | Qt::AlignRight | Qt::AlignAbsolute);
    overlay->setRowStretch(1, 1);
    body->addWidget(_map, 1);
    _locateError
        = themedlabel::create(TextRole::bodyMedium, u"addressMapPickerLocateError"_s, this, Tone::danger);
    _locateError->setWordWrap(true);
    body->addWidget(_locateError);

    // The chosen point and its names.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Captures by reference, which holds because it is called just within build().
    const auto label = [&](TextRole role, const QString &name, Tone tone) {
        QLabel *made = themedlabel::create(role, name, content, tone);
        made->setWordWrap(true);
        column->addWidget(made);
        return made;
    };
    _cityCaption = label(TextRole::labelMedium, u"addressMapPickerCityCaption"_s, Tone::muted);
    _city = label(TextRole::titleMedium, u"addressMapPickerCity"_s, Tone::text);
    column->addSpacing(appspacing::sm);
    _areaCaption = label(TextRole::labelMedium, u"addressMapPickerAreaCaption"_s, Tone::muted);
    _area = label(TextRole::titleMedium, u"addressMapPickerArea"_s, Tone::text);
    column->addSpacing(appspacing::sm);
    _coordinates = label(TextRole::bodySmall, u"addressMapPickerCoordinates"_s, Tone::muted);
    auto *card = new AppCard(content, this);
    card->setObjectName(u"addressMapPickerCard"_s);
    body->addWidget(card);

    // selection() is read at the click, so the result is the point chosen at that moment. The
    // label is empty here and set in rebuild().
    _use = new PrimaryButton(
        {}, [this] { navigator().pop(selection()); }, this);
    _use->setObjectName(u"addressMapPickerUse"_s);
    body->addWidget(_use);
}

// Applies state and texts to the widgets. Code that changes a state field calls markNeedsRebuild()
// and leaves the labels to this method; the marker and camera are moved directly.
void AddressMapPickerScreen::rebuild()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _appBar->setTitle(texts.t(u"pick_delivery_location"_s));
    _hint->setText(texts.t(u"tap_delivery_map_hint"_s));
    _pickLabel->setText(texts.t(u"pick_on_map"_s));
    _locate->setToolTip(texts.t(u"my_location"_s));
    _locate->setAccessibleName(texts.t(u"my_location"_s));
    _map->setAccessibleName(texts.t(u"map_picker_name"_s));
    _map->setAccessibleDescription(texts.t(u"map_picker_keys"_s));
    _locateError->setVisible(!_locateFailure.isEmpty());
    _locateError->setText(_locateFailure);
    // The cast holds because build() stores a LocateButton in _locate. The header knows it as a
    // QToolButton since the class is local to this file.
    static_cast<LocateButton *>(_locate)->setBusy(_isLocating);
    _locating->setVisible(_isLocating);

    const AddressMapSelection shown = selection();
    _cityCaption->setText(texts.t(u"local_place"_s));
    servertext::setLine(_city, shown.city);
    _areaCaption->setText(texts.t(u"administrative_area"_s));
    // During a lookup the area line alone tells of the wait; the coordinates already show the new
    // point.
    servertext::setLine(_area, _isResolving ? texts.t(u"looking_up_location"_s) : shown.area);
    _coordinates->setText(texts.t(u"lat"_s) + u' ' + shown.latitude + u" • "_s + texts.t(u"lng"_s) + u' '
                          + shown.longitude);
    for (QLabel *each : { _hint, _cityCaption, _city, _areaCaption, _area, _coordinates, _locateError })
        themedlabel::alignToStart(each, layoutDirection());
    _use->setLabel(texts.t(u"use_this_location"_s));
}

void AddressMapPickerScreen::firstFrame()
{
    if (_locateAtStart)
        detach(_getCurrentLocation(true));
    else
        detach(_resolveSelectedPoint());
}

// Handles a tap on the map. A point off the globe is ignored and leaves the earlier choice
// standing.
void AddressMapPickerScreen::_choose(GeoPoint point)
{
    if (!GeolocationService::isValidPoint(point.latitude, point.longitude))
        return;
    // Tells a start-up location still under way that its answer must not replace this point.
    _userChose = true;
    _locateFailure.clear();
    // Must be set before the lookup starts, because _resolveSelectedPoint() takes its point from
    // this field.
    _selectedPoint = point;
    _map->setMarker(point);
    markNeedsRebuild();
    detach(_resolveSelectedPoint());
}

// Asks the device for its position, then moves the marker and camera there and names the point.
// With autoResolve, the start-up case, a failure is not shown and the default centre is named
// instead; without it the failure text appears under the map.
QCoro::Task<> AddressMapPickerScreen::_getCurrentLocation(bool autoResolve)
{
    // Turns null if the page is destroyed during the wait, when "this" can no longer be used.
    QPointer self(this);
    _isLocating = true;
    markNeedsRebuild();
    const GeolocationService &geolocation = read<GeolocationService>();
    std::optional<GeoPosition> position;
    QString failure;
    try {
        position = co_await geolocation.currentPosition();
    } catch (const LocationError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        // The platform's own account, worded below and shown under the map, not in the bar.
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // The platform's refusals are worded in the user's language; any other failure
    // keeps the platform's own account.
    const AppLocalizations texts = AppLocalizations::of(this);
    if (failure == QLatin1String(LocationError::servicesDisabled))
        failure = texts.t(u"location_services_disabled"_s);
    else if (failure == QLatin1String(LocationError::denied))
        failure = texts.t(u"location_permission_denied"_s);
    else if (failure == QLatin1String(LocationError::deniedForever))
        failure = texts.t(u"location_permission_denied_forever"_s);
    // Cleared before the early returns below, so the spinner also stops when the user's tap wins.
    _isLocating = false;
    markNeedsRebuild();
    // The device's position found at start arrives after the user tapped a point: the tap stays.
    if (autoResolve && _userChose)
        co_return;
    // A position asked for with the button replaces a tapped point, since _userChose counts just
    // for the start-up request.
    if (position) {
        _locateFailure.clear();
        const GeoPoint point { position->latitude, position->longitude };
        _selectedPoint = point;
        _map->setMarker(point);
        _map->setCamera(point, locatedZoom);
        detach(_resolveSelectedPoint());
        co_return;
    }
    if (autoResolve) {
        detach(_resolveSelectedPoint());
        co_return;
    }
    // Under the map, where it covers nothing: the message bar would hide the button
    // that takes the point chosen by hand instead.
    _locateFailure = failure.isEmpty() ? texts.t(u"location_unavailable"_s) : failure;
    markNeedsRebuild();
}

// Looks up the names of the chosen point and stores them, each with its own fallback: a found city
// is kept even when the area is absent.
QCoro::Task<> AddressMapPickerScreen::_resolveSelectedPoint()
{
    QPointer self(this);
    // Two quick taps get the numbers 1 and 2. When the first answer arrives, 1 no longer equals
    // _resolveRequestId and it is dropped, leaving _isResolving set until the second one ends.
    const int mine = ++_resolveRequestId;
    _isResolving = true;
    markNeedsRebuild();
    // A copy, since _selectedPoint may change during the wait and the fallback city must belong to
    // the point that was looked up.
    const GeoPoint point = _selectedPoint;
    const QString language = ReverseGeocoder::serviceLanguage(AppLocalizations::of(this).locale());
    ReverseGeocoder &geocoder = read<ReverseGeocoder>();
    std::optional<PlaceNames> names;
    try {
        names = co_await geocoder.lookUp(point.latitude, point.longitude, language);
    } catch (const std::exception &) {
        // Any failure (a newer request of another page included) gives the fallback names.
    }
    // A closed page, or an answer for a point that is no longer the chosen one.
    if (!self || mine != _resolveRequestId)
        co_return;
    const AppLocalizations texts = AppLocalizations::of(this);
    _cityName = names && names->city ? *names->city : texts.t(fallbackCityKey(point));
    _areaName = names && names->area ? *names->area : texts.t(u"location_name_unavailable"_s);
    _isResolving = false;
    markNeedsRebuild();
}
