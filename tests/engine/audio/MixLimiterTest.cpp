#include "engine/audio/MixLimiter.h"
#include "tests/support/SoundLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using engine::MixLimiter;
using testsupport::measureSound;

namespace {

constexpr int kRate = 44100;

// `seconds` of stereo: `voices` sines of amplitude `amplitude` each, summed (as the mixer sums
// effects), at frequencies far enough apart that their peaks line up now and then.
std::vector<float> stackedSines(int voices, float amplitude, float seconds) {
    std::vector<float> mix(size_t(seconds * kRate) * 2, 0.f);
    for (size_t f = 0; f < mix.size() / 2; ++f) {
        float v = 0.f;
        for (int k = 0; k < voices; ++k)
            v += amplitude * std::sin(float(f) * 0.01f * float(k + 1));
        mix[2 * f] = v;
        mix[2 * f + 1] = -v;
    }
    return mix;
}

TEST(MixLimiterTest, NeverLetsASamplePassTheCeilingAndStaysLoud) {
    struct Case {
        int voices;
        float amplitude;
    } cases[] = {{2, 0.9f}, {6, 0.9f}, {24, 1.f}, {1, 40.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voices << " voices at " << c.amplitude);
        std::vector<float> mix = stackedSines(c.voices, c.amplitude, 1.f);
        const double summedPeak = measureSound(mix).peak;
        MixLimiter limiter(kRate, 2);
        limiter.process(mix.data(), mix.size() / 2);
        const auto levels = measureSound(mix);
        EXPECT_EQ(levels.clipped, 0u);
        EXPECT_LE(levels.peak, 0.95 + 1e-6);
        // Loud stays loud: the peak is the summed one less the headroom, up to the ceiling.
        EXPECT_NEAR(levels.peak, std::min(0.95, 0.5 * summedPeak), 0.01);
        EXPECT_GT(levels.rms, 0.2);
    }
}

TEST(MixLimiterTest, QuietSoundsOnlyLoseTheHeadroomAndTheGainRecovers) {
    std::vector<float> burst = stackedSines(8, 0.9f, 0.2f);
    std::vector<float> quiet = stackedSines(1, 0.5f, 1.f);
    const std::vector<float> original = quiet;
    MixLimiter limiter(kRate, 2);
    limiter.process(burst.data(), burst.size() / 2);
    EXPECT_LT(limiter.reduction(), 0.5f);
    limiter.process(quiet.data(), quiet.size() / 2);
    // 120 ms of release: after a second the burst is forgotten and the quiet sound is exact.
    const size_t tail = quiet.size() - 2000;
    for (size_t i = tail; i < quiet.size(); ++i)
        ASSERT_NEAR(quiet[i], original[i] * 0.5f, 1e-3f) << "sample " << i;
    EXPECT_NEAR(limiter.reduction(), 1.f, 1e-3f);
}

TEST(MixLimiterTest, ABrokenSampleIsSilencedAndLeavesTheRestAlone) {
    std::vector<float> mix = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 0.4f, -0.4f};
    MixLimiter limiter(kRate, 2);
    limiter.process(mix.data(), 2);
    EXPECT_EQ(mix[0], 0.f);
    EXPECT_EQ(mix[1], 0.f);
    EXPECT_FLOAT_EQ(mix[2], 0.2f);
    EXPECT_FLOAT_EQ(mix[3], -0.2f);
    EXPECT_FLOAT_EQ(limiter.reduction(), 1.f);
}

} // namespace
