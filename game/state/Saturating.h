// Coins, scores and experience never wrap round: sums stop at the ends of int, as banking a
// match into the saved state always has. Wherever a plain sum or conversion is defined, these
// give the same int, so a match plays exactly as before.
#pragma once

#include <climits>
#include <cmath>

inline int addSaturating(int a, long long b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

// A float sum (a score plus a bullet's power) as an int, held within int's range.
inline int toIntSaturating(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.f)
        return INT_MAX;
    if (value < -2147483648.f)
        return INT_MIN;
    return static_cast<int>(value);
}
