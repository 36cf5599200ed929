// Rounding a colour or opacity value to a byte, as often as every pixel of a label or every
// fading node a frame: the same result as clamping std::lround(v) to 0..255, without the
// library call.
#pragma once

#include <cstdint>

namespace engine::detail {

inline uint8_t roundToByte(float v) {
    // A float plus one half is exact in double, and truncating a positive double is its floor:
    // halves go away from zero as with lround. Below zero (and NaN) is 0, from 254.5 on 255.
    const double r = double(v) + 0.5;
    if (!(r >= 0.5))
        return 0;
    if (r >= 255.0)
        return 255;
    return uint8_t(r);
}

} // namespace engine::detail
