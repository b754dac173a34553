// Ratios of times taken side by side, summed up robustly: on a machine
// whose load comes and goes, each pair measured close together shares that
// load, and the median of the pairs' ratios leaves out the pairs it upset.
#pragma once

#include <vector>

struct RatioSummary {
    double median;
    // The median's 95 % confidence interval, from the order statistics.
    double low;
    double high;
    int pairs;
};

double Median(std::vector<double> values);

RatioSummary SummariseRatios(std::vector<double> ratios);
