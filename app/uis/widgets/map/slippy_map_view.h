#pragma once

#include "services/location/map_tile_loader.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

class QLabel;

// A point on the globe.
struct GeoPoint
{
    double latitude = 0;
    double longitude = 0;
};
Q_DECLARE_METATYPE(GeoPoint)

// A web map of raster tiles (Web Mercator, 256-pixel tiles) with one marker and the
// tile service's attribution. Drag (with fling), wheel, double-click, pinch and the
// keyboard (arrows, + and -) move the camera; a click without movement reports the
// point under it through `tapped` and leaves the camera where it is, and Enter reports
// the point at the centre, which a cross-hair marks while the map has the focus.
// Assistive technology gets the same as actions; the page names the map. Deeper zoom
// levels than the service's enlarge its deepest tiles; a tile not loaded yet shows
// an enlarged part of a coarser tile in memory, or the theme's raised tone.
class SlippyMapView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double minZoom = 2.0;
    static constexpr double maxZoom = 20.0;

    SlippyMapView(MapTileLoader &tiles, QWidget *parent = nullptr);

    GeoPoint center() const { return _center; }
    double zoom() const { return _zoom; }
    void setCamera(GeoPoint center, double zoom);

    // The marker: a red disc with a white pin, 44 by 44; none hides it.
    void setMarker(std::optional<GeoPoint> point);
    std::optional<GeoPoint> marker() const { return _marker; }

    // The point under a position of the widget, and back.
    GeoPoint pointAt(const QPointF &position) const;
    QPointF positionOf(GeoPoint point) const;

    // The tiles a view of `size` pixels shows at this camera, nearest the centre first.
    static QList<MapTileKey> visibleTiles(GeoPoint center, double zoom, QSize size);
    // The tile level drawn at a zoom: the nearest whole level within the service's.
    static int tileLevel(double zoom);
    // The point's position in the world of a zoom level, in pixels, and back.
    static QPointF project(GeoPoint point, double zoom);
    static GeoPoint unproject(QPointF world, double zoom);

    QLabel *attribution() const { return _attribution; }
    // Rounded corners: the page's tone shows outside them.
    void setCornerRadius(int radius);
    // Labels placed on the map with this property set get a backdrop in the surface tone.
    static constexpr const char *backdropProperty = "mapBackdrop";
    QSize sizeHint() const override { return { 480, 360 }; }

Q_SIGNALS:
    void tapped(GeoPoint point);
    void cameraChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void _panBy(QPointF pixels);
    void _zoomAround(double zoom, QPointF anchor);
    void _cameraMoved();
    void _requestTiles();
    void _flingStep();
    void _placeAttribution();
    bool _drawFallback(QPainter &painter, const MapTileKey &key, const QRectF &target) const;

    MapTileLoader *_tiles;
    GeoPoint _center { 33.3152, 44.3661 };
    double _zoom = 12.5;
    int _cornerRadius = 0;
    std::optional<GeoPoint> _marker;
    QLabel *_attribution = nullptr;
    QPixmap _markerPicture;

    // Dragging and flinging.
    bool _pressed = false;
    bool _dragging = false;
    QPointF _pressAt;
    QPointF _lastAt;
    QPointF _velocity; // pixels per millisecond
    QElapsedTimer _moveClock;
    QTimer _fling;
    QElapsedTimer _flingClock;
    double _pinchStartZoom = 0;
};
