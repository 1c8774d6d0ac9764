/*
 * Holds a camera, made of a centre and a zoom, and paints the map tiles, marker, label backdrops
 * and focus marks for it. Drags, flings, wheel, pinch and keys move it through _panBy or
 * _zoomAround, which like setCamera end in _cameraMoved: that repaints, asks the loader for the
 * visible tiles and emits cameraChanged. Painting only reads tiles the loader has in memory, and
 * its tileReady signal brings the next repaint. project and unproject link the globe to world
 * pixels, whose number depends on the zoom passed, so both ends of a calculation must use the same
 * zoom.
 */
#include "uis/widgets/map/slippy_map_view.h"

#include "toolkit/server_text.h"
#include "uis/theme/app_icons.h"
#include "uis/theme/app_theme.h"
#include "uis/theme/app_tokens.h"
#include "utils/config/map_config.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// At this latitude the Mercator world becomes a square; nearer the poles y would leave it and grow
// towards infinity.
constexpr double maxLatitude = 85.0511287798;
constexpr int markerSize = 44;
constexpr double pi = 3.14159265358979323846;
// Below this speed (pixels per millisecond) a released drag does not fling.
constexpr double flingStartSpeed = 0.35;
constexpr double flingStopSpeed = 0.02;

// The width and height of the whole world in pixels, doubling with each zoom level: 1024 at zoom
// 2. Fractional zooms work too.
double worldSize(double zoom)
{
    return MapTileLoader::tileSize * std::exp2(zoom);
}

// Brings a longitude into -180 up to but not including 180: 190 becomes -170, and 180 becomes
// -180. fmod keeps the sign of its input, so -190 first gives -10, then 350, and ends as 170.
// Infinite and NaN input gives 0.
double wrapLongitude(double longitude)
{
    if (!std::isfinite(longitude))
        return 0;
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

// What assistive technology is told of the map: its name and description (set by its
// page), and its actions, the same as its keys.
class SlippyMapAccessible : public QAccessibleWidget
{
public:
    explicit SlippyMapAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    { }

    QStringList actionNames() const override
    {
        return { pressAction(),       increaseAction(), decreaseAction(),  scrollLeftAction(),
                 scrollRightAction(), scrollUpAction(), scrollDownAction() };
    }

    // Sends the widget the matching key press, so an action runs through keyPressEvent and behaves
    // just as the key does. A name outside the table goes to the base class.
    void doAction(const QString &name) override
    {
        static const QList<QPair<QString, int>> keys {
            { pressAction(), Qt::Key_Return },      { increaseAction(), Qt::Key_Plus },
            { decreaseAction(), Qt::Key_Minus },    { scrollLeftAction(), Qt::Key_Left },
            { scrollRightAction(), Qt::Key_Right }, { scrollUpAction(), Qt::Key_Up },
            { scrollDownAction(), Qt::Key_Down },
        };
        for (const auto &[action, key] : keys)
            if (action == name) {
                // The event may live on the stack because sendEvent delivers it before returning.
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(widget(), &press);
                return;
            }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return { u"Return"_s };
        if (name == increaseAction())
            return { u"+"_s };
        if (name == decreaseAction())
            return { u"-"_s };
        return QAccessibleWidget::keyBindingsForAction(name);
    }
};

// Qt asks its factories in turn for a class name; null tells it that this one has no answer.
QAccessibleInterface *slippyMapAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("SlippyMapView") && object && object->isWidgetType())
        return new SlippyMapAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

// The loader is kept as a plain pointer and not owned, so it must outlive the view.
SlippyMapView::SlippyMapView(MapTileLoader &tiles, QWidget *parent)
    : QWidget(parent)
    , _tiles(&tiles)
{
    setObjectName(u"slippyMap"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget, corners
    // included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setCursor(Qt::OpenHandCursor);
    grabGesture(Qt::PinchGesture);
    // A static initialiser runs once, so the factory is installed a single time however many maps
    // are made.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(slippyMapAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);

    _attribution = new servertext::CappedLabel(this);
    _attribution->setText(MapConfig::attribution());
    _attribution->setObjectName(u"slippyMapAttribution"_s);
    QFont font = _attribution->font();
    font.setUnderline(true);
    font.setPixelSize(11);
    _attribution->setFont(font);
    _attribution->setContentsMargins(6, 2, 6, 2);
    // Presses on the attribution reach the map, so a drag can start there as well.
    _attribution->setAttribute(Qt::WA_TransparentForMouseEvents);
    _attribution->setProperty(backdropProperty, true);
    _attribution->adjustSize();

    // About 60 steps a second.
    _fling.setInterval(16);
    connect(&_fling, &QTimer::timeout, this, &SlippyMapView::_flingStep);
    // Coarser tiles matter too, since they can stand in for missing ones; tiles finer than the
    // drawn level are not painted and need no repaint.
    connect(_tiles, &MapTileLoader::tileReady, this, [this](const MapTileKey &key) {
        if (key.z <= tileLevel(_zoom))
            update();
    });
}

// Halves round up, so zoom 12.5 draws level 13 tiles shrunk to about 0.71 of their size, if the
// service goes that deep.
int SlippyMapView::tileLevel(double zoom)
{
    return std::clamp(int(std::lround(zoom)), 0, MapTileLoader::maxNativeZoom);
}

// x grows eastwards in step with longitude, and y grows southwards by the Mercator formula.
// Latitude 0, longitude 0 at zoom 2 lands at (512, 512), the middle of a 1024-pixel world.
QPointF SlippyMapView::project(GeoPoint point, double zoom)
{
    const double size = worldSize(zoom);
    const double latitude = std::clamp(point.latitude, -maxLatitude, maxLatitude) * pi / 180.0;
    const double x = (point.longitude + 180.0) / 360.0 * size;
    const double y = (1.0 - std::log(std::tan(latitude) + 1.0 / std::cos(latitude)) / pi) / 2.0 * size;
    return { x, y };
}

// The inverse of project. An x outside the world wraps round to a valid longitude, while a y
// outside it stops at the latitude limit.
GeoPoint SlippyMapView::unproject(QPointF world, double zoom)
{
    const double size = worldSize(zoom);
    const double longitude = world.x() / size * 360.0 - 180.0;
    const double n = pi - 2.0 * pi * world.y() / size;
    const double latitude = 180.0 / pi * std::atan(0.5 * (std::exp(n) - std::exp(-n)));
    return { std::clamp(latitude, -maxLatitude, maxLatitude), wrapLongitude(longitude) };
}

// Measures the view in pixels of the whole tile level rather than of the zoom: at zoom 12.5 drawn
// from level 13, a view 480 wide spans about 679 level pixels. An empty size gives no tiles.
QList<MapTileKey> SlippyMapView::visibleTiles(GeoPoint center, double zoom, QSize size)
{
    QList<MapTileKey> keys;
    if (size.isEmpty())
        return keys;
    const int level = tileLevel(zoom);
    const double scale = std::exp2(zoom - level);
    const QPointF middle = project(center, level);
    const double halfWidth = size.width() / 2.0 / scale;
    const double halfHeight = size.height() / 2.0 / scale;
    const int count = 1 << level;
    const int tile = MapTileLoader::tileSize;
    const int firstX = int(std::floor((middle.x() - halfWidth) / tile));
    // The tiny subtraction keeps an edge lying exactly on a tile border from taking in the next
    // tile: a right edge at 512 ends in column 1, not 2.
    const int lastX = int(std::floor((middle.x() + halfWidth - 1e-9) / tile));
    // Rows stop at the top and bottom of the world, while columns may run past its sides, because
    // the map repeats eastwards and westwards.
    const int firstY = std::max(0, int(std::floor((middle.y() - halfHeight) / tile)));
    const int lastY = std::min(count - 1, int(std::floor((middle.y() + halfHeight - 1e-9) / tile)));
    QList<std::pair<double, MapTileKey>> ordered;
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const double dx = (x + 0.5) * tile - middle.x();
            const double dy = (y + 0.5) * tile - middle.y();
            // Wraps the column into the world. With 4 columns, -1 becomes 3; the added count is
            // needed because % keeps the minus sign.
            const MapTileKey key { level, ((x % count) + count) % count, y };
            ordered.append({ dx * dx + dy * dy, key });
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &each : std::as_const(ordered)) {
        // A view wider than the world meets the same tile more than once. After the sort, the copy
        // nearest the centre is the one kept.
        if (!keys.contains(each.second))
            keys.append(each.second);
    }
    return keys;
}

void SlippyMapView::setCamera(GeoPoint center, double zoom)
{
    // A running fling would otherwise carry the map away from the place just set.
    _fling.stop();
    _center = { std::clamp(center.latitude, -maxLatitude, maxLatitude), wrapLongitude(center.longitude) };
    _zoom = std::clamp(zoom, minZoom, maxZoom);
    _cameraMoved();
}

void SlippyMapView::setCornerRadius(int radius)
{
    _cornerRadius = radius;
    update();
}

void SlippyMapView::setMarker(std::optional<GeoPoint> point)
{
    _marker = point;
    update();
}

GeoPoint SlippyMapView::pointAt(const QPointF &position) const
{
    // At the camera's own zoom one world pixel is one widget pixel, so the distance from the
    // widget's middle can be added to the centre directly.
    const QPointF world = project(_center, _zoom) + (position - QPointF(width() / 2.0, height() / 2.0));
    return unproject(world, _zoom);
}

QPointF SlippyMapView::positionOf(GeoPoint point) const
{
    QPointF offset = project(point, _zoom) - project(_center, _zoom);
    // The copy of the world nearest the centre.
    const double size = worldSize(_zoom);
    // Across the date line the plain difference goes the long way round. At zoom 2, from a centre
    // at 170 to a point at -170 it is about -967; adding the world's 1024 gives 57 pixels to the
    // right.
    if (offset.x() > size / 2)
        offset.rx() -= size;
    else if (offset.x() < -size / 2)
        offset.rx() += size;
    return QPointF(width() / 2.0, height() / 2.0) + offset;
}

void SlippyMapView::_cameraMoved()
{
    update();
    _requestTiles();
    emit cameraChanged();
}

void SlippyMapView::_requestTiles()
{
    // A hidden view asks for nothing; event() makes up for it when the view is shown.
    if (isVisible())
        _tiles->want(visibleTiles(_center, _zoom, size()));
}

// The map's content moves by `pixels`, so the centre moves the opposite way: a positive x brings
// in what lies to the west.
void SlippyMapView::_panBy(QPointF pixels)
{
    const QPointF world = project(_center, _zoom) - pixels;
    _center = unproject(world, _zoom);
    _cameraMoved();
}

void SlippyMapView::_zoomAround(double zoom, QPointF anchor)
{
    zoom = std::clamp(zoom, minZoom, maxZoom);
    // At either zoom limit a further step ends here, with no repaint and no cameraChanged.
    if (zoom == _zoom)
        return;
    // Must be read before _zoom changes. The new centre is then solved so that this point lies
    // under the anchor again, unless the latitude limit stops the centre.
    const GeoPoint held = pointAt(anchor);
    _zoom = zoom;
    const QPointF world = project(held, _zoom) - (anchor - QPointF(width() / 2.0, height() / 2.0));
    _center = unproject(world, _zoom);
    _cameraMoved();
}

// Looks up to six levels towards coarser tiles and stretches the matching part of the first one
// found. Returns false when none is in memory, which leaves the background showing.
bool SlippyMapView::_drawFallback(QPainter &painter, const MapTileKey &key, const QRectF &target) const
{
    for (int up = 1; up <= 6 && key.z - up >= 0; ++up) {
        const MapTileKey parent { key.z - up, key.x >> up, key.y >> up };
        if (const QImage *image = _tiles->cached(parent)) {
            // One level up, tile column 5 lies in parent column 2; each part is 128 pixels wide
            // and the source starts at (5 - 4) * 128 = 128, the right half. Six levels up a part
            // is only 4 pixels wide.
            const double part = double(MapTileLoader::tileSize) / (1 << up);
            const QRectF source((key.x - (parent.x << up)) * part, (key.y - (parent.y << up)) * part, part,
                                part);
            painter.drawImage(target, *image, source);
            return true;
        }
    }
    return false;
}

void SlippyMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The corners are filled before the clip is set, since nothing painted afterwards can reach
    // them.
    if (_cornerRadius > 0) {
        painter.fillRect(rect(), toneColor(Tone::page));
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), _cornerRadius, _cornerRadius);
        painter.setClipPath(rounded);
    }
    painter.fillRect(rect(), toneColor(Tone::raised));
    const int level = tileLevel(_zoom);
    const double scale = std::exp2(_zoom - level);
    // Tiles drawn at their own size need no smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(scale - 1.0) > 1e-6);
    const QPointF middle = project(_center, level);
    const int count = 1 << level;
    const double tile = MapTileLoader::tileSize;
    const double halfWidth = width() / 2.0 / scale;
    const double halfHeight = height() / 2.0 / scale;
    // The same ranges as in visibleTiles, so that what is painted is what was requested; change
    // both together. Here x stays unwrapped for the position, so a repeated tile is drawn at each
    // of its places.
    const int firstX = int(std::floor((middle.x() - halfWidth) / tile));
    const int lastX = int(std::floor((middle.x() + halfWidth - 1e-9) / tile));
    const int firstY = std::max(0, int(std::floor((middle.y() - halfHeight) / tile)));
    const int lastY = std::min(count - 1, int(std::floor((middle.y() + halfHeight - 1e-9) / tile)));
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const MapTileKey key { level, ((x % count) + count) % count, y };
            // Whole pixels, one pixel more, so that scaled tiles leave no seams.
            const QRectF exact(width() / 2.0 + (x * tile - middle.x()) * scale,
                               height() / 2.0 + (y * tile - middle.y()) * scale, tile * scale, tile * scale);
            // At scale 1 the tile only snaps to whole pixels; otherwise it grows by half a pixel
            // to the right and down, over its neighbours' edges.
            const QRectF target = scale == 1.0 ? QRectF(exact.toRect()) : exact.adjusted(0, 0, 0.5, 0.5);
            if (const QImage *image = _tiles->cached(key))
                painter.drawImage(target, *image);
            else
                _drawFallback(painter, key, target);
        }
    }

    if (_marker) {
        // The marker is drawn once and kept until the device pixel ratio changes, as when the
        // window moves to another screen. At a ratio of 2 the picture holds 88 by 88 real pixels
        // and still shows as 44.
        if (_markerPicture.isNull()
            || !qFuzzyCompare(_markerPicture.devicePixelRatio(), devicePixelRatioF())) {
            const qreal ratio = devicePixelRatioF();
            QPixmap picture(QSize(markerSize, markerSize) * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter disc(&picture);
            disc.setRenderHint(QPainter::Antialiasing);
            disc.setPen(Qt::NoPen);
            disc.setBrush(toneColor(Tone::danger));
            disc.drawEllipse(QRectF(1, 1, markerSize - 2, markerSize - 2));
            disc.drawPixmap(QRect(10, 10, 24, 24),
                            appicons::pixmap(u"location_on"_s, toneColor(Tone::onStatus), 24, ratio));
            disc.end();
            _markerPicture = picture;
        }
        const QPointF at = positionOf(*_marker);
        // The middle of the disc, not its lower edge, sits on the point.
        painter.drawPixmap(QPointF(at.x() - markerSize / 2.0, at.y() - markerSize / 2.0), _markerPicture);
    }

    // The backdrops of the labels on the map (the attribution among them).
    painter.setRenderHint(QPainter::Antialiasing);
    QColor backdrop = toneColor(Tone::surface);
    backdrop.setAlphaF(0.88);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backdrop);
    // The map paints the backdrops itself; child widgets are painted after their parent, so the
    // text comes out on top. Labels nested deeper are not looked at.
    for (const QLabel *label : findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->isVisible() && label->property(backdropProperty).toBool())
            painter.drawRoundedRect(QRectF(label->geometry()), 6, 6);
    }

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(toneColor(Tone::accent), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        // The cross-hair: the point Enter chooses.
        const QPointF middle(width() / 2.0, height() / 2.0);
        constexpr double arm = 12;
        constexpr double gap = 3;
        // The wide surface-toned pen goes first and the thin accent one over it, which gives the
        // cross an outline against the tiles. The gap leaves the chosen point itself uncovered.
        for (const QPen &pen : { QPen(toneColor(Tone::surface), 4), QPen(toneColor(Tone::accent), 2) }) {
            painter.setPen(pen);
            painter.drawLine(QPointF(middle.x() - arm, middle.y()), QPointF(middle.x() - gap, middle.y()));
            painter.drawLine(QPointF(middle.x() + gap, middle.y()), QPointF(middle.x() + arm, middle.y()));
            painter.drawLine(QPointF(middle.x(), middle.y() - arm), QPointF(middle.x(), middle.y() - gap));
            painter.drawLine(QPointF(middle.x(), middle.y() + gap), QPointF(middle.x(), middle.y() + arm));
        }
    }
}

// Sized first, because the place in the bottom right corner, 4 pixels from both edges, depends on
// the label's size.
void SlippyMapView::_placeAttribution()
{
    _attribution->adjustSize();
    _attribution->move(width() - _attribution->width() - 4, height() - _attribution->height() - 4);
}

void SlippyMapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeAttribution();
    // A larger view can uncover tiles not asked for yet.
    _requestTiles();
}

void SlippyMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Pressing catches a map that is still gliding.
    _fling.stop();
    _pressed = true;
    _dragging = false;
    _pressAt = event->position();
    _lastAt = event->position();
    _velocity = {};
    _moveClock.start();
    event->accept();
}

void SlippyMapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed)
        return;
    const QPointF at = event->position();
    // Small movements below the platform's drag distance still count as a click. _lastAt stays at
    // the press until then, so the first pan includes that distance and the grabbed point stays
    // under the pointer.
    if (!_dragging && (at - _pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        _dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (!_dragging)
        return;
    const QPointF delta = at - _lastAt;
    // Two moves within the same millisecond would otherwise divide by zero.
    const qint64 elapsed = std::max<qint64>(1, _moveClock.restart());
    // A running average that favours the newest move and evens out jitter: two moves at 1 pixel
    // per millisecond give 0.7, then 0.91.
    _velocity = 0.7 * (delta / double(elapsed)) + 0.3 * _velocity;
    _lastAt = at;
    _panBy(delta);
}

void SlippyMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed || event->button() != Qt::LeftButton)
        return;
    _pressed = false;
    setCursor(Qt::OpenHandCursor);
    if (!_dragging) {
        emit tapped(pointAt(event->position()));
        return;
    }
    _dragging = false;
    const double speed = std::hypot(_velocity.x(), _velocity.y());
    // The clock was restarted by the last drag move, so a pointer held still for 80 milliseconds
    // or more before release does not fling.
    if (speed >= flingStartSpeed && _moveClock.elapsed() < 80) {
        _flingClock.start();
        _fling.start();
    }
}

// Both distance and slowdown follow the real time passed, so a late timer tick does not change the
// glide. Speed falls by 0.4 percent each millisecond, about 6 percent in a 16 ms step; from 1
// pixel per millisecond it reaches the stop speed after about a second.
void SlippyMapView::_flingStep()
{
    const double elapsed = std::max<qint64>(1, _flingClock.restart());
    _panBy(_velocity * elapsed);
    _velocity *= std::pow(0.996, elapsed);
    if (std::hypot(_velocity.x(), _velocity.y()) < flingStopSpeed)
        _fling.stop();
}

void SlippyMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second click of the pair is no tap.
    _pressed = false;
    // Goes to the next whole level: 12.5 becomes 13, and 13 becomes 14.
    _zoomAround(std::floor(_zoom) + 1.0, event->position());
}

void SlippyMapView::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch reports 120, so each one zooms by half a level. Devices that report only
    // pixels count 60 of them as a notch.
    double steps = event->angleDelta().y() / 120.0;
    if (steps == 0 && !event->pixelDelta().isNull())
        steps = event->pixelDelta().y() / 60.0;
    if (steps != 0)
        _zoomAround(_zoom + steps * 0.5, event->position());
    event->accept();
}

void SlippyMapView::keyPressEvent(QKeyEvent *event)
{
    constexpr double step = 80;
    switch (event->key()) {
    case Qt::Key_Left:
        // Moving the content right shifts the view to the left, as the key says.
        _panBy({ step, 0 });
        break;
    case Qt::Key_Right:
        _panBy({ -step, 0 });
        break;
    case Qt::Key_Up:
        _panBy({ 0, step });
        break;
    case Qt::Key_Down:
        _panBy({ 0, -step });
        break;
    case Qt::Key_Plus:
    // On many keyboards plus shares its key with the equals sign, so zooming in works without
    // Shift.
    case Qt::Key_Equal:
        _zoomAround(_zoom + 1, rect().center());
        break;
    case Qt::Key_Minus:
        _zoomAround(_zoom - 1, rect().center());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT tapped(_center);
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before accept(), so a key the map does not use can still reach the parent
        // widget.
        return;
    }
    event->accept();
}

bool SlippyMapView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Each native event carries a change since the previous one, so it adds to the current
            // zoom; the logarithm turns a factor into levels, and a value of 0.1 adds about 0.14.
            _zoomAround(_zoom + std::log2(1.0 + gesture->value()), gesture->position());
            return true;
        }
    } else if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            // The pinch's total factor counts from the start of the gesture, so it is applied to
            // the zoom held then: a factor of 2 is one level in. Adding it to the current zoom
            // would count earlier movement again.
            if (pinch->state() == Qt::GestureStarted)
                _pinchStartZoom = _zoom;
            // The logarithm needs a factor above zero.
            if (pinch->totalScaleFactor() > 0)
                _zoomAround(_pinchStartZoom + std::log2(pinch->totalScaleFactor()),
                            mapFromGlobal(pinch->centerPoint()));
            gestures->accept(pinch);
            return true;
        }
    } else if (event->type() == QEvent::Show) {
        const bool handled = QWidget::event(event);
        _requestTiles();
        return handled;
    }
    return QWidget::event(event);
}
