#pragma once

#include "toolkit/pill.h"

// An order's status as a coloured pill: the status label in the status colour, bold, on
// the same colour at 10 %, fully rounded, 10 across and 6 up and down around the text.
// Green for "completed" and "delivered", amber for "handover_pending" and
// "out_for_delivery", red for "canceled", gold for every other code (also an empty
// one); the same colours in both looks. The label is read again at a change of
// language. Holds no state of its own and takes no taps.
//
//   auto *chip = new OrderStatusChip(order.status, row);
//   ...rebuild(): chip->setStatus(order.status);
class OrderStatusChip : public Pill
{
    Q_OBJECT

public:
    explicit OrderStatusChip(const QString &status = {}, QWidget *parent = nullptr);

    void setStatus(const QString &status);
    const QString &status() const { return _status; }

    // The colour of an order status code (compared exactly).
    static Tone toneFor(const QString &status);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _relabel();

    QString _status;
};

// A refund (return) request's status as a coloured pill, drawn as OrderStatusChip:
// green for "approved" and "processed", red for "rejected", amber for every other code
// ("requested", an empty or unlisted one).
class RefundStatusChip : public Pill
{
    Q_OBJECT

public:
    explicit RefundStatusChip(const QString &status = {}, QWidget *parent = nullptr);

    void setStatus(const QString &status);
    const QString &status() const { return _status; }

    static Tone toneFor(const QString &status);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _relabel();

    QString _status;
};
