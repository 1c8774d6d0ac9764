#include "utils/helpers/number_format.h"

QString shortOrderNumber(const QString &orderId)
{
    return QLatin1Char('#') + orderId.left(8).toUpper();
}

QString percentFromBasisPoints(qint64 basisPoints, int decimals)
{
    decimals = qBound(0, decimals, 4);
    // In integers, so that 335 basis points give 3.4% and not the 3.3% of a binary
    // fraction just below 3.35. The percentage times 10^decimals is
    // basisPoints * 10^decimals / 100.
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const bool negative = basisPoints < 0;
    // Unsigned and checked: the multiplication must not overflow for any qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(basisPoints) : quint64(basisPoints);
    quint64 whole = magnitude / 100;
    quint64 rest = magnitude % 100;
    // scaled = whole * scale + round(rest * scale / 100)
    const quint64 restScaled = rest * quint64(scale);
    quint64 fraction = restScaled / 100;
    if (restScaled % 100 >= 50)
        ++fraction;
    if (fraction >= quint64(scale)) {
        ++whole;
        fraction -= quint64(scale);
    }
    QString text = QString::number(whole);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(fraction).rightJustified(decimals, QLatin1Char('0'));
    if (negative && (whole != 0 || fraction != 0))
        text.prepend(QLatin1Char('-'));
    return text + QLatin1Char('%');
}
