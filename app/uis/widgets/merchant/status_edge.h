#pragma once

#include "toolkit/design_tokens.h"

#include <QWidget>

// A narrow bar in a tone down the leading edge of a card: the state of its record at a
// glance (an order card's status). Follows a change of look by itself.
class StatusEdge : public QWidget
{
    Q_OBJECT

public:
    explicit StatusEdge(QWidget *parent = nullptr, int width = 4);

    void setTone(Tone tone);
    Tone tone() const { return _tone; }
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone _tone = Tone::accent;
};
