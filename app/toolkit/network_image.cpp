#include "toolkit/network_image.h"

#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "toolkit/network_image_loader.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

NetworkImage::NetworkImage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"networkImage"_s);
}

NetworkImage::~NetworkImage()
{
    // Otherwise the loader would keep an entry for a dead widget and go on with a download nobody
    // else may want.
    NetworkImageLoader::instance().cancel(this);
}

void NetworkImage::setUrl(const QString &url)
{
    setUrl(QUrl(url.trimmed()));
}

void NetworkImage::setUrl(const QUrl &url)
{
    // A failed address set again is not retried here; the next show or resize asks again, since
    // _load() only stops early with a picture in hand.
    if (url == _url)
        return;
    // The callback does not carry its address, so a late answer for the old one would be taken for
    // the new picture.
    NetworkImageLoader::instance().cancel(this);
    _url = url;
    _image = QImage();
    _imageFor = QSize();
    if (!NetworkImageLoader::isAllowed(url)) {
        _setState(State::failed);
        return;
    }
    // Set before _load(), because a picture found in memory moves the state on to loaded within
    // this same call.
    _setState(State::loading);
    _load();
}

QSize NetworkImage::_shownSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

QSize NetworkImage::_targetSize() const
{
    return NetworkImageLoader::boundedSize(_shownSize());
}

qreal NetworkImage::_targetScale() const
{
    const QSize shown = _shownSize();
    // If the bound cuts a shown width of 8000 to 4000, this is 0.5. A zero width gives 1 instead
    // of a division by zero.
    return shown.width() > 0 ? qreal(_targetSize().width()) / shown.width() : 1.0;
}

void NetworkImage::_load()
{
    // Asked for at the size it is shown at: before it is shown its size means nothing,
    // and showEvent() asks then.
    if (_url.isEmpty() || !NetworkImageLoader::isAllowed(_url) || !isVisible() || size().isEmpty())
        return;
    const QSize target = _targetSize();
    const NetworkImageLoader::Corners corners = _corners();
    // The fit is not compared here, which is why setFit() clears _imageFor.
    if (target == _imageFor && corners == _imageCorners && !_image.isNull())
        return;
    NetworkImageLoader &loader = NetworkImageLoader::instance();
    const auto scaling
        = _fit == Fit::cover ? NetworkImageLoader::Scaling::cover : NetworkImageLoader::Scaling::contain;
    // Looked up directly because request() answers on a later turn even for a picture in memory,
    // and the placeholder would show in between.
    const QImage cached = loader.cached(_url, target, scaling, corners);
    if (!cached.isNull()) {
        // A request for an earlier size may still be waiting, and its answer would replace this
        // picture.
        loader.cancel(this);
        _received(cached, target, corners);
        return;
    }
    // Size and corners are captured as asked for, since the widget may have changed by the time
    // the answer comes.
    loader.request(_url, target, scaling, corners, this,
                   [this, target, corners](const QImage &image) { _received(image, target, corners); });
}

NetworkImageLoader::Corners NetworkImage::_corners() const
{
    if (_round)
        return { 0, true };
    // A radius of 8 at a pixel ratio of 2 is 16 device pixels, or 8 if the bound halves the
    // picture.
    return { _radius > 0 ? _radius * devicePixelRatioF() * _targetScale() : 0, false };
}

void NetworkImage::_received(const QImage &image, QSize target, NetworkImageLoader::Corners corners)
{
    if (image.isNull() && _state == State::loaded)
        return; // a new size failed: the picture already shown stays
    _image = image;
    _imageFor = target;
    _imageCorners = corners;
    _setState(image.isNull() ? State::failed : State::loaded);
}

void NetworkImage::_setState(State state)
{
    const bool changed = state != _state;
    _state = state;
    _placeViews();
    update();
    // Emitted last, so a slot that calls back into the widget finds the new state in place.
    if (changed)
        Q_EMIT stateChanged(state);
}

void NetworkImage::setFit(Fit fit)
{
    if (fit == _fit)
        return;
    _fit = fit;
    _imageFor = QSize();
    _load();
    update();
}

void NetworkImage::setCornerRadius(qreal radius)
{
    if (radius == _radius)
        return;
    _radius = radius;
    _load();
    update();
}

void NetworkImage::setRound(bool round)
{
    if (round == _round)
        return;
    _round = round;
    _load();
    update();
}

void NetworkImage::setAspectRatio(qreal widthOverHeight)
{
    _ratio = widthOverHeight > 0 ? widthOverHeight : 0;
    QSizePolicy policy = sizePolicy();
    // Kept in step with hasHeightForWidth(); a ratio of zero or less turns both off.
    policy.setHeightForWidth(_ratio > 0);
    setSizePolicy(policy);
    updateGeometry();
}

void NetworkImage::setPlaceholder(QWidget *view)
{
    _standIns.setPlaceholder(this, view);
    _placeViews();
}

void NetworkImage::setFailureView(QWidget *view)
{
    _standIns.setFailureView(this, view);
    _placeViews();
}

void NetworkImage::_placeViews()
{
    _standIns.place(rect(), _state == State::loading, _state == State::failed);
}

QSize NetworkImage::sizeHint() const
{
    if (_ratio > 0)
        return QSize(160, qRound(160 / _ratio));
    return QSize(160, 120);
}

bool NetworkImage::hasHeightForWidth() const
{
    return _ratio > 0;
}

int NetworkImage::heightForWidth(int width) const
{
    return _ratio > 0 ? qRound(width / _ratio) : -1;
}

void NetworkImage::resizeEvent(QResizeEvent *)
{
    _placeViews();
    _scheduleLoad();
}

void NetworkImage::showEvent(QShowEvent *)
{
    _scheduleLoad();
}

void NetworkImage::_scheduleLoad()
{
    // A resize comes in many steps while a window is dragged: one request at the end.
    if (_loadScheduled)
        return;
    _loadScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a resize from here on queues another load.
            _loadScheduled = false;
            _load();
        },
        Qt::QueuedConnection);
}

QPainterPath NetworkImage::_clip() const
{
    QPainterPath path;
    const QRectF box = rect();
    if (_round) {
        // A box of 120 by 80 gets a centred circle 80 across.
        const qreal side = qMin(box.width(), box.height());
        path.addEllipse(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
    } else if (_radius > 0) {
        path.addRoundedRect(box, _radius, _radius);
    } else {
        path.addRect(box);
    }
    return path;
}

QPixmap NetworkImage::_standIn(bool loading) const
{
    // Painting through a clip makes the raster engine hand the work to other threads
    // and wait for them, for every widget: drawn once per look and size instead.
    static QCache<QString, QPixmap> drawn(4 * 1024 * 1024);
    const DesignTokens &tokens = DesignTokens::current();
    const qreal dpr = devicePixelRatioF();
    // The key includes the two colours, so a change of theme draws a new pixmap.
    const QString key = u"%1x%2@%3 %4 %5 %6 %7"_s.arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(_round ? -1 : _radius)
                            .arg(loading)
                            .arg(tokens.raised.rgba())
                            .arg(tokens.muted.rgba());
    if (const QPixmap *pixmap = drawn.object(key))
        return *pixmap;
    // Drawn at the picture's bounded size: a widget far larger than a screen is painted
    // scaled up from it.
    QPixmap pixmap(_targetSize());
    // Lets the painter work in widget units even when the bound made the pixmap smaller than the
    // area shown.
    pixmap.setDevicePixelRatio(dpr * _targetScale());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(_clip());
    const QRectF box = rect();
    painter.fillRect(box, tokens.raised);
    // Two fifths of the shorter side, within 12 to 40: a side of 50 gives 20, a side of 200 gives
    // 40.
    const qreal side = qBound(12.0, qMin(box.width(), box.height()) * 0.4, 40.0);
    const QRectF mark(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QColor color = tokens.muted;
    color.setAlphaF(loading ? 0.35 : 0.8);
    Glyphs::paint(painter, loading ? Glyphs::Glyph::image : Glyphs::Glyph::brokenImage, mark, color);
    painter.end();
    // The cache owns this copy and may delete it at once if it costs more than the whole limit, so
    // the local pixmap is returned.
    drawn.insert(key, new QPixmap(pixmap), qMax<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4));
    return pixmap;
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box = rect();
    if (_state == State::loaded && !_image.isNull()) {
        const qreal dpr = devicePixelRatioF();
        const QSize target = _targetSize();
        if (_imageFor == target && _imageCorners == _corners() && target == _shownSize()) {
            // Decoded at this size with its corners cut: its device pixels land one to
            // one, no scaling and no clip.
            const QPoint offset((target.width() - _image.width()) / 2,
                                (target.height() - _image.height()) / 2);
            // A 200 by 100 picture in a 200 by 200 target has offset (0, 50); at a pixel ratio of
            // 2 it is drawn at (0, 25), sized 100 by 50.
            painter.drawImage(QRectF(QPointF(offset) / dpr, QSizeF(_image.size()) / dpr), _image);
            return;
        }
        // Resized or reshaped since (or shown larger than a picture is decoded): the
        // picture it has, stretched and clipped, until the new one arrives.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipPath(_clip());
        const QSizeF shown = QSizeF(_image.size()) / (dpr * _targetScale());
        const QSizeF fitted = shown.scaled(
            box.size(), _fit == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        // For a 100 by 50 picture in a 100 by 100 box, cover gives 200 by 100 with the sides
        // clipped, and contain gives 100 by 50.
        painter.drawImage(QRectF(box.center().x() - fitted.width() / 2,
                                 box.center().y() - fitted.height() / 2, fitted.width(), fitted.height()),
                          _image);
        return;
    }
    if (_standIns.covers(_state == State::loading, _state == State::failed) || box.isEmpty())
        return;
    painter.drawPixmap(QPointF(0, 0), _standIn(_state == State::loading));
}
