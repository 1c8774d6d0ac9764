#pragma once

#include <QWidget>

// Five stars from the start edge. Shows a rating (fractions fill part of a star)
// and, when interactive, lets the user choose a whole number of stars by clicking,
// hovering to preview, or with the arrow keys.
class StarRow : public QWidget
{
    Q_OBJECT

public:
    explicit StarRow(QWidget *parent = nullptr);

    void setValue(double value);
    double value() const { return _value; }
    void setInteractive(bool interactive);
    void setStarSize(int size);
    void setSpacing(int spacing);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user chose a number of stars, 1 to 5.
    void ratingChosen(int stars);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int _starAt(const QPoint &position) const;
    void _choose(int stars);

    double _value = 0;
    int _hover = 0;
    int _size = 24;
    int _spacing = 4;
    bool _interactive = false;
};
