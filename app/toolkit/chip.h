#pragma once

#include "toolkit/tap_widget.h"

// A compact choice: a rounded label on the raised fill with a thin border, that can
// be checkable (filter and choice chips, shown in the selected tint with the accent
// and a check mark when checked). Chips wrap with FlowLayout. As every tap widget it is
// reached with Tab, acts on Enter and Space and is read out as a button (a check box
// when checkable) named by its text.
class Chip : public TapWidget
{
    Q_OBJECT

public:
    explicit Chip(const QString &text = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
