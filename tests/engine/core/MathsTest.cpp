// The game's trigonometry must give the same bits on every platform and the bits seeded matches
// were played with: a table of hard arguments (every branch's edges, arguments the browser's C
// library rounds otherwise, arguments only a fused multiply-add gets right) against known results.
#include "engine/core/Maths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

float fromBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Both NaN, or the same bits (so 0 and -0 differ).
::testing::AssertionResult sameBits(float got, uint32_t expected) {
    const float want = fromBits(expected);
    if ((std::isnan(got) && std::isnan(want)) || std::bit_cast<uint32_t>(got) == expected)
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "%a (0x%08x) instead of %a (0x%08x)", double(got),
                  std::bit_cast<uint32_t>(got), double(want), expected);
    return ::testing::AssertionFailure() << text;
}

TEST(MathsTest, SineAndCosineGiveTheKnownBits) {
    const struct {
        uint32_t radians, sin, cos;
    } cases[] = {
        // tiny: the argument itself and 1
        {0x00000000, 0x00000000, 0x3f800000}, // 0
        {0x80000000, 0x80000000, 0x3f800000}, // -0
        {0x00000001, 0x00000001, 0x3f800000}, // 1.40129846e-45
        {0x397fffff, 0x397fffff, 0x3f800000}, // 0.00024414061
        {0x39800000, 0x39800000, 0x3f800000}, // 0.000244140625
        {0xb9800000, 0xb9800000, 0x3f800000}, // -0.000244140625
        // about 0.75, where the reduction starts, and pi/4
        {0x3f3fffff, 0x3f2e7fe0, 0x3f3b4ff7}, // 0.74999994
        {0x3f400000, 0x3f2e7fe1, 0x3f3b4ff6}, // 0.75
        {0xbf400000, 0xbf2e7fe1, 0x3f3b4ff6}, // -0.75
        {0x3f490fdb, 0x3f3504f3, 0x3f3504f3}, // 0.785398185
        // the browser's own library rounds these a last bit otherwise (from seeded matches)
        {0x3ec49809, 0x3ebfcc70, 0x3f6d5bec}, // 0.383972436
        {0xbfe61aad, 0xbf797051, 0xbe66598f}, // -1.79768908
        {0xc007f0b1, 0xbf59cec2, 0xbf06854e}, // -2.12406564
        {0x3f7f5a64, 0x3f5710fd, 0x3f0adc7e}, // 0.997473001
        {0xbf81f619, 0xbf5982b7, 0x3f070020}, // -1.0153228
        {0x3e685696, 0x3e665992, 0x3f797051}, // 0.226892799
        {0x403ca5d5, 0x3e456218, 0xbf7b32f9}, // 2.94762158
        {0x3df92106, 0x3df883da, 0x3f7e1bb6}, // 0.121645018
        {0xc018c223, 0xbf2f62d6, 0xbf3a7b86}, // -2.38684916
        // these come out otherwise without the desktop's fused multiply-add
        {0x4202eb4b, 0x3f779884, 0x3e821ce2}, // 32.7297783
        {0x4255b0a9, 0xbc7d08a9, 0xbf7ff82f}, // 53.4225197
        {0x42687a55, 0x3f800000, 0xb552257c}, // 58.1194649
        {0x42a35c07, 0xbadaa3b4, 0x3f7fffe9}, // 81.6797409
        {0x42c55faa, 0xbf767f39, 0xbe8a34d1}, // 98.6868439
        // quarter turns
        {0x3fc90fdb, 0x3f800000, 0xb33bbd2e}, // 1.57079637
        {0x40490fdb, 0xb3bbbd2e, 0xbf800000}, // 3.14159274
        {0x40c90fdb, 0x343bbd2e, 0x3f800000}, // 6.28318548
        {0xc0490fdb, 0x33bbbd2e, 0xbf800000}, // -3.14159274
        // about 120 and beyond: the long reduction, both signs
        {0x42efffff, 0x3f14a287, 0x3f506e74}, // 119.999992
        {0x42f00000, 0x3f14a2ef, 0x3f506e2a}, // 120
        {0xc2f00000, 0xbf14a2ef, 0x3f506e2a}, // -120
        {0x447a0000, 0x3f53ae61, 0x3f0ff813}, // 1000
        {0xc61c4000, 0x3e9c797d, 0xbf73c074}, // -10000
        {0x4b800001, 0x3f64d864, 0x3ee57c2a}, // 16777218
        {0x7f7fffff, 0xbf0599b3, 0x3f5a5f96}, // 3.40282347e+38
        {0xff7fffff, 0x3f0599b3, 0x3f5a5f96}, // -3.40282347e+38
        // no number (the NaNs' sign is not compared)
        {0x7f800000, 0xffc00000, 0xffc00000}, // inf
        {0xff800000, 0xffc00000, 0xffc00000}, // -inf
        {0x7fc00000, 0x7fc00000, 0x7fc00000}, // nan
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "radians " << fromBits(c.radians) << " (0x" << std::hex
                                        << c.radians << ")");
        const auto got = engine::maths::sinCos(fromBits(c.radians));
        EXPECT_TRUE(sameBits(got.sin, c.sin));
        EXPECT_TRUE(sameBits(got.cos, c.cos));
    }
}

TEST(MathsTest, ArcCosineGivesTheKnownBits) {
    const struct {
        uint32_t x, acos;
    } cases[] = {
        // about 0: pi/2
        {0x00000000, 0x3fc90fdb}, // 0
        {0x80000000, 0x3fc90fdb}, // -0
        {0x23000000, 0x3fc90fdb}, // 6.9388939e-18
        {0x23000001, 0x3fc90fdb}, // 6.93889473e-18
        // up to 0.5 (the browser's library rounds 0.354 otherwise)
        {0x3e82c485, 0x3fa800f4}, // 0.255405575
        {0x3eb573c0, 0x3f9ab0f5}, // 0.354398727
        {0x3effffff, 0x3f860a92}, // 0.49999997
        {0x3f000000, 0x3f860a92}, // 0.5
        {0xbf000000, 0x40060a92}, // -0.5
        // the browser's own library rounds these a last bit otherwise (from seeded matches)
        {0x3f5a99d0, 0x3f0c1ec5}, // 0.853909492
        {0x3f0adc7f, 0x3f7f5a63}, // 0.542427003
        {0x3f46ed77, 0x3f2e49cb}, // 0.777060926
        {0x3f795ffc, 0x3e69784f}, // 0.974120855
        {0xbf03e80a, 0x40072cc1}, // -0.515259385
        {0xbf404747, 0x401ae98b}, // -0.751087606
        {0xbf58995f, 0x402514f3}, // -0.846090257
        // next to 1 and -1
        {0x3f7fffff, 0x39b504f3}, // 0.99999994
        {0xbf7fffff, 0x40490a32}, // -0.99999994
        // 1 and -1
        {0x3f800000, 0x00000000}, // 1
        {0xbf800000, 0x40490fdb}, // -1
        // outside [-1, 1]: no number
        {0x3f800001, 0x7fc00000}, // 1.00000012
        {0x7f800000, 0x7fc00000}, // inf
        {0x7fc00000, 0x7fc00000}, // nan
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "x " << fromBits(c.x) << " (0x" << std::hex << c.x << ")");
        EXPECT_TRUE(sameBits(engine::maths::acos(fromBits(c.x)), c.acos));
    }
}

#if defined(__GLIBC__) && __GLIBC__ == 2 && __GLIBC_MINOR__ == 36 && defined(__x86_64__)
// On the desktop library the seeded matches were first played with, the two agree over a spread of
// arguments. (Below 8 radians its sine and cosine do not depend on the processor having fused
// multiply-add; above, only the table speaks.)
TEST(MathsTest, AgreesWithTheDesktopLibraryOverASpreadOfArguments) {
    for (uint32_t sign : {0u, 0x80000000u}) {
        for (uint32_t bits = 0; bits < 0x41000000u; bits += 4093) {
            const float x = fromBits(bits | sign);
            const auto got = engine::maths::sinCos(x);
            ASSERT_TRUE(sameBits(got.sin, std::bit_cast<uint32_t>(std::sin(x)))) << x;
            ASSERT_TRUE(sameBits(got.cos, std::bit_cast<uint32_t>(std::cos(x)))) << x;
        }
        for (uint32_t bits = 0; bits <= 0x3f800000u; bits += 1021) {
            const float x = fromBits(bits | sign);
            ASSERT_TRUE(sameBits(engine::maths::acos(x), std::bit_cast<uint32_t>(std::acos(x))))
                << x;
        }
    }
}
#endif

} // namespace
