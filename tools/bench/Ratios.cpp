/*
 * Takes the median of a list of values and, for ratios, a rough 95 % interval read from the sorted
 * list's order statistics.
 */
#include "Ratios.h"

#include <algorithm>
#include <cmath>

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) {
        return values[middle];
    }
    // With an even count the two middle values are averaged: {1, 2, 3, 4} gives (2 + 3) / 2 = 2.5.
    return (values[middle - 1] + values[middle]) / 2;
}

RatioSummary SummariseRatios(std::vector<double> ratios) {
    RatioSummary summary = {Median(ratios), 0, 0, static_cast<int>(ratios.size())};
    if (ratios.empty()) {
        return summary;
    }
    std::sort(ratios.begin(), ratios.end());
    // The number of values below the median is binomial(n, 1/2); about 95 %
    // of it lies within 1.96 standard deviations (sqrt(n) / 2) of n / 2.
    const double n = static_cast<double>(ratios.size());
    const double spread = 1.96 * std::sqrt(n) / 2;
    // For n = 10, spread ≈ 3.10, so lower = floor(1.90) = 1, giving ratios[1] and ratios[8].
    size_t lower = static_cast<size_t>(std::max(0.0, std::floor(n / 2 - spread)));
    if (lower >= ratios.size()) {
        lower = ratios.size() - 1;
    }
    summary.low = ratios[lower];
    summary.high = ratios[ratios.size() - 1 - lower];
    return summary;
}
