#pragma once

#include <QAbstractButton>

// A compact choice: a rounded label on the raised fill with a thin border, that can
// be checkable (filter and choice chips, shown in the selected tint with the accent
// and a check mark when checked). Chips wrap with FlowLayout.
class Chip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Chip(const QString &text = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool _hovered = false;
};
