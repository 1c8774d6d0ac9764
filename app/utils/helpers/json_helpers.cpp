#include "utils/helpers/json_helpers.h"

#include <QString>
#include <cmath>

namespace {

// Truncates toward zero; a value that has no integer form (NaN, infinities, beyond
// the 64-bit range) gives 0 instead of undefined behaviour.
qint64 truncateToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(value);
    // 2^63 is exactly representable; every double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    if (truncated >= limit || truncated < -limit)
        return 0;
    return static_cast<qint64>(truncated);
}

std::optional<double> parseNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

qint64 JsonHelpers::toInt(const QJsonValue &value)
{
    if (value.isDouble()) {
        // QJsonValue keeps integers that fit in 64 bits exactly; read those without a
        // detour through double, which would lose digits above 2^53.
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong)
            return variant.toLongLong();
        return truncateToInt(value.toDouble());
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        if (const auto number = parseNumber(text))
            return truncateToInt(*number);
    }
    return 0;
}

std::optional<double> JsonHelpers::toDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return parseNumber(value.toString());
    return std::nullopt;
}
