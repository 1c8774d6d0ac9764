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
    NetworkImageLoader &loader = NetworkImageLoader::instance();
    loader.cancel(this);
    _url = url;
    _image = QImage();
    _scaled = QPixmap();
    if (!NetworkImageLoader::isAllowed(url)) {
        _setState(State::failed);
        return;
    }
    const QImage cached = loader.cached(url);
    if (!cached.isNull()) {
        _image = cached;
        _setState(State::loaded);
        return;
    }
    _setState(State::loading);
    loader.request(url, this, [this](const QImage &image) { _received(image); });
}

void NetworkImage::_received(const QImage &image)
{
    _image = image;
    _scaled = QPixmap();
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
    _fit = fit;
    _scaled = QPixmap();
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
        const QSize target = (size() * dpr);
        if (_scaled.isNull() || _scaledFor != target) {
            const Qt::AspectRatioMode mode
                = _fit == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
            QImage scaled = _image.scaled(target, mode, Qt::SmoothTransformation);
            if (_fit == Fit::cover) {
                // Crop the overflow evenly from both sides.
                const QRect crop((scaled.width() - target.width()) / 2,
                                 (scaled.height() - target.height()) / 2, target.width(), target.height());
                scaled = scaled.copy(crop);
            }
            _scaled = QPixmap::fromImage(scaled);
            _scaled.setDevicePixelRatio(dpr);
            _scaledFor = target;
        }
        const QSizeF shown = QSizeF(_scaled.size()) / dpr;
        const QPointF topLeft(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2);
        painter.drawPixmap(topLeft, _scaled);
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
