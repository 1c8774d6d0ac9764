#pragma once

#include <QWidget>

// A 1 px line across its parent's width in the theme's line tone, between the rows
// of a card or a list.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A 1 px line in the palette's mid colour, between the sections of an order's page.
QWidget *paletteDivider(QWidget *parent);
