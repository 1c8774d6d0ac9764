/*
 * Measures contrast between two colours and, when it is too low, moves the ink toward black or
 * white until it is enough. readable flattens a translucent ink with over, then tests each
 * candidate with ratio.
 */
#include "toolkit/contrast.h"

#include <QtMath>

namespace {

double contrastChannel(double value)
{
    return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
}

// Alpha is ignored here, so a translucent colour must go through over first. The weights add up to
// 1: white gives 1 and black 0, hence a top ratio of 1.05 / 0.05 = 21.
double contrastLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * contrastChannel(rgb.redF()) + 0.7152 * contrastChannel(rgb.greenF())
        + 0.0722 * contrastChannel(rgb.blueF());
}

QColor contrastMix(const QColor &from, const QColor &to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share), a.alphaF());
}

} // namespace

namespace contrast {

double ratio(const QColor &a, const QColor &b)
{
    const double la = contrastLuminance(a);
    const double lb = contrastLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor over(const QColor &top, const QColor &bottom)
{
    const QColor t = top.toRgb();
    const QColor b = bottom.toRgb();
    const double alpha = t.alphaF();
    return QColor::fromRgbF(float(t.redF() * alpha + b.redF() * (1 - alpha)),
                            float(t.greenF() * alpha + b.greenF() * (1 - alpha)),
                            float(t.blueF() * alpha + b.blueF() * (1 - alpha)));
}

QColor readable(const QColor &ink, const QColor &ground, double minimum)
{
    const QColor opaqueInk = over(ink, ground);
    // An ink that passes keeps its own alpha; a changed one comes back opaque.
    if (ratio(opaqueInk, ground) >= minimum)
        return ink;
    // The smallest step toward black or white that is enough; a ground in the middle
    // of the scale may need the whole way.
    for (int step = 1; step <= 20; ++step) {
        const double share = step / 20.0;
        // Black is tried first, so it wins when both ends suffice at the same step.
        for (const QColor &end : { QColor(Qt::black), QColor(Qt::white) }) {
            const QColor mixed = contrastMix(opaqueInk, end, share);
            if (ratio(mixed, ground) >= minimum)
                return mixed;
        }
    }
    // Reached only when neither pure black nor pure white is enough. The better of the two gives
    // at least about 4.58 on any ground, so a minimum of 3 or 4.5 is met in the loop.
    return ratio(Qt::black, ground) >= ratio(Qt::white, ground) ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace contrast
