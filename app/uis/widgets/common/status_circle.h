#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

// The round badge at the top of the empty and failure states: a circle filled with a
// diagonal gradient and a one-colour icon in its middle.
class StatusCircle : public QWidget
{
    Q_OBJECT

public:
    StatusCircle(int diameter, const QColor &from, const QColor &to, const QIcon &icon, int iconSize,
                 const QColor &iconColor, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _from, _to;
    QIcon _icon;
    int _iconSize;
    QColor _iconColor;
};
