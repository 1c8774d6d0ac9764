#include "toolkit/network_image.h"

#include "toolkit/design_tokens.h"
#include "toolkit/glyphs.h"
#include "toolkit/network_image_loader.h"

#include <QPainter>
#include <QPainterPath>

NetworkImage::NetworkImage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("networkImage"));
}

NetworkImage::~NetworkImage()
{
    NetworkImageLoader::instance().cancel(this);
}

void NetworkImage::setUrl(const QString &url)
{
    setUrl(QUrl(url.trimmed()));
}

void NetworkImage::setUrl(const QUrl &url)
{
    if (url == _url)
        return;
    NetworkImageLoader::instance().cancel(this);
    _url = url;
    _image = QImage();
    _imageFor = QSize();
    if (!NetworkImageLoader::isAllowed(url)) {
        _setState(State::failed);
        return;
    }
    _setState(State::loading);
    _load();
}

QSize NetworkImage::_targetSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

void NetworkImage::_load()
{
    // Asked for at the size it is shown at: before it is shown its size means nothing,
    // and showEvent() asks then.
    if (_url.isEmpty() || !NetworkImageLoader::isAllowed(_url) || !isVisible() || size().isEmpty())
        return;
    const QSize target = _targetSize();
    if (target == _imageFor && !_image.isNull())
        return;
    NetworkImageLoader &loader = NetworkImageLoader::instance();
    const auto scaling
        = _fit == Fit::cover ? NetworkImageLoader::Scaling::cover : NetworkImageLoader::Scaling::contain;
    const QImage cached = loader.cached(_url, target, scaling);
    if (!cached.isNull()) {
        loader.cancel(this);
        _received(cached, target);
        return;
    }
    loader.request(_url, target, scaling, this,
                   [this, target](const QImage &image) { _received(image, target); });
}

void NetworkImage::_received(const QImage &image, QSize target)
{
    if (image.isNull() && _state == State::loaded)
        return; // a new size failed: the picture already shown stays
    _image = image;
    _imageFor = target;
    _setState(image.isNull() ? State::failed : State::loaded);
}

void NetworkImage::_setState(State state)
{
    const bool changed = state != _state;
    _state = state;
    _placeViews();
    update();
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
    _radius = radius;
    update();
}

void NetworkImage::setRound(bool round)
{
    _round = round;
    update();
}

void NetworkImage::setAspectRatio(qreal widthOverHeight)
{
    _ratio = widthOverHeight > 0 ? widthOverHeight : 0;
    QSizePolicy policy = sizePolicy();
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
        const qreal side = qMin(box.width(), box.height());
        path.addEllipse(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
    } else if (_radius > 0) {
        path.addRoundedRect(box, _radius, _radius);
    } else {
        path.addRect(box);
    }
    return path;
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    const DesignTokens &tokens = DesignTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(_clip());
    const QRectF box = rect();

    if (_state == State::loaded && !_image.isNull()) {
        const qreal dpr = devicePixelRatioF();
        const QSizeF shown = QSizeF(_image.size()) / dpr;
        if (_imageFor == _targetSize()) {
            // Decoded at this size: its device pixels land one to one, no scaling.
            painter.drawImage(
                QRectF(QPointF(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2),
                       shown),
                _image);
            return;
        }
        // Resized since: the picture it has, stretched, until the new size arrives.
        const QSizeF fitted = shown.scaled(
            box.size(), _fit == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.center().x() - fitted.width() / 2,
                                 box.center().y() - fitted.height() / 2, fitted.width(), fitted.height()),
                          _image);
        return;
    }
    if (_standIns.covers(_state == State::loading, _state == State::failed))
        return;
    painter.fillRect(box, tokens.raised);
    const qreal side = qBound(12.0, qMin(box.width(), box.height()) * 0.4, 40.0);
    const QRectF mark(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QColor color = tokens.muted;
    color.setAlphaF(_state == State::loading ? 0.35 : 0.8);
    Glyphs::paint(painter, _state == State::loading ? Glyphs::Glyph::image : Glyphs::Glyph::brokenImage, mark,
                  color);
}
