#include "dpi_scaling.h"

#include <climits>

namespace hostcore {

namespace {

int scaled(int logical, double scale)
{
    const double physical = logical * scale;
    // A value past int's range cannot be converted; such a window cannot exist anyway.
    if (physical >= double(INT_MAX))
        return INT_MAX;
    if (physical <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(physical); // truncates toward zero
}

} // namespace

PhysicalGeometry scaleToDpi(int x, int y, int width, int height, unsigned dpi)
{
    const double scale = dpi / double(defaultDpi);
    return PhysicalGeometry { scaled(x, scale), scaled(y, scale), scaled(width, scale),
                              scaled(height, scale) };
}

} // namespace hostcore
