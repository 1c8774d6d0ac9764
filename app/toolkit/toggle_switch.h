#pragma once

#include "toolkit/tap_widget.h"

// An on/off switch: a rounded track with a round thumb at the end edge while on, gold
// while on and outlined while off. Reached with Tab, switched with Enter or Space or a
// click, read out as a check box (named by its accessible name or tooltip). Connect to
// clicked(bool) for the user's changes; setChecked() from data emits toggled() only.
// Inside a row that acts as a whole (SwitchRow) it is a picture of the row's state:
// setInteractive(false).
//
//   auto *sw = new ToggleSwitch(this);
//   sw->setAccessibleName(t(u"notifications"_s));
//   connect(sw, &ToggleSwitch::clicked, this, [this](bool on) { detach(_setNotifications(on)); });
class ToggleSwitch : public TapWidget
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return { 52, 32 }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // On a gold ground (the gold header cards) the track takes the page's darkest colour
    // and the thumb the gold, so the switch stands out from the card.
    void setOnGold(bool onGold);
    bool isOnGold() const { return _onGold; }
    // The colours painted now for the track and the thumb.
    QColor trackColor() const;
    QColor thumbColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _onGold = false;
};
