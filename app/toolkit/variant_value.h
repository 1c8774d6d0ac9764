#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <type_traits>

// Typed values through the untyped channels of the toolkit (route arguments, page,
// sheet and dialog results). Reading is strict: a value of another type gives none,
// never a conversion, so a caller that expects a text never gets "5" from a number.
class VariantValue
{
public:
    VariantValue() = delete;

    template<class T> static QVariant wrap(T value)
    {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, QVariant>)
            return value;
        else if constexpr (std::is_same_v<V, const char *> || std::is_same_v<V, char *>)
            return QVariant(QString::fromUtf8(value));
        else
            return QVariant::fromValue(std::move(value));
    }

    template<class T> static bool holds(const QVariant &value)
    {
        if constexpr (std::is_same_v<T, QVariant>)
            return true;
        else
            return value.metaType() == QMetaType::fromType<T>();
    }

    template<class T> static std::optional<T> unwrap(const std::optional<QVariant> &value)
    {
        if (!value)
            return std::nullopt;
        if constexpr (std::is_same_v<T, QVariant>) {
            return *value;
        } else {
            if (!holds<T>(*value))
                return std::nullopt;
            return value->template value<T>();
        }
    }
};
