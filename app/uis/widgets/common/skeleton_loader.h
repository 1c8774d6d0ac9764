#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

// A rounded placeholder box whose opacity pulses between 0.4 and 1 while it is shown.
// Object name "skeletonLoader".
class SkeletonLoader : public QWidget
{
    Q_OBJECT

public:
    // No width: the full width available.
    SkeletonLoader(std::optional<int> width, int height, int radius, QWidget *parent = nullptr);

    qreal opacity() const { return _opacity; }
    bool isRunning() const { return _animation.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _radius;
    qreal _opacity = 0.4;
    QVariantAnimation _animation;
};
