#include "shell/FrameTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// The summary's median stays within half a percent of the exact one, whatever the spread, and
// the worst is exact; the memory is the same for ten frames or ten million.
TEST(FrameTimesTest, MedianIsCloseAndWorstIsExactInFixedMemory) {
    std::mt19937 random(99);
    struct Case {
        const char* name;
        std::function<double()> draw;
        int frames;
    };
    const Case cases[] = {
        {"steady", [&] { return std::normal_distribution<double>(850, 40)(random); }, 9001},
        {"spiky", [&] { return random() % 50 == 0 ? 40000.0 : 120.0 + random() % 30; }, 2000},
        {"tiny and huge",
         [&] { return std::exp(std::uniform_real_distribution<double>(-3, 20)(random)); }, 5000},
        {"one frame", [] { return 1234.5; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::FrameTimes times;
        std::vector<double> all;
        for (int i = 0; i < c.frames; ++i) {
            all.push_back(std::max(c.draw(), 0.0));
            times.add(all.back());
        }
        std::vector<double> sorted = all;
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        const double exact = sorted[sorted.size() / 2];
        EXPECT_NEAR(times.median(), exact, exact * 0.005 + 0.01);
        EXPECT_EQ(times.worst(), *std::max_element(all.begin(), all.end()));
        EXPECT_EQ(times.count(), uint64_t(c.frames));
    }
    EXPECT_EQ(shell::FrameTimes().median(), 0);
    static_assert(sizeof(shell::FrameTimes) < 32 * 1024);
}

} // namespace
