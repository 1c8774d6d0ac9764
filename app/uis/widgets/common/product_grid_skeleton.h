#pragma once

#include <QScrollArea>

class ProductSkeletonCard;

// The customer home page's grid while products load: the given number of product
// placeholders, two per row, 16 apart, each tile 0.74 as wide as it is high.
// Object name "productGridSkeleton".
class ProductGridSkeleton : public QScrollArea
{
    Q_OBJECT

public:
    explicit ProductGridSkeleton(int count = 6, QWidget *parent = nullptr);

    QList<ProductSkeletonCard *> tiles() const { return _tiles; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _place();

    QWidget *_grid = nullptr;
    QList<ProductSkeletonCard *> _tiles;
};
