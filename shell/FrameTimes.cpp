#include "shell/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

constexpr double kSmallest = 0.01; // us
constexpr double kGrowth = 1.01;

int bucketOf(double micros, int buckets) {
    if (!(micros > kSmallest))
        return 0;
    const double index = std::log(micros / kSmallest) / std::log(kGrowth);
    return int(std::min(index, double(buckets - 1)));
}

// The middle of a bucket's range (geometrically), within half a percent of any time in it.
double bucketValue(int bucket) {
    return kSmallest * std::pow(kGrowth, bucket + 0.5);
}

} // namespace

void FrameTimes::add(double micros) {
    ++buckets_[size_t(bucketOf(micros, kBuckets))];
    ++count_;
    worst_ = std::max(worst_, micros);
}

double FrameTimes::median() const {
    if (count_ == 0)
        return 0;
    // The same element an exact median takes: the (count / 2)-th smallest, from 0.
    const uint64_t wanted = count_ / 2;
    uint64_t seen = 0;
    for (int b = 0; b < kBuckets; ++b) {
        seen += buckets_[size_t(b)];
        if (seen > wanted)
            return std::min(bucketValue(b), worst_);
    }
    return worst_;
}

} // namespace shell
