#pragma once

#include <QColor>

// Contrast between what is drawn and what it is drawn on, as the accessibility
// guidelines measure it (a ratio of relative luminances, from 1 to 21).
namespace contrast {

// Icons, controls and bold text.
inline constexpr double forGraphics = 3.0;
// Text of body size.
inline constexpr double forText = 4.5;

double ratio(const QColor &a, const QColor &b);

// `top` (translucent or not) laid over the opaque `bottom`.
QColor over(const QColor &top, const QColor &bottom);

// `ink` when it reaches `minimum` against the opaque `ground`; else `ink` darkened (or
// lightened, whichever gets there with the smaller change) until it does.
QColor readable(const QColor &ink, const QColor &ground, double minimum);

} // namespace contrast
