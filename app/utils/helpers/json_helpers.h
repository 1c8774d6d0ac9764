#pragma once

#include <QJsonValue>
#include <optional>

// Tolerant reading of numbers that the server sends either as JSON numbers or as
// text ("12", "-3.7").
class JsonHelpers
{
public:
    // 0 for null or absent; a number truncated toward zero; a text holding an integer
    // or a decimal number gives it truncated toward zero; anything else gives 0. NaN,
    // infinities and values outside the 64-bit range also give 0.
    static qint64 toInt(const QJsonValue &value);

    // None for null or absent; a number as it is; a text holding a finite number gives
    // it; anything else (also "NaN" or "Infinity" as text) gives none.
    static std::optional<double> toDouble(const QJsonValue &value);
};
