#pragma once

namespace hostcore {

// The DPI at which one logical pixel is one physical pixel (100 %).
inline constexpr unsigned defaultDpi = 96;

// A window's origin and outer size in physical pixels.
struct PhysicalGeometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PhysicalGeometry &, const PhysicalGeometry &) = default;
};

// Logical pixels (96 DPI units) to physical ones on a monitor of the given DPI:
// each value times DPI / 96, truncated toward zero.
PhysicalGeometry scaleToDpi(int x, int y, int width, int height, unsigned dpi);

} // namespace hostcore
