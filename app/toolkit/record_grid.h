#pragma once

#include "toolkit/recycling_view.h"

// A grid of records in equal tiles whose height follows their width by a fixed
// ratio (width over height), with widgets only for the tiles in sight (see
// RecyclingView). A fixed number of columns, or as many as fit at a least width.
class RecordGrid : public RecyclingView
{
    Q_OBJECT

public:
    explicit RecordGrid(QWidget *parent = nullptr);

    void setColumns(int columns); // 0: as many as fit at the least tile width
    void setMinimumTileWidth(int width);
    void setAspectRatio(qreal widthOverHeight);
    void setSpacing(int horizontal, int vertical);

    int columnCount() const;

protected:
    void layoutItems() override;
    int rowTop(int index) const override;

private:
    int _columns = 2;
    int _minimumTileWidth = 160;
    qreal _ratio = 1.0;
    int _hSpacing = 16;
    int _vSpacing = 16;
};
