#pragma once

#include "toolkit/variant_value.h"

#include <QVariant>

// The argument of a push by route name: any value, kept with its exact type so that
// the route table can check it. Written as the value itself:
//   navigator().pushNamed(u"/merchant-store"_s, merchant);
//   navigator().pushNamed(u"/order-detail"_s, orderId);
class RouteArgument
{
public:
    RouteArgument() = default;

    template<class T>
    RouteArgument(T value) // NOLINT: implicit on purpose, it reads as the value
        : _value(VariantValue::wrap(std::move(value)))
    { }

    const QVariant &value() const { return _value; }

private:
    QVariant _value;
};
