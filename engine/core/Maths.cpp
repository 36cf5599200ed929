// The sine and cosine are polynomials in double on the argument reduced to [-pi/4, pi/4]; the arc
// cosine is a rational approximation in float. The constants, the order of the operations and
// the thresholds are the desktop library's: change one and seeded matches end elsewhere
// (tests/engine/core/MathsTest.cpp pins the bits).
//
// Where they come from (the notices their authors ask to keep):
// - The sine and cosine follow the single-precision sine and cosine of Arm's optimized-routines,
//   as the GNU C Library ships them. Copyright (c) 2018 Arm Limited; MIT licence (the same terms
//   as this game's, LICENSE).
// - The arc cosine follows fdlibm's, as converted to float by Ian Lance Taylor, Cygnus Support:
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved. Developed at SunPro, a Sun
//   Microsystems, Inc. business. Permission to use, copy, modify, and distribute this software is
//   freely granted, provided that this notice is preserved.
#include "engine/core/Maths.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::maths {
namespace {

// std::bit_cast is missing from the browser build's C++ library.
uint32_t bitsOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
float fromBits(uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// ---- sine and cosine ----

constexpr double kC0 = 0x1p0, kC1 = -0x1.ffffffd0c621cp-2, kC2 = 0x1.55553e1068f19p-5,
                 kC3 = -0x1.6c087e89a359dp-10, kC4 = 0x1.99343027bf8c3p-16;
constexpr double kS1 = -0x1.555545995a603p-3, kS2 = 0x1.1107605230bc4p-7,
                 kS3 = -0x1.994eb3774cf24p-13;

// 2/pi scaled by 2^24: the quadrant lands in bits 24..31 of the truncated product.
constexpr double kTwoOverPiScaled = 0x1.45f306dc9c883p+23;
// pi/2 as a double, split so that a quadrant (|n| < 128) times the high part is exact: the
// reduction then rounds once, as a fused multiply-add does.
constexpr double kHalfPiHigh = 0x1.921fb54442dp+0;
constexpr double kHalfPiLow = 0x1.8p-48;
constexpr double kHalfPiOver2To62 = 0x1.921fb54442d18p-62;

// The binary expansion of 4/pi from its units bit on, 192 bits.
constexpr std::array<uint32_t, 6> kFourOverPi = {0xa2f9836e, 0x4e441529, 0xfc2757d1,
                                                 0xf534ddc0, 0xdb629599, 0x3c439041};

// 32 bits of 4/pi ending 8 bits further on each step (bits before the units bit are zeros).
constexpr std::array<uint32_t, 24> fourOverPiWindows() {
    std::array<uint32_t, 24> windows{};
    for (int k = 0; k < 24; ++k) {
        uint32_t w = 0;
        for (int bit = 8 * k - 24; bit < 8 * k + 8; ++bit) {
            const uint32_t b = bit < 0 ? 0 : (kFourOverPi[size_t(bit / 32)] >> (31 - bit % 32)) & 1;
            w = (w << 1) | b;
        }
        windows[size_t(k)] = w;
    }
    return windows;
}
constexpr std::array<uint32_t, 24> kFourOverPiWindows = fourOverPiWindows();
static_assert(kFourOverPiWindows[0] == 0xa2 && kFourOverPiWindows[3] == 0xa2f9836e &&
              kFourOverPiWindows[4] == 0xf9836e4e && kFourOverPiWindows[23] == 0x3c439041);

// The top 12 bits of |x|: the thresholds below compare those, not the values.
uint32_t magnitudeTop12(float x) {
    return (bitsOf(x) >> 20) & 0x7ff;
}
constexpr uint32_t kTiny = 0x398;           // 2^-12: sin x = x, cos x = 1
constexpr uint32_t kNoReduction = 0x3f4;    // 0.75
constexpr uint32_t kShortReduction = 0x42f; // 120
constexpr uint32_t kInfinite = 0x7f8;

struct Reduced {
    double r; // in [-pi/4, pi/4]
    int quadrant;
};

Reduced reduceShort(double x) {
    const double scaled = x * kTwoOverPiScaled;
    const int n = (int32_t(scaled) + 0x800000) >> 24;
    return {(x - double(n) * kHalfPiHigh) - double(n) * kHalfPiLow, n};
}

// Beyond 120 radians (a node spun for long enough) the quadrant and the remainder come from an
// exact fixed-point product of the mantissa and 4/pi: 2.62 bits, the quadrant in the top two.
Reduced reduceLong(uint32_t bits) {
    const uint32_t* window = &kFourOverPiWindows[(bits >> 26) & 15];
    const uint32_t mantissa = ((bits & 0xffffff) | 0x800000) << ((bits >> 23) & 7);
    const uint64_t high = uint32_t(mantissa * window[0]);
    const uint64_t middle = uint64_t(mantissa) * window[4];
    const uint64_t low = uint64_t(mantissa) * window[8];
    uint64_t fraction = ((low >> 32) | (high << 32)) + middle;
    const uint64_t n = (fraction + (1ULL << 61)) >> 62;
    fraction -= n << 62;
    return {double(int64_t(fraction)) * kHalfPiOver2To62, int(n)};
}

// The sine and cosine of x in [-pi/4, pi/4].
SinCos polynomials(double x) {
    const double x2 = x * x;
    const double x3 = x2 * x, x4 = x2 * x2;
    const double x5 = x3 * x2, x6 = x4 * x2;
    const double c1 = kC0 + x2 * kC1;
    const double c2 = kC3 + x2 * kC4;
    const double s1 = kS2 + x2 * kS3;
    const double s = x + x3 * kS1;
    const double c = c1 + x4 * kC2;
    return {float(s + x5 * s1), float(c + x6 * c2)};
}

// The quarter turns put back. Both polynomials are exactly odd or even in round-to-nearest, so
// a sign flipped on a result is the sign flipped on the argument or on the coefficients.
SinCos turnedBy(const Reduced& at, int signedQuadrant) {
    SinCos p = polynomials(at.r);
    if ((signedQuadrant ^ (signedQuadrant >> 1)) & 1)
        p.sin = -p.sin;
    if (signedQuadrant & 2)
        p.cos = -p.cos;
    return at.quadrant & 1 ? SinCos{p.cos, p.sin} : p;
}

// ---- arc cosine ----

constexpr float kPi = 0x1.921fb4p+1f;
constexpr float kHalfPiHighF = 0x1.921fb4p+0f;
constexpr float kHalfPiLowF = 0x1.4442d0p-24f;

// R(z) in asin t = t + t R(t^2): the ratio of two polynomials, for z = x^2 or (1 - |x|) / 2.
float rationalPart(float z) {
    const float p =
        z * (0x1.555556p-3f +
             z * (-0x1.4d6120p-2f +
                  z * (0x1.9c1550p-3f +
                       z * (-0x1.48228cp-5f + z * (0x1.9efe08p-11f + z * 0x1.23de10p-15f)))));
    const float q = 1.f + z * (-0x1.33a272p+1f +
                               z * (0x1.02ae5ap+1f + z * (-0x1.6066c2p-1f + z * 0x1.3b8c5cp-4f)));
    return p / q;
}

float acosNearZero(float x) {
    return kHalfPiHighF - (x - (kHalfPiLowF - x * rationalPart(x * x)));
}

float acosNearMinusOne(float x) {
    const float z = (1.f + x) * 0.5f;
    const float s = std::sqrt(z);
    const float w = rationalPart(z) * s - kHalfPiLowF;
    return kPi - 2.f * (s + w);
}

// sqrt z split into a short head and its correction, for the last bit near 1.
float acosNearOne(float x) {
    const float z = (1.f - x) * 0.5f;
    const float s = std::sqrt(z);
    const float head = fromBits(bitsOf(s) & 0xfffff000u);
    const float correction = (z - head * head) / (s + head);
    const float w = rationalPart(z) * s + correction;
    return 2.f * (head + w);
}

} // namespace

SinCos sinCos(float radians) {
    const uint32_t top = magnitudeTop12(radians);
    const double x = radians;
    if (top < kTiny)
        return {radians, 1.f};
    if (top < kNoReduction)
        return polynomials(x);
    if (top < kShortReduction) {
        const Reduced at = reduceShort(x);
        return turnedBy(at, at.quadrant);
    }
    if (top < kInfinite) {
        const uint32_t bits = bitsOf(radians);
        const Reduced at = reduceLong(bits);
        return turnedBy(at, at.quadrant + int(bits >> 31));
    }
    const float nan = radians - radians;
    return {nan, nan};
}

float acos(float x) {
    const uint32_t bits = bitsOf(x);
    const uint32_t magnitude = bits & 0x7fffffff;
    const bool negative = bits >> 31;
    if (magnitude == 0x3f800000)
        return negative ? kPi + 2.f * kHalfPiLowF : 0.f;
    if (magnitude > 0x3f800000)
        return (x - x) / (x - x);
    if (magnitude < 0x3f000000) {
        if (magnitude <= 0x23000000)
            return kHalfPiHighF + kHalfPiLowF;
        return acosNearZero(x);
    }
    return negative ? acosNearMinusOne(x) : acosNearOne(x);
}

} // namespace engine::maths
