#pragma once

// The verdicts of one benchmark program: each figure beside its yardstick measured in the
// same run, its ratio and its budget. A figure that could not be measured (a time-out, a
// press that did nothing, a yardstick of zero) is FAILED, never a number; a program that
// measured nothing says so. bench/run-all reads the lines that start with "verdict:".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// The p-th fraction (0.5: the median, 0.99) of a sample; NaN for an empty one, which
// a verdict shows as FAILED.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(p * double(values.size()))));
}

class Verdicts
{
public:
    enum class Budget {
        ratioAtMost, // the ratio to the yardstick must stay at or under the bound
        ratioAtLeast, // the ratio must stay at or over the bound (a rate against a bare rate)
        valueAtMost, // the figure itself must stay at or under the bound (a frame: 16 ms)
    };

    explicit Verdicts(std::string program)
        : _program(std::move(program))
    { }

    // What was measured, in `unit`, against `yardstick` (what it is: `yardstickName`).
    // A figure given again replaces the one before: Google Benchmark runs a function
    // several times while it finds the number of iterations, and reports the last run.
    void add(std::string figure, double value, std::string unit, double yardstick, std::string yardstickName,
             Budget budget, double bound)
    {
        _put(Figure { std::move(figure),
                      value,
                      std::move(unit),
                      yardstick,
                      std::move(yardstickName),
                      budget,
                      bound,
                      {} });
    }

    // A figure that could not be measured, and why. It stays failed whatever a later
    // run of the same figure measures.
    void fail(std::string figure, std::string why)
    {
        _put(Figure { std::move(figure), 0, {}, 0, {}, Budget::valueAtMost, 0, std::move(why) });
    }

    // Prints every verdict; returns the program's exit code: 0 when every figure is within
    // its budget, 1 when one is over, 2 when one failed or nothing was measured.
    int finish() const
    {
        std::printf("\n");
        int code = 0;
        if (_figures.empty()) {
            std::printf("verdict: %s | - | - | - | - | - | NO VERDICT (nothing measured)\n",
                        _program.c_str());
            return 2;
        }
        for (const Figure &figure : _figures) {
            const char *outcome = "OK";
            // A value may be below zero (a heap that shrank); a yardstick may not.
            const bool measurable = figure.why.empty() && std::isfinite(figure.value)
                && std::isfinite(figure.yardstick) && figure.yardstick > 0;
            if (!measurable) {
                const std::string why = figure.why.empty() ? "no yardstick" : figure.why;
                std::printf("verdict: %s | %s | - | - | - | - | FAILED (%s)\n", _program.c_str(),
                            figure.name.c_str(), why.c_str());
                code = 2;
                continue;
            }
            const double ratio = figure.value / figure.yardstick;
            bool within = true;
            std::string budget;
            char bound[32];
            std::snprintf(bound, sizeof bound, "%g", figure.bound);
            switch (figure.budget) {
            case Budget::ratioAtMost:
                within = ratio <= figure.bound;
                budget = std::string("<= ") + bound + "x";
                break;
            case Budget::ratioAtLeast:
                within = ratio >= figure.bound;
                budget = std::string(">= ") + bound + "x";
                break;
            case Budget::valueAtMost:
                within = figure.value <= figure.bound;
                budget = std::string("<= ") + bound + " " + figure.unit;
                break;
            }
            if (!within) {
                outcome = "OVER";
                code = code == 0 ? 1 : code;
            }
            std::printf("verdict: %s | %s | %.3g %s | %.3g %s (%s) | %.2fx | %s | %s\n", _program.c_str(),
                        figure.name.c_str(), figure.value, figure.unit.c_str(), figure.yardstick,
                        figure.unit.c_str(), figure.yardstickName.c_str(), ratio, budget.c_str(), outcome);
        }
        return code;
    }

private:
    struct Figure
    {
        std::string name;
        double value;
        std::string unit;
        double yardstick;
        std::string yardstickName;
        Budget budget;
        double bound;
        std::string why;
    };

    void _put(Figure figure)
    {
        for (Figure &known : _figures) {
            if (known.name == figure.name) {
                if (known.why.empty())
                    known = std::move(figure);
                return;
            }
        }
        _figures.push_back(std::move(figure));
    }

    std::string _program;
    std::vector<Figure> _figures;
};

} // namespace bench
