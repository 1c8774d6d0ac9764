#pragma once

#include <QString>
#include <QtGlobal>

// Small numbers as the screens print them, the same in every interface language
// (ASCII digits, "." before decimals).

// An order as people name it: "#" and the first 8 characters of its id in capitals
// ("#3F2A9C1B"); a shorter id is shown whole.
//   _number->setText(shortOrderNumber(order.id));
QString shortOrderNumber(const QString &orderId);

// Basis points (hundredths of a percent) as a percentage with exactly `decimals`
// decimals (0 to 4), rounded half away from zero: 1250 with 1 gives "12.5%", with 2
// "12.50%"; 333 with 1 gives "3.3%"; 0 with 1 gives "0.0%".
//   _rate->setText(percentFromBasisPoints(merchant.commissionRateBps, 1));
QString percentFromBasisPoints(qint64 basisPoints, int decimals);
