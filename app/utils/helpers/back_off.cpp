/*
 * Doubles a stored base wait up to the longest and shortens only the returned value, so the random
 * cuts do not add up.
 */
#include "utils/helpers/back_off.h"

#include <QRandomGenerator>
#include <algorithm>

BackOff::BackOff()
    : BackOff(Options {})
{ }

BackOff::BackOff(Options options)
    : _options(options)
{
    _options.first = std::max(_options.first, std::chrono::milliseconds(1));
    // Comes after the line above, so the longest is never below the corrected first wait.
    _options.longest = std::max(_options.longest, _options.first);
    _options.jitter = std::clamp(_options.jitter, 0.0, 1.0);
    _base = _options.first;
}

std::chrono::milliseconds BackOff::next()
{
    const std::chrono::milliseconds base = _base;
    _base = std::min(_base * 2, _options.longest);
    ++_failures;
    const double cut = _options.jitter * QRandomGenerator::global()->generateDouble();
    // With a base of 2000 ms, a jitter of 0.2 and a draw of 0.5, the cut is 0.1 and the wait 1800
    // ms.
    const auto wait = std::chrono::milliseconds(qint64(double(base.count()) * (1.0 - cut)));
    return std::max(wait, std::chrono::milliseconds(1));
}

void BackOff::reset()
{
    _base = _options.first;
    _failures = 0;
}
