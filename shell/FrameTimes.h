// How long the game's frame updates took, for the end-of-run summary: the median and the worst.
//
// Kept in a fixed-size histogram, so a run of any length (a replay of a day, a window left open
// for a week) uses the same memory. Buckets grow by 1 % from 0.01 us, so the median is within
// 0.5 % of the exact one; the worst is exact.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

class FrameTimes {
public:
    void add(double micros);
    double median() const;
    double worst() const { return worst_; }
    uint64_t count() const { return count_; }

private:
    static constexpr int kBuckets = 2800; // 0.01 us times 1.01^2800 is past 10^10 us (3 hours)
    std::array<uint64_t, kBuckets> buckets_{};
    uint64_t count_ = 0;
    double worst_ = 0;
};

} // namespace shell
