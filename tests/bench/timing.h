#pragma once
// Timing helpers shared by the benchmark programs.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace tovi::bench {

// The median of measured times (the upper one of an even count).
inline double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A size in MiB, for the figures printed.
inline double mebibytes(std::size_t bytes) { return static_cast<double>(bytes) / 1048576.0; }

// The median of the run times in milliseconds.
template <class Work>
double medianMilliseconds(int runs, Work work) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return median(std::move(times));
}

}  // namespace tovi::bench
