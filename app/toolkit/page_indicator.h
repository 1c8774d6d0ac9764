#pragma once

#include <QWidget>

// One bar per page, from the start edge: the current page's bar long and in the
// accent colour, the others short in the line colour.
class PageIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit PageIndicator(QWidget *parent = nullptr);

    void setCount(int count);
    void setCurrent(int index);
    int current() const { return _current; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _count = 0;
    int _current = 0;
};
