#pragma once

#include <QWidget>

// The placeholder of a product tile: a picture area and two text lines, pulsing.
// Object name "productSkeletonCard".
class ProductSkeletonCard : public QWidget
{
    Q_OBJECT

public:
    explicit ProductSkeletonCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
