#pragma once

#include <QProxyStyle>
#include <QRect>

// The application's style: Fusion, with a push button's icon and label laid out as one
// centred pair, the icon on the side where reading starts. (Qt's own layout aligns the
// label of a right-to-left button to the far edge, away from its icon.)
class KitStyle : public QProxyStyle
{
    Q_OBJECT

public:
    KitStyle();

    // Where a button draws an icon of `iconSize` and a label `textWidth` wide inside
    // `bounds`, `spacing` apart: together, centred; a label too wide for the room left
    // by the icon is given that room (and elided).
    struct LabelPlacement
    {
        QRect icon;
        QRect text;
    };
    static LabelPlacement placeIconAndText(const QRect &bounds, QSize iconSize, int textWidth, int spacing,
                                           Qt::LayoutDirection direction);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
