#pragma once

#include "toolkit/image_stand_ins.h"
#include "toolkit/network_image_loader.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

// A picture loaded from the network (http and https only) through the shared
// NetworkImageLoader. It fills its rectangle, cropped to fill (cover) or fitted whole
// (contain), clipped to rounded corners or a circle. While loading it shows the
// placeholder, and when the address is refused or the image cannot be loaded the
// failure view: painted ones by default, or widgets of the screen's choosing.
// Leaving, or changing the address, cancels what it was waiting for.
class NetworkImage : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, loaded, failed };
    enum class Fit { cover, contain };

    explicit NetworkImage(QWidget *parent = nullptr);
    ~NetworkImage() override;

    // Loads the address (an empty or refused one shows the failure view at once).
    // Setting the same address again changes nothing (rebinding a row is free).
    void setUrl(const QUrl &url);
    void setUrl(const QString &url);
    QUrl url() const { return _url; }
    State state() const { return _state; }

    void setFit(Fit fit);
    void setCornerRadius(qreal radius);
    void setRound(bool round);
    // Width over height; with one set, the widget's height follows its width.
    void setAspectRatio(qreal widthOverHeight);
    void setPlaceholder(QWidget *view);
    void setFailureView(QWidget *view);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void stateChanged(NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _setState(State state);
    // Asks the loader for the picture at the size shown (device pixels).
    void _load();
    void _scheduleLoad();
    // The size shown, in device pixels.
    QSize _shownSize() const;
    // The size the picture is asked for: the size shown, within the loader's bound.
    QSize _targetSize() const;
    // The target's width over the shown width (1 unless the bound shrank it).
    qreal _targetScale() const;
    // The corners the loader cuts for the size shown (device pixels).
    NetworkImageLoader::Corners _corners() const;
    void _received(const QImage &image, QSize target, NetworkImageLoader::Corners corners);
    // The painted placeholder or failure view at this size, drawn once and shared.
    QPixmap _standIn(bool loading) const;
    void _placeViews();
    QPainterPath _clip() const;

    QUrl _url;
    State _state = State::failed;
    Fit _fit = Fit::cover;
    qreal _radius = 0;
    bool _round = false;
    qreal _ratio = 0;
    // Decoded and scaled by the loader for _imageFor.
    QImage _image;
    QSize _imageFor;
    NetworkImageLoader::Corners _imageCorners;
    bool _loadScheduled = false;
    ImageStandIns _standIns;
};
