#pragma once

#include "toolkit/image_stand_ins.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

// A picture fitted whole into the widget, which the user can zoom (wheel, + and -,
// double click) around the pointer and pan by dragging; 0 fits it again. Loads from
// an http or https address through the shared NetworkImageLoader, or shows a given
// image. Placeholder and failure views as NetworkImage.
class ImageViewer : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, loaded, failed };

    explicit ImageViewer(QWidget *parent = nullptr);
    ~ImageViewer() override;

    void setUrl(const QUrl &url);
    void setImage(const QImage &image);
    State state() const { return _state; }
    void setCornerRadius(qreal radius);
    void setPlaceholder(QWidget *view);
    void setFailureView(QWidget *view);

    // 1 is the fitted size; zoom stays between 1 and maximumZoom().
    qreal zoom() const { return _zoom; }
    void setZoom(qreal zoom, const QPointF &around);
    static qreal maximumZoom() { return 5.0; }
    void fit();

Q_SIGNALS:
    void stateChanged(ImageViewer::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _setState(State state);
    QRectF _imageRect() const;
    void _clampPan();
    void _placeViews();

    QImage _image;
    State _state = State::failed;
    qreal _zoom = 1.0;
    QPointF _pan; // offset of the image's centre from the widget's centre
    qreal _radius = 0;
    bool _dragging = false;
    QPointF _dragFrom;
    ImageStandIns _standIns;
};
