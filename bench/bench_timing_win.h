// What the benchmarks under Wine share: a clock in milliseconds and the median of the rounds.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace zk::bench {

// Milliseconds on the performance counter.
inline double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// The median of `v` (of an even number, the upper of the middle two); 0 when `v` is empty.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace zk::bench
