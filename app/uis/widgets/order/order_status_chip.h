#pragma once

#include "toolkit/pill.h"

class AppLocalizations;

// A status code as a coloured pill: the code's label in the code's colour, bold, on the
// same colour at 10 %, fully rounded, 10 across and 6 up and down around the text; the
// same colours in both looks. The label is read again at a change of language. Holds
// no state but the code and takes no taps. Setting the code it shows changes nothing.
class StatusChip : public Pill
{
    Q_OBJECT

public:
    void setStatus(const QString &status);
    // The status with the text of `labelKey` in place of its own label (a page that knows
    // more than the code says: a receipt already confirmed); empty: the status's label.
    void setStatus(const QString &status, const QString &labelKey);
    const QString &status() const { return _status; }

protected:
    using ToneOf = Tone (*)(const QString &status);
    using LabelOf = QString (AppLocalizations::*)(const QString &code) const;

    StatusChip(const QString &objectName, ToneOf tone, LabelOf label, const QString &status, QWidget *parent);

    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _relabel();

    ToneOf _tone;
    LabelOf _label;
    QString _status;
    QString _labelKey;
};

// An order's status in its label and tone from the status vocabulary (green when
// delivered or completed, amber on the way to the customer, red when canceled, gold
// while the store acts and for an unknown or empty code).
//
//   auto *chip = new OrderStatusChip(order.status, row);
//   ...rebuild(): chip->setStatus(order.status);
class OrderStatusChip : public StatusChip
{
    Q_OBJECT

public:
    explicit OrderStatusChip(const QString &status = {}, QWidget *parent = nullptr);

    static Tone toneFor(const QString &status);
};

// A refund (return) request's status in its label and tone from the status vocabulary
// (green when approved or processed, red when rejected, amber otherwise).
class RefundStatusChip : public StatusChip
{
    Q_OBJECT

public:
    explicit RefundStatusChip(const QString &status = {}, QWidget *parent = nullptr);

    static Tone toneFor(const QString &status);
};
