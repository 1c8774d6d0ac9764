#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

// A rounded placeholder block with a light band sweeping across it. The sweep runs
// while the block is shown and stops when it is hidden; only the block repaints.
// Object name "shimmerEffect".
class ShimmerEffect : public QWidget
{
    Q_OBJECT

public:
    // No width: the full width available.
    ShimmerEffect(std::optional<int> width, int height, int radius, QWidget *parent = nullptr);

    // The three-block placeholder list of LoadingBlock: three full-width blocks 120 high,
    // radius 16, each followed by 16 of space. It does not scroll.
    static QWidget *list(QWidget *parent = nullptr);

    // The sweep's position, from -2 to 2 (times the block's width).
    qreal shift() const { return _shift; }
    bool isRunning() const { return _animation.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int _radius;
    qreal _shift = -2.0;
    QVariantAnimation _animation;
};
