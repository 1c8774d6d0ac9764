#pragma once

#include "toolkit/recycling_view.h"

#include <vector>

// A vertical list of records, one row widget per record in sight (see RecyclingView).
// Rows may differ in height: each is measured when it comes into sight, and rows not
// yet seen count at the average height of those seen, so the scroll bar is right
// within a few pixels and the row at the top never jumps.
class RecordList : public RecyclingView
{
    Q_OBJECT

public:
    explicit RecordList(QWidget *parent = nullptr);

    // The gap between rows.
    void setSpacing(int spacing);
    int spacing() const { return _spacing; }

protected:
    void layoutItems() override;
    int rowTop(int index) const override;

private:
    int _heightOf(int index) const;
    void _updateOffsets() const;
    int _rowsTop(int width) const;

    int _spacing = 12;
    std::vector<int> _heights; // last measured height per row, -1 when never measured
    mutable std::vector<int> _offsets; // start of each row from the first row's top
    mutable bool _offsetsDirty = true;
    qint64 _measuredSum = 0;
    int _measuredCount = 0;
};
