#pragma once

#include <QLayout>
#include <QList>

// A grid of equal tiles whose height follows their width by a fixed ratio (width
// over height): a fixed number of columns, or as many as fit at a least tile width.
// Tiles fill rows from the start edge. For a short, fixed set of tiles; long lists of
// records use RecordGrid, which computes the same geometry.
class RatioGridLayout : public QLayout
{
    Q_OBJECT

public:
    struct Geometry
    {
        int columns = 1;
        int tileWidth = 0;
        int tileHeight = 0;
        int rowHeight() const { return tileHeight; }
    };

    explicit RatioGridLayout(QWidget *parent = nullptr);
    ~RatioGridLayout() override;

    // A fixed number of columns (0 to choose them from the least tile width).
    void setColumns(int columns);
    void setMinimumTileWidth(int width);
    void setAspectRatio(qreal widthOverHeight);
    void setSpacing(int horizontal, int vertical);

    // The tiles' geometry for a width: shared with RecordGrid.
    static Geometry compute(int width, int columns, int minimumTileWidth, qreal ratio, int horizontalSpacing);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QLayoutItem *> _items;
    int _columns = 2;
    int _minimumTileWidth = 160;
    qreal _ratio = 1.0;
    int _hSpacing = 16;
    int _vSpacing = 16;
};
