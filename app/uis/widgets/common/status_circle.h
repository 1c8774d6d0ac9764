#pragma once

#include "toolkit/design_tokens.h"

#include <QIcon>
#include <QWidget>

// The round badge at the top of the empty and failure states: a circle filled with a
// diagonal gradient between two tinted tones and a one-colour icon in its middle, all in
// tones of the theme, so it follows a change of look by itself.
class StatusCircle : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        Tone from = Tone::warmTint;
        qreal fromOpacity = 0.9;
        Tone to = Tone::successTint;
        qreal toOpacity = 0.9;
        Tone icon = Tone::accent;
    };

    StatusCircle(int diameter, Look look, const QIcon &icon, int iconSize, QWidget *parent = nullptr);

    void setIcon(const QIcon &icon);
    const Look &look() const { return _look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look _look;
    QIcon _icon;
    int _iconSize;
};
