#include "toolkit/image_viewer.h"

#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "toolkit/network_image_loader.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>

using namespace Qt::StringLiterals;

ImageViewer::ImageViewer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"imageViewer"_s);
    // Key events reach a widget only while it has the focus, so the zoom keys depend on this.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
}

ImageViewer::~ImageViewer()
{
    // The callback of a request holds a bare `this`, so a pending one must not outlive the viewer.
    NetworkImageLoader::instance().cancel(this);
}

void ImageViewer::setUrl(const QUrl &url)
{
    NetworkImageLoader &loader = NetworkImageLoader::instance();
    loader.cancel(this);
    _image = QImage();
    fit();
    if (!NetworkImageLoader::isAllowed(url)) {
        _setState(State::failed);
        return;
    }
    // A cached picture skips the loading state, so the placeholder does not flash up.
    const QImage cached = loader.cached(url);
    if (!cached.isNull()) {
        setImage(cached);
        return;
    }
    _setState(State::loading);
    loader.request(url, this, [this](const QImage &image) {
        _image = image;
        _setState(image.isNull() ? State::failed : State::loaded);
    });
}

void ImageViewer::setImage(const QImage &image)
{
    NetworkImageLoader::instance().cancel(this);
    _image = image;
    fit();
    _setState(image.isNull() ? State::failed : State::loaded);
}

void ImageViewer::setCornerRadius(qreal radius)
{
    _radius = radius;
    update();
}

void ImageViewer::setPlaceholder(QWidget *view)
{
    _standIns.setPlaceholder(this, view);
    _placeViews();
}

void ImageViewer::setFailureView(QWidget *view)
{
    _standIns.setFailureView(this, view);
    _placeViews();
}

void ImageViewer::_setState(State state)
{
    const bool changed = state != _state;
    _state = state;
    _placeViews();
    update();
    // Emitted last, so a listener finds the new state and views in place. One loaded picture
    // replacing another repaints without a signal.
    if (changed)
        Q_EMIT stateChanged(state);
}

void ImageViewer::_placeViews()
{
    _standIns.place(rect(), _state == State::loading, _state == State::failed);
}

void ImageViewer::fit()
{
    _zoom = 1.0;
    _pan = QPointF();
    update();
}

QRectF ImageViewer::_imageRect() const
{
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    // Small pictures are enlarged too: 800x400 and 80x40 both become 400x200 in a 400x400 widget,
    // and zoom multiplies that.
    const QSizeF fitted = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QSizeF shown = fitted * _zoom;
    const QPointF centre = QRectF(rect()).center() + _pan;
    return QRectF(centre.x() - shown.width() / 2, centre.y() - shown.height() / 2, shown.width(),
                  shown.height());
}

void ImageViewer::_clampPan()
{
    // The picture never leaves a gap on a side it could cover.
    const QRectF shown = _imageRect();
    if (shown.isNull())
        return;
    // Half the overhang is the furthest shift: a picture 1000 wide in a widget 400 wide may move
    // 300 either way. Without overhang the limit is 0, which centres it.
    const qreal maxX = qMax(0.0, (shown.width() - width()) / 2);
    const qreal maxY = qMax(0.0, (shown.height() - height()) / 2);
    _pan.setX(qBound(-maxX, _pan.x(), maxX));
    _pan.setY(qBound(-maxY, _pan.y(), maxY));
}

void ImageViewer::setZoom(qreal zoom, const QPointF &around)
{
    // Bounded before the ratio below is taken, so zooming further at the limit does not shift the
    // picture.
    zoom = qBound(1.0, zoom, maximumZoom());
    if (_image.isNull())
        return;
    // Keep the point under `around` where it is.
    const QPointF centre = QRectF(rect()).center();
    const QPointF fromCentre = around - centre - _pan;
    // With the centre at 200, no offset and `around` at 300, going from 1 to 2 gives 100 - 200 =
    // -100: the point, now 200 from a centre at 100, stays at 300.
    _pan += fromCentre - fromCentre * (zoom / _zoom);
    _zoom = zoom;
    _clampPan();
    update();
}

void ImageViewer::resizeEvent(QResizeEvent *)
{
    // The offset is in pixels while the fitted size follows the widget, so an old offset may
    // exceed the new limits.
    _clampPan();
    _placeViews();
}

void ImageViewer::wheelEvent(QWheelEvent *event)
{
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        event->ignore();
        return;
    }
    // Powers make steps multiply: a delta of 240 is two steps, a factor of 1.44, and -240 undoes
    // it.
    setZoom(_zoom * std::pow(1.2, steps), event->position());
    event->accept();
}

void ImageViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _dragging = true;
    _dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void ImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragging)
        return;
    _pan += event->position() - _dragFrom;
    // Moving the start along makes each move add only its own distance; what the clamp cut off is
    // not saved up, so turning back responds at once.
    _dragFrom = event->position();
    _clampPan();
    update();
}

void ImageViewer::mouseReleaseEvent(QMouseEvent *)
{
    _dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void ImageViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (_zoom > 1.01)
        fit();
    else
        setZoom(2.5, event->position());
}

void ImageViewer::keyPressEvent(QKeyEvent *event)
{
    const QPointF centre = QRectF(rect()).center();
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setZoom(_zoom * 1.25, centre);
        break;
    case Qt::Key_Minus:
        setZoom(_zoom / 1.25, centre);
        break;
    case Qt::Key_0:
        fit();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ImageViewer::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (_state == State::loaded && !_image.isNull()) {
        const QRectF shown = _imageRect();
        QPainterPath clip;
        // Fitted, the picture's own corners are rounded; zoomed past the widget, the visible
        // part's are.
        clip.addRoundedRect(shown.intersected(QRectF(rect())), _radius, _radius);
        painter.setClipPath(clip);
        painter.drawImage(shown, _image);
        return;
    }
    if (_standIns.covers(_state == State::loading, _state == State::failed))
        return;
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), _radius, _radius);
    painter.fillPath(box, tokens.surface);
    const qreal side = 48;
    const QRectF mark(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    Glyphs::paint(painter, _state == State::loading ? Glyphs::Glyph::image : Glyphs::Glyph::brokenImage, mark,
                  _state == State::loading ? tokens.muted : tokens.error);
}
